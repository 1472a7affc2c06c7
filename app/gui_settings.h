#pragma once
// Base font sizes and the font table every window reads. Plain data: the desktop program
// turns them into toolkit fonts.

#include <map>
#include <string>
#include <vector>

namespace morvane {

struct GUISettings {
  static inline std::string FONT = "DejaVu Sans Mono";
  static inline std::string FONT_RESULTS = "Courier";
  static inline int LARGE_TEXT = 16;
  static inline int SMALL_TEXT = 12;

  // Adapts the base sizes to the screen once the main window knows its width.
  static void apply_screen_width(int screen_width);
};

struct FontSpec {
  std::string family;
  int size = 0;
  std::vector<std::string> styles;  // "normal", "bold", "italic", "underline"
  bool operator==(const FontSpec&) const = default;
};

struct AppSettings {
  // The current table, safe to ask from any thread. It is built from the base sizes when
  // first asked for and again at every `recompute` (a change of the user's font settings);
  // the screen-width rule alone does not change it.
  static std::map<std::string, FontSpec> setting();
  static void recompute();
  static inline const std::string lang = "eng";
};

}  // namespace morvane
