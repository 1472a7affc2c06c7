#pragma once
// The update check and the installer download (no windows here; see update_window.h).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Time limit of the version query, and of every connection and read of the download: a
// machine without network, or a server that never answers, must not hold up start-up.
inline constexpr std::chrono::milliseconds UPDATE_TIMEOUT{3000};
inline constexpr std::size_t DOWNLOAD_CHUNK = 8192;
// The version answer is a few hundred bytes; a longer one is refused as it arrives.
inline constexpr std::size_t MAX_UPDATE_ANSWER_BYTES = 64 * 1024;

struct UpdateOffer {
  std::string version;
  std::string download_url;
  std::string sha256;  // the installer's SHA-256 in hexadecimal, as the answer gives it; may be empty
};

// Asks `version_url` + "?os={platform}" for the latest version. Never throws; every failure
// is logged and gives nothing. Returns within `timeout` whatever the server does, having read
// at most MAX_UPDATE_ANSWER_BYTES of its answer. It waits for the answer: call it from a worker.
std::optional<UpdateOffer> check_for_update(const std::string& version_url,
                                            std::chrono::milliseconds timeout = UPDATE_TIMEOUT,
                                            const std::string& os = {});

// The same on a thread of its own: returns at once, and calls `done` with the result on that
// thread (the caller hands it on to the user-interface thread).
void check_for_update_in_background(const std::string& version_url, std::chrono::milliseconds timeout,
                                    const std::string& os,
                                    std::function<void(std::optional<UpdateOffer>)> done);

// The offer of a version answer's body, logging its members with their control characters
// escaped; nothing when the answer names an error. Throws std::runtime_error for a body that is
// no JSON object, nests too deeply, or lacks a member of an offer.
std::optional<UpdateOffer> parse_update_answer(std::string_view body);

// Called after each written chunk with (downloaded bytes, total bytes; 0 when unknown).
// Returning false stops the download, which then throws "Download cancelled by user".
using ProgressCallback = std::function<bool(std::uint64_t downloaded, std::uint64_t total)>;

// Streams `url` into `output_path` in chunks of DOWNLOAD_CHUNK bytes. Throws on failure.
void download_with_progress(const std::string& url, const std::string& output_path,
                            const ProgressCallback& progress_callback,
                            std::chrono::milliseconds timeout = UPDATE_TIMEOUT);

// Whether the downloaded installer at `path` is the one the update answer announced: its SHA-256
// equals `expected_sha256` (64 hexadecimal digits, either case). An answer without a checksum,
// a malformed one or another file never passes, and `failure` says why.
bool verify_installer_checksum(const std::string& path, const std::string& expected_sha256, std::string& failure);

// Splits "scheme://host[:port]/path?query" into the base and the rest ("/" when empty).
std::pair<std::string, std::string> split_url(const std::string& url);

}  // namespace morvane
