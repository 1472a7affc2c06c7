#pragma once
// Number and text formatting shared by every result and report text.
//
// All numeric forms follow Python's format mini-language, which the texts are written in:
// fixed decimals and "g" forms are correctly rounded (ties of exactly representable values go
// to the even digit), NaN prints as "nan" and infinities as "inf" / "-inf".

#include <string>
#include <string_view>
#include <vector>

#include "data/value.h"

namespace morvane::text {

// `x` with `decimals` digits after the point, like "{:.2f}".
std::string fixed(double x, int decimals);

// The shortest decimal form that reads back as the same double, like Python's repr():
// whole values keep a trailing ".0" ("2.0"), exponents below -4 or from 16 on use scientific
// notation ("1e-05", "1.5e+16").
std::string shortest(double x);

// An effect size as the texts show it: 2 decimals, 3 when its magnitude is below 0.1 (so a
// small effect keeps a significant digit): "0.55", "0.048", "-0.31".
std::string effect_size(double x);

// General format with `digits` significant digits, like "{:.4g}".
std::string general(double x, int digits = 4);

// `x` rounded to `decimals` decimal places, ties of the exact binary value to even, like
// Python's round(x, decimals).
double round_half_even(double x, int decimals);

// A group or category label as the texts show it: the value's text, a whole number of a
// floating-point column without ".0" ("8", "10.5", "male").
std::string label(const Value& v);

// Names joined by ", ": "a, b, c".
std::string comma_separated(const std::vector<std::string>& names);

// Lines joined by "\n" with no final line break.
std::string join_lines(const std::vector<std::string>& lines);

// Every line followed by "\n" (a result text: an empty last line gives a double break).
std::string text_from_lines(const std::vector<std::string>& lines);

}  // namespace morvane::text
