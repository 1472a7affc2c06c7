#pragma once
// Recognising date columns among the loaded columns.

#include <optional>
#include <string_view>

#include "data/column.h"
#include "data/date_order.h"

namespace morvane {

// The formats tried on a text column, in this order: day-month-year with hyphens,
// year-month-day, month/day/year, day/month/year, year.month.day, day.month.year.
inline constexpr std::string_view kDateFormats[] = {"%d-%m-%Y", "%Y-%m-%d", "%m/%d/%Y",
                                                    "%d/%m/%Y", "%Y.%m.%d", "%d.%m.%Y"};

// The date of `text` read with `format` (the whole text must match; %d and %m take one or
// two digits, %Y four), or nothing.
std::optional<Date> parse_date(std::string_view text, std::string_view format);

// An ISO 8601 date-time as logging systems and web services write it, converted to UTC:
// year-month-day, "T" (or a blank), hours:minutes, optional :seconds with a fraction ("." or
// ",", kept to the microsecond), then optionally "Z" or an offset +hh:mm, +hhmm or +hh.
// 2013-01-01T06:00:00+02:00 is 2013-01-01 04:00:00 UTC. Nothing when the text is anything else.
std::optional<DateTime> parse_iso_datetime(std::string_view text);

// A text column whose entries read as dates with one of kDateFormats, or else as ISO 8601
// date-times, at most a third of the entries (missing ones included) failing: the date-times
// (at midnight for the day formats, in UTC for ISO), failed entries missing. A date-time
// column becomes its dates, the time of day dropped. Otherwise nothing.
//
// The whole column decides between month first and day first: slash dates read month first,
// unless some entries fail so and day first reads every present entry. A chosen order tries
// only its own slash format (day first: day/month/year; month first: both, as before the
// column decided; year first: year-month-day, year/month/day and year.month.day alone).
std::optional<Column> detect_dates(const Column& column, DateOrder order = DateOrder::Automatic);

}  // namespace morvane
