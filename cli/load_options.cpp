/*
 * Turns the data-loading options of a command line into a LoadOptions value. load_options looks up
 * each option in turn, converts its text, and leaves the field at its default when the option was
 * not given. Text that no conversion accepts ends in refuse, which throws, so the first bad option
 * stops the reading of those after it.
 */
#include "cli/load_options.h"

#include <map>

#include "data/fileloader.h"

namespace morvane::cli {
namespace {

[[noreturn]] void refuse(const std::string& name, const std::string& takes, const std::string& value) {
  throw UsageError("Load Options", name + " takes " + takes + ", not \"" + value + "\".");
}

// Words are looked up first. Otherwise the value must be one character that the file loader allows
// too, so ",," is refused by its length.
char delimiter_of(const std::string& value) {
  static const std::map<std::string, char> names{{"tab", '\t'}, {"comma", ','}, {"semicolon", ';'}, {"pipe", '|'}};
  if (const auto it = names.find(value); it != names.end()) return it->second;
  if (value.size() == 1 && FileLoader::allowed_delimiters().find(value[0]) != std::string::npos) return value[0];
  refuse("--delimiter", "tab, \",\", \";\" or \"|\"", value);
}

char decimal_of(const std::string& value) {
  if (value == "." || value == "point") return '.';
  if (value == "," || value == "comma") return ',';
  refuse("--decimal", "\".\" or \",\"", value);
}

}  // namespace

const std::vector<OptionSpec>& load_option_specs() {
  static const std::vector<OptionSpec> specs{
      {"--delimiter", "D", "the delimiter of a text file: tab, \",\", \";\" or \"|\" (found from its first lines otherwise)"},
      {"--decimal", "MARK", "the decimal mark of its numbers: \".\" or \",\""},
      {"--encoding", "NAME", "its encoding: utf-8, utf-16le, utf-16be or windows-1252"},
      {"--date-order", "ORDER", "how dates like 01/02/2023 are read: dmy, mdy or ymd"},
      {"--skip-lines", "N", "lines above a text file's header (a title, notes) to leave out"},
      {"--sheet", "NAME|N", "a workbook's sheet, by its name or counted from 1"},
  };
  return specs;
}

LoadOptions load_options(const Args& args) {
  LoadOptions options;
  // The command line gives every option a value that is not empty: empty means not given.
  if (const auto v = option(args, "--delimiter"); !v.empty()) options.delimiter = delimiter_of(v);
  if (const auto v = option(args, "--decimal"); !v.empty()) options.decimal = decimal_of(v);
  if (const auto v = option(args, "--encoding"); !v.empty()) {
    options.encoding = encoding_from_name(v);
    if (!options.encoding) refuse("--encoding", "utf-8, utf-16le, utf-16be or windows-1252", v);
  }
  if (const auto v = option(args, "--date-order"); !v.empty()) {
    const auto order = date_order_from_name(v);
    if (!order) refuse("--date-order", "dmy, mdy or ymd", v);
    options.date_order = *order;
  }
  if (const auto v = option(args, "--skip-lines"); !v.empty()) {
    // Only digits, and at most six of them, reach stoul, so it cannot overflow or stop at a stray
    // character: "12" gives 12, while "-1", "1e3" and "1000000" are refused.
    if (v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos)
      refuse("--skip-lines", "a count of lines", v);
    options.skip_lines = std::stoul(v);
  }
  // Stays text: whether it is a sheet's name or its number is not decided here.
  if (const auto v = option(args, "--sheet"); !v.empty()) options.sheet = v;
  return options;
}

}  // namespace morvane::cli
