/*
 * Pulls one named stream out of a compound file held in memory. Construction checks the header,
 * loads the allocation table and then collects the directory's sectors, in that order because the
 * directory chain is walked through the table. A lookup scans the directory entries, and the size
 * of the match decides whether its bytes come from regular sectors or from 64-byte pieces of the
 * mini stream. Malformed input throws ReadError, while an unmatched name yields an empty string
 * and a false flag.
 */
#include "data/compound_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/loader_error.h"

namespace morvane {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

[[noreturn]] void fail(const std::string& what) {
  throw ReadError("The workbook cannot be read: " + what + ".");
}

// Little-endian, built byte by byte so host byte order and alignment don't matter: D0 07 gives
// 0x07D0 = 2000. There is no bounds check, so callers must ensure at + 1 lies inside b.
uint16_t u16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t u32(std::string_view b, size_t at) { return u16(b, at) | static_cast<uint32_t>(u16(b, at + 2)) << 16; }

class Container {
 public:
  explicit Container(std::string_view file) : file_(file) {
    // The 512-byte minimum keeps the fixed header reads in range; the last list entry sits at 0x4C
    // + 4 * 108 = 508 and ends at 512.
    if (!is_compound_file(file) || file.size() < 512) fail("it is not an Excel 97-2003 workbook");
    const uint16_t shift = u16(file, 0x1E);
    if (shift != 9 && shift != 12) fail("the container's sector size is invalid");
    sector_ = size_t{1} << shift;
    if (u16(file, 0x20) != 6) fail("the container's mini sector size is invalid");
    // The header occupies one sector-sized slot, and a partial last sector counts: 1300 bytes with
    // 512-byte sectors give (788 + 511) / 512 = 2. The size test prevents unsigned underflow.
    sectors_ = file.size() <= sector_ ? 0 : (file.size() - sector_ + sector_ - 1) / sector_;
    read_fat();
    directory_ = chain(u32(file, 0x30), fat_, "the directory");
    mini_cutoff_ = u32(file, 0x38);
    mini_fat_start_ = u32(file, 0x3C);
  }

  std::string stream(std::u16string_view name, bool& found) const {
    found = false;
    const auto dir = concatenate(directory_, SIZE_MAX);
    if (dir.size() < 128) fail("the directory is empty");
    const size_t root_start = u32(dir, 0x74);
    const uint64_t root_size = u32(dir, 0x78);
    for (size_t at = 0; at + 128 <= dir.size(); at += 128) {
      if (dir[at + 0x42] != 2) continue;  // streams only
      const size_t name_bytes = u16(dir, at + 0x40);
      // The length is in bytes and includes the terminator, so 10 bytes mean 4 characters. The cap
      // of 64 keeps the character reads before the length field at 0x40.
      if (name_bytes < 2 || name_bytes > 64 || name_bytes % 2) continue;
      const size_t length = name_bytes / 2 - 1;
      if (length != name.size()) continue;
      bool same = true;
      for (size_t i = 0; i < length && same; ++i) {
        const char16_t c = u16(dir, at + 2 * i);
        const auto lower = [](char16_t x) { return x >= 'A' && x <= 'Z' ? char16_t(x + 32) : x; };
        same = lower(c) == lower(name[i]);
      }
      if (!same) continue;
      found = true;
      const uint32_t start = u32(dir, at + 0x74);
      const uint64_t size = u32(dir, at + 0x78);  // the high half is unreliable in version-3 files
      // The first directory entry locates the mini stream, which is itself stored in regular
      // sectors, so it and its table are assembled before the short stream's own chain can be
      // followed.
      if (size < mini_cutoff_) {
        const auto mini_fat = table(concatenate(chain(mini_fat_start_, fat_, "the mini allocation table"), SIZE_MAX));
        const std::string mini_stream = concatenate(chain(root_start, fat_, "the mini stream"), root_size);
        return mini_read(mini_stream, chain(start, mini_fat, "a mini stream chain", mini_stream.size() / 64),
                         size);
      }
      auto data = concatenate(chain(start, fat_, "a stream"), size);
      if (data.size() < size) fail("a stream is shorter than its directory entry says");
      return data;
    }
    return {};
  }

