/*
 * Cuts row numbers into k folds for cross-validation, either purely at random or with each class
 * spread over the folds. Both ways first give each row one fold number and then share the step
 * that turns those numbers into test and training lists. A row is thus tested in exactly one fold
 * and trained on in the other k - 1. Randomness comes from a stream seeded with the caller's
 * random_state, so the order of the shuffles is part of the result.
 */
#include "stats/ml/cross_validation.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <fmt/format.h>

#include "stats/ml/random_stream.h"

namespace morvane::ml {

namespace {

// Splits rows 0..n-1 by their fold numbers.
std::vector<Fold> folds_from_assignment(const std::vector<int>& fold_of_row, int k) {
  // Rows are visited in ascending order, so each list is sorted. Fold numbers 0, 1, 0 with k = 2
  // give fold 0 the test rows 0 and 2 and the training row 1.
  std::vector<Fold> folds(static_cast<size_t>(k));
  for (int row = 0; row < static_cast<int>(fold_of_row.size()); ++row)
    for (int f = 0; f < k; ++f)
      (f == fold_of_row[static_cast<size_t>(row)] ? folds[static_cast<size_t>(f)].test
                                                  : folds[static_cast<size_t>(f)].train)
          .push_back(row);
  return folds;
}

// Class codes renumbered by order of first appearance.
std::vector<int> codes_by_first_appearance(const std::vector<int>& labels) {
  // Indexed by label, with -1 for one not yet seen. Labels 2, 0, 2, 1 become codes 0, 1, 0, 2.
  // Labels must not be negative, which the caller checks first, and the table grows to the largest
  // label.
  std::vector<int> code_of_label;
  std::vector<int> codes;
  int next = 0;
  for (int label : labels) {
    if (label >= static_cast<int>(code_of_label.size())) code_of_label.resize(static_cast<size_t>(label) + 1, -1);
    // Taken after the resize, which could otherwise leave the reference dangling.
    int& code = code_of_label[static_cast<size_t>(label)];
    if (code < 0) code = next++;
    codes.push_back(code);
  }
  return codes;
}

}  // namespace

std::vector<Fold> shuffled_k_fold(int n, int k, uint64_t random_state) {
  // With k at least 2, the second test also refuses an empty set of rows.
  if (k < 2 || k > n)
    throw std::invalid_argument(fmt::format("k-fold: cannot cut {} rows into {} folds", n, k));
  std::vector<int> rows(static_cast<size_t>(n));
  std::iota(rows.begin(), rows.end(), 0);
  RandomStream random(random_state);
  random.shuffle(std::span(rows));
  std::vector<int> fold_of_row(static_cast<size_t>(n));
  size_t at = 0;
  for (int f = 0; f < k; ++f) {
    // The first n % k folds take one extra row: 10 rows in 3 folds give sizes 4, 3 and 3, which
    // use up the shuffled rows exactly.
    const int size = n / k + (f < n % k ? 1 : 0);
    for (int i = 0; i < size; ++i) fold_of_row[static_cast<size_t>(rows[at++])] = f;
  }
  return folds_from_assignment(fold_of_row, k);
}

std::vector<Fold> stratified_k_fold(const std::vector<int>& labels, int k, uint64_t random_state) {
  if (std::ranges::any_of(labels, [](int c) { return c < 0; }))
    throw std::invalid_argument("stratified k-fold: class labels must be codes 0, 1, 2, ...");
  const std::vector<int> codes = codes_by_first_appearance(labels);
  // No labels means no classes, and the check below then throws.
  const int classes = codes.empty() ? 0 : *std::ranges::max_element(codes) + 1;
  std::vector<int> class_size(static_cast<size_t>(classes), 0);
  for (int c : codes) ++class_size[static_cast<size_t>(c)];
  // One class with k rows is enough. A smaller class is accepted, though some folds then have none
  // of its rows to test.
  if (k < 2 || std::ranges::none_of(class_size, [&](int size) { return size >= k; }))
    throw std::invalid_argument(
        fmt::format("stratified k-fold: no class has the {} rows that {} folds need", k, k));

  // Deal the codes, sorted, round-robin to the folds: fold f gets sorted[f], sorted[f + k], ...
  std::vector<int> sorted = codes;
  std::ranges::sort(sorted);
  std::vector<std::vector<int>> fold_sequence_of_class(static_cast<size_t>(classes));
  // The dealing runs on across class borders, which keeps fold sizes within one of each other.
  // Sorted codes 0, 0, 0, 1, 1 with k = 2 give class 0 the folds 0, 1, 0 and class 1 the folds 1,
  // 0.
  for (size_t i = 0; i < sorted.size(); ++i)
    fold_sequence_of_class[static_cast<size_t>(sorted[i])].push_back(static_cast<int>(i % static_cast<size_t>(k)));

  // Each class's fold numbers, ascending and then shuffled, go to its rows in row order.
  RandomStream random(random_state);
  std::vector<int> fold_of_row(labels.size());
  for (int c = 0; c < classes; ++c) {
    std::vector<int>& sequence = fold_sequence_of_class[static_cast<size_t>(c)];
    std::ranges::sort(sequence);
    // The classes draw from one stream in code order, so changing that order changes the folds.
    random.shuffle(std::span(sequence));
    // A class has as many fold numbers as rows, so next cannot run past the end.
    size_t next = 0;
    for (size_t row = 0; row < codes.size(); ++row)
      if (codes[row] == c) fold_of_row[row] = sequence[next++];
  }
  return folds_from_assignment(fold_of_row, k);
}

}  // namespace morvane::ml
