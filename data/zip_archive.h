#pragma once
// The zip container of a workbook (Office Open XML, OpenDocument), its XML parts read as
// streams of events: a part is inflated in chunks as the parser asks, never whole.

#include <string>
#include <string_view>

#include "data/xml_pull.h"

struct zip;

namespace morvane {

class Archive {
 public:
  // Throw ReadError when the file is not a readable zip container.
  explicit Archive(const std::string& path);
  // A workbook held in memory; `bytes` must outlive the archive.
  explicit Archive(std::string_view bytes);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool has(const std::string& name) const;

  // The part as XML events; no more than the size limit (256 MiB) is ever inflated. Throws
  // ReadError for a part that is missing, too large or corrupt.
  XmlPull open(const std::string& name) const;

 private:
  struct zip* zip_ = nullptr;
};

}  // namespace morvane
