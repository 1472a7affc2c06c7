#include "data/stat_package_reader.h"

#include <readstat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include "data/large_buffers.h"
#include "data/loader_error.h"
#include "data/text_source.h"
#include "data/value.h"

namespace morvane {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int64_t kDaysFrom1960To1970 = 3653;
constexpr double kSecondsFrom1582To1970 = 12219379200.0;  // SPSS counts from 1582-10-14
constexpr double kSecondsPerDay = 86400.0;

const char* format_title(StatFileFormat format) {
  switch (format) {
    case StatFileFormat::Spss: return "SPSS data file";
    case StatFileFormat::SpssPortable: return "SPSS portable file";
    case StatFileFormat::Stata: return "Stata data file";
    case StatFileFormat::Sas: return "SAS data file";
    case StatFileFormat::SasTransport: return "SAS transport file";
  }
  return "data file";
}

[[noreturn]] void fail(const std::string& message) { throw LoaderError("File Loading", message); }

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// ---- What the file says it is -------------------------------------------------------------

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// SPSS writes encrypted files inside a wrapper whose header names them "ENCRYPTEDSAV".
bool is_encrypted_spss(std::string_view head) {
  return head.size() >= 20 && head.substr(8, 9) == "ENCRYPTED";
}

// Checks the leading bytes so that a file with a wrong extension, an encrypted file or a
// Stata version the library cannot read gets its own message instead of a parse failure.
void check_signature(std::string_view head, StatFileFormat format, const std::string& name) {
  const std::string not_format = "The file " + name + " is not a" +
                                 (format == StatFileFormat::Spss || format == StatFileFormat::SpssPortable ? "n " : " ") + format_title(format) + ".";
  if (head.empty()) fail("The file " + name + " is empty.");
  switch (format) {
    case StatFileFormat::Spss:
      if (is_encrypted_spss(head))
        fail("The file " + name + " is encrypted with a password. Save it without encryption in SPSS and load it again.");
      if (!starts_with(head, "$FL2") && !starts_with(head, "$FL3")) fail(not_format);
      return;
    case StatFileFormat::Stata: {
      if (starts_with(head, "<stata_dta>")) {
        const auto at = head.find("<release>");
        const int release = at == std::string_view::npos ? 0 : std::atoi(std::string(head.substr(at + 9, 3)).c_str());
        if (release < 117 || release > 119)
          fail("The file " + name + " is a Stata file of format version " + std::to_string(release) +
               ", which cannot be read: Stata files of versions 104 to 119 can be read (Stata 4 to 18 save "
               "them). Save it in an older Stata format (saveold) and load it again.");
        return;
      }
      // Before version 117: version byte, byte order (1 or 2), file type 1, a zero byte.
      const auto byte = [&](size_t i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : 0u; };
      if (head.size() < 4 || (byte(1) != 1 && byte(1) != 2) || byte(2) != 1 || byte(0) < 100 || byte(0) > 116)
        fail(not_format);
      if (byte(0) < 104 || byte(0) > 115)
        fail("The file " + name + " is a Stata file of format version " + std::to_string(byte(0)) +
             ", which cannot be read: Stata files of versions 104 to 119 can be read.");
      return;
    }
    case StatFileFormat::Sas: {
      static constexpr std::array<unsigned char, 20> magic{0xc2, 0xea, 0x81, 0x60, 0xb3, 0x14, 0x11, 0xcf, 0xbd, 0x92,
                                                           0x08, 0x00, 0x09, 0xc7, 0x31, 0x8c, 0x18, 0x1f, 0x10, 0x11};
      if (head.size() < 32 || std::memcmp(head.data() + 12, magic.data(), magic.size()) != 0) fail(not_format);
      return;
    }
    case StatFileFormat::SasTransport:
      if (!starts_with(head, "HEADER RECORD*******LIB")) fail(not_format);
      return;
    case StatFileFormat::SpssPortable:
      return;  // checked on the decoded header, see PortableFile
  }
}

// The size of an entry in a Stata file's table of value-label names, by format version (the
// signature is checked already).
size_t stata_label_name_size(std::string_view head) {
  int version = static_cast<unsigned char>(head[0]);
  if (starts_with(head, "<stata_dta>"))
    version = std::atoi(std::string(head.substr(head.find("<release>") + 9, 3)).c_str());
  return version < 110 ? 9 : version < 118 ? 33 : 129;
}

// ---- Portable files ---------------------------------------------------------------------

// A portable file held in memory and served to the library. The file lists, in a 256-byte
// table after its 200-byte banner, which byte stands for each character of the portable
// character set. Writers such as GNU PSPP repeat printable bytes in the table's unused upper
// positions (digits again where superscripts would be); the library takes the last position
// of a byte, and would read "8" as a superscript. Keeping only each byte's first position
// restores the plain reading.
struct PortableFile {
  std::string bytes;
  size_t position = 0;

