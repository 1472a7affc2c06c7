#include "data/xls_reader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/compound_file.h"
#include "data/loader_error.h"
#include "data/sheet_choice.h"
#include "data/text_source.h"
#include "data/workbook_columns.h"
#include "data/xlsx_reader.h"

namespace morvane {
namespace {

constexpr size_t kMaxFileBytes = 256u << 20;
constexpr size_t kColumnsPerSheet = 256;

// Record types of the BIFF8 workbook stream that the reader uses.
enum : uint16_t {
  kFormula = 0x0006, kEof = 0x000A, kDateMode = 0x0022, kFilePass = 0x002F, kContinue = 0x003C,
  kBoundSheet = 0x0085, kMulRk = 0x00BD, kRString = 0x00D6, kXf = 0x00E0, kSst = 0x00FC, kLabelSst = 0x00FD,
  kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205, kString = 0x0207, kRk = 0x027E, kFormat = 0x041E,
  kBof = 0x0809,
};

[[noreturn]] void fail(const std::string& what) { throw ReadError("The workbook cannot be read: " + what + "."); }

// Little-endian, with no range check of its own: the caller must know that at + 1 lies inside,
// often through need().
uint16_t u16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t u32(std::string_view b, size_t at) { return u16(b, at) | static_cast<uint32_t>(u16(b, at + 2)) << 16; }

// A record's data with the CONTINUE records that follow it: strings may run across the
// boundary, where their characters resume after a fresh flags byte.
class Reader {
 public:
  explicit Reader(std::vector<std::string_view> parts) : parts_(std::move(parts)) {}

  // Steps over used-up and empty parts, so that after a false result the current part has a byte
  // at pos_.
  bool at_end() {
    while (part_ < parts_.size() && pos_ == parts_[part_].size()) ++part_, pos_ = 0;
    return part_ == parts_.size();
  }
  uint8_t u8() {
    if (at_end()) fail("a record is shorter than its contents");
    return static_cast<uint8_t>(parts_[part_][pos_++]);
  }
  uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
  uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
  // Crosses part boundaries as if the data were one piece; unlike chars(), it expects no flags
  // byte there.
  void skip(uint64_t n) {
    while (n > 0) {
      if (at_end()) fail("a record is shorter than its contents");
      const size_t step = static_cast<size_t>(std::min<uint64_t>(n, parts_[part_].size() - pos_));
      pos_ += step;
      n -= step;
    }
  }

  // `count` UTF-16 code units, one or two bytes each, as UTF-8.
  std::string chars(size_t count, bool wide) {
    std::string out;
    // The count comes from the file, so memory is reserved for no more than the bytes that are
    // left.
    out.reserve(std::min<size_t>(count, remaining()));
    uint32_t pending_high = 0;  // a lead surrogate waiting for its trail
    for (size_t i = 0; i < count; ++i) {
      // The boundary is tested here rather than through at_end(), which would step over it unseen
      // and let the flags byte pass for a character. The new flags may change the width in
      // mid-string. A string that ends exactly at the boundary leaves the loop first and takes no
      // flags byte.
      if (pos_ == (part_ < parts_.size() ? parts_[part_].size() : 0) && part_ + 1 < parts_.size()) {
        ++part_, pos_ = 0;
        wide = u8() & 1;
      }
      const uint32_t unit = wide ? u16() : u8();
      if (unit >= 0xD800 && unit < 0xDC00) {
        if (pending_high) append_utf8(out, 0xFFFD);
        pending_high = unit;
        continue;
      }
      if (unit >= 0xDC00 && unit < 0xE000 && pending_high) {
        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without its
        // partner becomes U+FFFD.
        append_utf8(out, 0x10000 + ((pending_high - 0xD800) << 10) + (unit - 0xDC00));
        pending_high = 0;
        continue;
      }
      if (pending_high) append_utf8(out, 0xFFFD), pending_high = 0;
      append_utf8(out, unit >= 0xDC00 && unit < 0xE000 ? 0xFFFD : unit);
    }
    if (pending_high) append_utf8(out, 0xFFFD);
    return out;
  }

