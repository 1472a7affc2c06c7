#pragma once
// The help server's answers: a static-file server rooted at the help directory, each request
// logged as "HTTP: {client} \"{request line}\" {status}" with the request's control characters
// escaped. The paths are checked so that nothing outside the root is ever served.

#include <httplib.h>

#include <filesystem>

namespace morvane {

// Answers GET and HEAD of `server` from `root`, a canonical directory path.
void route_help_pages(httplib::Server& server, const std::filesystem::path& root);

}  // namespace morvane
