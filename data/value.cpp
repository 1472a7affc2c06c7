/*
 * Converts, prints and orders single cells. Sorting first ranks the kinds, then compares within a
 * rank, with numbers going through to_number and dates and date-times through a shared microsecond
 * key; equality is derived from that order. The printing of dates rests on civil_from_days, the
 * inverse of make_date.
 */
#include "data/value.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace morvane {

double to_number(const Value& v) {
  if (auto i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  return std::numeric_limits<double>::quiet_NaN();
}

namespace {

std::string double_text(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  std::string s = fmt::format("{}", d);
  // A whole double such as 2.0 may print as "2"; the suffix keeps it apart from an integer. Text
  // with an exponent, such as "1e+20", stays as it is.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// Rank of a kind in the sort order of value_less.
int kind_rank(const Value& v) {
  switch (v.index()) {
    case 1: case 2: case 3: return 0;  // numbers
    case 4: return 1;                  // text
    case 5: case 6: return 2;          // dates
    default: return 3;                 // missing
  }
}

int64_t time_key(const Value& v) {
  if (auto d = std::get_if<Date>(&v)) return int64_t{d->days} * 86'400'000'000LL;
  return std::get<DateTime>(v).micros;
}

}  // namespace

std::string to_text(const Value& v) {
  switch (v.index()) {
    case 0: return "nan";
    case 1: return std::to_string(std::get<int64_t>(v));
    case 2: return double_text(std::get<double>(v));
    case 3: return std::get<bool>(v) ? "True" : "False";
    case 4: return std::get<std::string>(v);
    case 5: return format_date(std::get<Date>(v));
    default: return format_datetime(std::get<DateTime>(v));
  }
}

bool value_less(const Value& a, const Value& b) {
  const int ra = kind_rank(a), rb = kind_rank(b);
  if (ra != rb) return ra < rb;
  switch (ra) {
    case 0: {
      // Integers beyond 2^53 can lose their last digits as doubles: 9007199254740993 would equal
      // 9007199254740992. A mixed pair still goes through double.
      if (a.index() == 1 && b.index() == 1) return std::get<int64_t>(a) < std::get<int64_t>(b);
      return to_number(a) < to_number(b);
    }
    case 1: return std::get<std::string>(a) < std::get<std::string>(b);
    case 2: return time_key(a) < time_key(b);
    default: return false;
  }
}

// Neither comes first, so the kinds may differ: 1, 1.0 and true are equal, as are a date and the
// date-time at its midnight.
bool value_equal(const Value& a, const Value& b) {
  return !value_less(a, b) && !value_less(b, a);
}

// Howard Hinnant's civil calendar algorithms.
Date make_date(int y, int m, int d) {
  // Years are counted from March so that the leap day falls last: 2000-02-29 becomes year 1999,
  // doy 365, doe 146096, and day 11016.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return Date{era * 146097 + static_cast<int>(doe) - 719468};
}

void civil_from_days(int32_t z, int& year, int& month, int& day) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe) + era * 400 + (month <= 2);
}

std::string format_date(Date d) {
  int y, m, day;
  civil_from_days(d.days, y, m, day);
  return fmt::format("{:04d}-{:02d}-{:02d}", y, m, day);
}

std::string format_datetime(DateTime t) {
  constexpr int64_t per_day = 86'400'000'000LL;
  int64_t days = t.micros / per_day;
  int64_t rest = t.micros % per_day;
  // Division truncates towards zero, so times before 1970 need a borrow: -1 gives day 0 and rest
  // -1, corrected to day -1 and 86399999999, printed as 1969-12-31 23:59:59.999999.
  if (rest < 0) {
    rest += per_day;
    --days;
  }
  const int64_t secs = rest / 1'000'000;
  const int64_t micros = rest % 1'000'000;
  std::string s = format_date(Date{static_cast<int32_t>(days)}) +
                  fmt::format(" {:02d}:{:02d}:{:02d}", secs / 3600, secs / 60 % 60, secs % 60);
  if (micros != 0) s += fmt::format(".{:06d}", micros);
  return s;
}

}  // namespace morvane
