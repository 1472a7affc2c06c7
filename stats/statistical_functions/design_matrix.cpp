/*
 * Builds the numeric matrix a linear model is fitted on, together with a readable name for each
 * column. categorical_predictor turns texts or codes into ordered levels with a reference;
 * main_effect_terms and full_factorial_terms list the products of predictors to include. The
 * DesignMatrix constructor first works out where each term's columns lie, then fills them by
 * multiplying the term's predictors in one after another. Terms refer to predictors by position,
 * so the list's order must match the one the terms were made for.
 */
#include "stats/statistical_functions/design_matrix.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "stats/statistical_functions/category_codes.h"

namespace morvane {

namespace {

// "x" of a term label "C(x)" or "C(x, Treatment(reference='a'))".
std::string variable_of(const std::string& label) {
  // A label without the "C(" prefix is already the plain variable name. Otherwise the name runs
  // from position 2 to the first comma or closing parenthesis, so both "C(x)" and "C(x,
  // Treatment(reference='a'))" give "x".
  if (label.rfind("C(", 0) != 0) return label;
  const size_t end = label.find_first_of(",)", 2);
  return label.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

}  // namespace

// For the label "C(g)" with levels a and b and reference 0, level 1 gives "g: b (vs a)". A level
// out of range throws std::out_of_range.
std::string CategoricalPredictor::column_name(size_t level) const {
  return variable_of(label) + ": " + levels.at(level) + " (vs " + levels.at(reference) + ")";
}

CategoricalPredictor categorical_predictor(std::string label, std::span<const std::string> levels,
                                           std::span<const uint32_t> codes,
                                           const std::optional<std::string>& reference,
                                           std::span<const std::string> chosen) {
  // Checked before the levels are copied and sorted, and long before a matrix of that width could
  // be allocated.
  if (levels.size() > kMaxPredictorLevels)
    throw std::invalid_argument(variable_of(label) + " has " + std::to_string(levels.size()) +
                                " categories; a model can take a categorical variable of at most " +
                                std::to_string(kMaxPredictorLevels) + ".");
  CategoricalPredictor out;
  out.label = std::move(label);
  const std::vector<size_t> order = display_order(std::vector<std::string>(levels.begin(), levels.end()),
                                                  std::vector<std::string>(chosen.begin(), chosen.end()));
  // Maps old positions to new ones, the inverse of order. Levels b, a, c sort to a, b, c with
  // order 1, 0, 2; rank[0] is then 1, so a row coded 0 (b) is recoded as 1.
  std::vector<uint32_t> rank(levels.size());
  for (size_t r = 0; r < order.size(); ++r) {
    rank[order[r]] = static_cast<uint32_t>(r);
    out.levels.push_back(levels[order[r]]);
  }
  // Looked up among the sorted levels, because the reference is a position in that order. Without
  // one it stays 0, the first level.
  if (reference) {
    const auto it = std::find(out.levels.begin(), out.levels.end(), *reference);
    if (it == out.levels.end())
      throw std::invalid_argument("The reference level '" + *reference + "' does not occur in " + out.label + ".");
    out.reference = static_cast<size_t>(it - out.levels.begin());
  }
  out.codes.reserve(codes.size());
  // A code beyond the given levels throws std::out_of_range here instead of reading past the end.
  for (uint32_t c : codes) out.codes.push_back(rank.at(c));
  return out;
}

CategoricalPredictor categorical_predictor(std::string label, std::span<const std::string> texts,
                                           const std::optional<std::string>& reference,
                                           std::span<const std::string> chosen) {
  std::vector<std::string> levels;
  std::vector<uint32_t> codes;
  // The keys are views into texts, which stays put during the call; views into levels could dangle
  // when that vector grows.
  std::unordered_map<std::string_view, uint32_t> position;
  codes.reserve(texts.size());
  for (const auto& t : texts) {
    // A new text gets the current level count as its code, a repeated one keeps its first code: b,
    // a, b gives levels b, a and codes 0, 1, 0.
    const auto [it, added] = position.try_emplace(t, static_cast<uint32_t>(levels.size()));
    if (added) levels.push_back(t);
    codes.push_back(it->second);
  }
  return categorical_predictor(std::move(label), levels, codes, reference, chosen);
}

std::vector<Term> main_effect_terms(size_t predictor_count) {
  std::vector<Term> out(predictor_count);
  for (size_t i = 0; i < predictor_count; ++i) out[i].predictors = {i};
  return out;
}

std::vector<Term> full_factorial_terms(size_t predictor_count) {
  // (1 + F1)(1 + F2)...: each factor joins every product built so far.
  std::vector<Term> products{Term{}};
  for (size_t f = 0; f < predictor_count; ++f) {
    // The count is fixed before the loop because the loop appends to the same vector. Two
    // predictors take the list from {} to {}, {0} and then to {}, {0}, {1}, {0,1}.
    const size_t built = products.size();
    for (size_t i = 0; i < built; ++i) {
      Term joined = products[i];
      joined.predictors.push_back(f);
      products.push_back(std::move(joined));
    }
  }
  products.erase(products.begin());  // the empty product is the intercept
  // Stability keeps the order of building within a degree: for three predictors 0, 1, 01, 2, 02,
  // 12, 012 becomes 0, 1, 2, 01, 02, 12, 012.
  std::stable_sort(products.begin(), products.end(),
                   [](const Term& a, const Term& b) { return a.predictors.size() < b.predictors.size(); });
  return products;
}

namespace {

size_t predictor_rows(const Predictor& p) {
  return std::visit(
      [](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, NumericPredictor>) return v.values.size();
        else return v.codes.size();
      },
      p);
}

const std::string& predictor_label(const Predictor& p) {
  return std::visit([](const auto& v) -> const std::string& { return v.label; }, p);
}

// How many columns a predictor multiplies a term's width by.
Eigen::Index width_factor(const Predictor& p) {
  // A factor with one level gives 0, which makes the whole width of any term holding it 0.
  if (const auto* factor = std::get_if<CategoricalPredictor>(&p))
    return static_cast<Eigen::Index>(factor->levels.size()) - 1;
  return 1;
}

// Multiplies the first `width` columns of `block` (and their names) by `predictor`, in place:
// a numeric predictor scales them, a categorical one repeats them once per coded level, the
// earlier columns varying fastest. Levels are written from the last so no source column is
// overwritten before it is read.
void multiply_in(Eigen::Ref<Eigen::MatrixXd> block, std::vector<std::string>& names, Eigen::Index width,
                 const Predictor& predictor) {
  const auto join = [](const std::string& left, const std::string& right) {
    // An empty left side is the start of a product, so the first name gets no leading sign.
    return left.empty() ? right : left + " × " + right;
  };
  if (const auto* numeric = std::get_if<NumericPredictor>(&predictor)) {
    // A view of the values without a copy. It reads one value per matrix row, which the
    // constructor's length check guarantees.
    const Eigen::Map<const Eigen::VectorXd> values(numeric->values.data(), block.rows());
    for (Eigen::Index c = 0; c < width; ++c) {
      block.col(c).array() *= values.array();
      names[static_cast<size_t>(c)] = join(names[static_cast<size_t>(c)], numeric->label);
    }
    return;
  }
  const auto& factor = std::get<CategoricalPredictor>(predictor);
  std::vector<size_t> coded;
  for (size_t level = 0; level < factor.levels.size(); ++level)
    if (level != factor.reference) coded.push_back(level);
  // Growing the list keeps the first width names, which are the sources for all the others.
  names.resize(static_cast<size_t>(width) * coded.size());
  // With width 2 and two coded levels, j = 1 fills columns 2 and 3 from 0 and 1, then j = 0 masks
  // columns 0 and 1 in place. The opposite order would copy from columns already zeroed outside
  // the first level.
  for (size_t j = coded.size(); j-- > 0;) {
    const uint32_t level = static_cast<uint32_t>(coded[j]);
    for (Eigen::Index c = width - 1; c >= 0; --c) {
      const Eigen::Index target = static_cast<Eigen::Index>(j) * width + c;
      for (Eigen::Index r = 0; r < block.rows(); ++r)
        block(r, target) = factor.codes[static_cast<size_t>(r)] == level ? block(r, c) : 0.0;
      names[static_cast<size_t>(target)] = join(names[static_cast<size_t>(c)], factor.column_name(level));
    }
  }
}

}  // namespace

// Works in two passes: the first checks the terms and adds up their widths so that the matrix is
// allocated once, the second fills it.
DesignMatrix::DesignMatrix(const std::vector<Predictor>& predictors, std::vector<Term> terms)
    : terms_(std::move(terms)) {
  const size_t n = predictors.empty() ? 0 : predictor_rows(predictors.front());
  for (const auto& p : predictors)
    if (predictor_rows(p) != n) throw std::invalid_argument("The predictors of a model differ in length.");

  // Starts at 1 for the intercept in column 0. With a 3-level factor a and a numeric x, the terms
  // a, x and a:x start at columns 1, 3 and 4 with 2, 1 and 2 columns, 6 in total.
  Eigen::Index width = 1;
  for (const Term& term : terms_) {
    if (term.predictors.empty()) throw std::invalid_argument("A model term names no predictor.");
    Eigen::Index columns = 1;
    std::string name;
    for (size_t p : term.predictors) {
      if (p >= predictors.size()) throw std::invalid_argument("A model term names a predictor the model lacks.");
      columns *= width_factor(predictors[p]);
      name += (name.empty() ? "" : ":") + predictor_label(predictors[p]);
    }
    term_names_.push_back(std::move(name));
    term_columns_.push_back({width, columns});
    width += columns;
  }

  matrix_.resize(static_cast<Eigen::Index>(n), width);
  matrix_.col(0).setOnes();
  column_names_ = {"Intercept"};
  for (size_t t = 0; t < terms_.size(); ++t) {
    const Columns cols = term_columns_[t];
    // The term keeps its name and an empty column range, so term positions stay valid. The skip is
    // needed because the block would have no column 0 to set.
    if (cols.count == 0) continue;  // a factor with a single level codes nothing
    auto block = matrix_.middleCols(cols.first, cols.count);
    // A column of ones with an empty name is the neutral start of the product. Each predictor then
    // widens the filled part from current to current times its factor, ending at cols.count.
    block.col(0).setOnes();
    std::vector<std::string> names{""};
    Eigen::Index current = 1;
    for (size_t p : terms_[t].predictors) {
      multiply_in(block, names, current, predictors[p]);
      current *= width_factor(predictors[p]);
    }
    column_names_.insert(column_names_.end(), names.begin(), names.end());
  }
}

bool DesignMatrix::contains(size_t outer, size_t inner) const {
  const auto& big = terms_[outer].predictors;
  const auto& small = terms_[inner].predictors;
  // The containment is strict: a term does not contain itself or another of the same size.
  if (big.size() <= small.size()) return false;
  return std::all_of(small.begin(), small.end(),
                     [&](size_t p) { return std::find(big.begin(), big.end(), p) != big.end(); });
}

std::vector<Eigen::Index> DesignMatrix::column_positions(std::span<const size_t> terms) const {
  // The intercept is always included first, and a term listed twice adds its columns twice. If
  // term 2 starts at column 4 and has 2 columns, asking for it alone gives 0, 4, 5.
  std::vector<Eigen::Index> out{0};
  for (size_t t : terms)
    for (Eigen::Index c = 0; c < term_columns_[t].count; ++c) out.push_back(term_columns_[t].first + c);
  return out;
}

}  // namespace morvane