  void repair_translation_table(const std::string& name) {
    std::vector<size_t> logical;  // positions of the bytes that are not line ends
    logical.reserve(464);
    for (size_t i = 0; i < bytes.size() && logical.size() < 464; ++i)
      if (bytes[i] != '\r' && bytes[i] != '\n') logical.push_back(i);
    auto at = [&](size_t k) -> char& { return bytes[logical[k]]; };
    if (logical.size() < 464) fail("The file " + name + " is not an SPSS portable file.");
    // "SPSSPORT", written in the file's own bytes: capital letters take positions 74 to 99.
    const std::string_view signature = "SPSSPORT";
    for (size_t k = 0; k < signature.size(); ++k)
      if (at(456 + k) != at(200 + 74 + static_cast<size_t>(signature[k] - 'A')))
        fail("The file " + name + " is not an SPSS portable file.");
    std::array<bool, 256> seen{};
    for (size_t k = 64; k < 256; ++k) {
      char& c = at(200 + k);
      const auto byte = static_cast<unsigned char>(c);
      if (seen[byte]) c = '0';  // '0' marks a position the file does not use
      seen[byte] = true;
    }
  }

  static int open(const char*, void*) { return 0; }
  static int close(void*) { return 0; }
  static readstat_off_t seek(readstat_off_t offset, readstat_io_flags_t whence, void* ctx) {
    auto* file = static_cast<PortableFile*>(ctx);
    readstat_off_t base = whence == READSTAT_SEEK_SET ? 0
                          : whence == READSTAT_SEEK_CUR ? static_cast<readstat_off_t>(file->position)
                                                        : static_cast<readstat_off_t>(file->bytes.size());
    const readstat_off_t target = base + offset;
    if (target < 0 || target > static_cast<readstat_off_t>(file->bytes.size())) return -1;
    file->position = static_cast<size_t>(target);
    return target;
  }
  static ssize_t read(void* buffer, size_t count, void* ctx) {
    auto* file = static_cast<PortableFile*>(ctx);
    const size_t n = std::min(count, file->bytes.size() - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    return static_cast<ssize_t>(n);
  }
  static readstat_error_t update(long, readstat_progress_handler, void*, void*) { return READSTAT_OK; }
};

// ---- Dates ------------------------------------------------------------------------------

// How a numeric variable's format turns its numbers into moments.
enum class Clock {
  None,
  SpssSeconds,    // seconds since 1582-10-14
  Days1960,       // Stata %td, SAS dates
  Millis1960,     // Stata %tc and %tC
  Seconds1960,    // SAS date-times
  StataWeeks,     // Stata %tw: 52 weeks a year, the last one longer
  StataMonths,    // %tm
  StataQuarters,  // %tq
  StataHalves,    // %th
  StataYears,     // %ty
};

// The format's name without its width and decimals ("DATETIME20.0" -> "DATETIME").
std::string format_name(const char* format) {
  std::string name = format ? format : "";
  while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.'))
    name.pop_back();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

bool one_of(const std::string& name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool has_prefix(const std::string& name, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return starts_with(name, p); });
}

// Time-of-day and duration formats are left as numbers (seconds): as dates they would all fall
// on one day, and the variable would lose its meaning.
Clock clock_of(StatFileFormat format, const char* raw_format) {
  const std::string name = format_name(raw_format);
  switch (format) {
    case StatFileFormat::Spss:
    case StatFileFormat::SpssPortable:
      return one_of(name, {"DATE", "ADATE", "EDATE", "SDATE", "JDATE", "QYR", "MOYR", "WKYR", "DATETIME",
                           "YMDHMS"})
                 ? Clock::SpssSeconds
                 : Clock::None;
    case StatFileFormat::Stata: {
      std::string f = raw_format ? raw_format : "";
      if (!starts_with(f, "%")) return Clock::None;
      f.erase(0, 1);
      if (starts_with(f, "-")) f.erase(0, 1);
      if (starts_with(f, "d")) return Clock::Days1960;  // the old %d
      if (f.size() < 2 || f[0] != 't') return Clock::None;
      switch (f[1]) {
        case 'd': return Clock::Days1960;
        case 'c': case 'C': return Clock::Millis1960;
        case 'w': return Clock::StataWeeks;
        case 'm': return Clock::StataMonths;
        case 'q': return Clock::StataQuarters;
        case 'h': return Clock::StataHalves;
        case 'y': return Clock::StataYears;
        default: return Clock::None;
      }
    }
    case StatFileFormat::Sas:
    case StatFileFormat::SasTransport:
      if (one_of(name, {"DATETIME", "DATEAMPM", "DTDATE", "DTMONYY", "DTWKDATX", "DTYEAR", "DTYYQC", "MDYAMPM",
                        "NLDATM", "NLDATMAP", "NLDATMW", "E8601DT", "B8601DT", "IS8601DT", "E8601DZ", "B8601DZ",
                        "IS8601DZ", "E8601DN", "B8601DN"}))
        return Clock::Seconds1960;
      if (one_of(name, {"DATE", "DAY", "DOWNAME", "JULDAY", "JULIAN", "MONNAME", "MONTH", "MONYY", "NENGO",
                        "MINGUO", "PDJULG", "PDJULI", "QTR", "QTRR", "WEEKDATE", "WEEKDATX", "WEEKDAY", "WORDDATE",
                        "WORDDATX", "YEAR", "YYMON", "YYQR", "NLDATE", "NLDATEW", "E8601DA", "B8601DA", "IS8601DA",
                        "WEEKU", "WEEKV", "WEEKW"}) ||
          has_prefix(name, {"DDMMYY", "MMDDYY", "YYMMDD", "MMYY", "YYMM", "YYQ", "EURDF"}))
        return Clock::Days1960;
      return Clock::None;
  }
  return Clock::None;
}

// Microseconds since 1970-01-01 for the value, or nothing when it lies outside the calendar.
std::optional<int64_t> to_micros(Clock clock, double v) {
  constexpr double kMicrosPerDay = kSecondsPerDay * 1e6;
  auto days_to_micros = [](double days) { return days * kMicrosPerDay; };
  auto first_day = [](int64_t year, int month) -> double {
    if (year < -9999 || year > 9999) return kNaN;
    return make_date(static_cast<int>(year), month, 1).days;
  };
  double micros = kNaN;
  switch (clock) {
    case Clock::None: return std::nullopt;
    case Clock::SpssSeconds: micros = (v - kSecondsFrom1582To1970) * 1e6; break;
    case Clock::Days1960: micros = days_to_micros(v - kDaysFrom1960To1970); break;
    case Clock::Millis1960: micros = (v - kDaysFrom1960To1970 * kSecondsPerDay * 1e3) * 1e3; break;
    case Clock::Seconds1960: micros = (v - kDaysFrom1960To1970 * kSecondsPerDay) * 1e6; break;
    case Clock::StataWeeks:
    case Clock::StataMonths:
    case Clock::StataQuarters:
    case Clock::StataHalves: {
      const int per_year = clock == Clock::StataWeeks ? 52 : clock == Clock::StataMonths ? 12
                           : clock == Clock::StataQuarters ? 4 : 2;
      if (!(std::abs(v) < 1e9)) return std::nullopt;
      const auto n = static_cast<int64_t>(std::floor(v));
      const int64_t year = 1960 + (n >= 0 ? n / per_year : -((-n + per_year - 1) / per_year));
      const int step = static_cast<int>(n - (year - 1960) * per_year);
      if (clock == Clock::StataWeeks)
        micros = days_to_micros(first_day(year, 1) + 7.0 * step);
      else
        micros = days_to_micros(first_day(year, 1 + step * (12 / per_year)));
      break;
    }
    case Clock::StataYears: micros = days_to_micros(first_day(static_cast<int64_t>(std::floor(v)), 1)); break;
  }
  if (!(std::abs(micros) < 3e17)) return std::nullopt;  // about +-9500 years
  return static_cast<int64_t>(std::llround(micros));
}

// ---- Reading ------------------------------------------------------------------------------

struct ValueLabels {
  std::unordered_map<double, std::string> numbers;
  std::unordered_map<std::string, std::string> texts;
  bool empty() const { return numbers.empty() && texts.empty(); }
};

DeclaredMeasure declared_measure(readstat_measure_t measure) {
  switch (measure) {
    case READSTAT_MEASURE_NOMINAL: return DeclaredMeasure::Nominal;
    case READSTAT_MEASURE_ORDINAL: return DeclaredMeasure::Ordinal;
    case READSTAT_MEASURE_SCALE: return DeclaredMeasure::Scale;
    default: return DeclaredMeasure::None;
  }
}

struct RawVariable {
  std::string name;
  std::string label;
  std::string label_set;
  DeclaredMeasure measure = DeclaredMeasure::None;
  bool text = false;
  // The missing-value codes SPSS declares: numbers as (low, high), a single value as an
  // empty range; texts for a string variable.
  std::vector<std::pair<double, double>> coded_numbers;
  std::vector<std::string> coded_texts;
  Clock clock = Clock::None;
  std::vector<double> numbers;  // NaN where missing
  std::string chars;            // text cells back to back
  std::vector<uint64_t> ends;
  std::vector<uint8_t> missing;
  size_t size() const { return text ? ends.size() : numbers.size(); }
};

struct ReadContext {
  StatFileFormat format = StatFileFormat::Spss;
  long expected_rows = -1;
  int expected_variables = 0;
  uint64_t file_bytes = 0;
  std::vector<RawVariable> variables;
  std::unordered_map<std::string, ValueLabels> label_sets;
  std::string library_message;
  std::string failure;  // set when a handler aborts
  bool out_of_memory = false;
  size_t max_columns = kMaxTableColumns;
  // Stata files hand the name of a variable's value labels straight from a table of fixed-size
  // entries; in a damaged file an entry lacks its terminating zero.
  size_t label_set_capacity = std::numeric_limits<size_t>::max();
};

// Runs a handler's work; memory running out aborts the parse instead of unwinding through the
// library's C frames.
template <class Work>
int guarded(ReadContext* c, Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  c->out_of_memory = true;
  return READSTAT_HANDLER_ABORT;
}

std::string_view trim_trailing_blanks(const char* text) {
  std::string_view s = text ? text : "";
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

int too_many_variables(ReadContext* c, size_t count) {
  c->failure = "it has " + std::to_string(count) + " variables, more than the " + std::to_string(c->max_columns) +
               " columns a table may have";
  return READSTAT_HANDLER_ABORT;
}

int on_metadata(readstat_metadata_t* metadata, void* ctx) {
  auto* c = static_cast<ReadContext*>(ctx);
  c->expected_rows = readstat_get_row_count(metadata);
  c->expected_variables = readstat_get_var_count(metadata);
  if (c->expected_variables > 0 && static_cast<size_t>(c->expected_variables) > c->max_columns)
    return too_many_variables(c, static_cast<size_t>(c->expected_variables));
  // The counts come from the header and may be damaged: they only size first reservations.
  return guarded(c, [&] {
    if (c->expected_variables > 0) c->variables.reserve(std::min<size_t>(c->expected_variables, 4096));
    return READSTAT_HANDLER_OK;
  });
}

// SPSS's declared missing values: discrete values come as ranges of one value; LO and HI
// ends (infinite as the library reads them) become the largest finite numbers, which the
// codes' text shows as LO and HI and reads back as those. Stata's and SAS's extended missing values come as tagged missing cells.
void declared_codes(readstat_variable_t* variable, RawVariable& v) {
  const int count = readstat_variable_get_missing_ranges_count(variable);
  const auto finite = [](double x) {
    return std::isinf(x) ? (x < 0 ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max()) : x;
  };
  for (int i = 0; i < count; ++i) {
    const readstat_value_t lo = readstat_variable_get_missing_range_lo(variable, i);
    const readstat_value_t hi = readstat_variable_get_missing_range_hi(variable, i);
    if (readstat_value_type_class(lo) == READSTAT_TYPE_CLASS_STRING) {
      const std::string_view text = trim_trailing_blanks(readstat_string_value(lo));
      if (!text.empty()) v.coded_texts.emplace_back(text);
      continue;
    }
    const double low = readstat_double_value(lo), high = readstat_double_value(hi);
    if (std::isnan(low) || std::isnan(high)) continue;
    v.coded_numbers.emplace_back(finite(std::min(low, high)), finite(std::max(low, high)));
  }
}

int on_variable(int index, readstat_variable_t* variable, const char* label_set, void* ctx) {
  auto* c = static_cast<ReadContext*>(ctx);
  return guarded(c, [&] {
    if (static_cast<size_t>(index) != c->variables.size()) {
      c->failure = "its variables are out of order";
      return READSTAT_HANDLER_ABORT;
    }
    if (c->variables.size() >= c->max_columns) {
      too_many_variables(c, c->variables.size() + 1);
      return READSTAT_HANDLER_ABORT;
    }
    RawVariable v;
    v.name = readstat_variable_get_name(variable) ? readstat_variable_get_name(variable) : "";
    v.label = std::string(trim_trailing_blanks(readstat_variable_get_label(variable)));
    if (label_set) v.label_set.assign(label_set, strnlen(label_set, c->label_set_capacity));
    v.measure = declared_measure(readstat_variable_get_measure(variable));
    v.text = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
    declared_codes(variable, v);
    if (!v.text) v.clock = clock_of(c->format, readstat_variable_get_format(variable));
    // Values are appended column by column into storage sized once from the row count. A row
    // takes at least a byte per variable in an uncompressed file, so a damaged count beyond that
    // reserves no more than the file's size allows; compressed files merely grow past it.
    if (c->expected_rows > 0) {
      const uint64_t per_variable = c->file_bytes / static_cast<uint64_t>(std::max(c->expected_variables, 1));
      const auto rows = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(c->expected_rows), per_variable));
      if (v.text) {
        v.chars.reserve(rows * std::min<size_t>(readstat_variable_get_storage_width(variable), 16));
        reserve_large(v.ends, rows);
        reserve_large(v.missing, rows);
      } else {
        reserve_large(v.numbers, rows);
      }
    }
    c->variables.push_back(std::move(v));
    return READSTAT_HANDLER_OK;
  });
}

// Called once per cell: numbers are read from the value in place rather than through the
// library's accessors, and the declared-missing test runs only for variables that declare some.
double number_of(const readstat_value_t& value) {
  if (value.is_system_missing || value.is_tagged_missing) return kNaN;
  switch (value.type) {
    case READSTAT_TYPE_DOUBLE: return value.v.double_value;
    case READSTAT_TYPE_FLOAT: return value.v.float_value;
    case READSTAT_TYPE_INT32: return value.v.i32_value;
    case READSTAT_TYPE_INT16: return value.v.i16_value;
    case READSTAT_TYPE_INT8: return value.v.i8_value;
    default: return kNaN;
  }
}

int on_value(int, readstat_variable_t* variable, readstat_value_t value, void* ctx) {
  auto* c = static_cast<ReadContext*>(ctx);
  return guarded(c, [&] {
    const auto index = static_cast<size_t>(variable->index);
    if (index >= c->variables.size()) {
      c->failure = "it holds values of an undeclared variable";
      return READSTAT_HANDLER_ABORT;
    }
    RawVariable& v = c->variables[index];
    // Cells of declared codes keep their values: the codes reach the table beside it.
    if (v.text) {
      const std::string_view s = value.is_system_missing ? std::string_view() : trim_trailing_blanks(readstat_string_value(value));
      v.chars.append(s);
      v.ends.push_back(v.chars.size());
      v.missing.push_back(s.empty());
    } else {
      v.numbers.push_back(number_of(value));
    }
    return READSTAT_HANDLER_OK;
  });
}

int on_value_label(const char* set, readstat_value_t value, const char* label, void* ctx) {
  auto* c = static_cast<ReadContext*>(ctx);
  if (!set || !label || readstat_value_is_tagged_missing(value) || readstat_value_is_system_missing(value))
    return READSTAT_HANDLER_OK;
  ValueLabels& labels = c->label_sets[set];
  if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING)
    labels.texts.emplace(std::string(trim_trailing_blanks(readstat_string_value(value))), label);
  else
    labels.numbers.emplace(readstat_double_value(value), label);
  return READSTAT_HANDLER_OK;
}

