/*
 * Loads a text fixture into records and gives access to their words by position, as text or as
 * numbers.
 */
#pragma once
// Reads the reference values that tests/fixtures/stats/base_make_reference.py wrote: one
// record per line, whitespace-separated words.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::testing {

struct Record {
  std::vector<std::string> words;
  const std::string& key() const { return words.at(0); }
  // A position past the end throws through at(), while numbers_from() returns an empty vector for
  // it.
  double number(size_t i) const { return std::strtod(words.at(i).c_str(), nullptr); }
  std::vector<double> numbers_from(size_t i) const {
    std::vector<double> out;
    for (; i < words.size(); ++i) out.push_back(number(i));
    return out;
  }
};

inline std::vector<Record> read_records(const std::string& file_name) {
  const std::string path = std::string(MORVANE_FIXTURES) + "/stats/" + file_name;
  std::ifstream in(path);
  // Without this, a missing file would look like an empty one, and loops over its records would
  // check nothing.
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<Record> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Record r;
    for (std::string w; words >> w;) r.words.push_back(w);
    // Blank lines are dropped, so a record returned here has a word for key() to read.
    if (!r.words.empty()) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace morvane::testing
