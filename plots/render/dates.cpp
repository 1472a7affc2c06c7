/*
 * Converts between date text, milliseconds since 1970-01-01 and calendar fields. parse_date scans
 * text into a CivilTime, which milliseconds_of turns into a number through days_from_civil;
 * civil_time goes the other way through civil_from_days. Both day functions count years from 1
 * March, so that the leap day falls at the end of a year, and group them in eras of 400 years with
 * 146097 days.
 */
#include "plots/render/dates.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace morvane::render {

namespace {

constexpr double ms_per_day = 86400000.0;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // January and February belong to the March-based year that began in the previous calendar year.
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are shifted first: year -1 lands in
  // era -1, which keeps yoe within 0..399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month, counted from March: April gives (153 * 1 + 2) / 5 = 31, the length of
  // March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days already passed, so that dividing by 365 gives the year within the era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

}  // namespace

std::optional<double> parse_date(const std::string& text) {
  CivilTime t;
  t.month = t.day = 1;
  double seconds = 0;
  int consumed = 0;
  const char* s = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*s))) ++s;
  // "%4d" would accept a sign or further spaces, so a leading digit is demanded here.
  if (!std::isdigit(static_cast<unsigned char>(*s))) return std::nullopt;
  int fields = std::sscanf(s, "%4d-%2d-%2d%n", &t.year, &t.month, &t.day, &consumed);
  if (fields < 3) {
    consumed = 0;
    fields = std::sscanf(s, "%4d-%2d%n", &t.year, &t.month, &consumed);
    // The length of 7 demands a padded month: "2024-03" passes and "2024-3" does not. The day
    // keeps its preset 1.
    if (fields != 2 || s[consumed] != '\0' || consumed != 7) return std::nullopt;
  } else {
    const char* rest = s + consumed;
    if (*rest == 'T' || *rest == ' ') {
      int more = 0;
      if (std::sscanf(rest + 1, "%2d:%2d%n", &t.hour, &t.minute, &more) != 2) return std::nullopt;
      rest += 1 + more;
      if (*rest == ':') {
        int tail = 0;
        if (std::sscanf(rest + 1, "%lf%n", &seconds, &tail) != 1) return std::nullopt;
        rest += 1 + tail;
      }
    }
    while (*rest == ' ') ++rest;
    if (*rest == 'Z') ++rest;
    if (*rest != '\0') return std::nullopt;
  }
  // Hour 24 and second 60 pass and simply carry over: "2024-03-05 24:00" is midnight on the 6th.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 24 || t.minute > 59 ||
      seconds < 0 || seconds >= 61)
    return std::nullopt;
  // Seconds are added apart from t because its integer field would lose their fraction.
  return milliseconds_of(t) + seconds * 1000.0;
}

CivilTime civil_time(double milliseconds) {
  CivilTime t;
  // Floor keeps the remainder positive before 1970: -1 ms is day -1 plus 86399999 ms, or
  // 23:59:59.999 on 1969-12-31.
  const double days = std::floor(milliseconds / ms_per_day);
  civil_from_days(static_cast<long long>(days), t.year, t.month, t.day);
  auto ms = static_cast<long long>(std::llround(milliseconds - days * ms_per_day));
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

double milliseconds_of(const CivilTime& t) {
  // Months outside 1..12 roll into neighbouring years, so callers can step by months freely.
  long long year = t.year + (t.month - 1) / 12;
  // Month 14 of 2024 becomes February 2025. Month 0 gives the remainder -1, which is turned into
  // December 2023.
  int month = (t.month - 1) % 12;
  if (month < 0) month += 12, year -= 1;
  const double days =
      static_cast<double>(days_from_civil(year, static_cast<unsigned>(month + 1), 1)) + (t.day - 1);
  return days * ms_per_day + t.hour * 3600000.0 + t.minute * 60000.0 + t.second * 1000.0 +
         t.millisecond;
}

}  // namespace morvane::render
