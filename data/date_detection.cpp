/*
 * Turns text columns into date-times and date-time columns into plain dates. detect_dates tries
 * the day formats that the requested order permits, and each attempt parses the whole column
 * afresh into a ReadDates, whose failure counts decide whether that format is rejected. Only when
 * no day format is accepted are the entries tried as ISO 8601 date-times. Apart from slash dates
 * in automatic order, the first accepted format wins rather than the best fitting one, so the
 * order of the format lists is part of the behaviour.
 */
#include "data/date_detection.h"

#include <initializer_list>
#include <string>

namespace morvane {
namespace {

// DateTime counts microseconds and Date counts days from the same day zero, so this factor
// converts between the two.
constexpr int64_t kMicrosPerDay = 86'400'000'000LL;

// Takes digits from pos until max_digits or a non-digit. pos moves past the digits taken even when
// the result is false, so a caller must give up the parse then. With a maximum of two, "2023"
// gives 20 and leaves "23" for the next step.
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
  // Century years are leap only when 400 divides them: 29 February exists in 2000 but not in 1900.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string_view trim(std::string_view s) {
  const char* ws = " \t\n\r\f\v";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// A column read with one parser: the date-times, failed entries missing.
struct ReadDates {
  Column dates{ValueKind::DateTime};
  // Missing entries weigh against a format too. One failure in three entries is still accepted,
  // since 3 > 3 is false, while one in two is rejected. An empty column has no failures, so the
  // first format tried accepts it.
  size_t failed = 0;          // missing entries included
  size_t failed_present = 0;  // entries that held text the parser refused

  // More than one third failed.
  bool rejected() const { return 3 * failed > dates.size(); }
};

// Appends exactly one entry per input row, with its label, so the result lines up with the source
// column row by row. Blanks around a text are trimmed before parsing, and a missing entry never
// reaches the parser.
template <typename Parse>
ReadDates read_with(const Column& column, Parse parse) {
  const size_t n = column.size();
  ReadDates read;
  read.dates.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const bool present = !column.is_missing(i);
    const std::optional<DateTime> d = present ? parse(trim(column.text(i))) : std::nullopt;
    if (d) {
      read.dates.append(*d, column.label(i));
      continue;
    }
    read.dates.append(Missing{}, column.label(i));
    ++read.failed;
    read.failed_present += present;
  }
  return read;
}

ReadDates read_format(const Column& column, std::string_view format) {
  return read_with(column, [format](std::string_view text) -> std::optional<DateTime> {
    const std::optional<Date> d = parse_date(text, format);
    if (!d) return std::nullopt;
    return DateTime{int64_t{d->days} * kMicrosPerDay};
  });
}

// Slash dates, the column deciding: day first only when month first fails somewhere and day
// first reads every present entry.
std::optional<Column> read_slash_dates(const Column& column) {
  // With 01/02/2023 and 13/02/2023, month first fails on the 13 and day first reads both, so day
  // first is chosen.
  ReadDates month_first = read_format(column, "%m/%d/%Y");
  if (month_first.failed_present == 0 && !month_first.rejected()) return std::move(month_first.dates);
  ReadDates day_first = read_format(column, "%d/%m/%Y");
  if (day_first.failed_present == 0 && !day_first.rejected()) return std::move(day_first.dates);
  // Neither order reads every present entry within the limit, so month first is preferred as long
  // as its failures stay at a third or fewer. Of four entries, one readable only month first and
  // one only day first, each order fails once and month first wins.
  if (!month_first.rejected()) return std::move(month_first.dates);
  if (!day_first.rejected()) return std::move(day_first.dates);
  return std::nullopt;
}

// Returns the first format not rejected. The explicit move is needed because dates is a member of
// a local, which a return statement would otherwise copy.
std::optional<Column> read_formats(const Column& column, std::initializer_list<std::string_view> formats) {
  for (auto format : formats)
    if (ReadDates read = read_format(column, format); !read.rejected()) return std::move(read.dates);
  return std::nullopt;
}

std::optional<Column> read_text_dates(const Column& column, DateOrder order) {
  switch (order) {
    case DateOrder::Automatic:
      // The two hyphen formats cannot claim the same text: on 2023-01-05, %d takes "20" and then
      // finds "2" where a hyphen must stand.
      if (auto dates = read_formats(column, {"%d-%m-%Y", "%Y-%m-%d"})) return dates;
      if (auto dates = read_slash_dates(column)) return dates;
      return read_formats(column, {"%Y.%m.%d", "%d.%m.%Y"});
    case DateOrder::MonthFirst:
      // Day first comes after month first here, so it is reached only when month first is rejected
      // for the column, not when a few entries fail.
      return read_formats(column, {"%d-%m-%Y", "%Y-%m-%d", "%m/%d/%Y", "%d/%m/%Y", "%Y.%m.%d", "%d.%m.%Y"});
    case DateOrder::DayFirst:
      return read_formats(column, {"%d-%m-%Y", "%Y-%m-%d", "%d/%m/%Y", "%Y.%m.%d", "%d.%m.%Y"});
    case DateOrder::YearFirst:
      return read_formats(column, {"%Y-%m-%d", "%Y/%m/%d", "%Y.%m.%d"});
  }
  return std::nullopt;
}

}  // namespace

