#pragma once
// Dates on date axes: text forms such as "2024-03-05", "2024-03-05 14:30:00" or
// "2024-03-05T14:30:00.250" read as milliseconds since 1970-01-01 (UTC, no time zones).

#include <optional>
#include <string>

namespace morvane::render {

std::optional<double> parse_date(const std::string& text);

struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

CivilTime civil_time(double milliseconds);
double milliseconds_of(const CivilTime& time);

}  // namespace morvane::render
