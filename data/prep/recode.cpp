/*
 * Turns the text forms of recodes and category orders into rules and lists, writes them back as
 * text, and applies them to columns. Parsed rules travel in a Recode to apply_recode, which either
 * mirrors a numeric scale or maps cell by cell; both ways build a new column that adopts the
 * source's row labels. Faults of the text are thrown while parsing, faults that depend on the
 * column's kind or cells while applying.
 */
#include "data/prep/recode.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "data/prep/number_text.h"
#include "data/prep/prep_error.h"

namespace morvane::prep {
namespace {

// Gives at least one part: empty text yields one empty part, and "a;" yields "a" and an empty one.
// Callers decide whether an empty part is an error.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    parts.emplace_back(trimmed(text.substr(start, at - start)));
  parts.emplace_back(trimmed(text.substr(start)));
  return parts;
}

// Expects a rule with a range or a value set, and a range only for a numeric column, which
// mapped() checks first.
bool rule_matches(const RecodeRule& rule, const Column& column, size_t i) {
  if (rule.range) {
    const double x = column.number(i);
    return x >= rule.range->first && x <= rule.range->second;
  }
  if (column.is_numeric()) {
    const auto x = number_of_text(*rule.value);
    return x && column.number(i) == *x;
  }
  return column.text(i) == *rule.value;
}

Column reversed(const Recode& recode, const Column& column) {
  if (!column.is_numeric())
    throw PrepError(fmt::format("{} holds {}; reverse scoring needs numbers.", recode.source,
                                column.kind() == ValueKind::Text ? "texts" : "dates"));
  // Written as a negation so that a NaN bound is refused too.
  if (!(recode.low < recode.high))
    throw PrepError(fmt::format("The scale of {} needs its lowest value below its highest.", recode.source));
  std::vector<double> out(column.size());
  for (size_t i = 0; i < column.size(); ++i) {
    const double x = column.number(i);
    // Missing cells skip the scale check and stay NaN through the subtraction below.
    if (!std::isnan(x) && (x < recode.low || x > recode.high))
      throw PrepError(fmt::format("{} is {} in row {}, outside its scale {} to {}.", recode.source, x, column.label(i) + 1,
                                  recode.low, recode.high));
    // On a scale of 1 to 5, a 2 becomes 1 + 5 - 2 = 4.
    out[i] = recode.low + recode.high - x;
  }
  Column c = Column::from_doubles(std::move(out));
  c.adopt_labels(column);
  return c;
}

Column mapped(const Recode& recode, const Column& column) {
  if (!column.is_numeric() && column.kind() != ValueKind::Text)
    throw PrepError(fmt::format("{} holds dates; recode its values through a computed variable.", recode.source));
  // Rules are checked against the column's kind before any cell is read, so a misfit is reported
  // even if no cell would reach that rule.
  for (const auto& rule : recode.rules) {
    if (rule.range && !column.is_numeric())
      throw PrepError(fmt::format("{} holds texts; the range {}..{} needs numbers.", recode.source, rule.range->first,
                                  rule.range->second));
    if (rule.value && column.is_numeric() && !number_of_text(*rule.value))
      throw PrepError(fmt::format("{} holds numbers; \"{}\" never occurs in it.", recode.source, *rule.value));
  }
  // Each new cell as text and, while every one is a number, as a number; nothing for missing.
  // A text column whose cells are all numbers after the recode ("T" made 0) becomes numbers.
  const size_t n = column.size();
  std::vector<std::optional<std::string>> texts(n);
  std::vector<double> numbers(n);
  bool all_numbers = true;
  for (size_t i = 0; i < n; ++i) {
    if (column.is_missing(i)) continue;
    const RecodeRule* rule = nullptr;
    for (const auto& r : recode.rules)
      if (rule_matches(r, column, i)) {
        rule = &r;
        break;
      }
    // Both skips leave the text unset, which makes the cell missing and has no say in whether the
    // result is numeric.
    if (rule && rule->to.empty()) continue;
    if (!rule && recode.others_missing) continue;
    texts[i] = rule ? rule->to : to_text(column.at(i));
    // A kept numeric cell takes its number straight from the column, so it does not depend on how
    // its text is written.
    const auto number = rule || !column.is_numeric() ? number_of_text(*texts[i]) : std::optional(column.number(i));
    all_numbers = all_numbers && number.has_value();
    if (number) numbers[i] = *number;
  }
  // The kind is known only after the last cell, hence a second pass. With 1=low on cells 1 and 2,
  // "low" is no number, so the 2 becomes the text "2" as well.
  std::vector<Value> values(n);
  for (size_t i = 0; i < n; ++i) {
    if (!texts[i]) continue;
    if (all_numbers) values[i] = numbers[i];
    else values[i] = *texts[i];
  }
  Column c = Column::from_values(values, all_numbers ? ValueKind::Float : ValueKind::Text);
  c.adopt_labels(column);
  return c;
}

}  // namespace

