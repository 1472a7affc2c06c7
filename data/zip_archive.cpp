/*
 * Wraps libzip so that a workbook on disk or in memory can be read part by part as XML events. An
 * opened part is inflated on demand by a callback the parser holds, and that callback reads
 * through the archive, so the Archive must stay alive while the parser is used. Failures of libzip
 * surface as ReadError.
 */
#include "data/zip_archive.h"

#include <zip.h>

#include <memory>

#include "data/loader_error.h"

namespace morvane {
namespace {

constexpr zip_uint64_t kMaxPartBytes = 256ull << 20;  // a part larger than this is refused

}  // namespace

Archive::Archive(const std::string& path) {
  int error = 0;
  zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!zip_) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    // The message is copied before zip_error_fini, which may free the string it points to.
    const std::string why = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw ReadError("The workbook cannot be opened: " + why + ".");
  }
}

Archive::Archive(std::string_view bytes) {
  zip_error_t ze;
  zip_error_init(&ze);
  // The 0 tells libzip not to free the buffer, which stays the caller's.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  if (source) {
    zip_ = zip_open_from_source(source, ZIP_RDONLY, &ze);
    // A successful open takes over the source; after a failed one it is still ours to free.
    if (!zip_) zip_source_free(source);
  }
  if (!zip_) {
    const std::string why = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw ReadError("The workbook cannot be opened: " + why + ".");
  }
  zip_error_fini(&ze);
}

// Closes without writing anything back. A constructor that throws never gets here, so zip_ is not
// null.
Archive::~Archive() { zip_discard(zip_); }

bool Archive::has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

XmlPull Archive::open(const std::string& name) const {
  zip_stat_t st;
  if (zip_stat(zip_, name.c_str(), 0, &st) != 0) throw ReadError("The workbook has no part " + name + ".");
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartBytes)
    throw ReadError("The workbook part " + name + " is larger than the reader accepts.");
  // Checked before it is owned: a shared_ptr would hand a null pointer to zip_fclose.
  zip_file_t* opened = zip_fopen(zip_, name.c_str(), 0);
  if (!opened) throw ReadError("The workbook part " + name + " cannot be read.");
  // The parser's callback is a std::function and must be copyable, so its copies share one open
  // file and one byte count.
  std::shared_ptr<zip_file_t> file(opened, zip_fclose);
  auto total = std::make_shared<zip_uint64_t>(0);
  return XmlPull(
      [file, total, name](char* into, size_t size) -> size_t {
        const zip_int64_t n = zip_fread(file.get(), into, size);
        if (n < 0) throw ReadError("The workbook part " + name + " is truncated or corrupt.");
        *total += static_cast<zip_uint64_t>(n);
        // Counts what is really inflated, since the size checked above is only what the archive
        // declares.
        if (*total > kMaxPartBytes) throw ReadError("The workbook part " + name + " is larger than the reader accepts.");
        return static_cast<size_t>(n);
      },
      name);
}

}  // namespace morvane
