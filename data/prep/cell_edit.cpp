/*
 * Turns the text typed into a cell into a value of the column's kind, then builds the column that
 * holds it. cell_value trims the text and lets the kind pick the parser; a text the parser rejects
 * becomes a PrepError that quotes it. with_cell does no parsing and returns a new column, so a
 * refused text leaves the old one as it was.
 */
#include "data/prep/cell_edit.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "data/prep/number_text.h"
#include "data/prep/prep_error.h"

namespace morvane::prep {
namespace {

std::string_view kind_words(ValueKind kind) {
  switch (kind) {
    case ValueKind::Integer: return "whole numbers";
    case ValueKind::Float: return "numbers";
    case ValueKind::Boolean: return "True or False";
    case ValueKind::Text: return "texts";
    case ValueKind::Date: return "dates written YYYY-MM-DD";
    case ValueKind::DateTime: return "dates and times written YYYY-MM-DD HH:MM:SS";
  }
  return "";
}

// "2019-03-01" or "2019-03-01 14:05:00" as micros since 1970, or nothing.
std::optional<int64_t> date_time_micros(std::string_view text, bool with_time) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  const std::string t(text);
  const int read = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  // The count of fields read tells the forms apart: 3 is a bare date, which a date-time column
  // takes as midnight, and 6 is a date with a full time. "2019-03-01 14:05" gives 5 and is
  // refused.
  if (read != 3 && !(with_time && read == 6)) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
  // 30 February passes the range test above but does not come back from day number to date
  // unchanged, so the round trip refuses it.
  const Date date = make_date(y, mo, d);
  int yy = 0, mm = 0, dd = 0;
  civil_from_days(date.days, yy, mm, dd);
  if (yy != y || mm != mo || dd != d) return std::nullopt;
  return (static_cast<int64_t>(date.days) * 86400 + h * 3600 + mi * 60 + s) * 1'000'000;
}

}  // namespace

Value cell_value(std::string_view raw, ValueKind kind, std::string_view column_name) {
  const std::string_view text = trimmed(raw);
  if (text.empty()) return Missing{};
  auto refuse = [&] {
    return PrepError(fmt::format("\"{}\" does not fit {}: it holds {}.", text, column_name, kind_words(kind)));
  };
  switch (kind) {
    case ValueKind::Integer: {
      const auto x = number_of_text(text);
      // Below 9.0e15 a double holds each whole number exactly, so the cast loses nothing.
      if (!x || *x != std::floor(*x) || std::abs(*x) > 9.0e15) throw refuse();
      return static_cast<int64_t>(*x);
    }
    case ValueKind::Float: {
      const auto x = number_of_text(text);
      if (!x) throw refuse();
      return *x;
    }
    case ValueKind::Boolean:
      if (text == "True" || text == "true") return true;
      if (text == "False" || text == "false") return false;
      throw refuse();
    case ValueKind::Text: return std::string(text);
    case ValueKind::Date: {
      const auto micros = date_time_micros(text, false);
      if (!micros) throw refuse();
      return Date{static_cast<int32_t>(*micros / 86'400'000'000)};
    }
    case ValueKind::DateTime: {
      const auto micros = date_time_micros(text, true);
      if (!micros) throw refuse();
      return DateTime{*micros};
    }
  }
  throw refuse();
}

Column with_cell(const Column& column, size_t position, const Value& value) {
  std::vector<Value> values = column.values();
  values.at(position) = value;
  Column out = Column::from_values(values, column.kind());
  // from_values is given only the cells and the kind, so the row labels are carried over here.
  out.adopt_labels(column);
  return out;
}

}  // namespace morvane::prep
