#pragma once
// Shuffled k-fold splits. Fold i's test rows are `Fold::test`, its training rows the rest,
// both ascending.

#include <cstdint>
#include <vector>

namespace morvane::ml {

struct Fold {
  std::vector<int> train;
  std::vector<int> test;
};

// The rows 0..n-1 shuffled with the seed and cut into k contiguous folds, the first n % k
// of them one row larger. Throws std::invalid_argument unless 2 <= k <= n.
std::vector<Fold> shuffled_k_fold(int n, int k, uint64_t random_state);

// Folds that keep the class proportions: the number of rows of each class in each fold is
// scikit-learn's StratifiedKFold allocation (classes in order of first appearance, sorted
// labels dealt round-robin to the folds); which rows of a class go to which fold is drawn
// with the seed. Labels are codes 0..k-1. Throws std::invalid_argument unless 2 <= k and
// some class has at least k rows.
std::vector<Fold> stratified_k_fold(const std::vector<int>& labels, int k, uint64_t random_state);

}  // namespace morvane::ml
