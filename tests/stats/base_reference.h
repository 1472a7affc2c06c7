#pragma once
// Reads the reference values that tests/fixtures/stats/base_make_reference.py wrote: one
// record per line, whitespace-separated words.

#include <algorithm>
#include <cstdlib>
#include <map>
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

// statsmodels' column name as the models name it for a reader: "C(g)[T.b]" becomes
// "g: b (vs a)", the reference level of each term label ("C(g)") taken from `references`;
// ":" between factors becomes " × ".
inline std::string readable_column(const std::string& name, const std::map<std::string, std::string>& references) {
  std::string out;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t colon = std::min(name.find(':', start), name.size());
    std::string piece = name.substr(start, colon - start);
    const size_t bracket = piece.find("[T.");
    if (bracket != std::string::npos) {
      const std::string label = piece.substr(0, bracket);
      const std::string level = piece.substr(bracket + 3, piece.size() - bracket - 4);
      const bool wrapped = label.rfind("C(", 0) == 0;
      piece = (wrapped ? label.substr(2, label.size() - 3) : label) + ": " + level + " (vs " + references.at(label) + ")";
    }
    out += (out.empty() ? "" : " × ") + piece;
    start = colon + 1;
  }
  return out;
}

// statsmodels' term as the tables name the effect: "C(supp):C(dose)" becomes "supp × dose".
inline std::string readable_term(const std::string& term) {
  std::string out;
  size_t start = 0;
  while (start <= term.size()) {
    const size_t colon = std::min(term.find(':', start), term.size());
    std::string factor = term.substr(start, colon - start);
    if (factor.rfind("C(", 0) == 0) factor = factor.substr(2, factor.size() - 3);
    out += (out.empty() ? "" : " × ") + factor;
    start = colon + 1;
  }
  return out;
}

}  // namespace morvane::testing
