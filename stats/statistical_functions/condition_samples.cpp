/*
 * Brings measurements into one list of numbers per condition, from either a condition column with
 * a value column or one column per condition. split_by_condition does the work for the first
 * layout and leaves NaN where a value is missing, so that pair_first_two_conditions and
 * complete_subjects can each treat the gaps their own way. subjects_of_columns serves the second
 * layout and matches rows by label instead. The last two functions word the conditions and the
 * shortage of rows for messages.
 */
#include "stats/statistical_functions/condition_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/complete_rows.h"

namespace morvane {

ConditionSamples split_by_condition(const Column& condition, const Column& value, const std::string& value_name) {
  if (!value.is_numeric()) throw std::invalid_argument(value_name + " must be a numeric variable.");
  // The value at each condition row; rows the value column lacks stay missing.
  std::vector<double> value_of_row(condition.size(), std::numeric_limits<double>::quiet_NaN());
  // Values are matched to condition rows by row label, so the two columns need not have the same
  // length or order.
  for (const auto& [i, j] : align_by_label(condition, value))
    if (!value.is_missing(j)) value_of_row[i] = value.number(j);

  // Conditions are numbered once, in order of first appearance: a condition column of many
  // distinct values costs no more than one of two.
  const CategoryCodes codes = category_codes(condition);
  ConditionSamples out;
  out.conditions = codes.labels;
  out.samples.resize(codes.labels.size());
  // A missing value is pushed as NaN rather than skipped, which keeps each entry's position equal
  // to its row's rank within the condition. Pairing by position depends on this. Rows with a
  // missing condition are dropped.
  for (size_t i = 0; i < condition.size(); ++i)
    if (codes.codes[i] >= 0) out.samples[static_cast<size_t>(codes.codes[i])].push_back(value_of_row[i]);
  // Without a chosen order the conditions stay in order of first appearance. With one, labels and
  // samples must go through the same permutation or they would no longer match.
  if (!condition.category_order().empty()) {
    const std::vector<size_t> order = chosen_first(out.conditions, condition.category_order());
    out.conditions = permuted(std::move(out.conditions), order);
    out.samples = permuted(std::move(out.samples), order);
  }
  return out;
}

PairedSamples pair_first_two_conditions(const Column& condition, const std::string& condition_name,
                                        const Column& value, const std::string& value_name) {
  const ConditionSamples split = split_by_condition(condition, value, value_name);
  if (split.conditions.size() < 2)
    throw std::invalid_argument(condition_name + " must have at least two distinct values.");
  // These are the first two after any chosen order is applied, so that order can change which
  // conditions are compared and which comes first. Further conditions are ignored.
  PairedSamples out{split.conditions[0], split.conditions[1], {}, {}};
  const std::vector<double>& a = split.samples[0];
  const std::vector<double>& b = split.samples[1];
  // The k-th row of one condition is paired with the k-th of the other, and a pair with a gap on
  // either side is dropped whole. Samples {1, NaN, 3} and {4, 5} give the single pair (1, 4): the
  // second pair has a gap and the 3 has no partner.
  for (size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
    if (std::isnan(a[k]) || std::isnan(b[k])) continue;
    out.first.push_back(a[k]);
    out.second.push_back(b[k]);
  }
  return out;
}

SubjectsByCondition complete_subjects(const Column& condition, const Column& value, const std::string& value_name) {
  ConditionSamples split = split_by_condition(condition, value, value_name);
  SubjectsByCondition out;
  // Starts at the largest value so that the first condition kept sets the minimum. If none is
  // kept, it is never used as a size, because the loop at the end has nothing to resize.
  size_t subjects = std::numeric_limits<size_t>::max();
  for (size_t c = 0; c < split.conditions.size(); ++c) {
    std::vector<double>& v = split.samples[c];
    std::erase_if(v, [](double x) { return std::isnan(x); });
    // A condition whose every value is missing is not present at all.
    if (v.empty()) continue;
    out.conditions.push_back(split.conditions[c]);
    out.values.push_back(std::move(v));
    subjects = std::min(subjects, out.values.back().size());
  }
  // The minimum is taken over these same lists, so resizing can only shorten them and never pads
  // with zeros. Lengths 5, 4 and 6 all become 4.
  for (std::vector<double>& v : out.values) v.resize(subjects);
  return out;
}

SubjectsByCondition subjects_of_columns(const std::vector<Column>& columns, const std::vector<std::string>& names) {
  if (columns.size() != names.size())
    throw std::invalid_argument(fmt::format("{} condition columns were given with {} names.", columns.size(), names.size()));
  std::vector<const Column*> pointers;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (!columns[c].is_numeric()) throw std::invalid_argument(names[c] + " must be a numeric variable.");
    // The pointers refer to elements of the caller's vector, which stays unchanged while they are
    // in use.
    pointers.push_back(&columns[c]);
  }
  const CompleteRows rows = complete_rows(pointers);
  SubjectsByCondition out;
  for (size_t c = 0; c < columns.size(); ++c) {
    out.conditions.emplace_back(names[c]);
    // The index must be the column's place in the pointer list, as the row positions are stored in
    // that order.
    out.values.push_back(rows.numbers(columns[c], c));
  }
  return out;
}

std::string wide_condition_phrase(const std::vector<std::string>& names) {
  std::string phrase = "the conditions ";
  // Names a, b and c give "the conditions a, b and c"; two names are joined by "and" alone.
  for (size_t i = 0; i < names.size(); ++i)
    phrase += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return phrase;
}

std::optional<std::string> too_few_complete_rows(const SubjectsByCondition& subjects,
                                                 const std::vector<std::string>& names) {
  const size_t n = subjects.subject_count();
  // An empty result means there are enough rows, so a caller treats any text as the reason to
  // stop.
  if (n >= 2) return std::nullopt;
  return fmt::format("Only {} {} a value in every one of {}; at least 2 complete rows are needed.", n,
                     n == 1 ? "row has" : "rows have", fmt::join(names, ", "));
}

}  // namespace morvane
