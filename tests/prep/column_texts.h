#pragma once
// A column's cells as the preparation tests compare them: each value's text, "-" for missing.

#include <string>
#include <vector>

#include "data/column.h"

namespace morvane::prep {

inline std::vector<std::string> texts(const Column& c) {
  std::vector<std::string> out;
  for (size_t i = 0; i < c.size(); ++i) out.push_back(c.is_missing(i) ? "-" : to_text(c.at(i)));
  return out;
}

}  // namespace morvane::prep
