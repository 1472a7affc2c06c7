#pragma once
// Gaussian kernel density estimate with Scott's bandwidth: h = sd * n^(-1/5), sd the sample
// standard deviation (n - 1). The density at x is the mean of normal densities N(xi, h^2).

#include <optional>
#include <vector>

namespace morvane {

// The density at each point of `at`; nothing when the sample has fewer than two values or
// no spread (its density would be a spike).
std::optional<std::vector<double>> gaussian_kde(const std::vector<double>& sample,
                                                const std::vector<double>& at);

}  // namespace morvane
