#pragma once
// Grows one fully developed CART tree on weighted rows and records, per feature, the
// weighted impurity decrease of its splits. Only the importances are kept, not the tree.
//
// A node is split when it holds at least two rows and is impure. Its candidate features are
// drawn in random order until `max_features` of them proved non-constant in the node; the
// best threshold of each is found from the presorted row lists (columns with many distinct
// values), from a histogram of codes (columns with few) or in one pass (0/1 columns), and the
// best split overall wins
// (the first found among equals). The rows of the node then are partitioned stably in the row
// list and in every presorted list, so that each node is a contiguous range in all of them.
// All buffers are sized once per forest; growing a tree allocates nothing.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "stats/ml/feature_codes.h"
#include "stats/ml/random_stream.h"

namespace morvane::ml {

template <typename Criterion>
class TreeGrower {
 public:
  TreeGrower(const FeatureCodes& codes, Criterion& criterion, int max_features)
      : codes_(codes),
        criterion_(criterion),
        max_features_(max_features),
        sorted_(codes.order.size(), std::vector<int>(static_cast<size_t>(codes.rows))),
        goes_left_(static_cast<size_t>(codes.rows)),
        spill_(static_cast<size_t>(codes.rows)),
        feature_order_(static_cast<size_t>(codes.features)),
        decrease_(static_cast<size_t>(codes.features)) {
    rows_.reserve(static_cast<size_t>(codes.rows));
    stack_.reserve(static_cast<size_t>(codes.rows) + 1);
    std::iota(feature_order_.begin(), feature_order_.end(), 0);
  }

  // Weighted impurity decrease per feature of a tree grown on the rows with positive weight.
  const std::vector<double>& grow(const std::vector<double>& weights, RandomStream& random) {
    collect_rows(weights);
    std::fill(decrease_.begin(), decrease_.end(), 0.0);
    stack_.clear();
    stack_.push_back({0, static_cast<int>(rows_.size()), -1});
    while (!stack_.empty()) {
      const Node node = stack_.back();
      stack_.pop_back();
      split(node, random);
    }
    return decrease_;
  }

 private:
  struct Node {
    int start, end;
    int parent_feature;  // the feature that split the parent, -1 at the root
  };
  struct Split {
    int feature = -1;
    uint32_t threshold = 0;  // codes <= threshold go left
    double proxy = -1;
  };

  // The rows of the tree, and each presorted list filtered to them.
  void collect_rows(const std::vector<double>& weights) {
    rows_.clear();
    for (int r = 0; r < codes_.rows; ++r)
      if (weights[static_cast<size_t>(r)] > 0) rows_.push_back(r);
    for (size_t s = 0; s < sorted_.size(); ++s) {
      size_t at = 0;
      for (int r : codes_.order[s])
        if (weights[static_cast<size_t>(r)] > 0) sorted_[s][at++] = r;
    }
  }

  void split(const Node& node, RandomStream& random) {
    const std::span<const int> rows(rows_.data() + node.start, static_cast<size_t>(node.end - node.start));
    criterion_.set_node(rows);
    const double weighted_impurity = criterion_.weight() * criterion_.impurity();
    if (node.parent_feature >= 0) decrease_[static_cast<size_t>(node.parent_feature)] -= weighted_impurity;
    if (rows.size() < 2 || criterion_.pure()) return;
    const Split best = best_split(node, random);
    if (best.feature < 0) return;  // every feature is constant here
    decrease_[static_cast<size_t>(best.feature)] += weighted_impurity;
    const int middle = partition(node, best);
    stack_.push_back({middle, node.end, best.feature});
    stack_.push_back({node.start, middle, best.feature});
  }

  Split best_split(const Node& node, RandomStream& random) {
    Split best;
    int drawn = 0, useful = 0;
    const int features = codes_.features;
    while (drawn < features && useful < max_features_) {
      // Partial Fisher-Yates: the next feature in a fresh random order.
      std::swap(feature_order_[static_cast<size_t>(drawn)],
                feature_order_[static_cast<size_t>(drawn) + random.index(static_cast<uint64_t>(features - drawn))]);
      const int f = feature_order_[static_cast<size_t>(drawn++)];
      const int slot = codes_.sorted_slot[static_cast<size_t>(f)];
      const bool varies = slot >= 0 ? scan_sorted(node, f, sorted_[static_cast<size_t>(slot)], best)
                                    : scan_histogram(node, f, best);
      useful += varies;
    }
    return best;
  }

