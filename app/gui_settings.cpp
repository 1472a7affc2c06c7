/*
 * Derives the shared font table from a few base sizes and font names. Changing a size takes two
 * steps: write the static values, then call recompute to rebuild the table that setting() copies
 * out. The mutex covers the table only, not the base values.
 */
#include "app/gui_settings.h"

#include <mutex>

namespace morvane {

// A width of 1920 gives sizes 14 and 12, and 1366 gives 12 and 8. From 2000 up the current sizes
// stay, so a wider screen later does not restore larger ones.
void GUISettings::apply_screen_width(int screen_width) {
  if (screen_width < 2000) {
    LARGE_TEXT = 14;
    SMALL_TEXT = 12;
    if (screen_width < 1500) {
      LARGE_TEXT = 12;
      SMALL_TEXT = 8;
    }
  }
}

namespace {

std::map<std::string, FontSpec> build_font_table() {
  const auto& f = GUISettings::FONT;
  const int small = GUISettings::SMALL_TEXT;
  const int large = GUISettings::LARGE_TEXT;
  return {
      {"result_text_font", {GUISettings::FONT_RESULTS, small, {"normal"}}},
      {"text_font", {f, small, {"normal"}}},
      {"text_font_underline", {f, small, {"underline"}}},
      {"text_font_italic", {f, small, {"italic"}}},
      {"text_font_bold", {f, small, {"bold"}}},
      {"text_font_italic_bold", {f, small, {"bold", "italic"}}},
      {"title_font", {f, large, {"normal"}}},
      {"title_font_italic", {f, large, {"italic"}}},
      {"title_font_bold", {f, large, {"bold"}}},
      {"title_font_italic_bold", {f, large, {"bold", "italic"}}},
      {"intro_font", {f, large + 4, {"normal"}}},
      {"intro_font_bold", {f, large + 4, {"bold"}}},
  };
}

struct FontTableHolder {
  std::mutex mutex;
  std::map<std::string, FontSpec> table = build_font_table();
};

FontTableHolder& holder() {
  static FontTableHolder h;
  return h;
}

}  // namespace

std::map<std::string, FontSpec> AppSettings::setting() {
  std::scoped_lock lock(holder().mutex);
  return holder().table;
}

void AppSettings::recompute() {
  // Built before the lock is taken, so readers wait only for the move.
  auto table = build_font_table();
  std::scoped_lock lock(holder().mutex);
  holder().table = std::move(table);
}

}  // namespace morvane
