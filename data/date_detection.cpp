#include "data/date_detection.h"

#include <string>

namespace morvane {
namespace {

constexpr int64_t kMicrosPerDay = 86'400'000'000LL;

bool read_number(std::string_view text, size_t& pos, int min_digits, int max_digits, int& out) {
  int digits = 0;
  out = 0;
  while (pos < text.size() && digits < max_digits && text[pos] >= '0' && text[pos] <= '9') {
    out = out * 10 + (text[pos++] - '0');
    ++digits;
  }
  return digits >= min_digits;
}

bool is_valid_day(int year, int month, int day) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string_view trim(std::string_view s) {
  const char* ws = " \t\n\r\f\v";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The column read with one format: the date-times, or nothing when over a third failed.
std::optional<Column> read_with_format(const Column& column, std::string_view format) {
  const size_t n = column.size();
  Column dates(ValueKind::DateTime);
  dates.reserve(n);
  size_t failed = 0;
  for (size_t i = 0; i < n; ++i) {
    const std::optional<Date> d = column.is_missing(i) ? std::nullopt : parse_date(trim(column.text(i)), format);
    if (d) {
      dates.append(DateTime{int64_t{d->days} * kMicrosPerDay}, column.label(i));
    } else {
      dates.append(Missing{}, column.label(i));
      ++failed;
    }
  }
  if (3 * failed > n) return std::nullopt;  // more than one third
  return dates;
}

}  // namespace

std::optional<Date> parse_date(std::string_view text, std::string_view format) {
  int year = 0, month = 0, day = 0;
  size_t pos = 0;
  for (size_t f = 0; f < format.size(); ++f) {
    if (format[f] == '%' && f + 1 < format.size()) {
      const char spec = format[++f];
      const bool ok = spec == 'Y'   ? read_number(text, pos, 4, 4, year)
                      : spec == 'm' ? read_number(text, pos, 1, 2, month)
                      : spec == 'd' ? read_number(text, pos, 1, 2, day)
                                    : false;
      if (!ok) return std::nullopt;
    } else if (pos >= text.size() || text[pos++] != format[f]) {
      return std::nullopt;
    }
  }
  if (pos != text.size() || !is_valid_day(year, month, day)) return std::nullopt;
  return make_date(year, month, day);
}

std::optional<Column> detect_dates(const Column& column) {
  if (column.kind() == ValueKind::DateTime) {
    Column dates(ValueKind::Date);
    dates.reserve(column.size());
    for (size_t i = 0; i < column.size(); ++i) {
      if (column.is_missing(i)) {
        dates.append(Missing{}, column.label(i));
        continue;
      }
      int64_t micros = column.int_data()[i];
      int64_t days = micros / kMicrosPerDay;
      if (micros % kMicrosPerDay < 0) --days;
      dates.append(Date{static_cast<int32_t>(days)}, column.label(i));
    }
    return dates;
  }
  if (column.kind() != ValueKind::Text) return std::nullopt;
  for (auto format : kDateFormats)
    if (auto dates = read_with_format(column, format)) return dates;
  return std::nullopt;
}

}  // namespace morvane
