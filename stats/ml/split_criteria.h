/*
 * Scores candidate splits of one tree node for TreeGrower, which calls the same set of methods on
 * whichever class is its Criterion. set_node comes first, since purity, impurity and proxy rest on
 * the sums it takes over the node's rows. For each feature, reset_left then empties the left part,
 * and rows or whole bins move across between calls of proxy. The right part is not summed itself
 * but follows as node minus left. Both classes hold references to the caller's outcome and
 * weights, which must outlive them.
 */
#pragma once
// Impurity criteria of the tree grower over weighted rows. Each keeps the totals of the
// current node and of a growing left part, and scores a candidate split by the proxy
// Σ_children (Σ statistic)² / weight, which ranks splits exactly as the weighted impurity
// decrease does, in O(1) per row moved left. Rows can also be gathered into per-code bins
// (for columns with few distinct values) and moved left a bin at a time.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace morvane::ml {

// Gini impurity 1 - Σ_k p_k² over class weights.
class GiniCriterion {
 public:
  GiniCriterion(const std::vector<int>& classes, int class_count, const std::vector<double>& weights)
      : class_(classes), weight_(weights), k_(class_count), total_(static_cast<size_t>(k_)), left_(total_.size()) {}

  void set_node(std::span<const int> rows) {
    std::fill(total_.begin(), total_.end(), 0.0);
    node_weight_ = 0;
    for (int r : rows) {
      total_[static_cast<size_t>(class_[static_cast<size_t>(r)])] += weight_[static_cast<size_t>(r)];
      node_weight_ += weight_[static_cast<size_t>(r)];
    }
    total_squares_ = 0;
    for (double t : total_) total_squares_ += t * t;
  }
  double weight() const { return node_weight_; }
  // Class weights 3 and 1 give 1 - (9 + 1) / 16 = 0.375; the node's weight must not be zero.
  double impurity() const { return 1 - total_squares_ / (node_weight_ * node_weight_); }
  // In a node of one class, that class's total and node_weight_ add up the same weights in the
  // same order, so exact comparison holds despite rounding.
  bool pure() const { return std::ranges::any_of(total_, [&](double t) { return t == node_weight_; }); }

  void reset_left() {
    std::fill(left_.begin(), left_.end(), 0.0);
    left_weight_ = left_squares_ = 0;
    right_squares_ = total_squares_;
  }
  void move_left(int row) { move(static_cast<size_t>(class_[static_cast<size_t>(row)]), weight_[static_cast<size_t>(row)]); }
  // A row that stays right is moved with weight 0, which leaves every sum as it was.
  void move_left_if(int row, bool condition) {
    move(static_cast<size_t>(class_[static_cast<size_t>(row)]), condition ? weight_[static_cast<size_t>(row)] : 0.0);
  }
  double left_weight() const { return left_weight_; }
  // Left class weights (3, 1) and right (0, 4) give 10 / 4 + 16 / 4 = 6.5. Both sides need weight,
  // or a division by zero results.
  double proxy() const {
    return left_squares_ / left_weight_ + right_squares_ / (node_weight_ - left_weight_);
  }

  void clear_bins(uint32_t count) {
    bins_.assign(static_cast<size_t>(count) * static_cast<size_t>(k_), 0.0);
    bin_weight_.assign(count, 0.0);
  }
  void add_to_bin(uint32_t bin, int row) {
    const double w = weight_[static_cast<size_t>(row)];
    // Bins lie one after another with k_ classes each: bin 2, class 1 of 3 is at 2 * 3 + 1 = 7.
    bins_[bin * static_cast<size_t>(k_) + static_cast<size_t>(class_[static_cast<size_t>(row)])] += w;
    bin_weight_[bin] += w;
  }
  double bin_weight(uint32_t bin) const { return bin_weight_[bin]; }
  void move_bin_left(uint32_t bin) {
    for (size_t k = 0; k < static_cast<size_t>(k_); ++k) move(k, bins_[bin * static_cast<size_t>(k_) + k]);
  }

