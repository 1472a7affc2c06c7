#pragma once
// Which part of a date like 01/02/2023 comes first.

#include <optional>
#include <string_view>

namespace morvane {

enum class DateOrder {
  Automatic,   // month first, unless a column's dates only read day first
  DayFirst,    // 31/12/2023
  MonthFirst,  // 12/31/2023
  YearFirst,   // 2023/12/31
};

// "dmy", "mdy", "ymd"; "auto" for Automatic.
std::string_view date_order_name(DateOrder order);
std::optional<DateOrder> date_order_from_name(std::string_view name);

}  // namespace morvane