void on_error(const char* message, void* ctx) {
  auto* c = static_cast<ReadContext*>(ctx);
  if (message && c->library_message.empty()) c->library_message = trim_trailing_blanks(message);
  while (!c->library_message.empty() && std::isspace(static_cast<unsigned char>(c->library_message.back())))
    c->library_message.pop_back();
  // The library quotes bytes of the damaged file in its messages.
  std::string& m = c->library_message;
  for (auto bad = find_invalid_utf8(m); bad; bad = find_invalid_utf8(m)) m[*bad] = '?';
}

std::string library_detail(const ReadContext& c, readstat_error_t error) {
  const std::string& detail = c.library_message.empty() ? std::string(readstat_error_message(error)) : c.library_message;
  return " (" + detail + ")";
}

[[noreturn]] void fail_parse(readstat_error_t error, const ReadContext& c, const std::string& name) {
  const std::string what = std::string(format_title(c.format));
  if (c.out_of_memory) error = READSTAT_ERROR_MALLOC;
  if (!c.failure.empty()) fail("The " + what + " " + name + " cannot be read: " + c.failure + ".");
  switch (error) {
    case READSTAT_ERROR_OPEN: fail("The file " + name + " cannot be opened.");
    case READSTAT_ERROR_MALLOC: fail("The " + what + " " + name + " is too large to load into memory.");
    case READSTAT_ERROR_READ:
    case READSTAT_ERROR_SEEK:
    case READSTAT_ERROR_ROW_COUNT_MISMATCH:
      fail("The " + what + " " + name + " is truncated: it ends before all of its data.");
    case READSTAT_ERROR_UNSUPPORTED_FILE_FORMAT_VERSION:
      fail("The " + what + " " + name + " has a file format version that cannot be read" + library_detail(c, error) +
           ".");
    case READSTAT_ERROR_UNSUPPORTED_COMPRESSION:
      fail("The " + what + " " + name + " is compressed in a way that cannot be read" + library_detail(c, error) + ".");
    case READSTAT_ERROR_UNSUPPORTED_CHARSET:
    case READSTAT_ERROR_CONVERT:
    case READSTAT_ERROR_CONVERT_BAD_STRING:
    case READSTAT_ERROR_CONVERT_SHORT_STRING:
    case READSTAT_ERROR_CONVERT_LONG_STRING:
      fail("The " + what + " " + name + " holds text in a character encoding that cannot be read" +
           library_detail(c, error) + ".");
    default:
      fail("The " + what + " " + name + " is damaged or truncated and cannot be read" + library_detail(c, error) +
           ".");
  }
}

