#pragma once
// What the plot editor's controls read from and write into a figure description. Plain
// functions over the JSON, so every rule can be tested without a window; the widgets only
// move texts and states between their controls and these functions.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/plot_type_switch.h"
#include "plots/figure.h"

namespace morvane::plot_edit {

// "rgb(r, g, b)" as "#rrggbb"; "rgba(r, g, b, a)" as ("#rrggbb", a). Malformed text throws
// std::invalid_argument.
std::string rgb_to_hex(std::string_view rgb);
std::pair<std::string, double> rgba_to_hex(std::string_view rgba);
// Any colour text of the figure as ("#rrggbb", opacity): rgb, rgba or six-digit forms (other
// texts, colour names, are returned as they are with opacity 1).
std::pair<std::string, double> split_color(const std::string& color);
// "rgba(r, g, b, {opacity})" from "#rrggbb" and the opacity as typed.
std::string rgba_text(const std::string& hex, const std::string& opacity);

// Text that is digits only once surrounding blanks are removed, as a number.
std::optional<int> digits_only(std::string_view text);

// Title, global font, legend title. Sizes fall back to the global font size, then 12.
std::string title_text(const Figure& figure);
int title_size(const Figure& figure);
bool has_title(const Figure& figure);
void apply_title(Figure& figure, bool enabled, const std::string& text, int size);

std::string font_family(const Figure& figure);
int font_size(const Figure& figure);
void apply_font(Figure& figure, const std::string& family, int size);

std::string legend_title_text(const Figure& figure);
int legend_title_size(const Figure& figure);
void apply_legend(Figure& figure, bool enabled, const std::string& text, int size);

// Annotations: the pie's label and percent, or each trace's y values as point texts.
bool annotations_shown(const Figure& figure, bool pie);
void apply_annotations(Figure& figure, bool pie, bool shown);

// Whiskers: error bars hidden, or set from the owner's group statistics for the figures that
// draw one point per group (grouped mean bars match each bar to its row by its labels).
bool has_error_bars(const Figure& figure);
bool draws_group_points(const std::string& type);
void hide_whiskers(Figure& figure);
void apply_whiskers(Figure& figure, const std::string& type, const GroupStatisticsRows& rows, WhiskerKind kind);

// Size and margins: fields that are not digits only are ignored. Margins in order t, l, r, b.
std::pair<std::string, std::string> size_fields(const Figure& figure);
void apply_size(Figure& figure, const std::string& width, const std::string& height);
inline constexpr std::array<const char*, 4> MARGIN_KEYS = {"t", "l", "r", "b"};
std::string margin_field(const Figure& figure, const char* key);
void apply_margins(Figure& figure, const std::array<std::string, 4>& fields);

// Legend label list of a pie: one row per slice.
std::vector<std::string> pie_labels(const Figure& figure);
std::vector<double> pie_values(const Figure& figure);
// The slice colour shown in row `row`: entry (row mod list length), or nothing without a list.
std::optional<std::pair<std::string, double>> pie_slice_color(const Figure& figure, size_t row);
void set_pie_shown(Figure& figure, const std::vector<double>& first_values, const std::vector<bool>& shown);
void rename_pie_slice(Figure& figure, size_t row, const std::string& text);
void set_pie_slice_color(Figure& figure, size_t row, const std::string& rgba);

// Legend label list of the other types: one row per trace.
enum class ColorPlace { Marker, Line, Fill };
struct TraceColor {
  std::string hex;  // "#rrggbb", or a colour name as the figure gives it
  double opacity = 1;
  ColorPlace place = ColorPlace::Marker;
};
std::optional<TraceColor> trace_color(const Figure& trace);
enum class PatternKind { None, Bar, Line, Dot };
PatternKind pattern_kind(const Figure& trace);
void set_trace_visible(Figure& figure, size_t trace, bool visible);
void rename_trace(Figure& figure, size_t trace, const std::string& text);
void set_trace_color(Figure& figure, size_t trace, ColorPlace place, const std::string& rgba);
void set_trace_pattern(Figure& figure, size_t trace, const std::string& pattern);
// Swaps trace `trace` with the one before (-1) or after (+1); false at the ends.
bool move_trace(Figure& figure, size_t trace, int step);

// Axis panels. `letter` is 'x' or 'y'.
std::vector<std::string> axes_in_use(const Figure& figure, char letter);
struct AxisFields {
  std::string key;  // "xaxis", "yaxis2", ...
  std::string label;
  int size = 12;
  bool enabled = true;
  bool grid = false;
  bool has_range_fields = false;  // Min, Max, Step and LogScale (no category list)
  std::string min, max, step;
  bool log = false;
};
AxisFields read_axis(const Figure& figure, const std::string& key, bool bare);
std::vector<std::string> axis_categories(const Figure& figure, const std::string& key);
// Per-point marker colours of a figure with exactly one trace, as "#rrggbb".
std::vector<std::string> single_trace_point_colors(const Figure& figure);
// Applies every row in order; a Min, Max or Step that is not a number throws
// std::invalid_argument, leaving the rows before it applied.
void apply_axes(Figure& figure, const std::vector<AxisFields>& rows);
void set_tick_text(Figure& figure, const std::string& key, size_t position, const std::string& text);
void set_point_color(Figure& figure, size_t point, const std::string& hex);

// The editing session's history: the state before each applied change, for undo and redo.
struct EditState {
  Figure figure;
  std::string type;
  std::vector<bool> pie_shown;
};
class EditHistory {
 public:
  // A new change: its prior state becomes undoable and what was undone is forgotten.
  void record(EditState before);
  // The state to return to, given the current one (which becomes redoable); nothing when empty.
  std::optional<EditState> undo(EditState current);
  std::optional<EditState> redo(EditState current);
  bool can_undo() const { return !undo_.empty(); }
  bool can_redo() const { return !redo_.empty(); }

 private:
  std::vector<EditState> undo_, redo_;
};

}  // namespace morvane::plot_edit
