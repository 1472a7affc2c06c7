#pragma once
// Recoding a variable: values mapped to new values or categories (several values to one
// merges categories), ranges of numbers to bins ("0..17 -> minor"), and the reverse scoring of
// rating items (1..k becomes k..1).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/column.h"

namespace morvane::prep {

struct RecodeRule {
  std::optional<std::string> value;               // a value, compared as a number in numeric columns
  std::optional<std::pair<double, double>> range;  // or a range of numbers, both ends included
  std::string to;                                  // the new value; empty for missing
};

struct Recode {
  enum class Kind { Map, Reverse };
  Kind kind = Kind::Map;
  std::string source;
  std::string target;  // the new variable's name; empty to recode in place
  // Map: the first rule that matches a cell decides; cells no rule matches keep their value,
  // or become missing when `others_missing` is set.
  std::vector<RecodeRule> rules;
  bool others_missing = false;
  // Reverse: the scale's lowest and highest value; x becomes low + high - x.
  double low = 0;
  double high = 0;

  const std::string& result_name() const { return target.empty() ? source : target; }
};

// "1=a; 2,3=b; 4..10=c": rules separated by semicolons, each FROM=TO where FROM is values
// and LOW..HIGH ranges separated by commas. Throws PrepError naming a malformed rule.
std::vector<RecodeRule> parse_recode_rules(std::string_view text);
std::string recode_rules_text(const std::vector<RecodeRule>& rules);

// The recoded column, labels kept: numbers when every resulting value is a number, texts
// otherwise. Throws PrepError naming the variable, row and value for a value outside a
// reversed scale, a range in a column of texts, or a column of dates.
Column apply_recode(const Recode& recode, const Column& column);

// "low,middle,high": a chosen order of categories, separated by commas. Throws PrepError for
// an empty or repeated category.
std::vector<std::string> parse_category_order(std::string_view text);
std::string category_order_text(const std::vector<std::string>& order);

// The column with `order` as its order of categories. Throws PrepError naming the variable
// and a category that none of its cells holds.
Column apply_category_order(const std::vector<std::string>& order, Column column, const std::string& name);

}  // namespace morvane::prep