std::string number_text(double v) {
  if (v == std::trunc(v) && std::abs(v) < 9e15) return to_text(Value(static_cast<int64_t>(v)));
  return to_text(Value(v));
}

Column text_column_from_labels(RawVariable& v, const ValueLabels& labels) {
  std::string chars;
  std::vector<uint64_t> ends;
  std::vector<uint8_t> missing;
  const size_t n = v.size();
  ends.reserve(n);
  missing.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (v.text) {
      const std::string_view cell(v.chars.data() + (i ? v.ends[i - 1] : 0), v.ends[i] - (i ? v.ends[i - 1] : 0));
      const auto found = labels.texts.find(std::string(cell));
      chars.append(found == labels.texts.end() ? cell : std::string_view(found->second));
      missing.push_back(v.missing[i]);
    } else if (std::isnan(v.numbers[i])) {
      missing.push_back(1);
    } else {
      const auto found = labels.numbers.find(v.numbers[i]);
      chars.append(found == labels.numbers.end() ? number_text(v.numbers[i]) : found->second);
      missing.push_back(0);
    }
    ends.push_back(chars.size());
  }
  return Column::from_text_storage(std::move(chars), std::move(ends), std::move(missing));
}

std::optional<Column> datetime_column(const RawVariable& v) {
  std::vector<int64_t> micros(v.numbers.size());
  std::vector<uint8_t> missing(v.numbers.size());
  for (size_t i = 0; i < v.numbers.size(); ++i) {
    if (std::isnan(v.numbers[i])) {
      missing[i] = 1;
      continue;
    }
    const auto m = to_micros(v.clock, v.numbers[i]);
    if (!m) return std::nullopt;  // not a calendar value after all: keep the numbers
    micros[i] = *m;
  }
  return Column::from_int_storage(ValueKind::DateTime, std::move(micros), std::move(missing));
}

