#pragma once
// Loopback HTTP servers for the update check: one that answers, one that never does.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace morvane::testing {

struct TestServer {
  httplib::Server server;
  std::thread thread;
  int port = 0;

  TestServer() { port = server.bind_to_any_port("127.0.0.1"); }
  void start() {
    // The socket is bound and listening already: early connections wait in its backlog.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
  ~TestServer() {
    server.stop();
    if (thread.joinable()) thread.join();
  }
};

// Accepts connections into its backlog and never reads or answers.
struct SilentServer {
  int fd = -1;
  int port = 0;
  SilentServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
  ~SilentServer() { ::close(fd); }
};

// A loopback port on which nothing listens.
inline int closed_port() {
  SilentServer s;
  return s.port;  // closed when s goes
}

}  // namespace morvane::testing
