// morvane-cli run FILE --test NAME (--item NAME | --list A,B,... | --number N)... [--width W]
// [--figures DIR]: one chosen test on variables of a data file, the items in role order, as
// {"analysis": analysis}. A test that fails is a result (success false), not an error.
// Kaplan-Meier also takes what the selection window prepares: an event value, or a time and
// an event computed from three dates in a unit (see run_details).

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>

#include "cli/analysis_json.h"
#include "cli/commands.h"
#include "cli/figure_files.h"
#include "cli/preparation_options.h"
#include "cli/load_options.h"
#include "cli/load_table.h"
#include "cli/window_geometry.h"
#include "app/log.h"
#include "analysis/statanalysis.h"
#include "analysis/test_roles.h"
#include "analysis/test_selection.h"
#include "analysis/wide_conditions.h"

namespace morvane::cli {
namespace {

constexpr double kAspectRatio = 0.6;

constexpr const char* kUsage =
    "morvane-cli run FILE --test NAME (--item NAME | --list A,B,... | --number N)... "
    "[--event VALUE] [--dates START,EVENT,END [--unit UNIT]] [--keep-derived] [--width W] [--figures DIR]";



// The text stays as typed until to_item reads it, so the kinds and the number of items can be
// checked before the data file is loaded. With --dates, two entries with an empty text stand for
// the computed items.
struct ItemArgument {
  ItemKind kind;
  std::string text;
};

// This table decides which options are items at all. A new kind needs an entry here, and a case in
// option_text and in to_item.
const std::map<std::string, ItemKind>& item_options() {
  static const std::map<std::string, ItemKind> options{
      {"--item", ItemKind::Variable}, {"--list", ItemKind::VariableList}, {"--number", ItemKind::Number}};
  return options;
}

// The reverse of item_options with a placeholder value, used in error messages; the two have to
// name the same options. The return after the switch is reached only by a value outside the
// enumeration.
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
    // Arguments that are not item options are passed over here; run_run reads them itself through
    // option(), given() and flag_given().
    if (option == item_options().end()) continue;
    if (i + 1 == args.size()) throw UsageError("Missing value", args[i] + " needs a value.");
    // The increment consumes the value, so a column that is itself called "--item" is not read as
    // another option on the next turn.
    items.push_back({option->second, args[++i]});
  }
  return items;
}

std::string role_text(const ItemRole& role) {
  std::string text = item_kind_text(role.kind) + " (" + option_text(role.kind) + ")";
  if (role.list_allowed)
    text += " or " + item_kind_text(ItemKind::VariableList) + " (" + option_text(ItemKind::VariableList) + ")";
  return text;
}

// Describes the roles in order for the message about a wrong item count. A role that may be left
// out gets "optionally " in front, so the user sees why fewer items can be enough.
std::string roles_text(const std::vector<ItemRole>& roles) {
  std::vector<std::string> parts;
  for (const auto& role : roles) parts.push_back((role.required ? "" : "optionally ") + role_text(role));
  return fmt::format("{}", fmt::join(parts, ", "));
}

// Tells two failures apart. A name that is listed in test_names() but has no roles is a CliError
// (status 1), since the command line is well formed. A name that is not listed is a UsageError
// (status 2), and its message lists the names to choose from.
std::vector<ItemRole> roles_of(const std::string& test) {
  if (auto roles = test_item_roles(test)) return *roles;
  const auto& names = test_names();
  if (std::find(names.begin(), names.end(), test) != names.end())
    throw CliError("Unknown test", "\"" + test + "\" cannot be run by this build.");
  throw UsageError("Unknown test", fmt::format("\"{}\" is not a test name. Test names: \"{}\".", test,
                                             fmt::join(names, "\", \"")));
}