// Each value or range before "=" becomes its own rule, in written order: "1,2=low" gives two rules
// to "low". Only the first "=" of a part divides it, so the new value may hold another.
std::vector<RecodeRule> parse_recode_rules(std::string_view text) {
  std::vector<RecodeRule> rules;
  for (const auto& part : split(text, ';')) {
    // Lets a trailing or doubled semicolon pass.
    if (part.empty()) continue;
    const size_t equals = part.find('=');
    if (equals == std::string::npos)
      throw PrepError(fmt::format("The rule \"{}\" needs the form FROM=TO, like 1,2=low or 0..17=minor.", part));
    const std::string to(trimmed(std::string_view(part).substr(equals + 1)));
    for (const auto& from : split(std::string_view(part).substr(0, equals), ',')) {
      if (from.empty()) throw PrepError(fmt::format("The rule \"{}\" has an empty value before \"=\".", part));
      RecodeRule rule;
      rule.to = to;
      if (const size_t dots = from.find(".."); dots != std::string::npos) {
        const auto low = number_of_text(from.substr(0, dots));
        const auto high = number_of_text(from.substr(dots + 2));
        // Equal ends are allowed: 5..5 matches just 5.
        if (!low || !high || *low > *high)
          throw PrepError(fmt::format("The range \"{}\" needs two numbers, the lower first, like 0..17.", from));
        rule.range = std::make_pair(*low, *high);
      } else {
        rule.value = from;
      }
      rules.push_back(std::move(rule));
    }
  }
  if (rules.empty()) throw PrepError("A recode needs at least one rule FROM=TO.");
  return rules;
}

// Rules that were written together come out singly: "1,2=low" returns as "1=low; 2=low".
std::string recode_rules_text(const std::vector<RecodeRule>& rules) {
  std::string out;
  for (const auto& rule : rules) {
    const std::string from =
        rule.range ? fmt::format("{}..{}", rule.range->first, rule.range->second) : *rule.value;
    out += (out.empty() ? "" : "; ") + from + "=" + rule.to;
  }
  return out;
}

Column apply_recode(const Recode& recode, const Column& column) {
  return recode.kind == Recode::Kind::Reverse ? reversed(recode, column) : mapped(recode, column);
}

std::vector<std::string> parse_category_order(std::string_view text) {
  const auto order = split(text, ',');
  std::set<std::string> seen;
  for (const auto& category : order) {
    if (category.empty()) throw PrepError(fmt::format("The order \"{}\" has an empty category.", text));
    // Parts are already trimmed, so "low, low" counts as a repeat.
    if (!seen.insert(category).second)
      throw PrepError(fmt::format("The order \"{}\" names {} twice.", text, category));
  }
  return order;
}

std::string category_order_text(const std::vector<std::string>& order) {
  std::string out;
  for (const auto& category : order) out += (out.empty() ? "" : ",") + category;
  return out;
}

Column apply_category_order(const std::vector<std::string>& order, Column column, const std::string& name) {
  // Categories are compared by their cells' text, for numeric columns too. A category that occurs
  // but is absent from the order raises no error here.
  std::set<std::string> present;
  for (size_t i = 0; i < column.size(); ++i)
    if (!column.is_missing(i)) present.insert(to_text(column.at(i)));
  for (const auto& category : order)
    if (!present.count(category))
      throw PrepError(fmt::format("{} has no category \"{}\" to order.", name, category));
  column.set_category_order(order);
  return column;
}

}  // namespace morvane::prep
