#include "desktop/docs_server.h"
#include "desktop/help_routes.h"

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/global_settings.h"
#include "app/log.h"
#include "app/platform.h"
#include "desktop/guarded_http_server.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

constexpr char COMPONENT[] = "docs_server";

std::string content_type(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},   {".js", "text/javascript; charset=utf-8"},
      {".json", "application/json"},         {".txt", "text/plain; charset=utf-8"},
      {".png", "image/png"},                 {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},               {".gif", "image/gif"},
      {".svg", "image/svg+xml"},             {".ico", "image/x-icon"},
      {".webp", "image/webp"},               {".pdf", "application/pdf"},
      {".woff2", "font/woff2"},              {".woff", "font/woff"},
  };
  for (const auto& [e, type] : types)
    if (ext == e) return type;
  return "application/octet-stream";
}

std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string url_escape(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::vector<std::string> entry_names(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_directory(ec)) name += '/';
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool inside(const fs::path& root, const fs::path& target) {
  auto r = root.begin();
  auto t = target.begin();
  for (; r != root.end(); ++r, ++t)
    if (t == target.end() || *r != *t) return false;
  return true;
}

// Maps a decoded request path onto a file or directory under `root` (canonical), or
// nothing. Every "..", absolute path and symbolic link that leads out of the root fails.
std::optional<fs::path> resolve(const fs::path& root, const std::string& request_path) {
  if (request_path.empty() || request_path.front() != '/') return std::nullopt;
  if (request_path.find('\0') != std::string::npos || request_path.find('\\') != std::string::npos)
    return std::nullopt;
  fs::path relative;
  std::stringstream parts(request_path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    relative /= part;
  }
  if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  std::error_code ec;
  const fs::path target = fs::canonical(root / relative, ec);  // follows every link
  if (ec || !inside(root, target)) return std::nullopt;
  return target;
}

void not_found(httplib::Response& res) {
  res.status = 404;
  res.set_content("<!DOCTYPE html><html><head><title>Not found</title></head><body>"
                  "<h1>404 Not found</h1><p>There is no such help page.</p></body></html>",
                  "text/html; charset=utf-8");
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void serve(const fs::path& root, const httplib::Request& req, httplib::Response& res) {
  const auto target = resolve(root, req.path);
  std::error_code ec;
  if (!target) return not_found(res);
  if (fs::is_directory(*target, ec)) {
    if (req.path.back() != '/') {
      std::string location = url_escape(req.path) + '/';
      const auto query = req.target.find('?');
      if (query != std::string::npos) location += req.target.substr(query);
      res.status = 301;
      res.set_header("Location", location);
      return;
    }
    for (const char* index : {"index.html", "index.htm"}) {
      const fs::path file = *target / index;
      if (fs::is_regular_file(file, ec) && resolve(root, req.path + index)) {
        res.set_content(read_file(file), content_type(file).c_str());
        return;
      }
    }
    const std::string shown = html_escape(req.path);
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Directory listing for " +
                       shown + "</title></head><body><h1>Directory listing for " + shown +
                       "</h1><hr><ul>";
    for (const auto& name : entry_names(*target))
      page += "<li><a href=\"" + html_escape(url_escape(name)) + "\">" + html_escape(name) + "</a></li>";
    page += "</ul><hr></body></html>";
    res.set_content(page, "text/html; charset=utf-8");
    return;
  }
  if (!fs::is_regular_file(*target, ec)) return not_found(res);
  res.set_content(read_file(*target), content_type(*target).c_str());
}

class HttpDocsServer final : public DocsServer {
 public:
  explicit HttpDocsServer(fs::path root) : root_(std::move(root)), root_text_(root_.string()) {
    route_help_pages(server_, root_);
  }

  ~HttpDocsServer() override {
    log::info(COMPONENT, "Stopping docs server...");
    server_.drop_connections();
    server_.stop();
    if (thread_.joinable()) thread_.join();
    log::info(COMPONENT, "Docs server stopped");
  }

  void start() {
    port_ = server_.bind_loopback();
    if (port_ <= 0) throw std::runtime_error("Cannot listen on 127.0.0.1");
    global_settings::set_docs_port(port_);  // before the serving thread starts
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server that runs; wait for it, so an early shutdown cannot miss.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  int port() const override { return port_; }
  const std::string& directory() const override { return root_text_; }

 private:
  fs::path root_;
  std::string root_text_;
  GuardedHttpServer server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace

void route_help_pages(httplib::Server& server, const fs::path& root) {
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    log::info(COMPONENT, "HTTP: " + req.remote_addr + " \"" +
                             log::escaped(req.method + ' ' + req.target + ' ' + req.version) + "\" " +
                             std::to_string(res.status));
  });
  server.Get(".*", [root](const httplib::Request& req, httplib::Response& res) { serve(root, req, res); });
}

std::unique_ptr<DocsServer> start_docs_server(int /*def_port*/, const std::string& docs_dir,
                                              const std::string& app_dir) {
  log::info(COMPONENT, "Preparing to start docs server...");
  const fs::path dir = fs::path(app_dir) / docs_dir;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw std::runtime_error("Docs directory not found: " + dir.string());
  auto server = std::make_unique<HttpDocsServer>(fs::canonical(dir));
  server->start();
  std::string contents = "[";
  for (const auto& name : entry_names(dir)) {
    if (contents.size() > 1) contents += ", ";
    contents += "'" + (name.back() == '/' ? name.substr(0, name.size() - 1) : name) + "'";
  }
  contents += "]";
  log::info(COMPONENT, "Docs dir contents: " + contents);
  log::info(COMPONENT, "Docs server running at http://127.0.0.1:" + std::to_string(server->port()) +
                           ", serving " + dir.string());
  return server;
}

std::unique_ptr<DocsServer> start_docs_server(int def_port, const std::string& docs_dir) {
  return start_docs_server(def_port, docs_dir, get_app_dir());
}

}  // namespace morvane
