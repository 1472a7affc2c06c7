// The help server under slow and foreign clients, in-process on a loopback port: slow
// connections neither starve a page request nor stay open past the request deadline, one
// client's connections are capped, and only the server's own Host names are answered.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/docs_server.h"
#include "desktop/guarded_http_server.h"
#include "log_capture.h"

using namespace morvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A raw loopback connection that sends what the test says and reads with a time limit.
struct RawClient {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  explicit RawClient(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    timeval limit{10, 0};  // a server that never closes fails the test instead of hanging it
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  ~RawClient() { ::close(fd); }
  void send(const std::string& text) const { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
  // Whether the server has closed the connection (without waiting for it).
  bool closed_by_server() const {
    pollfd entry{fd, POLLIN, 0};
    char byte;
    return ::poll(&entry, 1, 0) > 0 && ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }
  // Everything until the server closes; "timeout" when it stays open past the limit.
  std::string read_to_close() const {
    std::string got;
    char buffer[4096];
    while (true) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n == 0) return got;
      if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? "timeout" : got;
      got.append(buffer, static_cast<size_t>(n));
    }
  }
};

// A guarded server answering "ok" at "/" on its own thread.
struct OkServer {
  GuardedHttpServer server;
  std::thread thread;
  int port;
  explicit OkServer(ConnectionLimits limits) : server(limits), port(server.bind_loopback()) {
    server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~OkServer() {
    server.drop_connections();
    server.stop();
    thread.join();
  }
};

httplib::Result get(int port, const std::string& path = "/") {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(10s);
  return client.Get(path.c_str());
}

}  // namespace

TEST(GuardedHttpServer, SlowClientsStarveNobodyAndAreDroppedAtTheDeadline) {
  OkServer ok({.request_deadline = 300ms, .connections_per_client = 64});
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 30; ++i) {  // more than the thread pool the library would have used
    slow.push_back(std::make_unique<RawClient>(ok.port));
    slow.back()->send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(ok.port) + "\r\nX-a: b\r\n");
  }
  const auto page = get(ok.port);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "ok");
  for (const auto& client : slow) {
    client->send("X-b: c\r\n");  // still trickling, the deadline holds
    const std::string answer = client->read_to_close();  // closed, with at most a 400
    EXPECT_TRUE(answer.empty() || answer.rfind("HTTP/1.1 400 Bad Request", 0) == 0) << answer;
  }
}

// On the loopback every client has one address: past the cap, a new connection closes the
// oldest one still waiting, so that the browser's request gets through.
TEST(GuardedHttpServer, PastTheCapTheOldestConnectionMakesRoom) {
  OkServer ok({.request_deadline = 10s, .connections_per_client = 3});
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawClient>(ok.port));
  for (int i = 0; i < 500 && ok.server.open_connections() < 3; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(ok.server.open_connections(), 3u);

  RawClient browser(ok.port);
  browser.send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(ok.port) + "\r\n\r\n");
  const std::string page = browser.read_to_close();
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK", 0), 0u) << page;
  // One of the three waiting ones was closed unanswered (which, the threads' order decides);
  // the other two still wait.
  for (int i = 0; i < 500 && ok.server.open_connections() > 2; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ok.server.open_connections(), 2u);
  EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const auto& c) { return c->closed_by_server(); }), 1);
}

TEST(GuardedHttpServer, TheHelpServerAnswersOnlyItsOwnHostNames) {
  const fs::path app = fs::temp_directory_path() / ("morvane_guarded_" + std::to_string(::getpid()));
  fs::create_directories(app / "docs");
  std::ofstream(app / "docs/index.html") << "<html>help</html>";
  morvane::testing::LogCapture log;
  {
    const auto server = start_docs_server(0, "docs", app.string());
    const std::string port = std::to_string(server->port());
    auto ask = [&](const std::string& head) {
      RawClient client(server->port());
      client.send("GET /index.html HTTP/1.1\r\n" + head + "\r\n");
      return client.read_to_close();
    };
    EXPECT_NE(ask("Host: 127.0.0.1:" + port + "\r\n").find("<html>help</html>"), std::string::npos);
    EXPECT_NE(ask("Host: localhost:" + port + "\r\n").find("<html>help</html>"), std::string::npos);
    for (const std::string& foreign : std::vector<std::string>{"Host: evil.test:" + port + "\r\n", "Host: 127.0.0.1\r\n",
                                                               "Host: localhost:1\r\n", ""}) {
      const std::string answer = ask(foreign);
      EXPECT_EQ(answer.rfind("HTTP/1.1 421", 0), 0u) << foreign << answer;
      EXPECT_EQ(answer.find("<html>help</html>"), std::string::npos) << foreign;
    }
    // A request line with a control character writes one log line.
    ask("Host: localhost:" + port + "\r\nX: \x1b[2J\r\n");
    RawClient odd(server->port());
    odd.send("GET /a\x01b HTTP/1.1\r\nHost: localhost:" + port + "\r\n\r\n");
    odd.read_to_close();
  }
  for (const auto& line : log.snapshot()) EXPECT_EQ(line.find_first_of("\r\n\x01"), std::string::npos) << line;
  fs::remove_all(app);
}
