#pragma once
// Pairwise comparisons of the groups of a factor, as one table.
//
// `method` (compared in lower case):
//   "tukey": Tukey's HSD over the levels in ascending order; columns "Group1", "Group2",
//     "Mean Diff." (Group2 - Group1), "P-Value", "Lower CI", "Upper CI", rounded to 4 decimals.
//   "holm", "sidak", "fdr_bh", "bonferroni": Welch's t-test for every pair of levels in
//     order of first appearance, p-values adjusted together; columns "Group1", "Group2",
//     "Mean Diff." (Group1 - Group2), "Raw P-Value", "Adjusted P-Value".
//   "games-howell": columns "A", "B", "mean(A)", "mean(B)", "diff", "pval", "CI95%" (the
//     interval as the text "[low, high]", 4 decimals), levels ascending.
//   "dunn": Dunn's test with Bonferroni adjustment; "Group1", "Group2", "P-Value" for every
//     ordered pair of different levels, row by row of the square matrix of adjusted p-values.
// Failures never throw: a failed "games-howell" or "dunn" gives the one-row table "Group1" "-",
// "Group2" "-", "Result" "Failed."; an unknown method "Result" "Unsupported method '{method}'.";
// any other failure "Error" with the failure's message.

#include <string>

#include "data/data_table.h"

namespace morvane {

DataTable run_pairwise_comparisons(const DataTable& table, const std::string& factor, const std::string& response,
                                   const std::string& method = "tukey");

}  // namespace morvane
