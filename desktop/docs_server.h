#pragma once
// The help server: a static-file HTTP server for the help pages on 127.0.0.1, at a port
// the operating system assigns. Nothing outside the help directory is ever served, and slow
// or foreign clients cannot take it from the browser (see guarded_http_server.h).

#include <memory>
#include <string>

namespace morvane {

class DocsServer {
 public:
  virtual ~DocsServer() = default;  // stops serving and closes the socket
  virtual int port() const = 0;
  virtual const std::string& directory() const = 0;
};

// Starts serving `app_dir`/`docs_dir` and writes the assigned port to the settings registry.
// `def_port` is the registry's current port; it is not used for binding. Throws
// std::runtime_error("Docs directory not found: ...") when the directory is missing.
std::unique_ptr<DocsServer> start_docs_server(int def_port, const std::string& docs_dir,
                                              const std::string& app_dir);
std::unique_ptr<DocsServer> start_docs_server(int def_port, const std::string& docs_dir = "docs");

}  // namespace morvane