  // XLUnicodeString: a 16-bit length, flags, the characters (and, in the shared string
  // table, formatting runs and phonetic data, skipped).
  std::string unicode_string(bool rich_allowed) {
    const uint16_t count = u16();
    const uint8_t flags = u8();
    uint16_t runs = 0;
    uint32_t ext = 0;
    if (rich_allowed && (flags & 0x08)) runs = u16();
    if (rich_allowed && (flags & 0x04)) ext = u32();
    std::string text = chars(count, flags & 1);
    // Added up in 64 bits, since ext alone may come close to the 32-bit limit. Without this skip
    // the next shared string would be read from the wrong place.
    skip(uint64_t{runs} * 4 + ext);
    return text;
  }

 private:
  size_t remaining() const {
    size_t n = 0;
    for (size_t p = part_; p < parts_.size(); ++p) n += parts_[p].size() - (p == part_ ? pos_ : 0);
    return n;
  }
  std::vector<std::string_view> parts_;
  size_t part_ = 0, pos_ = 0;
};

struct Record {
  uint16_t type = 0;
  std::string_view data;
  size_t end = 0;  // offset of the next record
};

class RecordStream {
 public:
  RecordStream(std::string_view stream, size_t at) : stream_(stream), at_(at) {}

  std::optional<Record> next() {
    // Fewer than four bytes cannot hold a record header and end the stream quietly; a header whose
    // data is cut short is an error.
    if (at_ + 4 > stream_.size()) return std::nullopt;
    const uint16_t type = u16(stream_, at_), length = u16(stream_, at_ + 2);
    if (at_ + 4 + length > stream_.size()) fail("a record runs past the end of the workbook stream");
    Record r{type, stream_.substr(at_ + 4, length), at_ + 4 + length};
    at_ = r.end;
    return r;
  }
  // The record's data followed by the data of the CONTINUE records after it.
  Reader continued(const Record& r) {
    // next() moves past each CONTINUE record as it is collected, so the caller's loop does not
    // meet it again.
    std::vector<std::string_view> parts{r.data};
    while (at_ + 4 <= stream_.size() && u16(stream_, at_) == kContinue) parts.push_back(next()->data);
    return Reader(std::move(parts));
  }