// Integer when every value is whole and none is missing, as the CSV reader decides.
Column numeric_column(RawVariable& v) {
  const bool whole = !v.numbers.empty() && std::all_of(v.numbers.begin(), v.numbers.end(), [](double x) {
    return std::trunc(x) == x && std::abs(x) < 9.2e18;  // NaN fails the first test
  });
  if (!whole) return Column::from_doubles(std::move(v.numbers));
  return Column::from_int_cells(ValueKind::Integer, IntCells(v.numbers));
}

// The variable's value labels, when it has any.
const ValueLabels* labels_of(const RawVariable& v, const ReadContext& c) {
  if (v.label_set.empty()) return nullptr;
  const auto set = c.label_sets.find(v.label_set);
  return set == c.label_sets.end() || set->second.empty() ? nullptr : &set->second;
}

Column build_column(RawVariable& v, const ReadContext& c) {
  if (const ValueLabels* labels = labels_of(v, c)) return text_column_from_labels(v, *labels);
  if (v.text) return Column::from_text_storage(std::move(v.chars), std::move(v.ends), std::move(v.missing));
  if (v.clock != Clock::None)
    if (auto column = datetime_column(v)) return std::move(*column);
  return numeric_column(v);
}

// ---- Declared missing-value codes ----------------------------------------------------------