// Items match roles by position alone. For time, event and an optional group, two or three items
// pass, and the third is taken as the group. Counting the required roles is enough only while the
// optional ones stand last in the list; keep that order when roles change.
void check_items(const std::string& test, const std::vector<ItemRole>& roles, const std::vector<ItemArgument>& items) {
  const auto required = std::count_if(roles.begin(), roles.end(), [](const ItemRole& r) { return r.required; });
  if (items.size() < static_cast<size_t>(required) || items.size() > roles.size())
    throw UsageError("Wrong number of items", fmt::format("\"{}\" takes {}; {} given.", test, roles_text(roles),
                                                        items.size()));
  // The count check above must come first: it keeps k within roles.
  for (size_t k = 0; k < items.size(); ++k)
    if (!roles[k].accepts(items[k].kind))
      throw UsageError("Wrong item kind", fmt::format("Item {} of \"{}\" must be {}, not {} ({}).", k + 1, test,
                                                    role_text(roles[k]), item_kind_text(items[k].kind),
                                                    option_text(items[k].kind)));
}

// Conditions in columns given as one --list first: its first column becomes the first item
// and the others the second, as the tests take them.
void split_condition_columns(const std::string& test, std::vector<ItemArgument>& arguments) {
  if (!takes_conditions_in_columns(test) || arguments.empty() || arguments[0].kind != ItemKind::VariableList) return;
  // A copy, because arguments[0] is overwritten below while the rest of its list is still needed
  // for the inserted item.
  const std::string list = arguments[0].text;
  const size_t comma = list.find(',');
  if (comma == std::string::npos)
    throw UsageError("Too few conditions", fmt::format("\"{}\" takes at least two condition columns in --list A,B; "
                                                     "\"{}\" names one.", test, list));
  arguments[0] = {ItemKind::Variable, list.substr(0, comma)};
  // For "--list A,B,C" the comma is at 1, so the first item becomes the variable A and the
  // inserted second one the list B,C. Items that followed move up one place, so a --number given
  // second is now third, where check_items looks for its role.
  arguments.insert(arguments.begin() + 1, ItemArgument{ItemKind::VariableList, list.substr(comma + 1)});
}

// The variables of the file by name; a variable is described when an item first uses it,
// since some tests decide by its type.
class Variables {
 public:
  // The map is filled from prepared_, so the file is loaded once, here. If two variables share a
  // name, the later one replaces the earlier in the map.
  Variables(const std::string& file, const Args& args) : file_(file), prepared_(prepared_variables(file, args)) {
    for (const auto& v : prepared_.described.variables) by_name_[v->name] = v;
  }

  const PreparedVariables& prepared() const { return prepared_; }

  // Throws a CliError for an unknown name, with the known ones in the map's sorted order rather
  // than the table's.
  StatvarPtr get(const std::string& name) {
    const auto it = by_name_.find(name);
    if (it == by_name_.end()) {
      std::vector<std::string> names;
      for (const auto& [known, _] : by_name_) names.push_back(known);
      throw CliError("Unknown column", fmt::format("No column \"{}\" in {}. Columns: {}.", name, file_,
                                                   fmt::join(names, ", ")));
    }
    // An empty type marks a variable that is not yet described, so one that is used by several
    // items is not described again once its type is set.
    if (it->second->type.empty()) it->second->generate_descriptives();
    return it->second;
  }

 private:
  std::string file_;
  PreparedVariables prepared_;
  std::map<std::string, StatvarPtr> by_name_;
};

// std::stod stops at the first character it cannot use, so the count of characters read has to
// equal the length: "3x" reads 1 of 2 and is refused, while "1e3" is read whole as 1000. Text that
// is no number at all, or one too large for a double, throws and leaves the count at 0.
double parse_number(const std::string& text) {
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) throw UsageError("Bad number", "--number needs a number, not \"" + text + "\".");
  return value;
}

// Turns the typed text into the value the analysis takes, keeping the order of the names in a
// list. Unknown columns and malformed numbers are found here, so only after the file has been
// loaded.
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

