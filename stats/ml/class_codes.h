#pragma once
// The classes present in a label list, and each row's position among them.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::ml {

struct ClassCodes {
  std::vector<int> classes;  // distinct labels, ascending
  std::vector<int> index;    // per row: position of its label in `classes`

  ClassCodes(const std::vector<int>& labels, const std::string& unit) : classes(labels) {
    std::ranges::sort(classes);
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    if (classes.size() < 2) throw std::invalid_argument(unit + ": the outcome needs at least two classes");
    index.reserve(labels.size());
    for (int label : labels)
      index.push_back(static_cast<int>(std::ranges::lower_bound(classes, label) - classes.begin()));
  }

  int count() const { return static_cast<int>(classes.size()); }
};

}  // namespace morvane::ml