bool is_coded(const RawVariable& v, double x) {
  return std::any_of(v.coded_numbers.begin(), v.coded_numbers.end(),
                     [&](const auto& range) { return x >= range.first && x <= range.second; });
}

bool is_coded(const RawVariable& v, std::string_view text) {
  return std::find(v.coded_texts.begin(), v.coded_texts.end(), text) != v.coded_texts.end();
}

// A labelled variable arrives as texts, and the preparation reads a cell that shows a label
// as every value of that label, one that shows a number as that number. That gives each cell
// its file's verdict unless a label is shared by a coded and an uncoded value, or a label reads
// as the number of another value; checked over the values that occur.
bool labels_tell_codes_apart(const RawVariable& v, const ValueLabels& labels) {
  std::unordered_map<std::string_view, bool> label_coded;  // some value with the label is coded
  for (const auto& [value, label] : labels.numbers) label_coded[label] = label_coded[label] || is_coded(v, value);
  std::unordered_map<double, bool> checked;
  for (double x : v.numbers) {
    if (std::isnan(x) || !checked.emplace(x, true).second) continue;
    const auto found = labels.numbers.find(x);
    const std::string text = found == labels.numbers.end() ? number_text(x) : found->second;
    const auto verdict = label_coded.find(text);
    if (verdict != label_coded.end() && verdict->second != is_coded(v, x)) return false;
  }
  return true;
}

