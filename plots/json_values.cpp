#include "plots/json_values.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace morvane {

Figure number_or_null(double x) { return std::isfinite(x) ? Figure(x) : Figure(nullptr); }

Figure numbers_json(const std::vector<double>& xs) {
  Figure out = Figure::array();
  // Exactly sized: a figure of a large table holds millions of numbers.
  out.get_ref<Figure::array_t&>().reserve(xs.size());
  for (double x : xs) out.push_back(number_or_null(x));
  return out;
}

double round_to(double x, int decimals) {
  if (!std::isfinite(x)) return x;
  // fmt rounds the exact binary value correctly; reading the digits back gives the
  // nearest double to the rounded decimal.
  const std::string digits = fmt::format("{:.{}f}", x, decimals);
  return std::strtod(digits.c_str(), nullptr);
}

Figure rounded_cell(const Value& cell) {
  if (const auto* i = std::get_if<int64_t>(&cell)) return *i;
  if (const auto* b = std::get_if<bool>(&cell)) return *b ? 1 : 0;
  if (const auto* d = std::get_if<double>(&cell)) return number_or_null(round_to(*d, 2));
  return nullptr;
}

}  // namespace morvane
