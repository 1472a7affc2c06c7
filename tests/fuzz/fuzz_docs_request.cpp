// One connection's bytes as the help server reads them: the HTTP request parser, the Host
// check, the path checks and the static-file answers over a small help tree, written back
// into memory. Nothing may crash, and nothing outside the help tree may be answered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/log.h"
#include "desktop/guarded_http_server.h"
#include "desktop/help_routes.h"

namespace {

namespace fs = std::filesystem;

// The input as the connection's bytes; the answer goes to `written`.
class MemoryStream final : public httplib::Stream {
 public:
  explicit MemoryStream(std::string_view input) : input_(input) {}
  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, input_.size() - at_);
    std::memcpy(ptr, input_.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    written.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8082;
  }
  socket_t socket() const override { return -1; }
  std::string written;

 private:
  std::string_view input_;
  size_t at_ = 0;
};

morvane::GuardedHttpServer* server = nullptr;
fs::path help_tree;

void remove_help_tree() {
  std::error_code ec;
  fs::remove_all(help_tree, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const fs::path app = help_tree = fs::temp_directory_path() / ("morvane_fuzz_docs_" + std::to_string(::getpid()));
  std::atexit(remove_help_tree);
  fs::create_directories(app / "docs/guide");
  std::ofstream(app / "docs/index.html") << "<html>help</html>";
  std::ofstream(app / "docs/guide/tests.htm") << "tests";
  std::ofstream(app / "secret.txt") << "SECRET";
  std::error_code ec;
  fs::create_symlink(app / "secret.txt", app / "docs/out.txt", ec);
  server = new morvane::GuardedHttpServer;
  server->answer_for_port(8082);  // what the Host header must name
  morvane::route_help_pages(*server, fs::canonical(app / "docs"));
  morvane::log::set_sink([](morvane::log::Level, std::string_view, std::string_view message) {
    if (message.find_first_of("\r\n") != std::string_view::npos) __builtin_trap();  // a forged log line
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
  server->serve_stream(stream);
  if (stream.written.find("SECRET") != std::string::npos) __builtin_trap();
  return 0;
}
