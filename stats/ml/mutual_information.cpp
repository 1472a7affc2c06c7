#include "stats/ml/mutual_information.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>
#include <stdexcept>

#include "stats/ml/input_checks.h"
#include "stats/ml/random_stream.h"

namespace morvane::ml {

namespace {

// ψ(m) for the integers 1..n: ψ(1) = -γ, ψ(m + 1) = ψ(m) + 1/m.
class IntegerDigamma {
 public:
  explicit IntegerDigamma(size_t n) : table_(n + 1) {
    table_[1] = -0.57721566490153286061;
    for (size_t m = 1; m < n; ++m) table_[m + 1] = table_[m] + 1.0 / static_cast<double>(m);
  }
  double operator()(size_t m) const { return table_.at(m); }

 private:
  std::vector<double> table_;
};

// Divided by its standard deviation (divisor n; a constant stays as it is) and jittered by
// normal noise of scale 1e-10 · max(1, mean |value|), which breaks ties between equal values.
std::vector<double> scaled_and_jittered(const Eigen::VectorXd& column, RandomStream& random) {
  const double n = static_cast<double>(column.size());
  const double sd = std::sqrt((column.array() - column.mean()).square().sum() / n);
  const Eigen::VectorXd scaled = sd > 0 ? Eigen::VectorXd(column / sd) : column;
  const double noise = 1e-10 * std::max(1.0, scaled.cwiseAbs().mean());
  std::vector<double> out(scaled.begin(), scaled.end());
  for (double& v : out) v += noise * random.normal();
  return out;
}

// The number of values v of the ascending list with |v - centre| <= radius, the comparison
// made on the computed difference exactly as a distance query makes it.
size_t count_within(const std::vector<double>& ascending, double centre, double radius) {
  const auto first = std::ranges::partition_point(ascending, [&](double v) { return centre - v > radius; });
  const auto last = std::ranges::partition_point(ascending, [&](double v) { return v - centre <= radius; });
  return static_cast<size_t>(last - first);
}

// The largest radius that a point exactly at the k-th neighbour's distance falls outside of.
double just_inside(double distance) { return std::nextafter(distance, 0.0); }

// Distance from point `at` of an ascending list to its k-th nearest other point.
double kth_neighbour_distance(const std::vector<double>& ascending, size_t at, int k) {
  size_t left = at, right = at + 1;  // next candidates: left - 1 and right
  double distance = 0;
  for (int found = 0; found < k; ++found) {
    const double to_left = left > 0 ? ascending[at] - ascending[left - 1] : INFINITY;
    const double to_right = right < ascending.size() ? ascending[right] - ascending[at] : INFINITY;
    if (to_left <= to_right) {
      distance = to_left;
      --left;
    } else {
      distance = to_right;
      ++right;
    }
  }
  return distance;
}

// Ross's estimator between a continuous x and classes.
double mi_continuous_discrete(const std::vector<double>& x, const std::vector<int>& labels, int n_neighbors,
                              const IntegerDigamma& psi) {
  const int classes = *std::ranges::max_element(labels) + 1;
  std::vector<std::vector<double>> by_class(static_cast<size_t>(classes));
  for (size_t i = 0; i < x.size(); ++i) by_class[static_cast<size_t>(labels[i])].push_back(x[i]);
  std::vector<double> kept;  // the values of classes with more than one member
  double sum_k = 0, sum_class = 0;
  std::vector<double> radii;
  std::vector<double> centres;
  for (std::vector<double>& members : by_class) {
    if (members.size() < 2) continue;
    std::ranges::sort(members);
    const int k = std::min(n_neighbors, static_cast<int>(members.size()) - 1);
    for (size_t at = 0; at < members.size(); ++at) {
      centres.push_back(members[at]);
      radii.push_back(just_inside(kth_neighbour_distance(members, at, k)));
      sum_k += psi(static_cast<size_t>(k));
      sum_class += psi(members.size());
    }
    kept.insert(kept.end(), members.begin(), members.end());
  }
  if (kept.empty()) return 0;
  std::ranges::sort(kept);
  double sum_m = 0;
  for (size_t i = 0; i < centres.size(); ++i) sum_m += psi(count_within(kept, centres[i], radii[i]));
  const double n = static_cast<double>(kept.size());
  return std::max(0.0, psi(kept.size()) + (sum_k - sum_class - sum_m) / n);
}

// The k nearest other points of each point of a plane in the max norm, from a k-d tree that
// splits each range across its wider side. A category or flag taken as a number puts
// thousands of points within a jitter of one x; the tree then splits them by y, where walking
// along x would visit every one of them for each of them.
class MaxNormNeighbours {
 public:
  MaxNormNeighbours(const std::vector<double>& x, const std::vector<double>& y) : x_(x), y_(y), order_(x.size()) {
    std::iota(order_.begin(), order_.end(), 0);
    split_on_y_.resize(x.size());
    build(0, order_.size());
  }

  // The distance from point i to its k-th nearest other point.
  double kth_distance(size_t i, int k) const {
    std::priority_queue<double> nearest;  // the k smallest distances so far, largest on top
    search(0, order_.size(), i, static_cast<size_t>(k), nearest);
    return nearest.top();
  }