 private:
  // Updates both sums of squares without a loop over the classes, from (l + w)² - l² = w(2l + w)
  // and (r - w)² - r² = w(w - 2r). With total 5, left 2 and w = 1, left goes from 4 to 9 and right
  // from 9 to 4. left_[k] must change last, as both formulas use its old value.
  void move(size_t k, double w) {
    const double right = total_[k] - left_[k];
    left_squares_ += w * (2 * left_[k] + w);
    right_squares_ += w * (w - 2 * right);
    left_[k] += w;
    left_weight_ += w;
  }

  const std::vector<int>& class_;
  const std::vector<double>& weight_;
  int k_;
  std::vector<double> total_, left_, bins_, bin_weight_;
  double node_weight_ = 0, total_squares_ = 0;
  double left_weight_ = 0, left_squares_ = 0, right_squares_ = 0;
};

// Squared error: the weighted variance of the outcome.
class SquaredErrorCriterion {
 public:
  SquaredErrorCriterion(const std::vector<double>& y, const std::vector<double>& weights) : y_(y), weight_(weights) {}

  void set_node(std::span<const int> rows) {
    node_weight_ = sum_ = sum_squares_ = 0;
    // The extremes start from a real outcome, so the node must hold at least one row.
    lowest_ = highest_ = y_[static_cast<size_t>(rows.front())];
    for (int r : rows) {
      const double w = weight_[static_cast<size_t>(r)], v = y_[static_cast<size_t>(r)];
      lowest_ = std::min(lowest_, v);
      highest_ = std::max(highest_, v);
      node_weight_ += w;
      sum_ += w * v;
      sum_squares_ += w * v * v;
    }
  }
  double weight() const { return node_weight_; }
  double impurity() const {
    const double mean = sum_ / node_weight_;
    // Rounding can bring the difference slightly below zero when the outcomes are nearly equal.
    return std::max(0.0, sum_squares_ / node_weight_ - mean * mean);
  }
  bool pure() const { return lowest_ == highest_; }

  void reset_left() { left_weight_ = left_sum_ = 0; }
  void move_left(int row) { move_left_if(row, true); }
  void move_left_if(int row, bool condition) {
    const double w = condition ? weight_[static_cast<size_t>(row)] : 0.0;
    left_weight_ += w;
    left_sum_ += w * y_[static_cast<size_t>(row)];
  }
  double left_weight() const { return left_weight_; }
  // The node's sum of squares is the same for every split and is left out. Outcomes 1, 1 | 5 with
  // unit weights give 4 / 2 + 25 / 1 = 27.
  double proxy() const {
    const double right_sum = sum_ - left_sum_;
    return left_sum_ * left_sum_ / left_weight_ + right_sum * right_sum / (node_weight_ - left_weight_);
  }

  void clear_bins(uint32_t count) {
    bin_weight_.assign(count, 0.0);
    bin_sum_.assign(count, 0.0);
  }
  void add_to_bin(uint32_t bin, int row) {
    const double w = weight_[static_cast<size_t>(row)];
    bin_weight_[bin] += w;
    bin_sum_[bin] += w * y_[static_cast<size_t>(row)];
  }
  double bin_weight(uint32_t bin) const { return bin_weight_[bin]; }
  void move_bin_left(uint32_t bin) {
    left_weight_ += bin_weight_[bin];
    left_sum_ += bin_sum_[bin];
  }

 private:
  const std::vector<double>& y_;
  const std::vector<double>& weight_;
  std::vector<double> bin_weight_, bin_sum_;
  double node_weight_ = 0, sum_ = 0, sum_squares_ = 0, lowest_ = 0, highest_ = 0;
  double left_weight_ = 0, left_sum_ = 0;
};

}  // namespace morvane::ml
