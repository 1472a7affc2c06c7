/*
 * Starts the help server on a temporary directory tree and queries it over real loopback
 * connections. start_docs_server() returns a server that is already answering and publishes its
 * port in global_settings; destroying the returned object stops it. The tests cover normal pages,
 * paths that try to leave the help directory, two servers side by side, and failure and shutdown.
 * Request log lines are written by another thread after the reply, so they are waited for, while
 * start and stop messages are checked directly.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "desktop/docs_server.h"
#include "app/global_settings.h"
#include "log_capture.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// An application directory with a small help tree and a secret beside it.
struct HelpTree {
  // The server gets this directory plus the name "docs", so secret.txt lies one level above what
  // may be served.
  fs::path app;
  HelpTree() {
    app = fs::temp_directory_path() /
          ("morvane_docs_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(app);
    fs::create_directories(app / "docs/tests");
    fs::create_directories(app / "docs/images");
    fs::create_directories(app / "docs/empty dir");
    std::ofstream(app / "docs/index.html") << "<html>root index</html>";
    std::ofstream(app / "docs/style.css") << "body{}";
    std::ofstream(app / "docs/tests/index.htm") << "tests index";
    // The angle brackets need escaping in a listing's text and percent-encoding in its links.
    std::ofstream(app / "docs/images/a<b>.png") << "png";
    std::ofstream(app / "secret.txt") << "SECRET";
    fs::create_symlink(app / "secret.txt", app / "docs/link_out.txt");
    // Points back at the application directory, so /dir_out/secret.txt looks like a path inside
    // docs but resolves outside it.
    fs::create_directory_symlink(app, app / "docs/dir_out");
    fs::create_symlink(app / "docs/style.css", app / "docs/link_in.css");
  }
  ~HelpTree() { fs::remove_all(app); }
};

httplib::Result get(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  // Redirects are left unfollowed so that a test sees the 301 and its Location. The result is
  // empty when no response came, and must be tested before use where that can happen.
  client.set_follow_location(false);
  return client.Get(path.c_str());
}

}  // namespace

TEST(DocsServer, ServesFilesIndexesListingsAndRedirects) {
  HelpTree tree;
  morvane::testing::LogCapture log;
  global_settings::set_docs_port(8082);
  const auto server = start_docs_server(8082, "docs", tree.app.string());
  ASSERT_GT(server->port(), 0);
  // The 8082 passed in is not the port it listens on; callers have to ask the server or
  // global_settings.
  EXPECT_NE(server->port(), 8082);
  EXPECT_EQ(global_settings::get_docs_port(), server->port());
  const int port = server->port();

  auto r = get(port, "/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "<html>root index</html>");
  // rfind(text, 0) == 0 means "starts with", which leaves room for a charset after the type.
  EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/html", 0), 0u);

  r = get(port, "/style.css");
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/css", 0), 0u);
  EXPECT_EQ(get(port, "/link_in.css")->body, "body{}");  // a link that stays inside is fine

  EXPECT_EQ(get(port, "/tests/")->body, "tests index");  // index.htm counts too

  // Without the final slash a browser would resolve a page's relative links against the parent
  // directory, hence the redirect.
  r = get(port, "/tests");
  EXPECT_EQ(r->status, 301);
  EXPECT_EQ(r->get_header_value("Location"), "/tests/");
  r = get(port, "/empty%20dir");
  EXPECT_EQ(r->status, 301);
  EXPECT_EQ(r->get_header_value("Location"), "/empty dir/");  // the client decodes the header

  // This directory has no index file, so the server builds a listing.
  r = get(port, "/images/");
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("a&lt;b&gt;.png"), std::string::npos);  // names are escaped
  EXPECT_EQ(r->body.find("a<b>"), std::string::npos);
  EXPECT_NE(r->body.find("href=\"a%3Cb%3E.png\""), std::string::npos);

  httplib::Client client("127.0.0.1", port);
  const auto head = client.Head("/style.css");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());

  // Only the loopback address 127.0.0.1 listens.
  EXPECT_FALSE(httplib::Client("127.0.0.2", port).Get("/"));

  EXPECT_EQ(get(port, "/missing.html")->status, 404);
  EXPECT_TRUE(log.arrives("INFO:docs_server:HTTP: 127.0.0.1 \"GET /missing.html HTTP/1.1\" 404"));
  EXPECT_TRUE(log.contains("Docs server running at http://127.0.0.1:" + std::to_string(port) + ", serving "));
  // The names are sorted, and links are listed under their own names, including those leading
  // outside.
  EXPECT_TRUE(log.contains("Docs dir contents: ['dir_out', 'empty dir', 'images', 'index.html', "
                           "'link_in.css', 'link_out.txt', 'style.css', 'tests']"));
}

TEST(DocsServer, NothingOutsideTheHelpDirectory) {
  HelpTree tree;
  const auto server = start_docs_server(0, "docs", tree.app.string());
  const int port = server->port();
  // The paths climb with plain and percent-encoded dots, slashes and backslashes, give absolute
  // paths, follow links out, encode twice and embed a zero byte. "%252e" decodes once to the
  // literal text "%2e", which must not be decoded again into a dot.
  for (const std::string& path : std::vector<std::string>{
        "/../secret.txt", "/tests/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
        "/tests/%2e%2e/%2e%2e/secret.txt", "/..%2fsecret.txt", "/..%5csecret.txt",
        "//" + (tree.app / "secret.txt").string(), "/" + (tree.app / "secret.txt").string(),
        "/link_out.txt", "/dir_out/secret.txt", "/dir_out/", "/%252e%252e/secret.txt",
        "/index.html%00.png"}) {
    const auto r = get(port, path);
    if (!r) continue;  // a request the server refuses outright leaks nothing either
    EXPECT_NE(r->status, 200) << path;
    EXPECT_EQ(r->body.find("SECRET"), std::string::npos) << path;
    // Only "not found" or "bad request" will do; a redirect or a server error fails as well.
    EXPECT_TRUE(r->status == 404 || r->status == 400) << path << " " << r->status;
  }
}

TEST(DocsServer, TwoServersListenOnTwoLoopbackPorts) {
  HelpTree tree;
  const auto first = start_docs_server(0, "docs", tree.app.string());
  const auto second = start_docs_server(0, "docs", tree.app.string());
  EXPECT_NE(first->port(), second->port());
  // The setting is shared by the whole process, so the last server started wins, while the first
  // goes on serving on its own port.
  EXPECT_EQ(global_settings::get_docs_port(), second->port());
  EXPECT_EQ(get(first->port(), "/style.css")->status, 200);
  EXPECT_EQ(get(second->port(), "/style.css")->status, 200);
}

TEST(DocsServer, MissingDirectoryFailsAndStoppingLogs) {
  HelpTree tree;
  global_settings::set_docs_port(8082);
  try {
    start_docs_server(8082, "no_docs", tree.app.string());
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Docs directory not found: " + (tree.app / "no_docs").string());
  }
  // A failed start leaves the published port as it was.
  EXPECT_EQ(global_settings::get_docs_port(), 8082);

  morvane::testing::LogCapture log;
  auto server = start_docs_server(8082, "docs", tree.app.string());
  // Copied now because the server object is gone when the closed port is tried.
  const int port = server->port();
  // Both messages are checked without waiting, so the shutdown has to be complete when reset()
  // returns.
  server.reset();
  EXPECT_TRUE(log.contains("Stopping docs server..."));
  EXPECT_TRUE(log.contains("Docs server stopped"));
  EXPECT_FALSE(get(port, "/"));  // the socket is closed
}
