#pragma once
// The settings a user may change in the settings window, kept in "config.json": the category
// limits of the classifier, the base font sizes, the consent to the update check and the
// reports' paper. Sizes the
// user chose win over the screen-width rule.

#include <optional>
#include <string>

#include "app/config.h"
#include "app/global_settings.h"

namespace morvane {

inline constexpr char MIN_NR_CATEG_KEY[] = "MIN_NR_CATEG";
inline constexpr char MAX_NR_CATEG_KEY[] = "MAX_NR_CATEG";
inline constexpr char LARGE_TEXT_KEY[] = "LARGE_TEXT";
inline constexpr char SMALL_TEXT_KEY[] = "SMALL_TEXT";
inline constexpr char CHECK_FOR_UPDATES_KEY[] = "CHECK_FOR_UPDATES";
inline constexpr char REPORT_PAPER_KEY[] = "REPORT_PAPER";  // "auto", "A4" or "Letter"

struct UserSettings {
  int min_nr_categ = 5;
  int max_nr_categ = 20;
  std::optional<int> large_text;  // absent: the base size with the screen-width rule
  std::optional<int> small_text;
  // The program asks the update server only when the user has said so: no network use without
  // consent.
  bool check_for_updates = false;
  global_settings::ReportPaper report_paper = global_settings::ReportPaper::Automatic;
  bool operator==(const UserSettings&) const = default;
};

inline constexpr int MIN_CATEG_LIMIT = 2, MAX_CATEG_LIMIT = 1000;
inline constexpr int MIN_FONT_SIZE = 6, MAX_FONT_SIZE = 48;

// What is wrong with the settings, or nothing.
std::optional<std::string> settings_problem(const UserSettings& settings);

// The settings the configuration holds; a value that is not a whole number in range is
// logged and left at its default.
UserSettings user_settings_from(const ConfigMap& config);

// Into the registry and the base fonts; the font table is recomputed when a size changed.
void apply_user_settings(const UserSettings& settings);
UserSettings current_user_settings();

// Gives the base sizes the user's sizes again (after the screen-width rule changed them).
void reapply_user_font_sizes();

// Writes the settings into the JSON file at `path`, keeping its other members; a missing
// file is created. Throws std::runtime_error naming the path when it cannot be read or written.
void store_user_settings(const std::string& path, const UserSettings& settings);

}  // namespace morvane
