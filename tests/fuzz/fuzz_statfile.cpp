// SPSS, Stata and SAS files through libreadstat. The reader opens files by path, so each input
// goes into an anonymous in-memory file; its leading bytes choose the format as the file's
// signature would (anything unrecognised is read as an SPSS portable file, the one format
// without a fixed signature), so the corpus holds ordinary data files. libreadstat is the
// system's, not instrumented: coverage guides the fuzzer through the reader's handlers only,
// while the sanitizers still check the library's allocations and its calls into libc.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/loader_error.h"
#include "data/stat_package_reader.h"

namespace {

morvane::StatFileFormat format_of(const uint8_t* data, size_t size) {
  using morvane::StatFileFormat;
  auto starts = [&](const char* prefix) {
    const size_t n = std::strlen(prefix);
    return size >= n && std::memcmp(data, prefix, n) == 0;
  };
  if (starts("$FL2") || starts("$FL3")) return StatFileFormat::Spss;
  if (starts("<stata_dta>")) return StatFileFormat::Stata;
  if (size >= 4 && data[0] >= 100 && data[0] <= 116 && (data[1] == 1 || data[1] == 2) && data[2] == 1)
    return StatFileFormat::Stata;
  static const uint8_t sas_magic[] = {0xc2, 0xea, 0x81, 0x60, 0xb3, 0x14, 0x11, 0xcf, 0xbd, 0x92,
                                      0x08, 0x00, 0x09, 0xc7, 0x31, 0x8c, 0x18, 0x1f, 0x10, 0x11};
  if (size >= 32 && std::memcmp(data + 12, sas_magic, sizeof sas_magic) == 0) return StatFileFormat::Sas;
  if (starts("HEADER RECORD")) return StatFileFormat::SasTransport;
  return StatFileFormat::SpssPortable;
}

int memory_file() {
  static const int fd = [] {
    const int fd = memfd_create("fuzz_statfile", 0);
    if (fd < 0) std::abort();
    return fd;
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memory_file();
  if (ftruncate(fd, 0) != 0) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  try {
    morvane::read_stat_file("/proc/self/fd/" + std::to_string(fd), format_of(data, size));
  } catch (const morvane::LoaderError&) {
  } catch (const morvane::ReadError&) {
  }
  return 0;
}
