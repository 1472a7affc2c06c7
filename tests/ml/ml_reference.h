/*
 * Parses the text fixture into a map from key to a flat list of doubles and hands out typed forms
 * of one entry: scalar, matrix, vector or integer labels. The typed getters all go through
 * numbers(), which throws for an unknown key, so a misspelt key stops the test at once. Tests
 * share one read-only instance through ml_reference().
 */
#pragma once
// Reads tests/fixtures/ml/reference.txt, written by make_reference.py beside it: one key per
// line followed by numbers; a matrix as "key rows cols values row by row".

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <Eigen/Dense>

namespace morvane::testing {

class MlReference {
 public:
  MlReference() {
    std::ifstream in(MORVANE_FIXTURES "/ml/reference.txt");
    if (!in) throw std::runtime_error("cannot open ml/reference.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string key;
      words >> key;
      // operator[] creates the entry, so a key without numbers is kept as an empty vector, and a
      // key that occurs twice collects the numbers of both lines.
      std::vector<double>& numbers = values_[key];
      // strtod, unlike operator>>, reads "nan".
      for (std::string word; words >> word;) numbers.push_back(std::strtod(word.c_str(), nullptr));
    }
  }

  const std::vector<double>& numbers(const std::string& key) const {
    const auto at = values_.find(key);
    if (at == values_.end()) throw std::runtime_error("no reference value " + key);
    return at->second;
  }
  double number(const std::string& key) const { return numbers(key).at(0); }

  Eigen::MatrixXd matrix(const std::string& key) const {
    const std::vector<double>& v = numbers(key);
    const auto rows = static_cast<Eigen::Index>(v.at(0));
    const auto cols = static_cast<Eigen::Index>(v.at(1));
    Eigen::MatrixXd m(rows, cols);
    // The first two numbers are the shape, so with 3 columns cell (1, 2) is read from index 2 + 1
    // * 3 + 2 = 7; a line that is too short throws from at().
    for (Eigen::Index i = 0; i < rows; ++i)
      for (Eigen::Index j = 0; j < cols; ++j) m(i, j) = v.at(static_cast<size_t>(2 + i * cols + j));
    return m;
  }
  Eigen::VectorXd vector(const std::string& key) const {
    const std::vector<double>& v = numbers(key);
    return Eigen::Map<const Eigen::VectorXd>(v.data(), static_cast<Eigen::Index>(v.size()));
  }
  std::vector<int> labels(const std::string& key) const {
    const std::vector<double>& v = numbers(key);
    return {v.begin(), v.end()};
  }

 private:
  std::map<std::string, std::vector<double>> values_;
};

inline const MlReference& ml_reference() {
  static const MlReference reference;
  return reference;
}

}  // namespace morvane::testing
