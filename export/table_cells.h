#pragma once
// Cell texts and derived tables of the results documents.

#include <string>

#include "data/data_table.h"
#include "data/value.h"

namespace morvane {

// `x` scaled by 1000, rounded half to even and scaled back (so 0.0005, stored just above the
// half, still rounds to 0.0, as scaling first makes it an exact half).
double round_3_decimals(double x);

// A value of a pairwise, summary or ANOVA table: floating-point numbers rounded to 3 decimals in
// their shortest form ("0.05", "0.0", "12.0"), integers and texts unchanged, missing as "nan".
std::string rounded_cell_text(const Value& value);

// The counts with a column "Sum" (each row's total) and then a row "Sum" (each column's total,
// the "Sum" column included, so its last cell is the grand total). Totals stay integers when
// every count is one; missing counts add nothing.
DataTable with_sums(const DataTable& counts);

}  // namespace morvane
