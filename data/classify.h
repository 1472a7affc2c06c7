#pragma once
// The statistical type of a column, and the restoration of integer columns.

#include <string>
#include <string_view>

#include "data/column.h"
#include "data/measure.h"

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

// The type a variable gets when it is first classified: `label` for an identifier column
// (identifier.h), whatever a file declares; then, for a numeric column, the declared measure
// (nominal or ordinal: binary with at most 2 distinct values, else categorical; scale:
// continuous); otherwise classify_columns. A text column keeps the guess, since packages
// declare every text nominal, free text included.
std::string classify_variable(std::string_view name, const Column& column, DeclaredMeasure measure = DeclaredMeasure::None);

// The category limit L for a column of n entries.
int category_limit(size_t n);

// Integer columns stay integer; floating-point columns whose present values are all whole
// become integer columns (missing entries stay missing); others are returned unchanged.
Column convert_series_dtype(const Column& column);

// Number of distinct present values.
size_t distinct_count(const Column& column);

}  // namespace morvane
