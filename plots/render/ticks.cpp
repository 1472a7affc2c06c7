/*
 * Computes tick positions and their labels for linear, logarithmic and date axes. Each of the
 * three tick functions returns no ticks for an empty or non-finite range, settles on a step from
 * the range and the wanted count (or a given dtick), and then walks upward through the range.
 * Linear and log ticks get their labels from format_number(), date ticks from date_label(), which
 * also looks at the preceding tick. The loops are bounded, and several also stop once adding the
 * step no longer changes the position.
 */
#include "plots/render/ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

#include "plots/render/dates.h"

namespace morvane::render {

namespace {

// Months and years are average lengths here. They serve to choose a step; the ticks themselves are
// then placed by calendar month.
constexpr double ms_second = 1000, ms_minute = 60 * ms_second, ms_hour = 60 * ms_minute,
                 ms_day = 24 * ms_hour, ms_month = 30.44 * ms_day, ms_year = 365.25 * ms_day;

int decimals_for(double step) {
  if (!(step > 0)) return 0;
  // The small deduction keeps a rounding error in the logarithm from adding a digit. For 0.25 this
  // gives 1, the scaled step 2.5 is not whole, and the result is 2 decimals.
  const int d = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  // Steps such as 0.25 need one more digit than their magnitude says.
  const double scaled = step * std::pow(10.0, std::max(d, 0));
  const int extra = std::abs(scaled - std::round(scaled)) > 1e-6 ? 1 : 0;
  return std::clamp(d + extra, 0, 12);
}

std::string trim_zeros(std::string s) {
  // Without a point the zeros are significant: "100" stays, while "1.50" becomes "1.5" and "2.00"
  // becomes "2".
  if (s.find('.') == std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

const char* month_name(int month) {
  static constexpr std::array<const char*, 12> names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return names[static_cast<std::size_t>(std::clamp(month, 1, 12) - 1)];
}

enum class DateUnit { Millisecond, Second, Minute, Hour, Day, Month, Year };

// approx_ms is exact up to days, where date_ticks() uses it as the stride, and an average for
// months and years.
struct DateStep {
  DateUnit unit;
  double count;
  double approx_ms;
};

// Returns the first step at least as long as `rough`, so the table must stay in ascending order. A
// range of 730 days with a target of 8 asks for 91.25 days and gets 3 months (91.32 days).
DateStep date_step(double rough) {
  static const std::vector<DateStep> steps = [] {
    std::vector<DateStep> s;
    for (double n : {1, 2, 5, 10, 20, 50, 100, 200, 500})
      s.push_back({DateUnit::Millisecond, n, n});
    for (double n : {1, 2, 5, 10, 15, 30}) s.push_back({DateUnit::Second, n, n * ms_second});
    for (double n : {1, 2, 5, 10, 15, 30}) s.push_back({DateUnit::Minute, n, n * ms_minute});
    for (double n : {1, 2, 3, 6, 12}) s.push_back({DateUnit::Hour, n, n * ms_hour});
    for (double n : {1, 2, 7, 14}) s.push_back({DateUnit::Day, n, n * ms_day});
    for (double n : {1, 2, 3, 6}) s.push_back({DateUnit::Month, n, n * ms_month});
    return s;
  }();
  for (const DateStep& s : steps)
    if (s.approx_ms >= rough) return s;
  // The table ends at 182.64 days, just over half a year, so nice_step() yields 1 or more here,
  // and date_ticks() can convert the count to whole months.
  const double years = nice_step(rough / ms_year);
  return {DateUnit::Year, years, years * ms_year};
}

std::string date_label(const CivilTime& t, DateUnit unit, bool first, const CivilTime& previous) {
  switch (unit) {
    case DateUnit::Year: return fmt::format("{}", t.year);
    case DateUnit::Month: return fmt::format("{} {}", month_name(t.month), t.year);
    case DateUnit::Day: {
      std::string label = fmt::format("{} {}", month_name(t.month), t.day);
      // The year takes a second line only where it changes, or on the first tick, when `previous`
      // holds no tick yet.
      if (first || t.year != previous.year) label += fmt::format("<br>{}", t.year);
      return label;
    }
    default: {
      std::string label = unit == DateUnit::Hour || unit == DateUnit::Minute
                              ? fmt::format("{:02}:{:02}", t.hour, t.minute)
                              : fmt::format("{:02}:{:02}:{:02}", t.hour, t.minute, t.second);
      if (unit == DateUnit::Millisecond) label += fmt::format(".{:03}", t.millisecond);
      if (first || t.day != previous.day || t.month != previous.month || t.year != previous.year)
        label += fmt::format("<br>{} {}, {}", month_name(t.month), t.day, t.year);
      return label;
    }
  }
}

}  // namespace

double step_from(double start, double k, double step) {
  const double direct = start + k * step;
  // With start -1.7e308 and k * step 2e308 the product overflows, but the halves add up to
  // 0.15e308 and give 0.3e308.
  return std::isfinite(direct) ? direct : 2 * (start / 2 + k * (step / 2));
}

double nice_step(double rough) {
  if (!(rough > 0) || !std::isfinite(rough)) return 1;
  const double base = std::pow(10.0, std::floor(std::log10(rough)));
  // The comparison is strict: 30 gives 50, but exactly 20 also gives 50. The tolerance treats a
  // value a hair under 20 like 20 itself.
  for (double m : {2.0, 5.0, 10.0})
    if (m * base > rough * (1 + 1e-9)) return m * base;
  return 10 * base;
}

std::string format_number(double value, double step) {
  // Rounding can leave a zero tick at something like 1e-17, which would otherwise count as a value
  // with a sign.
  if (std::abs(value) < std::abs(step) * 1e-9) value = 0;
  const char* minus = value < 0 ? "\u2212" : "";
  const double magnitude = std::abs(value);
  // The step counts too, so that small ticks on a coarse axis use suffixes as well: 5000 with step
  // 20000 reads "5k".
  const double reference = std::max(magnitude, std::abs(step));
  // Past a thousand trillions the suffixes end: the label would be hundreds of digits.
  if (reference >= 1e15) return value == 0 ? "0" : minus + fmt::format("{:.3g}", magnitude);
  struct Suffix { double scale; const char* text; };
  static constexpr std::array<Suffix, 4> suffixes{
      {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "k"}}};
  if (reference >= 1e4) {
    for (const Suffix& s : suffixes) {
      if (reference >= s.scale) {
        // Decimals follow the step in the suffix's unit: 12500 with step 2500 has a scaled step of
        // 2.5, hence one decimal and "12.5k".
        const std::string digits = trim_zeros(
            fmt::format("{:.{}f}", magnitude / s.scale, decimals_for(std::abs(step) / s.scale)));
        return digits == "0" ? "0" : fmt::format("{}{}{}", minus, digits, s.text);
      }
    }
  }
  const std::string digits = trim_zeros(fmt::format("{:.{}f}", magnitude, decimals_for(std::abs(step))));
  return digits == "0" ? "0" : minus + digits;
}

std::vector<Tick> linear_ticks(double low, double high, double target, std::optional<double> dtick,
                               std::optional<double> tick0) {
  std::vector<Tick> ticks;
  if (!(high > low) || !std::isfinite(low) || !std::isfinite(high)) return ticks;
  // Spans in halves (exact), finite also for ranges wider than the largest double.
  const double half_span = high / 2 - low / 2;
  // For 0 to 100 and a target of 8 the rough step is 12.5, which becomes 20 and gives six ticks.
  double step = dtick && *dtick > 0 ? *dtick : nice_step(2 * (half_span / std::max(target, 1.0)));
  // The negated comparison also catches a quotient that overflowed or is NaN.
  if (!(2 * (half_span / step) <= 1000)) step = nice_step(2 * (half_span / 1000));  // a tiny dtick
  const double phase = tick0 && std::isfinite(*tick0) ? *tick0 : 0;
  // The first whole step from the phase at or above `low`: low 12 and step 20 give 20, or 25 with
  // tick0 5. The tolerance keeps a tick that lies on `low` up to rounding.
  const double first = phase + std::ceil((low - phase) / step - 1e-9) * step;
  if (!std::isfinite(first)) return ticks;
  for (double k = 0; ticks.size() < kMaxTicks; k += 1) {
    // Computed from `first` each time instead of by repeated addition, so rounding errors do not
    // pile up.
    const double v = step_from(first, k, step);
    if (v > high + step * 1e-9) break;
    if (!ticks.empty() && v <= ticks.back().position) break;  // the step no longer moves v
    ticks.push_back({v, format_number(v, step)});
  }
  return ticks;
}

std::vector<Tick> log_ticks(double low, double high, double target, std::optional<double> dtick) {
  std::vector<Tick> ticks;
  if (!(high > low) || !std::isfinite(high - low)) return ticks;
  const double decades = high - low;
  auto label = [](double exponent) {
    const double v = std::pow(10.0, exponent);
    // Powers below one need decimals of their own size, larger ones none: exponent -3 reads
    // "0.001", 3 reads "1000".
    return format_number(v, std::min(v, 1.0));
  };
  // Digits within decades only while there are few of them; otherwise whole decades.
  const bool few = dtick ? *dtick < 1 && decades <= kMaxTicks / 9 : decades <= target * 0.4;
  if (!few) {
    // Without a usable dtick, 20 decades at a target of 8 give a tick every 3 decades.
    double step = dtick && *dtick >= 1 ? std::round(*dtick) : std::max(1.0, std::ceil(decades / target));
    if (!(decades / step <= kMaxTicks)) step = std::ceil(decades / kMaxTicks);
    for (double e = std::ceil(low / step) * step; e <= high + 1e-9 && ticks.size() < kMaxTicks; e += step) {
      if (!ticks.empty() && e <= ticks.back().position) break;  // the step no longer moves e
      ticks.push_back({e, label(e)});
    }
    return ticks;
  }
  // Few decades: 1, 2 and 5 within each (all digits when under one decade).
  const std::vector<double> digits =
      decades < 1 ? std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<double>{1, 2, 5};
  // Starts at the decade holding `low`, whose early digits may lie outside: from 0.5 on, 1 and 2
  // are skipped and 5 (0.699) is the first tick.
  for (double e = std::floor(low); e <= high && ticks.size() < kMaxTicks && e + 1 > e; e += 1) {
    for (double d : digits) {
      const double position = e + std::log10(d);
      if (position < low - 1e-9 || position > high + 1e-9) continue;
      const double v = d * std::pow(10.0, e);
      ticks.push_back({position, format_number(v, std::pow(10.0, e))});
    }
  }
  return ticks;
}

std::vector<Tick> date_ticks(double low, double high, double target) {
  std::vector<Tick> ticks;
  if (!(high > low) || !std::isfinite(high - low)) return ticks;
  const DateStep step = date_step((high - low) / std::max(target, 1.0));
  std::vector<double> positions;
  if (step.unit == DateUnit::Month || step.unit == DateUnit::Year) {
    CivilTime t = civil_time(low);
    t.day = 1, t.hour = t.minute = t.second = t.millisecond = 0;
    const int months = step.unit == DateUnit::Month ? static_cast<int>(step.count)
                                                    : static_cast<int>(step.count) * 12;
    if (step.unit == DateUnit::Year) {
      t.month = 1;
      // Rounds down to a multiple of the step, so 1987 with 5-year steps starts at 1985. Months do
      // likewise: May in 3-month steps starts at April.
      t.year = static_cast<int>(std::floor(t.year / step.count) * step.count);
    } else {
      t.month = (t.month - 1) / months * months + 1;
    }
    for (std::size_t guard = 0; guard < kMaxTicks; ++guard) {
      const double v = milliseconds_of(t);
      if (v > high) break;
      // The rounded-down start may lie before the range.
      if (v >= low) positions.push_back(v);
      // The month runs past 12, so the loop needs milliseconds_of() to read month 13 as the next
      // January.
      t.month += months;
    }
  } else {
    // Weekly steps start on Sundays, as 2000-01-02 was one; other units on round times.
    const double phase = step.unit == DateUnit::Day && step.count >= 7 ? 946771200000.0 : 0.0;
    const double first = phase + std::ceil((low - phase) / step.approx_ms) * step.approx_ms;
    for (double v = first; v <= high && positions.size() < kMaxTicks; v += step.approx_ms) {
      if (!positions.empty() && v <= positions.back()) break;  // the step no longer moves v
      positions.push_back(v);
    }
  }
  CivilTime previous;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const CivilTime t = civil_time(positions[i]);
    // Labels have to be made in ascending order, as each is compared with the tick before it.
    ticks.push_back({positions[i], date_label(t, step.unit, i == 0, previous)});
    previous = t;
  }
  return ticks;
}

}  // namespace morvane::render
