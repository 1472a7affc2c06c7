#pragma once
// Where axes put their ticks and what the labels read: nice linear steps (1, 2 or 5 times a
// power of ten), decades on log axes, calendar units on date axes.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace morvane::render {

// No axis gets more ticks than this, whatever its range and step.
inline constexpr std::size_t kMaxTicks = 2000;

struct Tick {
  double position;    // axis coordinate (log10 of the value on log axes)
  std::string label;  // may hold "<br>" line breaks
};

// start + k * step, formed in halves (exactly) where the product or the sum would pass the
// largest double although the result does not: ranges near both ends of the doubles.
double step_from(double start, double k, double step);

// The smallest of 2, 5 or 10 times a power of ten (the power of `rough` itself) above `rough`,
// as the interactive page rounds its steps.
double nice_step(double rough);

// Ticks in [low, high] about `target` apart in count; `dtick`/`tick0` fix step and phase.
std::vector<Tick> linear_ticks(double low, double high, double target, std::optional<double> dtick,
                               std::optional<double> tick0);

// Ticks of a log axis whose range is [low, high] in powers of ten.
std::vector<Tick> log_ticks(double low, double high, double target, std::optional<double> dtick);

// Ticks of a date axis over [low, high] milliseconds, in a calendar unit fitting `target`.
std::vector<Tick> date_ticks(double low, double high, double target);

// A tick value as the axis shows it, with as many decimals as `step` needs, "−" for negatives
// and k/M/B suffixes from ten thousand on.
std::string format_number(double value, double step);

}  // namespace morvane::render