std::optional<Date> parse_date(std::string_view text, std::string_view format) {
  // A month or day that the format does not name stays 0, which is_valid_day refuses.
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
  // Text left over after the format is used up makes the parse fail, so a date followed by a time
  // is not read as a date.
  if (pos != text.size() || !is_valid_day(year, month, day)) return std::nullopt;
  return make_date(year, month, day);
}

std::optional<DateTime> parse_iso_datetime(std::string_view text) {
  const size_t sep = text.find_first_of("Tt ");
  if (sep == std::string_view::npos) return std::nullopt;
  const std::optional<Date> date = parse_date(text.substr(0, sep), "%Y-%m-%d");
  if (!date) return std::nullopt;
  size_t pos = sep + 1;
  // Both helpers work on the shared pos: two_digits advances it, while at only looks, so each
  // matched separator must be stepped over by hand.
  const auto two_digits = [&](int& out) { return read_number(text, pos, 2, 2, out); };
  const auto at = [&](char c) { return pos < text.size() && text[pos] == c; };
  int hour = 0, minute = 0, second = 0;
  int64_t micros = 0;
  if (!two_digits(hour) || !at(':')) return std::nullopt;
  ++pos;
  if (!two_digits(minute)) return std::nullopt;
  if (at(':')) {
    ++pos;
    if (!two_digits(second)) return std::nullopt;
    if (at('.') || at(',')) {
      ++pos;
      const size_t start = pos;
      int64_t scale = 100'000;
      // The first fraction digit counts 100,000 microseconds and each further one a tenth of that:
      // ".25" gives 200,000 + 50,000 = 250,000.
      for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, scale /= 10)
        micros += (text[pos] - '0') * scale;  // digits past the microsecond add zero
      if (pos == start) return std::nullopt;
    }
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  int64_t offset_minutes = 0;
  if (at('Z') || at('z')) {
    ++pos;
  } else if (at('+') || at('-')) {
    const int sign = text[pos++] == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if (!two_digits(oh)) return std::nullopt;
    const bool colon = at(':');
    if (colon) ++pos;
    // After a colon the offset's minutes are required; without one they are read only if text
    // remains. "+02" gives 120 minutes and "+0530" gives 330.
    if ((colon || pos < text.size()) && !two_digits(om)) return std::nullopt;
    if (oh > 23 || om > 59) return std::nullopt;
    offset_minutes = sign * (oh * 60 + om);
  }
  if (pos != text.size()) return std::nullopt;
  const int64_t local = int64_t{date->days} * kMicrosPerDay +
                        ((hour * 60 + minute) * int64_t{60} + second) * 1'000'000 + micros;
  // Local time runs ahead of UTC by the offset, so the offset is subtracted: 06:00 at +02:00 is
  // 360 - 120 = 240 minutes, or 04:00. The result may fall on the neighbouring day.
  return DateTime{local - offset_minutes * 60'000'000};
}

std::optional<Column> detect_dates(const Column& column, DateOrder order) {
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
      // Division truncates towards zero, so times before day zero need rounding down: -1
      // microsecond divides to day 0 but belongs to day -1.
      if (micros % kMicrosPerDay < 0) --days;
      dates.append(Date{static_cast<int32_t>(days)}, column.label(i));
    }
    return dates;
  }
  if (column.kind() != ValueKind::Text) return std::nullopt;
  // The day formats must match the whole text, so entries with a time of day fail them and are
  // left to the ISO parser.
  if (auto dates = read_text_dates(column, order)) return dates;
  ReadDates iso = read_with(column, parse_iso_datetime);
  if (iso.rejected()) return std::nullopt;
  return std::move(iso.dates);
}

}  // namespace morvane
