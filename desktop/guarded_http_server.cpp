#include "desktop/guarded_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace morvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kWriteTimeout{5000};

// Waits up to `limit` for `events` on `sock`.
bool wait_for(socket_t sock, short events, std::chrono::milliseconds limit) {
  pollfd entry{sock, events, 0};
  const int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(limit.count(), 0));
  int ready;
  do ready = ::poll(&entry, 1, ms);
  while (ready < 0 && errno == EINTR);
  return ready > 0;
}

std::string peer_address(socket_t sock) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
  else if (addr.ss_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, text, sizeof text);
  return text;
}

// A connection whose reads all end at one deadline, set when it was accepted.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, std::chrono::milliseconds deadline, std::string client)
      : sock_(sock), deadline_(Clock::now() + deadline), client_(std::move(client)) {}

  bool is_readable() const override { return left() > std::chrono::milliseconds::zero(); }
  bool is_writable() const override { return wait_for(sock_, POLLOUT, kWriteTimeout); }

  ssize_t read(char* ptr, size_t size) override {
    if (!wait_for(sock_, POLLIN, left())) return -1;
    ssize_t n;
    do n = ::recv(sock_, ptr, size, 0);
    while (n < 0 && errno == EINTR);
    return n;
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = client_;
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  socket_t socket() const override { return sock_; }

 private:
  std::chrono::milliseconds left() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
  }

  socket_t sock_;
  Clock::time_point deadline_;
  std::string client_;
};

// Runs each task on a thread of its own; shutting down waits for the running ones.
class ThreadPerTask final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(state_->mutex);
    ++state_->running;
    std::thread([state = state_, fn = std::move(fn)] {
      fn();
      std::lock_guard done(state->mutex);
      if (--state->running == 0) state->idle.notify_all();
    }).detach();
  }

  void shutdown() override {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [&] { return state_->running == 0; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t running = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [] { return new ThreadPerTask; };
  set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (is_own_host(req.get_header_value("Host"))) return HandlerResponse::Unhandled;
    res.status = 421;  // Misdirected Request
    res.set_content("This server answers only requests for its own address.", "text/plain; charset=utf-8");
    return HandlerResponse::Handled;
  });
}

GuardedHttpServer::~GuardedHttpServer() = default;

int GuardedHttpServer::bind_loopback() {
  answer_for_port(bind_to_any_port("127.0.0.1"));
  // The library listens with a backlog of 5: a burst of connections (a browser opening a page
  // with its images while others wait) would have its surplus dropped and retried a second
  // later. Listening again widens the queue.
  if (port_ > 0) ::listen(svr_sock_, SOMAXCONN);
  return port_;
}

bool GuardedHttpServer::is_own_host(const std::string& host) const {
  const std::string port = ":" + std::to_string(port_);
  return port_ > 0 && (host == "127.0.0.1" + port || host == "localhost" + port);
}

void GuardedHttpServer::drop_connections() {
  std::lock_guard lock(mutex_);
  for (const socket_t sock : open_) ::shutdown(sock, SHUT_RDWR);
}

std::size_t GuardedHttpServer::open_connections() {
  std::lock_guard lock(mutex_);
  return open_.size();
}

bool GuardedHttpServer::serve_stream(httplib::Stream& stream) {
  bool closed = false;
  return process_request(stream, true, closed, nullptr);
}

void GuardedHttpServer::admit(socket_t sock, const std::string& client) {
  std::lock_guard lock(mutex_);
  std::deque<socket_t>& connections = per_client_[client];
  if (connections.size() >= limits_.connections_per_client) {
    // Its thread sees the end of its stream and leaves; the socket stays its own to close.
    ::shutdown(connections.front(), SHUT_RDWR);
    connections.pop_front();
  }
  connections.push_back(sock);
  open_.insert(sock);
}

void GuardedHttpServer::leave(socket_t sock, const std::string& client) {
  std::lock_guard lock(mutex_);
  open_.erase(sock);
  std::deque<socket_t>& connections = per_client_[client];
  std::erase(connections, sock);
  if (connections.empty()) per_client_.erase(client);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  const std::string client = peer_address(sock);
  admit(sock, client);
  DeadlineStream stream(sock, limits_.request_deadline, client);
  const bool served = serve_stream(stream);
  leave(sock, client);
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace morvane