 private:
  static constexpr size_t kLeaf = 8;
  double coordinate(size_t point, bool on_y) const { return on_y ? y_[point] : x_[point]; }

  void build(size_t begin, size_t end) {
    if (end - begin <= kLeaf) return;
    const auto [x_low, x_high] = std::minmax_element(order_.begin() + begin, order_.begin() + end,
                                                     [&](size_t a, size_t b) { return x_[a] < x_[b]; });
    const auto [y_low, y_high] = std::minmax_element(order_.begin() + begin, order_.begin() + end,
                                                     [&](size_t a, size_t b) { return y_[a] < y_[b]; });
    const bool on_y = y_[*y_high] - y_[*y_low] > x_[*x_high] - x_[*x_low];
    const size_t mid = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&](size_t a, size_t b) { return coordinate(a, on_y) < coordinate(b, on_y); });
    split_on_y_[mid] = on_y;
    build(begin, mid);
    build(mid + 1, end);
  }

  void offer(size_t i, size_t j, size_t k, std::priority_queue<double>& nearest) const {
    if (j == i) return;
    const double d = std::max(std::abs(x_[i] - x_[j]), std::abs(y_[i] - y_[j]));
    if (nearest.size() < k) nearest.push(d);
    else if (d < nearest.top()) {
      nearest.pop();
      nearest.push(d);
    }
  }

  void search(size_t begin, size_t end, size_t i, size_t k, std::priority_queue<double>& nearest) const {
    if (end - begin <= kLeaf) {
      for (size_t t = begin; t < end; ++t) offer(i, order_[t], k, nearest);
      return;
    }
    const size_t mid = begin + (end - begin) / 2;
    const bool on_y = split_on_y_[mid];
    offer(i, order_[mid], k, nearest);
    const double across = coordinate(i, on_y) - coordinate(order_[mid], on_y);
    // The near side first; the far side's points are at least |across| away.
    const bool left_first = across < 0;
    search(left_first ? begin : mid + 1, left_first ? mid : end, i, k, nearest);
    if (nearest.size() < k || std::abs(across) < nearest.top())
      search(left_first ? mid + 1 : begin, left_first ? end : mid, i, k, nearest);
  }

  const std::vector<double>& x_;
  const std::vector<double>& y_;
  std::vector<size_t> order_;
  std::vector<bool> split_on_y_;  // per range, at the position of its middle point
};

// Kraskov-Stögbauer-Grassberger estimator 1 between two continuous variables, neighbours in
// the max norm.
double mi_continuous_continuous(const std::vector<double>& x, const std::vector<double>& y, int n_neighbors,
                                const IntegerDigamma& psi) {
  const size_t n = x.size();
  std::vector<double> xs(x), ys(y);
  std::ranges::sort(xs);
  std::ranges::sort(ys);
  const MaxNormNeighbours neighbours(x, y);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double radius = just_inside(neighbours.kth_distance(i, n_neighbors));
    sum += psi(count_within(xs, x[i], radius)) + psi(count_within(ys, y[i], radius));
  }
  return std::max(0.0, psi(n) + psi(static_cast<size_t>(n_neighbors)) - sum / static_cast<double>(n));
}

void check_neighbours(const char* unit, Eigen::Index rows, int n_neighbors) {
  if (n_neighbors < 1) throw std::invalid_argument(std::string(unit) + ": at least one neighbour is needed");
  if (rows <= n_neighbors)
    throw std::invalid_argument(std::string(unit) + ": more rows than neighbours are needed");
}

}  // namespace

Eigen::VectorXd mutual_information_classif(const Eigen::MatrixXd& x, const std::vector<int>& labels,
                                           uint64_t random_state, int n_neighbors) {
  const char* unit = "mutual information";
  check_labels(unit, x, labels);
  check_neighbours(unit, x.rows(), n_neighbors);
  RandomStream random(random_state);
  const IntegerDigamma psi(static_cast<size_t>(x.rows()));
  Eigen::VectorXd mi(x.cols());
  for (Eigen::Index j = 0; j < x.cols(); ++j)
    mi(j) = mi_continuous_discrete(scaled_and_jittered(x.col(j), random), labels, n_neighbors, psi);
  return mi;
}

Eigen::VectorXd mutual_information_regression(const Eigen::MatrixXd& x, const Eigen::VectorXd& y,
                                              uint64_t random_state, int n_neighbors) {
  const char* unit = "mutual information";
  check_outcome(unit, x, y);
  check_neighbours(unit, x.rows(), n_neighbors);
  RandomStream random(random_state);
  std::vector<std::vector<double>> columns;
  for (Eigen::Index j = 0; j < x.cols(); ++j) columns.push_back(scaled_and_jittered(x.col(j), random));
  const std::vector<double> outcome = scaled_and_jittered(y, random);
  const IntegerDigamma psi(static_cast<size_t>(x.rows()));
  Eigen::VectorXd mi(x.cols());
  for (Eigen::Index j = 0; j < x.cols(); ++j)
    mi(j) = mi_continuous_continuous(columns[static_cast<size_t>(j)], outcome, n_neighbors, psi);
  return mi;
}

}  // namespace morvane::ml
