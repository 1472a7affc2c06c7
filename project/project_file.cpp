#include "project/project_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <ostream>

#include "analysis/false_discovery.h"
#include "app/log.h"
#include "project/atomic_file.h"
#include "project/gzip_stream.h"
#include "project/project_codec.h"

namespace morvane {
namespace {

constexpr const char* kLogComponent = "project";

// The size is checked before the buffer is allocated, so an oversized file costs no memory. With
// the default limit of 1 GiB the largest accepted file is 1073741824 + 16777216 + 1024 =
// 1090520064 bytes.
std::vector<uint8_t> read_file(const std::filesystem::path& path, const ProjectLimits& limits) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw ProjectError(kErrorLoadingProject, "Cannot read " + path.string() + ": " + ec.message());
  // A gzip stream is at most a little longer than its content.
  if (size > limits.max_content_bytes + limits.max_content_bytes / 64 + 1024)
    throw ProjectError(kErrorLoadingProject, "The project file is larger than a project may be.");
  std::vector<uint8_t> bytes(size);
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    throw ProjectError(kErrorLoadingProject, "Cannot read " + path.string() + ": " + std::strerror(errno));
  return bytes;
}

}  // namespace

std::vector<uint8_t> project_bytes(const ProjectState& state) {
  try {
    // The record goes into the compressor as it is written: at no time is it held whole
    // in both forms.
    GzipWriter gzip(kProjectGzipLevel);
    std::ostream into(&gzip);
    // A stream normally swallows an exception from its buffer and just sets badbit. With this mask
    // the exception is rethrown, so a failure in the compressor reaches the handlers below instead
    // of leaving a truncated record.
    into.exceptions(std::ios::badbit);
    StoredJson::to_cbor(encode_project(state), into);
    return gzip.finish();
  } catch (const std::bad_alloc&) {
    throw ProjectError(kErrorSavingProject, "There is not enough memory to save the project.");
  } catch (const std::exception& e) {
    throw ProjectError(kErrorSavingProject, std::string("The project cannot be saved: ") + e.what() + ".");
  }
}

ProjectState project_from_bytes(std::span<const uint8_t> bytes, const ProjectLimits& limits) {
  try {
    // Inflated in pieces straight into the decoder; the record's format and version, its
    // first two entries, are checked before anything large is built.
    GzipReader content(bytes, limits.max_content_bytes);
    // check_project_head takes a mutable reference while the parser lends a const head, hence the
    // copy.
    const CborHeadCheck head{2, [](const nlohmann::ordered_json& h) {
                               StoredJson copy = h;
                               check_project_head(copy);
                             }};
    auto record = parse_cbor([&](uint8_t* into, size_t size) { return content.read(into, size); }, limits.cbor, head);
    // Decoding moves figures out of the record, so it must not be read again afterwards.
    return decode_project(record);
  } catch (const DamagedProject& e) {
    // This handler must stay ahead of the std::exception one, which would also match and would
    // wrap a text that is already a full sentence.
    throw ProjectError(kErrorLoadingProject, e.what());
  } catch (const std::bad_alloc&) {
    throw ProjectError(kErrorLoadingProject, "There is not enough memory to open the project.");
  } catch (const std::exception& e) {
    throw ProjectError(kErrorLoadingProject, std::string("The project file cannot be read: ") + e.what() + ".");
  }
}

void save_project_file(const ProjectState& state, const std::filesystem::path& path) {
  try {
    // The bytes are complete before replace_file is entered, so a state that cannot be encoded
    // leaves the existing file untouched.
    replace_file(path, project_bytes(state));
  } catch (const ProjectError& e) {
    log::error(kLogComponent, e.what());
    throw;
  } catch (const FileWriteError& e) {
    log::error(kLogComponent, e.what());
    throw ProjectError(kErrorSavingProject, e.what());
  }
  log::info(kLogComponent, "Project saved to " + path.string());
}

ProjectState load_project_file(const std::filesystem::path& path, const ProjectLimits& limits) {
  try {
    // A save of this project that was killed may have left its temporary beside it.
    remove_stale_temporaries(link_destination(path).parent_path());
  } catch (const FileWriteError&) {
    // A loop of links: reading the file below says so.
  }
  try {
    auto state = project_from_bytes(read_file(path, limits), limits);
    restore_q_values(state.qstats);
    log::info(kLogComponent, "Project loaded from " + path.string());
    return state;
  } catch (const ProjectError& e) {
    log::error(kLogComponent, path.string() + ": " + e.what());
    throw;
  }
}

}  // namespace morvane
