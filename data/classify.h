#pragma once
// The statistical type of a column, and the restoration of integer columns.

#include <string>

#include "data/column.h"

namespace morvane {

// The five type values, compared literally everywhere.
inline const std::string kContinuous = "continuous";
inline const std::string kDatetime = "datetime";
inline const std::string kCategorical = "categorical";
inline const std::string kBinary = "binary";
inline const std::string kLabel = "label";

// Numeric columns with at most 2 distinct values are binary, with fewer than
// L = min(20, max(round(0.05 n), 5)) categorical, otherwise continuous; other columns
// with exactly 2 distinct values are binary, with fewer than n / 3 categorical, otherwise
// label (n counts every entry, missing ones included).
std::string classify_columns(const Column& column);

// The category limit L for a column of n entries.
int category_limit(size_t n);

// Integer columns stay integer; floating-point columns whose present values are all whole
// become integer columns (missing entries stay missing); others are returned unchanged.
Column convert_series_dtype(const Column& column);

// Number of distinct present values.
size_t distinct_count(const Column& column);

}  // namespace morvane
