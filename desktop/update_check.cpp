/*
 * Asks a web address for the current program version, downloads an installer and compares its
 * SHA-256 with an announced one. In the version check, fetch limits the answer's size and time,
 * parse_update_answer turns the body into an offer, and check_for_update joins the two through a
 * detached worker, turning their failures into a log line and an empty result. The download throws
 * on failure, while the checksum test returns false and fills a string. The checksum test comes
 * after the download has returned, because it reads the finished file.
 */
#include "desktop/update_check.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <httplib.h>

#include <charconv>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "app/bounded_json.h"
#include "app/log.h"
#include "app/platform.h"

namespace morvane {

namespace {

constexpr char COMPONENT[] = "update_check";

// These limits hold per step: each connection, read or write may use the whole timeout. fetch
// therefore adds a deadline of its own, while a download may run on for as long as data keeps
// arriving.
void set_timeouts(httplib::Client& client, std::chrono::milliseconds timeout) {
  client.set_connection_timeout(timeout);
  client.set_read_timeout(timeout);
  client.set_write_timeout(timeout);
}

// Strings come back without quotes, other values as their JSON text: 3 gives "3" and null gives
// "null". A null checksum is thus not empty, and verify_installer_checksum refuses it as
// malformed.
std::string member_text(const nlohmann::ordered_json& object, const char* key) {
  const auto& value = object.at(key);  // throws when missing
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// The Content-Length a response announces; 0 when absent or unreadable.
std::uint64_t announced_length(const httplib::Response& response) {
  const std::string text = response.get_header_value("Content-Length");
  std::uint64_t length = 0;
  // from_chars leaves the 0 in place for empty, non-numeric or overflowing text. fetch still
  // counts the bytes as they arrive, so a 0 here doesn't lift the size limit.
  std::from_chars(text.data(), text.data() + text.size(), length);
  return length;
}

// The query itself: the answer's body, or an exception. The body is taken while it stays
// within MAX_UPDATE_ANSWER_BYTES and arrives before the deadline; each read also has the time
// limit, so a server that trickles bytes is dropped soon after the deadline.
std::string fetch(const std::string& version_url, const std::string& os,
                  std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto [base, path] = split_url(version_url);
  httplib::Client client(base);
  set_timeouts(client, timeout);
  client.set_follow_location(true);
  enum class Stop { No, TooLong, TooSlow } stop = Stop::No;
  std::string body;
  int status = 0;
  const auto res = client.Get(
      path + "?os=" + os,
      [&](const httplib::Response& response) {
        status = response.status;
        // Returning false ends the request before its body is read: an announced 65537 bytes is
        // refused here, 65536 goes on.
        if (announced_length(response) > MAX_UPDATE_ANSWER_BYTES) stop = Stop::TooLong;
        return stop == Stop::No;
      },
      [&](const char* data, std::size_t length) {
        // The sum is tested before appending, so body never exceeds the limit. With 65000 bytes
        // held, a piece of 536 still fits and one of 537 stops the transfer.
        if (body.size() + length > MAX_UPDATE_ANSWER_BYTES) stop = Stop::TooLong;
        else if (std::chrono::steady_clock::now() > deadline) stop = Stop::TooSlow;
        else body.append(data, length);
        return stop == Stop::No;
      });
  // Stopping from a callback also makes res an error, so the specific reasons are tested before
  // the general one. A status of 0 means that no response reached the callback, which leaves the
  // explanation to res.
  if (stop == Stop::TooLong)
    throw std::runtime_error("the answer from " + version_url + " is longer than " +
                             std::to_string(MAX_UPDATE_ANSWER_BYTES) + " bytes");
  if (stop == Stop::TooSlow)
    throw std::runtime_error("no whole answer from " + version_url + " within " + std::to_string(timeout.count()) + " ms");
  if (status != 0 && (status < 200 || status >= 300))
    throw std::runtime_error("HTTP status " + std::to_string(status) + " from " + version_url);
  if (!res) throw std::runtime_error("no answer from " + version_url + " (" + httplib::to_string(res.error()) + ")");
  return body;
}

}  // namespace

std::pair<std::string, std::string> split_url(const std::string& url) {
  const auto scheme = url.find("://");
  const auto host_start = scheme == std::string::npos ? 0 : scheme + 3;
  const auto path_start = url.find_first_of("/?", host_start);
  if (path_start == std::string::npos) return {url, "/"};
  std::string rest = url.substr(path_start);
  if (rest.front() == '?') rest.insert(rest.begin(), '/');
  return {url.substr(0, path_start), rest};
}

std::optional<UpdateOffer> check_for_update(const std::string& version_url,
                                            std::chrono::milliseconds timeout,
                                            const std::string& os_word) {
  const std::string os = os_word.empty() ? get_os_type() : os_word;
  // The query runs on a thread of its own so that the limit holds for the whole exchange
  // (name lookup, connection and reading together), not for each step.
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::string body;
    std::string failure;
  };
  // The worker may outlive this call when the wait times out. Shared ownership keeps the mutex and
  // the result alive until both sides are done, and the lambda copies its other inputs for the
  // same reason.
  auto shared = std::make_shared<Shared>();
  std::thread([shared, version_url, os, timeout] {
    std::string body, failure;
    try {
      body = fetch(version_url, os, timeout);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // The lock is taken only after the query has ended; held during fetch, it would keep the
    // waiting side from returning at its time limit.
    std::lock_guard lock(shared->mutex);
    shared->body = std::move(body);
    shared->failure = std::move(failure);
    shared->finished = true;
    shared->done.notify_all();
  }).detach();

  std::string body;
  try {
    {
      std::unique_lock lock(shared->mutex);
      // The predicate covers a worker that finished before the wait began, as well as spurious
      // wake-ups.
      if (!shared->done.wait_for(lock, timeout, [&] { return shared->finished; }))
        throw std::runtime_error("no answer within " + std::to_string(timeout.count()) + " ms");
      if (!shared->failure.empty()) throw std::runtime_error(shared->failure);
      body = std::move(shared->body);
    }
    return parse_update_answer(body);
  } catch (const std::exception& e) {
    log::warning(COMPONENT, "Failed to check for updates: " + log::escaped(e.what()));
    return std::nullopt;
  }
}

// An answer without "version" is a regular reply and gives nothing, whereas a malformed one
// throws; check_for_update logs the exception and gives nothing too.
std::optional<UpdateOffer> parse_update_answer(std::string_view body) {
  nlohmann::ordered_json answer;
  try {
    answer = read_json(body);
  } catch (const JsonReadError& e) {
    throw std::runtime_error(std::string("the answer cannot be read: ") + e.what());
  }
  if (!answer.is_object()) throw std::runtime_error("the answer is not a JSON object");
  if (!answer.contains("version")) {
    log::info(COMPONENT, answer.contains("error") ? "Error: " + log::escaped(member_text(answer, "error"))
                                                  : std::string("Unknown error"));
    return std::nullopt;
  }
  // The checksum is optional in the answer; without it the installer is never started.
  UpdateOffer offer{member_text(answer, "version"), member_text(answer, "download_url"),
                    answer.contains("sha256") ? member_text(answer, "sha256") : std::string()};
  // The changelog is only logged, yet it is required: at() throws when it is missing, and no offer
  // is returned.
  const std::string changelog = member_text(answer, "changelog");
  log::info(COMPONENT, "Latest version: " + log::escaped(offer.version));
  log::info(COMPONENT, "Download: " + log::escaped(offer.download_url));
  log::info(COMPONENT, "Checksum: " + log::escaped(offer.sha256));
  log::info(COMPONENT, "Changelog:\n" + log::escaped(changelog));
  return offer;
}

void check_for_update_in_background(const std::string& version_url, std::chrono::milliseconds timeout,
                                    const std::string& os,
                                    std::function<void(std::optional<UpdateOffer>)> done) {
  // This thread waits in check_for_update while the query runs on another. done must not throw,
  // since an exception leaving a thread function ends the program.
  std::thread([version_url, timeout, os, done = std::move(done)] { done(check_for_update(version_url, timeout, os)); })
      .detach();
}

void download_with_progress(const std::string& url, const std::string& output_path,
                            const ProgressCallback& progress_callback,
                            std::chrono::milliseconds timeout) {
  const auto [base, path] = split_url(url);
  httplib::Client client(base);
  set_timeouts(client, timeout);
  client.set_follow_location(true);

  // Opening the file before the request makes an unwritable path fail without network traffic. It
  // also empties an existing file, even if the download then fails.
  std::ofstream out(output_path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + output_path);
  std::uint64_t total = 0;
  std::uint64_t downloaded = 0;
  int status = 0;
  bool cancelled = false;
  std::string pending;
  pending.reserve(DOWNLOAD_CHUNK);

  // Writes the first size bytes of pending and reports the new count. A refusal by the callback
  // only sets cancelled; the code around it ends the transfer.
  auto write_chunk = [&](std::size_t size) {
    out.write(pending.data(), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + output_path);
    pending.erase(0, size);
    downloaded += size;
    if (!progress_callback(downloaded, total)) cancelled = true;
  };

  std::string write_failure;
  const auto res = client.Get(
      path,
      [&](const httplib::Response& response) {
        status = response.status;
        if (status < 200 || status >= 300) return false;
        if (response.has_header("Content-Length")) {
          try {
            total = std::stoull(response.get_header_value("Content-Length"));
          } catch (const std::exception&) {
            // An unreadable length counts as unknown, which also turns off the completeness test
            // at the end.
            total = 0;
          }
        }
        return true;
      },
      [&](const char* data, std::size_t length) {
        // Network pieces have varying sizes and are regrouped into chunks of 8192 bytes.
        // Exceptions are kept in write_failure and thrown again after Get, so that they don't pass
        // through the HTTP library.
        try {
          pending.append(data, length);
          while (pending.size() >= DOWNLOAD_CHUNK && !cancelled) write_chunk(DOWNLOAD_CHUNK);
        } catch (const std::exception& e) {
          write_failure = e.what();
          return false;
        }
        return !cancelled;
      });
  if (!write_failure.empty()) throw std::runtime_error(write_failure);
  if (cancelled) throw std::runtime_error("Download cancelled by user");
  if (status != 0 && (status < 200 || status >= 300))
    throw std::runtime_error("HTTP status " + std::to_string(status) + " for " + url);
  if (!res) throw std::runtime_error("download of " + url + " failed (" + httplib::to_string(res.error()) + ")");
  // The remainder is shorter than a chunk: of 20000 bytes, two chunks take 16384 and 3616 are
  // written here. The callback can still cancel at this point, hence the second test.
  if (!pending.empty()) write_chunk(pending.size());
  if (cancelled) throw std::runtime_error("Download cancelled by user");
  if (total != 0 && downloaded != total)
    throw std::runtime_error("the download stopped after " + std::to_string(downloaded) + " of " +
                             std::to_string(total) + " bytes");
}

// Each return of false fills failure and success leaves it untouched, so a caller may take an
// empty string as a pass.
bool verify_installer_checksum(const std::string& path, const std::string& expected_sha256, std::string& failure) {
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
  const QString expected = QString::fromStdString(expected_sha256);
  if (!hex.match(expected).hasMatch()) {
    failure = expected.isEmpty() ? "the update answer gives no checksum for the installer, so it is not started"
                                 : "the update answer's checksum is not a SHA-256, so the installer is not started";
    return false;
  }
  QFile file(QString::fromStdString(path));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
    failure = "the downloaded installer " + path + " cannot be read";
    return false;
  }
  // toHex gives lower-case digits, so the expected text is lowered first to accept either case.
  if (hash.result().toHex() != expected.toLower().toLatin1()) {
    failure = "the downloaded installer is not the one announced (its checksum differs), so it is not started";
    return false;
  }
  return true;
}

}  // namespace morvane