// The coded cells become missing here, for a column that could not meet its codes later.
void make_coded_cells_missing(RawVariable& v) {
  if (!v.text) {
    for (double& x : v.numbers)
      if (!std::isnan(x) && is_coded(v, x)) x = kNaN;
    return;
  }
  std::string chars;
  std::vector<uint64_t> ends;
  ends.reserve(v.ends.size());
  for (size_t i = 0; i < v.ends.size(); ++i) {
    const size_t start = i ? v.ends[i - 1] : 0;
    const std::string_view cell(v.chars.data() + start, v.ends[i] - start);
    if (is_coded(v, cell)) v.missing[i] = 1;
    else chars.append(cell);
    ends.push_back(chars.size());
  }
  v.chars = std::move(chars);
  v.ends = std::move(ends);
}

// What the variable declares, for the table beside its column; nothing when it declares no
// code. Dates and labelled texts cannot meet codes after reading, so those are applied now.
std::optional<DeclaredMissing> declared_missing(RawVariable& v, const ReadContext& c) {
  if (v.coded_numbers.empty() && v.coded_texts.empty()) return std::nullopt;
  DeclaredMissing d;
  d.values = v.coded_texts;
  for (const auto& [low, high] : v.coded_numbers) {
    if (low == high) d.values.push_back(number_text(low));
    else d.ranges.emplace_back(low, high);
  }
  if (const ValueLabels* labels = labels_of(v, c)) {
    d.applied = v.text || !labels_tell_codes_apart(v, *labels);
    if (!d.applied) {
      std::vector<std::pair<double, std::string>> by_value(labels->numbers.begin(), labels->numbers.end());
      std::sort(by_value.begin(), by_value.end());
      for (const auto& [value, label] : by_value) d.labels.emplace_back(number_text(value), label);
    }
  } else {
    d.applied = !v.text && v.clock != Clock::None;
  }
  if (d.applied) make_coded_cells_missing(v);
  return d;
}

readstat_error_t parse(readstat_parser_t* parser, StatFileFormat format, const std::string& path, ReadContext& c) {
  switch (format) {
    case StatFileFormat::Spss: return readstat_parse_sav(parser, path.c_str(), &c);
    case StatFileFormat::SpssPortable: return readstat_parse_por(parser, path.c_str(), &c);
    case StatFileFormat::Stata: return readstat_parse_dta(parser, path.c_str(), &c);
    case StatFileFormat::Sas: return readstat_parse_sas7bdat(parser, path.c_str(), &c);
    case StatFileFormat::SasTransport: return readstat_parse_xport(parser, path.c_str(), &c);
  }
  return READSTAT_ERROR_PARSE;
}

struct ParserDeleter {
  void operator()(readstat_parser_t* p) const { readstat_parser_free(p); }
};
using Parser = std::unique_ptr<readstat_parser_t, ParserDeleter>;

// Whether an SPSS system file declares its text UTF-8. The library would otherwise pass every
// text cell through a UTF-8 to UTF-8 conversion, a sixth of the whole load. Reads the
// dictionary only: the parse stops at the metadata, which follows it.
bool declares_utf8(const std::string& path) {
  Parser parser(readstat_parser_init());
  if (!parser) return false;
  std::string encoding;
  readstat_set_metadata_handler(parser.get(), [](readstat_metadata_t* metadata, void* ctx) -> int {
    const char* e = readstat_get_file_encoding(metadata);
    *static_cast<std::string*>(ctx) = e ? e : "";
    return READSTAT_HANDLER_ABORT;
  });
  readstat_parse_sav(parser.get(), path.c_str(), &encoding);
  std::string bare;
  for (char ch : encoding)
    if (ch != '-') bare += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return bare == "utf8";
}

