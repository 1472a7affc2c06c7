/*
 * Maps each date order to its short name and back; the reverse lookup compares against
 * date_order_name itself, so the two directions cannot drift apart, and the match is
 * case-sensitive.
 */
#include "data/date_order.h"

namespace morvane {

std::string_view date_order_name(DateOrder order) {
  switch (order) {
    case DateOrder::Automatic: return "auto";
    case DateOrder::DayFirst: return "dmy";
    case DateOrder::MonthFirst: return "mdy";
    case DateOrder::YearFirst: return "ymd";
  }
  return "auto";
}

std::optional<DateOrder> date_order_from_name(std::string_view name) {
  for (DateOrder order : {DateOrder::Automatic, DateOrder::DayFirst, DateOrder::MonthFirst, DateOrder::YearFirst})
    if (date_order_name(order) == name) return order;
  return std::nullopt;
}

}  // namespace morvane
