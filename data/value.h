#pragma once
// One cell: missing, integer, floating point, boolean, text, date or date-time.

#include <cstdint>
#include <compare>
#include <string>
#include <variant>

namespace morvane {

// Days since 1970-01-01.
struct Date {
  int32_t days = 0;
  auto operator<=>(const Date&) const = default;
};

// Microseconds since 1970-01-01T00:00:00 (no time zone).
struct DateTime {
  int64_t micros = 0;
  auto operator<=>(const DateTime&) const = default;
};

struct Missing {
  auto operator<=>(const Missing&) const = default;
};

using Value = std::variant<Missing, int64_t, double, bool, std::string, Date, DateTime>;

inline bool is_missing(const Value& v) { return std::holds_alternative<Missing>(v); }

// A number for integer, floating-point and boolean cells; NaN otherwise.
double to_number(const Value& v);

// Text form: integers plainly, doubles in shortest round-trip form ("2.0" for whole
// values), "True"/"False", dates as YYYY-MM-DD, date-times as YYYY-MM-DD HH:MM:SS,
// missing as "nan".
std::string to_text(const Value& v);

// A total order for sorting group labels: numbers (integers, doubles, booleans) by value
// before texts, texts by their bytes, dates and date-times by time, missing last.
bool value_less(const Value& a, const Value& b);
bool value_equal(const Value& a, const Value& b);

// Calendar helpers.
Date make_date(int year, int month, int day);
void civil_from_days(int32_t days, int& year, int& month, int& day);
std::string format_date(Date d);
std::string format_datetime(DateTime t);

}  // namespace morvane
