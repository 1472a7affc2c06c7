#include "plots/render/axis.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plots/render/dates.h"

namespace morvane::render {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// An end that is null or unreadable gives nothing, so set_range keeps the automatic value for that
// end alone.
std::optional<double> range_end(const Axis& axis, const Json& value) {
  if (value.is_null()) return std::nullopt;
  double v = nan;
  if (axis.type == AxisType::Date && value.is_string()) v = parse_date(value.get<std::string>()).value_or(nan);
  else if (axis.type == AxisType::Category && value.is_string()) v = axis.coordinate(value);
  else v = number(value).value_or(nan);  // log ranges are given in powers of ten already
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

Extent merge(const std::vector<Extent>& extents) {
  Extent all;
  for (const Extent& e : extents) {
    // Skipping an empty extent drops its flags too, so a trace without data cannot force zero or
    // padding on the axis.
    if (e.empty()) continue;
    all.add(e.low);
    all.add(e.high);
    all.to_zero = all.to_zero || e.to_zero;
    all.padded = all.padded || e.padded;
  }
  return all;
}

std::pair<double, double> automatic_range(const Axis& axis, const std::vector<Extent>& extents) {
  if (axis.type == AxisType::Category) {
    const double n = static_cast<double>(std::max<std::size_t>(axis.categories.size(), 1));
    Extent e = merge(extents);
    return {std::min(-0.5, e.empty() ? -0.5 : e.low), std::max(n - 0.5, e.empty() ? 0.0 : e.high)};
  }
  Extent e = merge(extents);
  const bool to_zero = e.to_zero && axis.type == AxisType::Linear;
  if (e.empty()) {
    if (axis.type == AxisType::Date) return {946684800000.0, 978307200000.0};  // year 2000
    return {-1, axis.type == AxisType::Log ? 1 : 6};
  }
  if (to_zero) e.add(0);
  double low = e.low, high = e.high;
  if (high == low) {
    const double spread = axis.type == AxisType::Date ? 86400000.0 : low == 0 ? 1 : std::abs(low) * 0.1;
    return {to_zero && low == 0 ? 0 : low - spread, high + spread};
  }
  // A twentieth of the span, formed from the ends: the span of values near both ends of the
  // doubles is itself past the largest one. Padding that would leave the doubles is dropped.
  const double pad = e.padded ? 0.05 * high - 0.05 * low : 0;
  const double padded_low = to_zero && low == 0 ? low : low - pad;
  const double padded_high = to_zero && high == 0 ? high : high + pad;
  if (!std::isfinite(padded_low) || !std::isfinite(padded_high)) return {low, high};
  return {padded_low, padded_high};
}

bool looks_like_date(const Json& value) {
  return value.is_string() && parse_date(value.get<std::string>()).has_value();
}

}  // namespace

std::string axis_key(const std::string& id) {
  return std::string(1, id.empty() ? 'x' : id[0]) + "axis" + (id.size() > 1 ? id.substr(1) : "");
}

AxisType detect_type(const Json& values) {
  std::size_t numbers = 0, dates = 0, others = 0;
  for (const Json& v : elements(values)) {
    if (v.is_null()) continue;
    if (v.is_number()) ++numbers;
    else if (v.is_boolean()) ++others;
    else if (std::isfinite(as_number(v))) ++numbers;
    else if (looks_like_date(v)) ++dates;
    else ++others;
    if (numbers + dates + others >= 1000) break;  // a sample decides, as the page does
  }
  if (numbers + dates + others == 0) return AxisType::Linear;
  // Other values win once they are at least half as many as numbers and dates together: two words
  // among four numbers make a category axis, one word does not.
  if (others > 0 && others * 2 >= numbers + dates) return AxisType::Category;
  if (dates > numbers) return AxisType::Date;
  return numbers > 0 ? AxisType::Linear : AxisType::Category;
}

void Axis::add_category(const std::string& label) {
  // A known label makes emplace do nothing, so its index stays as it was and the list and the map
  // keep in step.
  if (category_index.emplace(label, static_cast<double>(categories.size())).second)
    categories.push_back(label);
}

double Axis::coordinate(const Json& value) const {
  switch (type) {
    case AxisType::Category: {
      if (value.is_null()) return nan;
      // The label lookup comes first, so a number that is itself a category finds its own slot
      // before being read as a slot position.
      const auto it = category_index.find(as_label(value));
      if (it != category_index.end()) return it->second;
      return value.is_number() ? value.get<double>() : nan;  // numbers address category slots
    }
    case AxisType::Date:
      if (value.is_string()) return parse_date(value.get<std::string>()).value_or(nan);
      return value.is_number() ? value.get<double>() : nan;
    default: return coordinate(as_number(value));
  }
}

double Axis::coordinate(double value) const {
  if (type == AxisType::Log) return value > 0 ? std::log10(value) : nan;
  return value;
}

// In halves of the coordinates: halving is exact, so the result is that of the plain form
// wherever that is finite, and stays finite for ranges wider than the largest double.
double Axis::pixel(double c) const {
  if (high == low) return pixel_low;
  const double half_span = high / 2 - low / 2;
  // Coordinates far outside the range are held near it, so the painter's stay sane; a
  // reversed axis has its bounds the other way round.
  const double before = low / 2 - 10 * half_span, after = high / 2 + 10 * half_span;
  const double half_c = std::clamp(c / 2, std::min(before, after), std::max(before, after));
  return pixel_low + (half_c - low / 2) / half_span * (pixel_high - pixel_low);
}

void set_range(Axis& axis, const std::vector<Extent>& extents) {
  const auto [automatic_low, automatic_high] = automatic_range(axis, extents);
  double low = automatic_low, high = automatic_high;
  const auto& given = elements(member(*axis.spec, "range"));
  if (given.size() == 2) {
    if (const auto v = range_end(axis, given[0])) low = *v;
    if (const auto v = range_end(axis, given[1])) high = *v;
  }
  // A given range whose span is past the largest double has no usable scale: the values' own
  // range is drawn instead.
  if (!std::isfinite(high - low)) {
    low = automatic_low;
    high = automatic_high;
  }
  if (low == high) high = low + 1;
  if (!std::isfinite(low) || !std::isfinite(high))
    throw std::invalid_argument(axis_key(axis.id) + " has a range whose ends are not finite numbers");
  const bool reversed = text_or(*axis.spec, "autorange", "") == "reversed";
  axis.low = reversed ? high : low;
  axis.high = reversed ? low : high;
}

void make_ticks(Axis& axis) {
  axis.ticks.clear();
  const Json& spec = *axis.spec;
  const auto& tickvals = elements(member(spec, "tickvals"));
  const auto& ticktext = elements(member(spec, "ticktext"));
  const double low = std::min(axis.low, axis.high), high = std::max(axis.low, axis.high);
  if (!tickvals.empty()) {
    for (std::size_t i = 0; i < tickvals.size(); ++i) {
      const double c = axis.coordinate(tickvals[i]);
      // The small tolerance keeps a tick that rounding has pushed just past an end.
      if (!std::isfinite(c) || c < low - 1e-9 || c > high + 1e-9) continue;
      // Texts are matched by index in the full list, so a tick dropped as out of range does not
      // shift the labels after it.
      std::string label = i < ticktext.size() ? as_label(ticktext[i]) : as_label(tickvals[i]);
      axis.ticks.push_back({c, label});
    }
    return;
  }
  if (axis.type == AxisType::Category) {
    for (std::size_t i = 0; i < axis.categories.size(); ++i) {
      const auto c = static_cast<double>(i);
      if (c >= low - 1e-9 && c <= high + 1e-9) axis.ticks.push_back({c, axis.categories[i]});
    }
    return;
  }
  // Tick spacing at least 80 pixels across, 40 upwards: room for a label each.
  const double target = std::clamp(axis.length() / (axis.letter == 'x' ? 80.0 : 40.0), 4.0, 9.0) + 1;
  // The target is held between 5 and 10 ticks; a 640-pixel x-axis aims for 640 / 80 + 1 = 9. Date
  // ticks take no account of a given step.
  const auto dtick = number(spec, "dtick");
  switch (axis.type) {
    case AxisType::Log: axis.ticks = log_ticks(low, high, target, dtick); break;
    case AxisType::Date: axis.ticks = date_ticks(low, high, target); break;
    default: {
      std::optional<double> tick0 = number(spec, "tick0");
      axis.ticks = linear_ticks(low, high, target, dtick, tick0);
    }
  }
}

}  // namespace morvane::render