 private:
  std::string_view stream_;
  size_t at_;
};

void need(const Record& r, size_t bytes) {
  if (r.data.size() < bytes) fail("a record is shorter than its contents");
}

bool is_builtin_date_format(unsigned id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Shared strings stored back to back: the table is as compact as the file.
struct SharedStrings {
  std::string chars;
  std::vector<uint32_t> ends;
  // ends holds where each string stops, and the entry before gives the start: for "ab" and "cde"
  // they are 2 and 5, so at(1) takes three bytes from 2.
  std::string at(uint32_t i) const {
    if (i >= ends.size()) fail("a cell refers to a shared string that does not exist");
    const uint32_t begin = i ? ends[i - 1] : 0;
    return chars.substr(begin, ends[i] - begin);
  }
};

struct Globals {
  SharedStrings strings;
  std::vector<bool> date_xf;  // per cell format: does its number format show a date?
  bool date1904 = false;
  // The worksheets (sheet type 0) as the workbook lists them: name and stream offset.
  std::vector<std::pair<std::string, uint32_t>> sheets;
};

void check_bof(const std::optional<Record>& r) {
  if (!r || r->type != kBof || r->data.size() < 4) fail("the workbook stream does not begin a workbook");
  if (u16(r->data, 0) != 0x0600) fail("it is not in the Excel 97-2003 format (BIFF8)");
}

Globals read_globals(std::string_view stream) {
  Globals g;
  RecordStream records(stream, 0);
  check_bof(records.next());
  std::unordered_map<unsigned, bool> custom_date_formats;
  std::vector<uint16_t> xf_formats;
  while (auto r = records.next()) {
    switch (r->type) {
      case kEof: goto done;
      case kFilePass: throw ReadError("The workbook is password-protected (encrypted) and cannot be read.");
      case kDateMode: need(*r, 2); g.date1904 = u16(r->data, 0) == 1; break;
      case kXf: need(*r, 4); xf_formats.push_back(u16(r->data, 2)); break;
      case kFormat: {
        need(*r, 2);
        Reader reader = records.continued(*r);
        const unsigned id = reader.u16();
        custom_date_formats[id] = is_date_format_code(reader.unicode_string(false));
        break;
      }
      case kBoundSheet:
        need(*r, 8);
        if (static_cast<uint8_t>(r->data[5]) == 0) {
          Reader name({r->data.substr(6)});
          const uint8_t count = name.u8();
          const bool wide = name.u8() & 1;
          g.sheets.emplace_back(name.chars(count, wide), u32(r->data, 0));
        }
        break;
      case kSst: {
        Reader reader = records.continued(*r);
        reader.u32();
        const uint32_t unique = reader.u32();
        for (uint32_t i = 0; i < unique && !reader.at_end(); ++i) {
          g.strings.chars += reader.unicode_string(true);
          if (g.strings.chars.size() > UINT32_MAX) fail("the shared string table is too large");
          g.strings.ends.push_back(static_cast<uint32_t>(g.strings.chars.size()));
        }
        break;
      }
      default: break;
    }
  }
done:
  g.date_xf.reserve(xf_formats.size());
  for (uint16_t f : xf_formats) {
    const auto it = custom_date_formats.find(f);
    g.date_xf.push_back(it != custom_date_formats.end() ? it->second : is_builtin_date_format(f));
  }
  if (g.sheets.empty()) fail("it has no worksheet");
  return g;
}

class SheetReader {
 public:
  SheetReader(const Globals& g) : g_(g) {}

  Value number(double d, uint16_t xf, bool whole_int) const {
    // The date test comes first, so a whole number with a date format becomes a date-time too:
    // 45000 gives 2023-03-15 in the 1900 system. An xf past the table counts as no date, and a
    // serial outside Excel's range stays a number, which spares the conversion its ReadError.
    if (xf < g_.date_xf.size() && g_.date_xf[xf] && is_excel_date_serial(d))
      return excel_serial_to_datetime(d, g_.date1904);
    if (whole_int) return static_cast<int64_t>(d);
    if (!std::isfinite(d)) return Missing{};
    return d;
  }

  // RK: a 30-bit integer or the high 30 bits of a double, optionally hundredths.
  Value rk(uint32_t v, uint16_t xf) const {
    // Bit 0 asks for division by 100, bit 1 marks an integer. 49383 is 12345 times 4 plus 3, so it
    // reads as 12345 / 100 = 123.45.
    const bool hundredths = v & 1, integer = v & 2;
    double d;
    if (integer) {
      d = static_cast<double>(static_cast<int32_t>(v) >> 2);
    } else {
      // The two flag bits are cleared and the low half is zero: 0x3FF00000 becomes
      // 0x3FF0000000000000, which is 1.0.
      const uint64_t bits = uint64_t{v & 0xFFFFFFFCu} << 32;
      std::memcpy(&d, &bits, sizeof d);
    }
    if (hundredths) d /= 100;
    return number(d, xf, integer && !hundredths);
  }

  static Value error_cell(uint8_t code) {
    switch (code) {
      case 0x00: return std::string("#NULL!");
      case 0x07: return std::string("#DIV/0!");
      case 0x0F: return std::string("#VALUE!");
      case 0x17: return std::string("#REF!");
      case 0x1D: return std::string("#NAME?");
      case 0x24: return std::string("#NUM!");
      default: return Missing{};  // #N/A and unknown codes
    }
  }

  Table read(std::string_view stream, uint32_t sheet_offset) {
    if (sheet_offset >= stream.size()) fail("the worksheet lies past the end of the workbook stream");
    RecordStream records(stream, sheet_offset);
    const auto bof = records.next();
    check_bof(bof);
    int depth = 1;  // charts embedded in the sheet bring their own BOF ... EOF
    bool pending_string = false;  // a formula whose text follows in a STRING record, and its place
    uint16_t pending_row = 0, pending_column = 0;
    while (depth > 0) {
      const auto r = records.next();
      if (!r) break;
      if (r->type == kBof) { ++depth; continue; }
      if (r->type == kEof) { --depth; continue; }
      if (depth != 1) continue;
      const std::string_view d = r->data;
      switch (r->type) {
        case kNumber: {
          need(*r, 14);
          double v;
          std::memcpy(&v, d.data() + 6, sizeof v);
          add(d, number(v, u16(d, 4), false));
          break;
        }
        case kRk: need(*r, 10); add(d, rk(u32(d, 6), u16(d, 4))); break;
        case kMulRk: {
          need(*r, 12);
          if ((d.size() - 6) % 6 != 0) fail("a MULRK record has a wrong length");
          const uint16_t row = u16(d, 0), first = u16(d, 2);
          const size_t n = (d.size() - 6) / 6;
          for (size_t i = 0; i < n; ++i) place(row, first + i, rk(u32(d, 4 + 6 * i + 2), u16(d, 4 + 6 * i)));
          break;
        }
        case kLabelSst: need(*r, 10); add(d, g_.strings.at(u32(d, 6))); break;
        case kLabel:
        case kRString: {
          need(*r, 6);
          Reader reader = records.continued(*r);
          reader.skip(6);
          add(d, reader.unicode_string(false));
          break;
        }
        case kBoolErr:
          need(*r, 8);
          add(d, d[7] ? error_cell(static_cast<uint8_t>(d[6])) : Value{d[6] != 0});
          break;
        case kFormula: {
          need(*r, 14);
          pending_string = false;
          if (u16(d, 12) != 0xFFFF) {
            double v;
            std::memcpy(&v, d.data() + 6, sizeof v);
            add(d, number(v, u16(d, 4), false));
          } else if (d[6] == 0) {
            pending_string = true;
            pending_row = u16(d, 0);
            pending_column = u16(d, 2);
          } else if (d[6] == 1) {
            add(d, d[8] != 0);
          } else if (d[6] == 2) {
            add(d, error_cell(static_cast<uint8_t>(d[8])));
          }
          break;
        }
        case kString: {
          Reader reader = records.continued(*r);
          std::string text = reader.unicode_string(false);
          if (pending_string) place(pending_row, pending_column, std::move(text));
          pending_string = false;
          break;
        }
        default: break;
      }
    }
    return grid_.table();
  }

 private:
  void add(std::string_view d, Value v) { place(u16(d, 0), u16(d, 2), std::move(v)); }
  // A sheet of this format ends at column IV, the 256th: a cell further right is damage, and
  // taking it would make the table tens of thousands of empty columns wide.
  void place(size_t row, size_t column, Value v) {
    if (column >= kColumnsPerSheet) fail("a cell lies right of the sheet's last column (IV)");
    grid_.add(row, column, std::move(v));
  }

  const Globals& g_;
  CellGrid grid_;
};

Globals workbook_globals(std::string_view bytes, std::string& stream) {
  bool found = false;
  stream = compound_file_stream(bytes, u"Workbook", found);
  if (!found) {
    compound_file_stream(bytes, u"Book", found);
    if (found) fail("it is in an Excel 5.0/95 format, which is not read; save it as an Excel 97-2003 or newer workbook");
    fail("it holds no workbook stream");
  }
  return read_globals(stream);
}

std::vector<std::string> sheet_names(const Globals& globals) {
  std::vector<std::string> names;
  for (const auto& entry : globals.sheets) names.push_back(entry.first);
  return names;
}

std::string workbook_bytes(const std::string& path) {
  std::string bytes = read_file(path, kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes)
    throw ReadError("The workbook is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB, more than this reader accepts.");
  return bytes;
}

}  // namespace

Table read_xls_bytes(std::string_view bytes, const std::optional<std::string>& sheet) {
  std::string stream;
  const Globals globals = workbook_globals(bytes, stream);
  return SheetReader(globals).read(stream, globals.sheets[choose_sheet(sheet_names(globals), sheet)].second);
}

Table read_xls(const std::string& path, const std::optional<std::string>& sheet) {
  return read_xls_bytes(workbook_bytes(path), sheet);
}

std::vector<std::string> xls_sheet_names(const std::string& path) {
  std::string stream;
  return sheet_names(workbook_globals(workbook_bytes(path), stream));
}

}  // namespace morvane
