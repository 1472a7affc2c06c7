// morvane-cli load FILE: the loaded table's shape as JSON, with the missing-value codes a
// statistics package file declares ("missing_codes"), which the other commands apply.

#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/load_options.h"
#include "cli/load_table.h"
#include "data/fileloader.h"
#include "data/name_cleaner.h"
#include "data/prep/missing_codes.h"

namespace morvane::cli {

namespace {

// Numeric column names stay JSON numbers, so a header read as the integer 2020 is written as 2020
// and not as "2020". Other kinds of name become text.
nlohmann::ordered_json name_json(const Value& name) {
  if (auto i = std::get_if<int64_t>(&name)) return *i;
  if (auto d = std::get_if<double>(&name)) return *d;
  return to_text(name);
}

std::string standard_input() {
  std::ios::sync_with_stdio(false);
  return std::string(std::istreambuf_iterator<char>(std::cin), {});
}

// Each column's name as the other commands know it: the variable name of a column with
// values, the cleaned header of an empty one (which becomes no variable).
std::vector<std::string> variable_names(const Table& table) {
  auto& cleaner = NameCleaner::instance();
  cleaner.clear_used();
  std::vector<std::string> names;
  for (const auto& named : table.columns)
    names.push_back(named.column.missing_count() == named.column.size() ? clean_name_text(to_text(named.name))
                                                                         : cleaner.clean(named.name));
  cleaner.clear_used();
  return names;
}

}  // namespace

Table load_table(const std::string& path, const LoadOptions& options) {
  try {
    if (path == "-") return FileLoader().load_text(standard_input(), "Standard input", options);
    return FileLoader().load(path, options);
  } catch (const LoaderError& e) {
    throw CliError(e.title(), e.message());
  } catch (const ReadError& e) {
    throw CliError("File Loading", e.what());
  }
}

int run_load(const Args& args) {
  const auto files = positionals(args);
  if (files.size() != 1) throw UsageError("morvane-cli load FILE");
  const Table table = load_table(files[0], load_options(args));
  const auto names = variable_names(table);
  const auto taken = prep::declared_missing_codes(table);
  nlohmann::ordered_json out;
  out["rows"] = table.rows;
  out["columns"] = nlohmann::ordered_json::array();
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const auto& named = table.columns[i];
    // Codes the file declares count as missing here too, as they do in every other command.
    size_t missing = named.column.missing_count();
    const auto codes = taken.find(names[i]);
    if (codes != taken.end()) missing = prep::apply_missing_codes(named.column, codes->second, names[i]).missing_count();
    nlohmann::ordered_json column{{"name", names[i]}, {"kind", kind_name(named.column.kind())}, {"missing", missing}};
    if (to_text(named.name) != names[i]) column["header"] = name_json(named.name);
    for (const auto& declared : table.declared_missing) {
      if (declared.column != i) continue;
      column["missing_codes"] = prep::missing_codes_text({declared.values, declared.ranges, {}});
      // Made missing while reading (a date, or labels that do not tell the codes apart): no
      // step of the preparation can take these back.
      if (declared.applied) column["missing_codes_when_read"] = true;
    }
    out["columns"].push_back(std::move(column));
  }
  if (!table.read_as.empty()) {
    out["read_as"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : table.read_as) out["read_as"][key] = value;
  }
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace morvane::cli
