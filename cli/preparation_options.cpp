/*
 * Turns the data preparation options into a prep::Preparation and applies it to a loaded file.
 * preparation_of needs the command line alone, preparation_for adds the codes the table declares,
 * and the prepared_variables overloads load the file, build the steps and run them. Malformed
 * option text is thrown as a UsageError, while a step that fails on the data becomes a CliError.
 */
#include "cli/preparation_options.h"

#include <fmt/format.h>

#include "cli/load_options.h"
#include "cli/load_table.h"
#include "data/prep/number_text.h"
#include "data/prep/prep_error.h"

namespace morvane::cli {
namespace {

// Every value of a repeatable option, in the order given.
std::vector<std::string> values_of(const Args& args, const std::string& name) {
  // A match also steps over its value, so a value that equals the option's name is not taken for
  // another occurrence. The loop stops at "--", and a name in last place is passed over.
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < args.size() && args[i] != "--"; ++i)
    if (args[i] == name) out.push_back(args[++i]);
  return out;
}

// "NAME=TEXT" split at the first "=".
std::pair<std::string, std::string> assignment(const std::string& option, const std::string& value) {
  // Only the first "=" splits, since the text may hold more: "precip=T=0" gives "precip" and
  // "T=0". An empty name is refused, but an empty text is let through because "--missing NAME="
  // has a meaning.
  const size_t equals = value.find('=');
  if (equals == std::string::npos || equals == 0)
    throw UsageError(fmt::format("{} needs NAME=..., not \"{}\".", option, value));
  return {value.substr(0, equals), value.substr(equals + 1)};
}

}  // namespace

const std::vector<OptionSpec>& preparation_options() {
  static const std::vector<OptionSpec> options{
      {"--filter", "EXPR", "keeps the rows that meet a condition, e.g. 'sex == \"female\" and age >= 18'; "
                           "several must all be met", true},
      {"--compute", "NAME=EXPR", "adds a variable computed from others, e.g. 'bmi=weight / (height / 100) ^ 2'", true},
      {"--missing", "NAME=CODES", "values and LOW..HIGH ranges of NAME that mean missing, e.g. 'income=-99,990..999'; "
                                  "LO..-90 and 90..HI leave an end open; they replace the codes an SPSS file declares, and 'NAME=' takes those back", true},
      {"--recode", "NAME=RULES", "recodes NAME in place, e.g. 'precip=T=0' or 'age=0..17=minor; 18..120=adult'", true},
      {"--order", "NAME=CATEGORIES", "the order of NAME's categories in figures and tables, e.g. 'size=small,medium,large'",
       true},
      {"--weight", "NAME", "weights the cases by the counts in NAME (frequency weights)"},
  };
  return options;
}

prep::Preparation preparation_of(const Args& args) {
  prep::Preparation steps;
  try {
    // Codes, like the category orders below, are stored by variable name, so a later option for
    // the same NAME replaces the earlier one.
    for (const auto& value : values_of(args, "--missing")) {
      auto [name, codes] = assignment("--missing", value);
      // No codes at all: the variable keeps the values its file declares missing.
      steps.missing_codes[name] = prep::trimmed(codes).empty() ? prep::MissingCodes{} : prep::parse_missing_codes(codes);
    }
    // Computed variables and recodes are appended instead, so several for one NAME all stay, in
    // the order given.
    for (const auto& value : values_of(args, "--compute")) {
      auto [name, expression] = assignment("--compute", value);
      steps.computed.push_back({name, expression});
    }
    for (const auto& value : values_of(args, "--recode")) {
      auto [name, rules] = assignment("--recode", value);
      prep::Recode recode;
      recode.source = name;
      recode.rules = prep::parse_recode_rules(rules);
      steps.recodes.push_back(std::move(recode));
    }
    for (const auto& value : values_of(args, "--order")) {
      auto [name, order] = assignment("--order", value);
      steps.category_orders[name] = prep::parse_category_order(order);
    }
  } catch (const prep::PrepError& e) {
    // The parsers above report bad codes, rules or orders as PrepError; at this point it can only
    // be the option's text that is wrong, hence a usage error.
    throw UsageError(e.what());
  }
  const auto filters = values_of(args, "--filter");
  // Filters are numbered from 1 in the order given, as "1", "2" and so on. Their expressions, like
  // those of --compute, are stored as text and not parsed in this function.
  for (size_t k = 0; k < filters.size(); ++k) steps.filter.filters.push_back({fmt::format("{}", k + 1), filters[k], true});
  if (const auto weight = option(args, "--weight"); !weight.empty()) steps.weight = weight;
  return steps;
}

prep::Preparation preparation_for(const Table& table, const Args& args) {
  prep::Preparation steps = preparation_of(args);
  steps.missing_codes = prep::with_declared_codes(prep::declared_missing_codes(table), steps.missing_codes);
  return steps;
}

PreparedVariables prepared_variables(const std::string& file, const Args& args, prep::Preparation* used) {
  Table table = load_table(file, load_options(args));
  // The declared codes are read from the table, so the steps must be built before the table is
  // moved into prepare_variables.
  const auto steps = preparation_for(table, args);
  // Filled before the steps run, so the caller has them even when applying them throws.
  if (used) *used = steps;
  try {
    return prepare_variables(std::move(table), steps);
  } catch (const prep::PrepError& e) {
    throw CliError("Data Preparation", e.what());
  }
}

PreparedVariables prepared_variables(const std::string& file, const Args& args, UsedPreparation* used) {
  // Without --project nobody needs the loaded variables, so the other overload does the work and
  // gives its table away. The conditional has the type prep::Preparation*, also for null, which
  // selects that overload and not this one again.
  if (!used || option(args, "--project").empty()) return prepared_variables(file, args, used ? &used->steps : nullptr);
  Table table = load_table(file, load_options(args));
  used->steps = preparation_for(table, args);
  DescribedVariables loaded = variables_of(std::move(table));
  PreparedVariables out;
  try {
    // The loaded variables are passed without a move because they are compared with the result and
    // perhaps kept below.
    out = prepare_variables(loaded.variables, used->steps);
  } catch (const prep::PrepError& e) {
    throw CliError("Data Preparation", e.what());
  }
  // prepare_variables saw only the variables here, so the problems found while making them from
  // the table are carried over by hand.
  out.described.problems = std::move(loaded.problems);
  // Without a step the prepared variables are the loaded ones, and a project keeps no second
  // table.
  if (out.described.variables != loaded.variables) used->unprepared = std::move(loaded.variables);
  return out;
}

}  // namespace morvane::cli

namespace morvane::cli {

std::optional<std::string> missing_codes_line(const prep::Preparation& steps) {
  return prep::missing_codes_line(steps.missing_codes);
}

void add_preparation_json(nlohmann::ordered_json& out, const PreparedVariables& prepared) {
  if (!prepared.lines.empty()) out["preparation"] = prepared.lines;
  if (prepared.weight_suggestion) out["suggestion"] = *prepared.weight_suggestion;
}

}  // namespace morvane::cli