// The option's value, or nothing when it is not given; a value is required once it is.
std::optional<std::string> given(const Args& args, const std::string& name) {
  const auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return std::nullopt;
  if (it + 1 == args.end()) throw UsageError("Missing value", name + " needs a value.");
  return *(it + 1);
}

bool flag_given(const Args& args, const std::string& name) { return std::find(args.begin(), args.end(), name) != args.end(); }

// The time and event items from --dates and --unit.
std::vector<AnalysisItem> date_items(const std::string& dates, const std::optional<std::string>& unit_text,
                                     Variables& variables) {
  const auto names = split_list(dates);
  if (names.size() != 3)
    throw UsageError("Bad dates", "--dates needs three date columns START,EVENT,END, not \"" + dates + "\".");
  const auto unit = date_unit(unit_text.value_or("days"));
  // Reading *unit_text relies on the default "days" being a unit that date_unit knows; then only a
  // unit the user gave can end here.
  if (!unit) throw UsageError("Bad unit", "--unit is one of days, weeks, months, years, not \"" + *unit_text + "\".");
  const auto pair =
      time_difference_pair(*variables.get(names[0]), *variables.get(names[1]), *variables.get(names[2]), *unit);
  // Time before event, the order of the first two Kaplan-Meier roles, which run_run relies on when
  // it appends the group.
  return {pair.time, pair.event};
}

// The reason a test refused its items. A branch that throws on items it cannot take (a text
// column where it needs numbers, three groups where it needs two) is logged and leaves the
// result text empty; the selection window never offers such items, but the command line can
// name any column, so the reason logged is what the user reads.
class RefusalReason {
 public:
  RefusalReason() {
    // The sink keeps a pointer to this object, which is why copying is deleted and the destructor
    // removes the sink. Each error replaces the one before, so the last one logged is kept.
    log::set_sink([this](log::Level level, std::string_view, std::string_view message) {
      if (level == log::Level::Error) last_error_ = message;
    });
  }
  ~RefusalReason() { log::set_sink(nullptr); }
  RefusalReason(const RefusalReason&) = delete;
  RefusalReason& operator=(const RefusalReason&) = delete;

  // The exception's message of the last logged failure, "{heading}\n{type}: {message}".
  std::string text() const {
    // Searching from the line break skips a ": " inside the heading. "Test: X\nTypeError: bad" has
    // its break at 7 and the separator at 17, so the text from 19 on, "bad", is returned. Without
    // a break the search starts at 0, and without a separator the result is empty.
    const size_t line = last_error_.find('\n');
    const size_t type_end = last_error_.find(": ", line == std::string::npos ? 0 : line);
    return type_end == std::string::npos ? std::string() : last_error_.substr(type_end + 2);
  }

 private:
  std::string last_error_;
};

}  // namespace

std::string run_details() {
  std::string text = R"(Kaplan-Meier Analysis (items: time, event, optionally group):
  --event VALUE          the value of the event column that counts as an event (compared as
                         text, or as a number: "1" matches 1 and 1.0); other values are
                         censored, and a row with a missing event is left out. Without it
                         every present non-zero, non-false value is an event.
  --dates START,EVENT,END
                         time and event from three date columns in place of the first two
                         items: the event happened where EVENT is present; the time runs from
                         START to EVENT, else to END, else 0. The --item that follows is the group.
  --unit UNIT            the time unit of --dates: days (default), weeks, months or years;
                         months and years count calendar months, ignoring the day of month.

Paired T-Test Analysis, Wilcoxon Signed-Rank Test, Repeated Measures ANOVA, Friedman Test
Analysis (items: value, condition; or conditions in columns):
  --list A,B[,C...]      as the first item: one column per condition, one row per subject;
                         rows with a missing cell are left out. The paired tests also take
                         two continuous --item columns as their two conditions.

AutoPrediction (items: outcome, predictors):
  --keep-derived         keeps a predictor that alone separates the outcome almost perfectly
                         (it looks derived from the outcome) in the consensus; without it
                         such a predictor is named in the text and left out.
)";
  // The names come from test_names(), the same list roles_of searches, so the help and the check
  // of --test agree.
  text += "\nTests (--test NAME):\n";
  for (const auto& name : test_names()) text += "  " + name + '\n';
  return text;
}

