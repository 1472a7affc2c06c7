/*
 * Wraps a libzip archive whose entries point into strings held by buffers_. add stores the data
 * and registers it, close makes libzip read and write it all, and only then are the strings freed.
 * A null archive_ marks a closed writer, on which add and close throw.
 */
#include "export/zip_writer.h"

#include <zip.h>

#include <deque>
#include <stdexcept>

namespace morvane::docx {

struct ZipWriter::Buffers {
  std::deque<std::string> data;  // a deque never moves its elements
};

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
  throw std::runtime_error("cannot write '" + path + "': " + reason);
}

// Light deflate: the text parts are small and the saving of the stronger levels is tiny.
constexpr zip_uint32_t kDeflateLevel = 6;

}  // namespace

ZipWriter::ZipWriter(const std::string& path) : path_(path), buffers_(std::make_unique<Buffers>()) {
  int error = 0;
  archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive_) {
    zip_error_t z;
    zip_error_init_with_code(&z, error);
    // The text belongs to z, so it is copied before zip_error_fini.
    const std::string reason = zip_error_strerror(&z);
    zip_error_fini(&z);
    fail(path, reason);
  }
}

ZipWriter::~ZipWriter() {
  // An archive that was never closed is dropped without being written. The strings outlive this
  // call, as members are destroyed after the destructor body.
  if (archive_) zip_discard(archive_);
}

void ZipWriter::add(const std::string& name, std::string data, Compression compression) {
  if (!archive_) fail(path_, "the archive is closed");
  const std::string& kept = buffers_->data.emplace_back(std::move(data));
  zip_source_t* source = zip_source_buffer(archive_, kept.data(), kept.size(), 0);
  if (!source) fail(path_, zip_strerror(archive_));
  const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    // libzip takes over the source only when the add succeeds.
    zip_source_free(source);
    fail(path_, zip_strerror(archive_));
  }
  const bool stored = compression == Compression::Store;
  if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                               stored ? 0 : kDeflateLevel) != 0)
    fail(path_, zip_strerror(archive_));
}

void ZipWriter::close() {
  if (!archive_) fail(path_, "the archive is closed");
  if (zip_close(archive_) != 0) {
    // A failed zip_close leaves the archive open, so its message is copied before the discard; the
    // null pointer then keeps the destructor from discarding twice.
    const std::string reason = zip_strerror(archive_);
    zip_discard(archive_);
    archive_ = nullptr;
    fail(path_, reason);
  }
  archive_ = nullptr;
  buffers_->data.clear();
}

}  // namespace morvane::docx
