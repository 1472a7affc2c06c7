/*
 * Scores predictions against true values: accuracy and macro F1 on label lists, ROC AUC on numeric
 * scores, R² on numeric outcomes. Each score first goes through the same size check, so the loops
 * can index both inputs by one counter and the divisions by the number of values never meet zero.
 * ROC AUC is computed from ranks rather than by tracing a curve, with tied scores sharing a mean
 * rank. The functions keep no state between calls.
 */
#include "stats/ml/metrics.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

namespace morvane::ml {

namespace {

void check_sizes(std::string_view metric, size_t truth, size_t predicted) {
  // Emptiness is tested first, so two empty inputs report that there is nothing to score instead
  // of passing as equal sizes.
  if (truth == 0) throw std::invalid_argument(fmt::format("{}: no values to score", metric));
  if (truth != predicted)
    throw std::invalid_argument(fmt::format("{}: {} true values but {} predictions", metric, truth, predicted));
}

// Ranks 1..n of the values, tied values sharing their mean rank.
std::vector<double> average_ranks(const Eigen::VectorXd& values) {
  const size_t n = static_cast<size_t>(values.size());
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::ranges::sort(order, {}, [&](size_t i) { return values(static_cast<Eigen::Index>(i)); });
  std::vector<double> ranks(n);
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && values(static_cast<Eigen::Index>(order[end])) == values(static_cast<Eigen::Index>(order[start])))
      ++end;
    // The run covers 0-based positions start to end - 1, thus ranks start + 1 to end, whose mean
    // is this. A tie at positions 1 and 2 (start 1, end 3) has ranks 2 and 3 and shares 2.5.
    const double shared = (static_cast<double>(start + end) + 1) / 2;
    for (size_t i = start; i < end; ++i) ranks[order[i]] = shared;
    start = end;
  }
  return ranks;
}

}  // namespace

double accuracy(const std::vector<int>& truth, const std::vector<int>& predicted) {
  check_sizes("accuracy", truth.size(), predicted.size());
  size_t hits = 0;
  for (size_t i = 0; i < truth.size(); ++i) hits += truth[i] == predicted[i];
  return static_cast<double>(hits) / static_cast<double>(truth.size());
}

double macro_f1(const std::vector<int>& truth, const std::vector<int>& predicted) {
  check_sizes("macro F1", truth.size(), predicted.size());
  std::vector<int> labels = truth;
  labels.insert(labels.end(), predicted.begin(), predicted.end());
  std::ranges::sort(labels);
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  double sum = 0;
  for (int label : labels) {
    double both = 0, in_truth = 0, in_predicted = 0;
    for (size_t i = 0; i < truth.size(); ++i) {
      in_truth += truth[i] == label;
      in_predicted += predicted[i] == label;
      both += truth[i] == label && predicted[i] == label;
    }
    // The divisor is at least 1, because a label enters the list only by occurring in truth or
    // predicted.
    sum += 2 * both / (in_truth + in_predicted);  // F1 = 2 TP / (2 TP + FP + FN)
  }
  return sum / static_cast<double>(labels.size());
}

double roc_auc(const std::vector<int>& truth, const Eigen::VectorXd& scores) {
  check_sizes("ROC AUC", truth.size(), static_cast<size_t>(scores.size()));
  if (std::ranges::any_of(truth, [](int c) { return c != 0 && c != 1; }))
    throw std::invalid_argument("ROC AUC: the true classes must be 0 and 1");
  const std::vector<double> ranks = average_ranks(scores);
  double positives = 0, rank_sum = 0;
  for (size_t i = 0; i < truth.size(); ++i) {
    if (truth[i] != 1) continue;
    ++positives;
    rank_sum += ranks[i];
  }
  const double negatives = static_cast<double>(truth.size()) - positives;
  if (positives == 0 || negatives == 0) return std::numeric_limits<double>::quiet_NaN();
  // Subtracting the smallest rank sum the positives could have leaves the number of
  // positive-negative pairs ranked correctly, ties as one half. Truth 0, 0, 1, 1 with scores 0.1,
  // 0.4, 0.4, 0.8 gives ranks 1, 2.5, 2.5, 4, so (6.5 - 3) / 4 = 0.875.
  return (rank_sum - positives * (positives + 1) / 2) / (positives * negatives);
}

double r_squared(const Eigen::VectorXd& truth, const Eigen::VectorXd& predicted) {
  check_sizes("R²", static_cast<size_t>(truth.size()), static_cast<size_t>(predicted.size()));
  const double residual = (truth - predicted).squaredNorm();
  const double total = (truth.array() - truth.mean()).matrix().squaredNorm();
  if (total == 0) return residual == 0 ? 1.0 : 0.0;
  // Negative when the predictions fit worse than the mean: truth 1, 2, 3 against 3, 2, 1 gives 1 -
  // 8 / 2 = -3.
  return 1 - residual / total;
}

}  // namespace morvane::ml
