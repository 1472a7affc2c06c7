#pragma once
// An HTTP server for the loopback interface that stays available to the browser whatever other
// local programs do with it:
//  - each connection is served on a thread of its own, so slow clients never take the workers
//    a page request needs;
//  - a request must arrive whole within a deadline of a few seconds, however slowly its bytes
//    trickle in;
//  - one client address holds at most a fixed number of connections: a new one closes the
//    oldest still open, which is the slowest (on the loopback every client has the same
//    address, and the browser's request must get through);
//  - only requests naming this server in their Host header are answered (127.0.0.1:PORT or
//    localhost:PORT), so a web page whose name a hostile DNS server points at 127.0.0.1 cannot
//    read the answers;
//  - one request per connection, which then closes.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace morvane {

struct ConnectionLimits {
  std::chrono::milliseconds request_deadline{5000};  // request line, headers and body
  std::size_t connections_per_client = 32;
};

class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(ConnectionLimits limits = {});
  ~GuardedHttpServer() override;

  // Binds to 127.0.0.1 at a port the system picks and accepts Host headers naming it; the port,
  // or -1.
  int bind_loopback();
  // Accepts Host headers naming `port` (a server fed through serve_stream binds none).
  void answer_for_port(int port) { port_ = port; }

  // Shuts every open connection, so that stopping does not wait for slow clients.
  void drop_connections();

  // One request read from `stream` and answered into it, as for an accepted connection.
  bool serve_stream(httplib::Stream& stream);

  // Connections admitted and not yet closed.
  std::size_t open_connections();

  // Whether a request's Host header names this server.
  bool is_own_host(const std::string& host) const;

 private:
  bool process_and_close_socket(socket_t sock) override;
  void admit(socket_t sock, const std::string& client);
  void leave(socket_t sock, const std::string& client);

  ConnectionLimits limits_;
  int port_ = -1;
  std::mutex mutex_;
  std::map<std::string, std::deque<socket_t>> per_client_;  // each client's open connections, oldest first
  std::set<socket_t> open_;
};

}  // namespace morvane
