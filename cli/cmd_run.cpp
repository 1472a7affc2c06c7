// morvane-cli run FILE --test NAME (--item NAME | --list A,B,... | --number N)... [--width W]
// [--figures DIR]: one chosen test on variables of a data file, the items in role order, as
// {"analysis": analysis}. A test that fails is a result (success false), not an error.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <iostream>
#include <map>

#include "cli/analysis_json.h"
#include "cli/commands.h"
#include "cli/figure_files.h"
#include "cli/load_table.h"
#include "cli/window_geometry.h"
#include "analysis/statanalysis.h"
#include "analysis/test_roles.h"

namespace morvane::cli {
namespace {

constexpr double kAspectRatio = 0.6;

struct ItemArgument {
  ItemKind kind;
  std::string text;
};

const std::map<std::string, ItemKind>& item_options() {
  static const std::map<std::string, ItemKind> options{
      {"--item", ItemKind::Variable}, {"--list", ItemKind::VariableList}, {"--number", ItemKind::Number}};
  return options;
}

std::string option_text(ItemKind kind) {
  switch (kind) {
    case ItemKind::Variable: return "--item NAME";
    case ItemKind::VariableList: return "--list A,B,...";
    case ItemKind::Number: return "--number N";
  }
  return "";
}

// The item options in the order given.
std::vector<ItemArgument> item_arguments(const Args& args) {
  std::vector<ItemArgument> items;
  for (size_t i = 0; i < args.size(); ++i) {
    const auto option = item_options().find(args[i]);
    if (option == item_options().end()) continue;
    if (i + 1 == args.size()) throw CliError("Missing value", args[i] + " needs a value.");
    items.push_back({option->second, args[++i]});
  }
  return items;
}

std::string roles_text(const std::vector<ItemRole>& roles) {
  std::vector<std::string> parts;
  for (const auto& role : roles)
    parts.push_back((role.required ? "" : "optionally ") + item_kind_text(role.kind) + " (" + option_text(role.kind) + ")");
  return fmt::format("{}", fmt::join(parts, ", "));
}

std::vector<ItemRole> roles_of(const std::string& test) {
  if (auto roles = test_item_roles(test)) return *roles;
  const auto& names = test_names();
  if (std::find(names.begin(), names.end(), test) != names.end())
    throw CliError("Unknown test", "\"" + test + "\" cannot be run by this build.");
  throw CliError("Unknown test", fmt::format("\"{}\" is not a test name. Test names: \"{}\".", test,
                                             fmt::join(names, "\", \"")));
}

void check_items(const std::string& test, const std::vector<ItemRole>& roles, const std::vector<ItemArgument>& items) {
  const auto required = std::count_if(roles.begin(), roles.end(), [](const ItemRole& r) { return r.required; });
  if (items.size() < static_cast<size_t>(required) || items.size() > roles.size())
    throw CliError("Wrong number of items", fmt::format("\"{}\" takes {}; {} given.", test, roles_text(roles),
                                                        items.size()));
  for (size_t k = 0; k < items.size(); ++k)
    if (items[k].kind != roles[k].kind)
      throw CliError("Wrong item kind",
                     fmt::format("Item {} of \"{}\" must be {} ({}), not {} ({}).", k + 1, test,
                                 item_kind_text(roles[k].kind), option_text(roles[k].kind),
                                 item_kind_text(items[k].kind), option_text(items[k].kind)));
}

// The variables of the file by name; a variable is described when an item first uses it,
// since some tests decide by its type.
class Variables {
 public:
  explicit Variables(const std::string& file) : file_(file) {
    for (const auto& v : parse_dataframe(load_table(file)).variables) by_name_[v->name] = v;
  }

  StatvarPtr get(const std::string& name) {
    const auto it = by_name_.find(name);
    if (it == by_name_.end()) {
      std::vector<std::string> names;
      for (const auto& [known, _] : by_name_) names.push_back(known);
      throw CliError("Unknown column", fmt::format("No column \"{}\" in {}. Columns: {}.", name, file_,
                                                   fmt::join(names, ", ")));
    }
    if (it->second->type.empty()) it->second->generate_descriptives();
    return it->second;
  }

 private:
  std::string file_;
  std::map<std::string, StatvarPtr> by_name_;
};

std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

double parse_number(const std::string& text) {
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) throw CliError("Bad number", "--number needs a number, not \"" + text + "\".");
  return value;
}

AnalysisItem to_item(const ItemArgument& argument, Variables& variables) {
  switch (argument.kind) {
    case ItemKind::Variable: return variables.get(argument.text);
    case ItemKind::VariableList: {
      std::vector<StatvarPtr> list;
      for (const auto& name : split_list(argument.text)) list.push_back(variables.get(name));
      return list;
    }
    case ItemKind::Number: return parse_number(argument.text);
  }
  return {};
}

}  // namespace

int run_run(const Args& args) {
  const auto files = positionals(args);
  const std::string test = option(args, "--test");
  if (files.size() != 1 || test.empty())
    throw CliError("Usage", "morvane-cli run FILE --test NAME (--item NAME | --list A,B,... | --number N)... "
                            "[--width W] [--figures DIR]");
  const auto roles = roles_of(test);
  const auto arguments = item_arguments(args);
  check_items(test, roles, arguments);

  Variables variables(files[0]);
  std::vector<AnalysisItem> items;
  for (const auto& argument : arguments) items.push_back(to_item(argument, variables));
  StatAnalysis analysis(std::move(items));
  analysis.run_specifc_test(test, quick_width(args), kAspectRatio);

  if (const auto dir = option(args, "--figures"); !dir.empty() && analysis.figure)
    write_png_figures(dir, {{"analysis", &*analysis.figure}});
  nlohmann::ordered_json out;
  out["analysis"] = analysis_json(analysis);
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace morvane::cli