// What the options and item kinds alone can show is checked before Variables loads the file.
// Column names, --number texts, the date columns and the unit are read after the load. The JSON is
// printed last, so a failure on the way leaves standard output empty.
int run_run(const Args& args) {
  const auto files = positionals(args);
  const std::string test = option(args, "--test");
  if (files.size() != 1 || test.empty()) throw UsageError(kUsage);
  const auto roles = roles_of(test);
  const auto event = given(args, "--event");
  const auto dates = given(args, "--dates");
  const auto unit = given(args, "--unit");
  if ((event || dates || unit) && test != TEST_KAPLANMEIER)
    throw UsageError("Kaplan-Meier only", "--event, --dates and --unit belong to \"" + TEST_KAPLANMEIER + "\".");
  if (unit && !dates) throw UsageError("Kaplan-Meier only", "--unit needs --dates.");
  if (event && dates) throw UsageError("Kaplan-Meier only", "--event and --dates exclude each other: --dates makes the event.");
  const bool keep_derived = flag_given(args, "--keep-derived");
  if (keep_derived && test != TEST_AUTOPREDICTORSELECTION)
    throw UsageError("AutoPrediction only", "--keep-derived belongs to \"" + TEST_AUTOPREDICTORSELECTION + "\".");
  auto arguments = item_arguments(args);
  if (dates) {  // the two computed items come first
    // Placeholders for time and event, so that check_items sees every role filled. With --dates
    // and one --item Arm there are three arguments and Arm meets the group role. Their empty names
    // are not looked up, as the loop below starts at 2.
    arguments.insert(arguments.begin(), 2, ItemArgument{ItemKind::Variable, {}});
  }
  // Has to run before check_items, which expects the split form, a variable followed by a list.
  split_condition_columns(test, arguments);
  check_items(test, roles, arguments);

  if (const auto refusal = weighted_test_refusal(test, preparation_of(args))) throw CliError("Data Preparation", *refusal);
  Variables variables(files[0], args);
  std::vector<AnalysisItem> items;
  if (dates) items = date_items(*dates, unit, variables);
  for (size_t k = dates ? 2 : 0; k < arguments.size(); ++k) items.push_back(to_item(arguments[k], variables));
  // Replaces the event column by one made from the chosen value. This relies on the second role
  // holding a single variable; std::get throws if the item is of another kind.
  if (event) items[1] = event_value_variable(*std::get<StatvarPtr>(items[1]), *event);
  // The items are moved into the analysis and must not be used after this line.
  StatAnalysis analysis(std::move(items));
  analysis.keep_derived_predictors = keep_derived;
  {
    // Lives only as long as this block, so the log sink is in place for the run and removed before
    // the figures are written.
    const RefusalReason refusal;
    const bool ran = analysis.run_specifc_test(test, quick_width(args), kAspectRatio).value_or(false);
    // The logged reason is used only when the run left neither a test nor a text, so an
    // explanation the analysis wrote itself is kept.
    if (!ran && !analysis.test && analysis.result_text.empty()) analysis.result_text = refusal.text();
  }
  add_preparation_lines(analysis, variables.prepared().lines);

  // The name "analysis" gives the file DIR/analysis.png. Only one figure is asked for, so the
  // first failure is the only one there can be.
  if (const auto dir = option(args, "--figures"); !dir.empty() && analysis.figure)
    if (const auto failures = write_png_figures(dir, {{"analysis", &*analysis.figure}}); !failures.empty())
      throw CliError("Figures", failures.front());
  nlohmann::ordered_json out;
  out["analysis"] = analysis_json(analysis);
  add_preparation_json(out, variables.prepared());
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace morvane::cli