 private:
  // Sector 0 starts after the header slot, hence n + 1. The view may be short for the file's last
  // sector, so callers reading fixed offsets must check its size.
  std::string_view sector(uint32_t n) const {
    if (n >= sectors_) fail("a sector lies past the end of the file");
    const size_t at = (size_t{n} + 1) * sector_;
    return file_.substr(at, std::min(sector_, file_.size() - at));
  }

  static std::vector<uint32_t> table(const std::string& bytes) {
    std::vector<uint32_t> t(bytes.size() / 4);
    for (size_t i = 0; i < t.size(); ++i) t[i] = u32(bytes, 4 * i);
    return t;
  }

  std::string concatenate(const std::vector<uint32_t>& sectors, uint64_t limit) const {
    std::string out;
    // Reserving the smaller value keeps a huge declared size from allocating more than the chain
    // could supply.
    out.reserve(std::min<uint64_t>(limit, uint64_t{sectors.size()} * sector_));
    for (uint32_t s : sectors) {
      if (out.size() >= limit) break;
      const auto part = sector(s);
      out.append(part.substr(0, std::min<uint64_t>(part.size(), limit - out.size())));
    }
    return out;
  }

  void read_fat() {
    // The first 109 table sectors are listed in the header, the rest in a chain of DIFAT
    // sectors whose last entry points to the next one.
    std::vector<uint32_t> fat_sectors;
    const uint32_t count = u32(file_, 0x2C);
    if (count > sectors_) fail("the allocation table is larger than the file");
    for (size_t i = 0; i < 109 && fat_sectors.size() < count; ++i) fat_sectors.push_back(u32(file_, 0x4C + 4 * i));
    uint32_t next = u32(file_, 0x44);
    size_t hops = 0;
    // The last 4-byte entry is the link, leaving 512 / 4 - 1 = 127 table sectors per list sector.
    const size_t per_sector = sector_ / 4 - 1;
    while (fat_sectors.size() < count && next <= kMaxRegularSector) {
      if (++hops > sectors_) fail("the allocation table's list loops");
      const auto s = sector(next);
      if (s.size() < sector_) fail("the allocation table's list is truncated");
      for (size_t i = 0; i < per_sector && fat_sectors.size() < count; ++i) fat_sectors.push_back(u32(s, 4 * i));
      next = u32(s, 4 * per_sector);
    }
    if (fat_sectors.size() < count) fail("the allocation table is incomplete");
    std::string bytes;
    for (uint32_t s : fat_sectors) bytes.append(sector(s));
    fat_ = table(bytes);
  }

  // The sectors of a chain, in order; a chain that loops or leaves the table fails.
  std::vector<uint32_t> chain(uint32_t start, const std::vector<uint32_t>& links, const char* what,
                              size_t bound = SIZE_MAX) const {
    std::vector<uint32_t> out;
    const size_t limit = std::min(links.size(), bound);
    for (uint32_t s = start; s != kEndOfChain; s = links[s]) {
      if (s >= limit) fail(std::string(what) + " refers to a sector that does not exist");
      // A chain without repeats visits at most limit sectors, so reaching that count with more to
      // come proves a loop without tracking visits.
      if (out.size() >= limit) fail(std::string(what) + " loops");
      out.push_back(s);
    }
    return out;
  }

  static std::string mini_read(const std::string& mini_stream, const std::vector<uint32_t>& sectors, uint64_t size) {
    std::string out;
    for (uint32_t s : sectors) {
      if (out.size() >= size) break;
      const size_t at = size_t{s} * 64;
      if (at >= mini_stream.size()) fail("a mini sector lies past the mini stream");
      // The final piece is trimmed to the size: a 100-byte stream takes 64 bytes, then 36.
      out.append(mini_stream, at, std::min<uint64_t>({64, mini_stream.size() - at, size - out.size()}));
    }
    if (out.size() < size) fail("a stream is shorter than its directory entry says");
    return out;
  }

  std::string_view file_;
  size_t sector_ = 512;
  size_t sectors_ = 0;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> directory_;
  uint32_t mini_cutoff_ = 4096;
  uint32_t mini_fat_start_ = kEndOfChain;
};

}  // namespace

bool is_compound_file(std::string_view bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

std::string compound_file_stream(std::string_view file, std::u16string_view name, bool& found) {
  return Container(file).stream(name, found);
}

}  // namespace morvane