// Texts taken unconverted must still be valid UTF-8: names, labels, label texts and cells.
bool all_text_is_utf8(const ReadContext& c) {
  const auto valid = [](std::string_view text) { return !find_invalid_utf8(text); };
  for (const auto& v : c.variables) {
    if (!valid(v.name) || !valid(v.label) || !valid(v.chars)) return false;
    for (const auto& code : v.coded_texts)
      if (!valid(code)) return false;
  }
  for (const auto& [set, labels] : c.label_sets) {
    for (const auto& [value, label] : labels.numbers)
      if (!valid(label)) return false;
    for (const auto& [value, label] : labels.texts)
      if (!valid(value) || !valid(label)) return false;
  }
  return true;
}

}  // namespace

std::optional<StatFileFormat> stat_file_format(std::string_view extension) {
  if (extension == "sav" || extension == "zsav") return StatFileFormat::Spss;
  if (extension == "por") return StatFileFormat::SpssPortable;
  if (extension == "dta") return StatFileFormat::Stata;
  if (extension == "sas7bdat") return StatFileFormat::Sas;
  if (extension == "xpt") return StatFileFormat::SasTransport;
  return std::nullopt;
}

Table read_stat_file(const std::string& path, StatFileFormat format, size_t max_columns) {
  const std::string name = file_name(path);
  PortableFile portable;
  std::string head;
  if (format == StatFileFormat::SpssPortable) {
    portable.bytes = read_file(path);
    if (portable.bytes.empty()) fail("The file " + name + " is empty.");
    portable.repair_translation_table(name);
  } else {
    head = read_file(path, 512);
    check_signature(head, format, name);
  }

  Parser parser(readstat_parser_init());
  if (!parser) fail("The " + std::string(format_title(format)) + " " + name + " is too large to load into memory.");
  readstat_set_metadata_handler(parser.get(), on_metadata);
  readstat_set_variable_handler(parser.get(), on_variable);
  readstat_set_value_handler(parser.get(), on_value);
  readstat_set_value_label_handler(parser.get(), on_value_label);
  readstat_set_error_handler(parser.get(), on_error);
  if (format == StatFileFormat::SpssPortable) {
    readstat_set_open_handler(parser.get(), PortableFile::open);
    readstat_set_close_handler(parser.get(), PortableFile::close);
    readstat_set_seek_handler(parser.get(), PortableFile::seek);
    readstat_set_read_handler(parser.get(), PortableFile::read);
    readstat_set_update_handler(parser.get(), PortableFile::update);
    readstat_set_io_ctx(parser.get(), &portable);
  }

  // A UTF-8 file's text is taken as it is stored and checked afterwards.
  const bool unconverted = format == StatFileFormat::Spss && declares_utf8(path);
  if (unconverted) readstat_set_handler_character_encoding(parser.get(), nullptr);

  ReadContext context;
  context.format = format;
  context.max_columns = max_columns;
  if (format == StatFileFormat::Stata) context.label_set_capacity = stata_label_name_size(head);
  std::error_code size_error;
  context.file_bytes = format == StatFileFormat::SpssPortable ? portable.bytes.size()
                                                               : std::filesystem::file_size(path, size_error);
  if (size_error) context.file_bytes = 0;
  const readstat_error_t error = parse(parser.get(), format, path, context);
  if (error != READSTAT_OK || !context.failure.empty() || context.out_of_memory) fail_parse(error, context, name);

  // A file cut off between two records can parse without an error: count what arrived.
  const size_t rows = context.variables.empty() ? 0 : context.variables.front().size();
  const bool ragged = std::any_of(context.variables.begin(), context.variables.end(),
                                  [&](const RawVariable& v) { return v.size() != rows; });
  const std::string what = "The " + std::string(format_title(format)) + " " + name;
  if (ragged) fail(what + " is truncated: its last row is incomplete.");
  if (context.expected_rows >= 0 && rows != static_cast<size_t>(context.expected_rows))
    fail(what + " is truncated: it announces " + std::to_string(context.expected_rows) + " rows but holds " +
         std::to_string(rows) + ".");
  if (context.variables.empty()) fail(what + " has no variables.");
  if (unconverted && !all_text_is_utf8(context))
    fail(what + " holds text in a character encoding that cannot be read.");

  Table table;
  table.rows = rows;
  try {
    table.columns.reserve(context.variables.size());
    for (auto& v : context.variables) {
      if (auto declared = declared_missing(v, context)) {
        declared->column = table.columns.size();
        table.declared_missing.push_back(std::move(*declared));
      }
      Column column = build_column(v, context);
      table.columns.push_back({v.name, std::move(column), std::move(v.label), v.measure});
    }
  } catch (const std::bad_alloc&) {
    fail(what + " is too large to load into memory.");
  }
  return table;
}

}  // namespace morvane
