/*
 * Builds figures of a chosen type and size from repeatable random data, so that renderers can be
 * timed on equal input. normal_values supplies the numbers, figure_of arranges them as the trace
 * type needs, and layout_800x600 adds the same frame to each figure.
 */
#pragma once
// The benchmark figures: one trace type (histogram, scatter, bar) or three groups (box, violin)
// over n normal values, in an 800 x 600 layout with titled axes.

#include <random>
#include <string>
#include <vector>

#include "plots/render/render.h"

namespace morvane::bench {

using render::Figure;

inline Figure layout_800x600() {
  return {{"width", 800}, {"height", 600}, {"title", {{"text", "Benchmark figure"}}},
          {"xaxis", {{"title", {{"text", "x"}}}, {"showline", true}}},
          {"yaxis", {{"title", {{"text", "y"}}}, {"showline", true}}}};
}

// The same n and seed give the same values again within a build, which keeps timings comparable
// between runs.
inline std::vector<double> normal_values(std::size_t n, unsigned seed) {
  std::mt19937 generator(seed);
  std::normal_distribution<double> normal(50, 10);
  std::vector<double> values(n);
  for (double& v : values) v = normal(generator);
  return values;
}

inline Figure figure_of(const std::string& type, std::size_t n) {
  const std::vector<double> values = normal_values(n, 42);
  Figure trace{{"type", type}};
  if (type == "histogram") {
    trace["x"] = values;
  } else if (type == "scatter") {
    trace["mode"] = "markers";
    // The seed differs from that of the y values; with the same one x would equal y and the points
    // would fall on a diagonal line.
    trace["x"] = normal_values(n, 7);
    trace["y"] = values;
  } else if (type == "bar") {
    std::vector<double> positions(n);
    for (std::size_t i = 0; i < n; ++i) positions[i] = static_cast<double>(i);
    trace["x"] = positions;
    trace["y"] = values;
  } else {  // box, violin: three groups
    // Any type not named above lands here. The values are cut into three consecutive runs of n /
    // 3, rounded down: n = 1000 gives 333 per group and leaves the last value out, and n below 3
    // gives empty groups.
    Figure data = Figure::array();
    for (int g = 0; g < 3; ++g) {
      const std::size_t size = n / 3;
      data.push_back({{"type", type}, {"name", "group " + std::to_string(g)},
                      {"y", std::vector<double>(values.begin() + g * size, values.begin() + (g + 1) * size)}});
    }
    return {{"data", data}, {"layout", layout_800x600()}};
  }
  return {{"data", Figure::array({trace})}, {"layout", layout_800x600()}};
}

}  // namespace morvane::bench
