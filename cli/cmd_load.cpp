// morvane-cli load FILE: the loaded table's shape as JSON.

#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/load_table.h"
#include "data/fileloader.h"

namespace morvane::cli {

namespace {

nlohmann::ordered_json name_json(const Value& name) {
  if (auto i = std::get_if<int64_t>(&name)) return *i;
  if (auto d = std::get_if<double>(&name)) return *d;
  return to_text(name);
}

}  // namespace

Table load_table(const std::string& path) {
  try {
    return FileLoader().load(path);
  } catch (const LoaderError& e) {
    throw CliError(e.title(), e.message());
  } catch (const ReadError& e) {
    throw CliError("File Loading", e.what());
  }
}

int run_load(const Args& args) {
  const auto files = positionals(args);
  if (files.size() != 1) throw UsageError("morvane-cli load FILE");
  const Table table = load_table(files[0]);
  nlohmann::ordered_json out;
  out["rows"] = table.rows;
  out["columns"] = nlohmann::ordered_json::array();
  for (const auto& named : table.columns)
    out["columns"].push_back({{"name", name_json(named.name)},
                              {"kind", kind_name(named.column.kind())},
                              {"missing", named.column.missing_count()}});
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace morvane::cli