  bool scan_sorted(const Node& node, int f, const std::vector<int>& order, Split& best) {
    const std::vector<uint32_t>& code = codes_.code[static_cast<size_t>(f)];
    const auto at = [&](int i) { return code[static_cast<size_t>(order[static_cast<size_t>(i)])]; };
    if (at(node.start) == at(node.end - 1)) return false;
    criterion_.reset_left();
    for (int i = node.start; i < node.end - 1; ++i) {
      criterion_.move_left(order[static_cast<size_t>(i)]);
      if (at(i + 1) == at(i)) continue;
      consider(f, at(i), best);
    }
    return true;
  }

  // A 0/1 column has one threshold: move the rows coded 0 left and score once.
  bool scan_two_values(const Node& node, int f, Split& best) {
    const std::vector<uint32_t>& code = codes_.code[static_cast<size_t>(f)];
    criterion_.reset_left();
    for (int i = node.start; i < node.end; ++i) {
      const int r = rows_[static_cast<size_t>(i)];
      criterion_.move_left_if(r, code[static_cast<size_t>(r)] == 0);  // branch-free
    }
    if (criterion_.left_weight() == 0 || criterion_.left_weight() == criterion_.weight()) return false;
    consider(f, 0, best);
    return true;
  }

  bool scan_histogram(const Node& node, int f, Split& best) {
    const std::vector<uint32_t>& code = codes_.code[static_cast<size_t>(f)];
    const uint32_t bins = codes_.distinct[static_cast<size_t>(f)];
    if (bins == 2) return scan_two_values(node, f, best);
    criterion_.clear_bins(bins);
    for (int i = node.start; i < node.end; ++i) {
      const int r = rows_[static_cast<size_t>(i)];
      criterion_.add_to_bin(code[static_cast<size_t>(r)], r);
    }
    uint32_t last = bins;
    while (last > 0 && criterion_.bin_weight(last - 1) == 0) --last;
    // last - 1 is the highest occupied bin; splits lie below it.
    criterion_.reset_left();
    bool varies = false;
    for (uint32_t b = 0; b + 1 < last; ++b) {
      if (criterion_.bin_weight(b) == 0) continue;
      criterion_.move_bin_left(b);
      consider(f, b, best);
      varies = true;
    }
    return varies;
  }

  void consider(int f, uint32_t threshold, Split& best) {
    const double proxy = criterion_.proxy();
    if (proxy > best.proxy) best = {f, threshold, proxy};
  }

  // Moves the node's rows that go left before the others, keeping their order, in the row
  // list and in every presorted list; returns where the right child starts.
  int partition(const Node& node, const Split& split) {
    const std::vector<uint32_t>& code = codes_.code[static_cast<size_t>(split.feature)];
    for (int i = node.start; i < node.end; ++i) {
      const int r = rows_[static_cast<size_t>(i)];
      goes_left_[static_cast<size_t>(r)] = code[static_cast<size_t>(r)] <= split.threshold;
    }
    const int middle = stable_partition(rows_.data(), node);
    for (std::vector<int>& order : sorted_) stable_partition(order.data(), node);
    return middle;
  }

  int stable_partition(int* list, const Node& node) {
    int kept = node.start;
    size_t spilled = 0;
    // Branch-free: which side a row goes to is unpredictable.
    for (int i = node.start; i < node.end; ++i) {
      const int r = list[i];
      const bool left = goes_left_[static_cast<size_t>(r)];
      list[kept] = r;
      spill_[spilled] = r;
      kept += left;
      spilled += !left;
    }
    std::copy_n(spill_.begin(), spilled, list + kept);
    return kept;
  }

  const FeatureCodes& codes_;
  Criterion& criterion_;
  int max_features_;
  std::vector<int> rows_;
  std::vector<std::vector<int>> sorted_;
  std::vector<uint8_t> goes_left_;
  std::vector<int> spill_;
  std::vector<int> feature_order_;
  std::vector<double> decrease_;
  std::vector<Node> stack_;
};

}  // namespace morvane::ml
