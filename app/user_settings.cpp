/*
 * Carries the user's settings between three places: the configuration map, the running program and
 * the JSON file on disk. Reading turns each text into a checked value or its default; applying
 * sends limits and paper to the registry and keeps font sizes and update consent in a
 * mutex-guarded object here. Storing edits the existing document and replaces the file through a
 * temporary one. A stored file takes effect in the program through a separate apply or the next
 * start-up.
 */
#include "app/user_settings.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/bounded_json.h"
#include "app/global_settings.h"
#include "app/gui_settings.h"
#include "app/log.h"

namespace morvane {
namespace {

// What the registry does not hold: the sizes the user chose and the update consent.
struct UserChoices {
  // Guards the members below. It is not recursive, so a function holding it must not call another
  // that locks it, such as reapply_user_font_sizes.
  std::mutex mutex;
  std::optional<int> large, small;
  bool check_for_updates = false;
};

UserChoices& chosen() {
  static UserChoices c;
  return c;
}

// The text must be one whole int: "12" gives 12, while "12.0", "+12", " 12", "" and a number too
// large for int give nothing.
std::optional<int> whole_number(const std::string& text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// A missing key and an unusable value both give nothing, but just the second logs a warning, since
// leaving a setting out is normal. Both bounds are allowed values.
std::optional<int> read(const ConfigMap& config, const char* key, int low, int high) {
  const auto it = config.find(key);
  if (it == config.end()) return std::nullopt;
  const auto v = whole_number(it->second);
  if (!v || *v < low || *v > high) {
    log::warning("config", std::string(key) + " is not a whole number from " + std::to_string(low) + " to " +
                               std::to_string(high) + ": " + it->second);
    return std::nullopt;
  }
  return v;
}

// "true" or "false" (as JSON writes them), else the default with a warning.
bool read_flag(const ConfigMap& config, const char* key, bool fallback) {
  // A JSON true has become the text "true" in the overlay, so the boolean and the quoted word read
  // alike. Case matters: "True" logs the warning and gives the fallback.
  const auto it = config.find(key);
  if (it == config.end()) return fallback;
  if (it->second == "true") return true;
  if (it->second == "false") return false;
  log::warning("config", std::string(key) + " is not true or false: " + it->second);
  return fallback;
}

using global_settings::ReportPaper;

// Used for both reading and writing, so the spelling stored in the file is the one read_paper
// accepts.
std::string paper_name(ReportPaper paper) {
  switch (paper) {
    case ReportPaper::A4: return "A4";
    case ReportPaper::Letter: return "Letter";
    case ReportPaper::Automatic: break;
  }
  return "auto";
}

// "auto", "A4" or "Letter", else automatic with a warning.
ReportPaper read_paper(const ConfigMap& config) {
  const auto it = config.find(REPORT_PAPER_KEY);
  if (it == config.end()) return ReportPaper::Automatic;
  for (const ReportPaper paper : {ReportPaper::Automatic, ReportPaper::A4, ReportPaper::Letter})
    if (it->second == paper_name(paper)) return paper;
  log::warning("config", std::string(REPORT_PAPER_KEY) + " is not auto, A4 or Letter: " + it->second);
  return ReportPaper::Automatic;
}

}  // namespace

// Returns the first problem found, as a sentence ready to show. Each limit's range is tested
// before their order, so a smallest limit of 1 is reported as out of range whatever the largest
// one is.
std::optional<std::string> settings_problem(const UserSettings& s) {
  auto range = [](const std::string& what, int v, int low, int high) -> std::optional<std::string> {
    if (v < low || v > high)
      return what + " must be from " + std::to_string(low) + " to " + std::to_string(high) + ", not " +
             std::to_string(v) + ".";
    return std::nullopt;
  };
  if (auto p = range("The smallest category limit", s.min_nr_categ, MIN_CATEG_LIMIT, MAX_CATEG_LIMIT)) return p;
  if (auto p = range("The largest category limit", s.max_nr_categ, MIN_CATEG_LIMIT, MAX_CATEG_LIMIT)) return p;
  // Equal limits are accepted; 10 and 9 as smallest and largest are not.
  if (s.max_nr_categ < s.min_nr_categ)
    return "The largest category limit (" + std::to_string(s.max_nr_categ) +
           ") must not be below the smallest one (" + std::to_string(s.min_nr_categ) + ").";
  if (s.large_text)
    if (auto p = range("The title font size", *s.large_text, MIN_FONT_SIZE, MAX_FONT_SIZE)) return p;
  if (s.small_text)
    if (auto p = range("The text font size", *s.small_text, MIN_FONT_SIZE, MAX_FONT_SIZE)) return p;
  return std::nullopt;
}

UserSettings user_settings_from(const ConfigMap& config) {
  UserSettings s;
  // When read gives nothing, value_or keeps the default already in the struct.
  s.min_nr_categ = read(config, MIN_NR_CATEG_KEY, MIN_CATEG_LIMIT, MAX_CATEG_LIMIT).value_or(s.min_nr_categ);
  s.max_nr_categ = read(config, MAX_NR_CATEG_KEY, MIN_CATEG_LIMIT, MAX_CATEG_LIMIT).value_or(s.max_nr_categ);
  // Each limit may be in range and the pair still be impossible: with MIN_NR_CATEG at 30 and no
  // MAX_NR_CATEG, the largest stays 20. Both then return to 5 and 20, because resetting one alone
  // could leave them crossed.
  if (s.max_nr_categ < s.min_nr_categ) {
    log::warning("config", "MAX_NR_CATEG is below MIN_NR_CATEG: the default limits apply");
    s.min_nr_categ = UserSettings{}.min_nr_categ;
    s.max_nr_categ = UserSettings{}.max_nr_categ;
  }
  s.large_text = read(config, LARGE_TEXT_KEY, MIN_FONT_SIZE, MAX_FONT_SIZE);
  s.small_text = read(config, SMALL_TEXT_KEY, MIN_FONT_SIZE, MAX_FONT_SIZE);
  s.check_for_updates = read_flag(config, CHECK_FOR_UPDATES_KEY, s.check_for_updates);
  s.report_paper = read_paper(config);
  return s;
}

// Takes the settings as given, without a range check; user_settings_from delivers checked ones,
// and other callers can use settings_problem first.
void apply_user_settings(const UserSettings& s) {
  global_settings::set_min_nr_categ(s.min_nr_categ);
  global_settings::set_max_nr_categ(s.max_nr_categ);
  global_settings::set_report_paper(s.report_paper);
  bool fonts_changed = false;
  {
    std::scoped_lock lock(chosen().mutex);
    // The comparison has to come before the new sizes overwrite the old ones. An absent size
    // differs from any number, so choosing a first size counts as a change.
    fonts_changed = chosen().large != s.large_text || chosen().small != s.small_text;
    chosen().large = s.large_text;
    chosen().small = s.small_text;
    chosen().check_for_updates = s.check_for_updates;
  }
  // This stands outside the locked block because reapply_user_font_sizes takes the same mutex and
  // would deadlock. The base sizes are set before recompute, which builds the font table from
  // them.
  if (fonts_changed) {
    reapply_user_font_sizes();
    AppSettings::recompute();
  }
}

// The counterpart of apply_user_settings: it collects the values from the same two places, so the
// result can be compared with an edited copy by ==.
UserSettings current_user_settings() {
  UserSettings s;
  s.min_nr_categ = global_settings::get_min_nr_categ();
  s.max_nr_categ = global_settings::get_max_nr_categ();
  s.report_paper = global_settings::get_report_paper();
  std::scoped_lock lock(chosen().mutex);
  s.large_text = chosen().large;
  s.small_text = chosen().small;
  s.check_for_updates = chosen().check_for_updates;
  return s;
}

// An absent choice leaves its base size as it stands. The font table does not follow by itself;
// recompute must be called afterwards.
void reapply_user_font_sizes() {
  std::scoped_lock lock(chosen().mutex);
  if (chosen().large) GUISettings::LARGE_TEXT = *chosen().large;
  if (chosen().small) GUISettings::SMALL_TEXT = *chosen().small;
}

void store_user_settings(const std::string& path, const UserSettings& s) {
  // Read with its nesting bounded: the whole document is written back, and writing it recurses.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  if (std::filesystem::exists(path)) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
      // A document that cannot be parsed stops the store here, before anything is written, because
      // replacing it would lose the members it holds.
      doc = read_json(buffer.str());
    } catch (const std::exception& e) {
      throw std::runtime_error(path + " is not valid JSON, so the settings were not written: " + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error(path + " does not hold a JSON object, so the settings were not written.");
  }
  // Written as JSON numbers; at the next start the overlay turns 5 into the text "5", which
  // whole_number reads back.
  doc[MIN_NR_CATEG_KEY] = s.min_nr_categ;
  doc[MAX_NR_CATEG_KEY] = s.max_nr_categ;
  // An absent size removes its key, otherwise the size chosen earlier would return at the next
  // start. Erasing a key that is not there does nothing.
  auto size = [&](const char* key, const std::optional<int>& v) {
    if (v) doc[key] = *v;
    else doc.erase(key);
  };
  size(LARGE_TEXT_KEY, s.large_text);
  size(SMALL_TEXT_KEY, s.small_text);
  doc[CHECK_FOR_UPDATES_KEY] = s.check_for_updates;
  doc[REPORT_PAPER_KEY] = paper_name(s.report_paper);
  std::error_code folder_error;
  // The error is not examined: if the folder is missing, opening the temporary file fails and the
  // check after writing reports it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folder_error);
  // The temporary file sits beside the target, so the rename stays within one folder.
  const std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream before the rename, which Windows could otherwise refuse.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << "\n";
    // A stream that failed to open or to write stays in a failed state, so this one test covers
    // opening, writing and flushing. The target file has not been touched yet.
    if (!out.flush()) throw std::runtime_error("Could not write " + path + ".");
  }
  std::error_code ec;
  // The new document takes the target's name once it is completely written, so a failure before
  // this leaves the previous settings in place.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // Removes the leftover temporary file. Its outcome may overwrite ec, since the exception
    // follows either way.
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("Could not write " + path + ".");
  }
}

}  // namespace morvane
