/*
 * Exercises the update path from the question for a newer version, through the prompt and the
 * download, to the checksum that decides whether an installer may run. Tests that need a server
 * start one of their own on this machine, then judge the outcome by the returned offer, the lines
 * a LogCapture collects, the files written or the windows shown. Handlers run on a thread other
 * than the test's, so the counters and flags they share are atomic. Routes are registered before
 * start(), and temporary names carry the process id so that parallel runs keep apart.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <atomic>
#include <algorithm>

#include "../qt_test_app.h"
#include "desktop/update_check.h"
#include "desktop/update_window.h"
#include "log_capture.h"
#include "test_server.h"

using namespace morvane;
using namespace std::chrono_literals;
using morvane::testing::LogCapture;
using morvane::testing::TestServer;
namespace fs = std::filesystem;

namespace {

// A version server whose answer the test chooses.
struct VersionServer : TestServer {
  std::string body;
  std::string asked_os;
  VersionServer(std::string answer) : body(std::move(answer)) {
    server.Get("/check_version", [this](const httplib::Request& req, httplib::Response& res) {
      asked_os = req.get_param_value("os");
      res.set_content(body, "application/json");
    });
    start();
  }
  std::string url() const { return base() + "/check_version"; }
};

// Fills the data with a pattern that repeats after 251 bytes: 0, 138, 25 and so on, since 7919 %
// 251 is 138. That period does not divide the download's 8192-byte chunks, so the second chunk
// starts with 243 instead of 0, and a swapped, repeated or dropped chunk shows in a comparison.
std::string payload(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7919) % 251);
  return data;
}

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(UpdateCheck, AnswerWithAVersionIsTheOffer) {
  VersionServer server(R"({"version": "2.1", "download_url": "https://x.test/setup.exe", "changelog": "Faster.\nFixes."})");
  LogCapture log;
  const auto offer = check_for_update(server.url(), 3s, "windows");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "2.1");
  EXPECT_EQ(offer->download_url, "https://x.test/setup.exe");
  EXPECT_EQ(server.asked_os, "windows");
  EXPECT_TRUE(log.contains("INFO:update_check:Latest version: 2.1"));
  EXPECT_TRUE(log.contains("INFO:update_check:Download: https://x.test/setup.exe"));
  // The changelog's line breaks are escaped: one log line, whatever the server sends.
  EXPECT_TRUE(log.contains("INFO:update_check:Changelog:\nFaster.\\nFixes."));
}

TEST(UpdateCheck, HostileAnswersAreRefusedWithoutForgedLogLines) {
  LogCapture log;
  const fs::path deep = fs::path(MORVANE_FIXTURES) / ".." / "fuzz" / "corpus" / "update_answer" /
                        "update-answer-deep-version-100k.json";
  // The inner handler checks the text of the error and throws it on, because EXPECT_THROW passes
  // only if the exception leaves the block.
  EXPECT_THROW(
      {
        try {
          parse_update_answer(read_all(deep));
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "the answer cannot be read: the JSON text nests arrays and objects deeper than 512 levels");
          throw;
        }
      },
      std::runtime_error);

  const auto offer = parse_update_answer(
      R"({"version": "99.0\r", "download_url": "http://127.0.0.1:1/x.exe", "changelog": "line1\n[fake] ERROR injected\u0007"})");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "99.0\r");  // the offer itself keeps the text; only the log escapes it
  EXPECT_TRUE(log.contains("INFO:update_check:Latest version: 99.0\\r"));
  EXPECT_TRUE(log.contains("INFO:update_check:Changelog:\nline1\\n[fake] ERROR injected\\x07"));
  // The one line feed allowed is the log's own, after the word Changelog; a second would mean that
  // text from the answer had started a line of its own.
  for (const auto& line : log.snapshot()) EXPECT_LE(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

// A server streaming `total` bytes in chunks of `chunk`, counting what it could send.
struct StreamingServer : TestServer {
  std::atomic<std::size_t> sent{0};
  std::atomic<bool> ended{false};
  // The lambdas copy total, chunk and announce_length, as the constructor's parameters are gone by
  // the time a request arrives. The provider likewise keeps a copy of provide, because it is
  // called after the route handler has returned.
  StreamingServer(std::size_t total, std::size_t chunk, bool announce_length) {
    server.Get("/check_version", [=, this](const httplib::Request&, httplib::Response& res) {
      auto provide = [=, this](std::size_t offset, httplib::DataSink& sink) {
        // The last piece is cut to what is left: with a total of 100 and a chunk of 64, offset 64
        // sends 36 bytes.
        const std::string piece(std::min(chunk, total - offset), ' ');
        const bool written = sink.write(piece.data(), piece.size());
        if (written) sent += piece.size();
        // sent counts over the whole life of the server, so one object is meant for one request. A
        // failed write means the client has hung up, and returning false then stops the provider.
        if (!written || sent >= total) {
          ended = true;
          if (written && !announce_length) sink.done();
          return written;
        }
        return true;
      };
      if (announce_length)
        res.set_content_provider(total, "application/json", [=](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          return provide(offset, sink);
        });
      else res.set_chunked_content_provider("application/json", [=](std::size_t offset, httplib::DataSink& sink) {
        return provide(offset, sink);
      });
    });
    start();
  }
  std::string url() const { return base() + "/check_version"; }
};

TEST(UpdateCheck, ALongAnswerIsCutOffAtItsCap) {
  {
    StreamingServer announced(std::size_t{1} << 30, 1 << 16, true);
    LogCapture log;
    EXPECT_FALSE(check_for_update(announced.url(), 3s, "linux"));
    EXPECT_TRUE(log.contains("is longer than 65536 bytes"));
  }
  // Without an announced length the client has to count as it reads: the first piece of 65536
  // bytes just fills the cap and the second passes it.
  StreamingServer unannounced(std::size_t{1} << 30, 1 << 16, false);
  LogCapture log;
  EXPECT_FALSE(check_for_update(unannounced.url(), 3s, "linux"));
  EXPECT_TRUE(log.contains("is longer than 65536 bytes"));
  // The reading stopped there: the server could not send its gigabyte.
  for (int i = 0; i < 500 && !unannounced.ended; ++i) std::this_thread::sleep_for(10ms);
  // The server learns of the hang-up at a later write, hence the polling above for up to 5 seconds
  // (500 x 10 ms).
  EXPECT_TRUE(unannounced.ended);
  // The bound of 64 MiB lies far above the cap because socket buffers take in data that the client
  // never reads.
  EXPECT_LT(unannounced.sent, std::size_t{64} << 20);
}

TEST(UpdateCheck, RunsOnAWorkerWithoutWaitingForTheAnswer) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  TestServer server;
  server.server.Get("/check_version", [released](const httplib::Request&, httplib::Response& res) {
    released.wait();
    res.set_content(R"({"version": "2.2", "download_url": "u", "changelog": ""})", "application/json");
  });
  server.start();
  std::promise<std::optional<UpdateOffer>> result;
  // The callback writes into result, a local of this test, so the test must not end before it has
  // run; answer.get() below waits for it.
  check_for_update_in_background(server.base() + "/check_version", 3s, "linux",
                                 [&](std::optional<UpdateOffer> offer) { result.set_value(std::move(offer)); });
  // Back here while the server still holds its answer.
  auto answer = result.get_future();
  // A wait of zero only asks whether the value is there, which shows that the call returned ahead
  // of the answer.
  EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout);
  release.set_value();
  const auto offer = answer.get();
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "2.2");
}

TEST(UpdateCheck, ErrorsGarbageAndMissingMembersGiveNothing) {
  // Three kinds of answer give no offer: an object with an error text, which is logged; an object
  // with neither version nor error; and text that is not JSON, not an object or lacks a needed
  // member. The 502 page arrives with status 200 here, so it is the parsing that refuses it.
  const struct { const char* body; const char* logged; } cases[] = {
      {R"({"error": "unknown platform"})", "Error: unknown platform"},
      {R"({"status": "ok"})", "Unknown error"},
      {"<html>502 Bad Gateway</html>", "Failed to check for updates: "},
      {"", "Failed to check for updates: "},
      {R"(["2.0"])", "Failed to check for updates: "},
      {R"({"version": "2.0", "changelog": "x"})", "Failed to check for updates: "},  // no download_url
      {R"({"version": "2.0", "download_url": "u"})", "Failed to check for updates: "},  // no changelog
  };
  for (const auto& c : cases) {
    VersionServer server(c.body);
    LogCapture log;
    EXPECT_FALSE(check_for_update(server.url(), 3s, "linux")) << c.body;
    EXPECT_TRUE(log.contains(c.logged)) << c.body;
    EXPECT_FALSE(log.contains("Latest version")) << c.body;
  }
}

TEST(UpdateCheck, NoServerOrOneThatNeverAnswersDoesNotHoldUpStartUp) {
  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(check_for_update("http://127.0.0.1:" + std::to_string(morvane::testing::closed_port()) +
                                "/check_version", 3s, "linux"));
  // Two seconds is less than the 3 s timeout, so passing means the refused connection was reported
  // and not waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(log.contains("WARNING:update_check:Failed to check for updates: "));

  morvane::testing::SilentServer silent;
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(check_for_update(silent.base() + "/check_version", 300ms, "linux"));
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 1500ms);
  EXPECT_LE(UPDATE_TIMEOUT, 3s);
}

TEST(UpdateDownload, WritesTheBodyInChunksReportingProgress) {
  // 20000 bytes make two full chunks of 8192 and a rest of 3616. body is declared before the
  // server, so it outlives the handler that refers to it.
  const std::string body = payload(20000);
  TestServer server;
  server.server.Get("/setup.exe", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server.server.Get("/gone.exe", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server.start();
  const fs::path out = fs::temp_directory_path() / ("morvane_download_" + std::to_string(::getpid()));

  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  download_with_progress(server.base() + "/setup.exe", out.string(), [&](std::uint64_t d, std::uint64_t t) {
    calls.emplace_back(d, t);
    return true;
  });
  EXPECT_EQ(read_all(out), body);
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected{{8192, 20000}, {16384, 20000}, {20000, 20000}};
  EXPECT_EQ(calls, expected);

  // Cancelling stops at the next chunk; the partial file stays.
  int reports = 0;
  try {
    download_with_progress(server.base() + "/setup.exe", out.string(), [&](std::uint64_t, std::uint64_t) {
      return ++reports < 1;
    });
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Download cancelled by user");
  }
  EXPECT_EQ(reports, 1);
  // The file held all 20000 bytes from the first download. Ending with 8192 shows that the target
  // is emptied at the start and that the chunk whose report cancels is still written.
  EXPECT_EQ(read_all(out), body.substr(0, 8192));

  EXPECT_THROW(download_with_progress(server.base() + "/gone.exe", out.string(),
                                      [](std::uint64_t, std::uint64_t) { return true; }),
               std::runtime_error);
  fs::remove(out);
}

TEST(UpdateWindows, PromptAndARefusedDownload) {
  morvane::testing::qt_app();
  const std::string body = payload(30000);
  TestServer server;
  server.server.Get("/setup.exe", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server.start();
  const fs::path work = fs::temp_directory_path() / ("morvane_update_" + std::to_string(::getpid()));
  fs::create_directories(work);
  const auto old_dir = fs::current_path();
  // The installer goes to update_temp under the current folder, so the test moves into a scratch
  // folder and moves back before deleting it.
  fs::current_path(work);

  // Sixty-four hex digits have the form of a SHA-256 but not the value for this payload, so the
  // transfer succeeds and the comparison refuses the file. QPointer turns null when the window is
  // destroyed, which the wait below relies on.
  QPointer<QWidget> prompt = show_update_prompt(server.base() + "/setup.exe", std::string(64, 'a'));
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Update Available"));
  EXPECT_GE(prompt->width(), 300);
  EXPECT_GE(prompt->height(), 150);
  auto* label = prompt->findChild<QLabel*>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), QStringLiteral("A new version is available.\nDo you want to install it now?"));
  EXPECT_GE(label->width(), label->sizeHint().width());  // nothing clipped
  morvane::testing::maybe_shoot(prompt, QStringLiteral("update_prompt"));
  QPushButton* yes = nullptr;
  for (auto* b : prompt->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Yes")) yes = b;
  ASSERT_TRUE(yes);
  QTest::mouseClick(yes, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // processEvents leaves deleteLater requests waiting, so they are carried out here; otherwise
    // the closed prompt could linger.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return prompt.isNull();
  }, 2000));

  // The download is not the installer the answer announced: it is deleted, never started, and
  // the failure is shown once.
  QMessageBox* box = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    return box != nullptr;
  }, 5000));
  ASSERT_TRUE(box);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
  EXPECT_TRUE(box->text().startsWith(QStringLiteral("Download failed:\n")));
  EXPECT_FALSE(fs::exists(work / "update_temp/installer.exe"));
  EXPECT_TRUE(fs::is_directory(work / "update_temp"));
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible() && w->windowTitle() == QStringLiteral("Downloading Update"));
  box->close();
  fs::current_path(old_dir);
  fs::remove_all(work);
}

TEST(UpdateWindows, ClosingTheDownloadWindowCancelsSilently) {
  morvane::testing::qt_app();
  TestServer server;
  std::atomic<bool> release{false};
  server.server.Get("/slow.exe", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(1 << 20, "application/octet-stream",
                             [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // Sends 65536 of 1048576 bytes, 6.25 percent, and then stalls,
                               // which keeps the download unfinished while the window is examined
                               // and closed.
                               if (offset >= (64u << 10)) {
                                 while (!release) std::this_thread::sleep_for(5ms);
                                 return false;
                               }
                               const std::string chunk(8192, 'x');
                               sink.write(chunk.data(), chunk.size());
                               return true;
                             });
  });
  server.start();
  const fs::path target = fs::temp_directory_path() / ("morvane_slow_" + std::to_string(::getpid()));
  QPointer<DownloadWindow> window = new DownloadWindow(server.base() + "/slow.exe", "", target.string());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Downloading Update"));
  EXPECT_EQ(window->size(), QSize(400, 100));
  EXPECT_EQ(KelvorStyle::style_of(window->progress_bar()), QString::fromLatin1(PROGRESS_STYLE));
  // Three percent is reached after four pieces (32768 bytes, 3.125 percent), before the server
  // stalls.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window && window->progress_bar()->value() >= 3; }, 5000));
  EXPECT_EQ(window->progress_bar()->text(), QStringLiteral("%1%").arg(window->progress_bar()->value()));
  morvane::testing::maybe_shoot(window, QStringLiteral("download_window"));
  window->close();
  EXPECT_TRUE(QTest::qWaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
  }, 2000));
  // Set after the window has gone, so its closing did not depend on the server going on. The
  // handler then ends the transfer early, and the 200 ms leave time for an error box to appear if
  // the cancelled download still raised one.
  release = true;
  QTest::qWait(200);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible());
  fs::remove(target);
}

TEST(UpdateCheck, AnInstallerRunsOnlyWithTheChecksumOfTheAnswer) {
  const fs::path file = fs::temp_directory_path() / ("morvane_installer_" + std::to_string(::getpid()));
  std::ofstream(file, std::ios::binary) << "abc";
  // SHA-256 of "abc" (FIPS 180-2, appendix B.1).
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  std::string upper = abc;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string sha256, failure_part;
  };
  // An empty failure_part means the file is accepted. Upper-case digits count as equal, and the
  // last case has the right length and digits, so only the comparison can refuse it.
  const std::vector<Case> cases{
      {abc, ""}, {upper, ""}, {"", "gives no checksum"}, {"abc", "not a SHA-256"},
      {std::string(63, '0') + "1", "checksum differs"},
  };
  for (const auto& c : cases) {
    std::string failure;
    EXPECT_EQ(verify_installer_checksum(file.string(), c.sha256, failure), c.failure_part.empty()) << c.sha256;
    // Searching for an empty string gives 0, not npos, so this also holds for the accepted cases.
    EXPECT_NE(failure.find(c.failure_part), std::string::npos) << failure;
  }
  std::string failure;
  EXPECT_FALSE(verify_installer_checksum((file.string() + ".gone"), abc, failure));
  EXPECT_NE(failure.find("cannot be read"), std::string::npos);
  fs::remove(file);

  const auto offer = parse_update_answer(R"({"version": "2.0", "download_url": "http://127.0.0.1/x.exe", "changelog": "", "sha256": ")" + abc + "\"}");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->sha256, abc);
}
