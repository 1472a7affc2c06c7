#pragma once
// The design matrix of a linear model: an intercept column, then the columns of each term.
//
// Categorical predictors are treatment coded: one indicator column per level except the
// reference level. A term is a product of predictors (an interaction when it holds more than
// one); its columns are the products of its predictors' columns with the first predictor
// varying fastest, so "C(a):C(b)" holds "a: a2 (vs a1) × b: b2 (vs b1)", "a: a3 (vs a1) × b:
// b2 (vs b1)", ...: each column named as a reader names the comparison it estimates.
// The reference level is dropped in every term, which codes a hierarchical model (every
// sub-term of a term present, as in all models the tests fit) at full rank; an empty cell of a
// factorial design leaves an all-zero column, which the least-squares fit detects as a rank
// deficiency.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <Eigen/Dense>

namespace morvane {

struct NumericPredictor {
  std::string label;  // names the term and the column: "x"
  std::vector<double> values;
};

struct CategoricalPredictor {
  std::string label;                // names the term: "C(x)" (or "x")
  std::vector<std::string> levels;  // ascending, those of a chosen order first
  size_t reference = 0;             // position in `levels` of the level without a column
  std::vector<uint32_t> codes;      // per row, a position in `levels`

  // "x: b (vs a)": the level's column against the reference level.
  std::string column_name(size_t level) const;
};

// A categorical predictor takes a column for each level but one; past this many levels it is
// an identifier or free text, whose model would take gigabytes and hours (10,000 rows of an
// identifier ask for 10,000 columns).
constexpr size_t kMaxPredictorLevels = 1000;

// Levels in ascending byte order (that is, code point order for UTF-8), those named by
// `chosen` (the user's order of the variable's categories, Column::category_order) first in
// that order; the reference is `reference` when given, else the first level, so that moving
// a category to the top makes it the reference, as the levels of an R factor do. Throws
// std::invalid_argument when `reference` is not among the texts, or for more than
// kMaxPredictorLevels levels.
CategoricalPredictor categorical_predictor(std::string label, std::span<const std::string> texts,
                                           const std::optional<std::string>& reference = std::nullopt,
                                           std::span<const std::string> chosen = {});

// The same from the distinct level texts in any order and each row's position among them.
CategoricalPredictor categorical_predictor(std::string label, std::span<const std::string> levels,
                                           std::span<const uint32_t> codes,
                                           const std::optional<std::string>& reference = std::nullopt,
                                           std::span<const std::string> chosen = {});

using Predictor = std::variant<NumericPredictor, CategoricalPredictor>;

// Positions in the model's predictor list, multiplied together.
struct Term {
  std::vector<size_t> predictors;
};

// One main effect per predictor: [0], [1], ...
std::vector<Term> main_effect_terms(size_t predictor_count);

// Every non-empty product of the predictors, by degree: the main effects, then the pairs, the
// triples and so on. Within a degree the terms come in the order a formula's expansion of
// F1 * F2 * ... * Fk lists them: (F1:F2, F1:F3, F2:F3, F1:F4, ...), each new factor joining
// every earlier term.
std::vector<Term> full_factorial_terms(size_t predictor_count);

class DesignMatrix {
 public:
  struct Columns {
    Eigen::Index first = 0, count = 0;
  };

  // Throws std::invalid_argument when the predictors differ in length, a term names no
  // predictor or one outside the list.
  DesignMatrix(const std::vector<Predictor>& predictors, std::vector<Term> terms);

  const Eigen::MatrixXd& matrix() const { return matrix_; }
  Eigen::Index rows() const { return matrix_.rows(); }
  // "Intercept", then each term's columns.
  const std::vector<std::string>& column_names() const { return column_names_; }

  size_t term_count() const { return terms_.size(); }
  const Term& term(size_t t) const { return terms_[t]; }
  // The predictors' labels joined by ":": "C(a):C(b)".
  const std::string& term_name(size_t t) const { return term_names_[t]; }
  Columns term_columns(size_t t) const { return term_columns_[t]; }
  // Whether term `outer` holds every predictor of term `inner` and more.
  bool contains(size_t outer, size_t inner) const;

  // The positions of the intercept column and the columns of `terms`, in the order given.
  std::vector<Eigen::Index> column_positions(std::span<const size_t> terms) const;

 private:
  std::vector<Term> terms_;
  std::vector<std::string> term_names_;
  std::vector<Columns> term_columns_;
  std::vector<std::string> column_names_;
  Eigen::MatrixXd matrix_;
};

}  // namespace morvane
