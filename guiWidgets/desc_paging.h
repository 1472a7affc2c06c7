#pragma once
// The page arithmetic of the descriptives view, kept free of widgets so it can be checked on
// its own: which variable each of the four cards shows, the navigation label, the scrollbar
// thumb, what a drag and release of the thumb land on, the wheel's units and the filters.

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/statvar.h"

namespace morvane::descview {

inline constexpr int CARDS = 4;

// Position in the displayed list of cards 1 (top left) to 4 (bottom right); empty where
// that position does not exist.
using ShowIndex = std::array<std::optional<std::size_t>, CARDS>;

// Card 1 at `first` and the others after it, each only if it lies below n.
ShowIndex show_from(std::optional<std::size_t> first, std::size_t n);
ShowIndex init_show_index(std::size_t n);
// One page on: nothing moves while any card shows the last position.
ShowIndex page_forward(const ShowIndex& index, std::size_t n);
// One page back: nothing moves while card 1 shows position 0.
ShowIndex page_backward(const ShowIndex& index, std::size_t n);

// 1 / (n + n mod 4): the scrollbar's unit for one variable.
double page_step(std::size_t n);
// The largest multiple of 4 below n: where the last page starts (0 for n <= 4).
std::size_t last_page_start(std::size_t n);

struct Thumb {
  double first = 0.0;
  double last = 1.0;
  bool operator==(const Thumb&) const = default;
};
// The thumb for the page shown: from card 1's position times the step, four steps long;
// the whole trough without variables.
Thumb page_thumb(const ShowIndex& index, std::size_t n);
// The thumb while it is dragged to start fraction p; its `first` is what a release reads.
Thumb drag_thumb(double p, std::size_t n);
// Card 1's position after a release of a thumb that was dragged to start at `scrolled`.
std::size_t release_position(double scrolled, std::size_t n);

// "Variable 1 - 4 out of 9 (Search: All) (Type: All)" and its one-card and empty forms.
QString nav_label_text(const ShowIndex& index, std::size_t n, const QString& search, const QString& type_label);

// The card title: a name longer than max(50, pane width in centimetres) characters shows its
// first (limit - 3) characters and "...".
QString shorten_title(const QString& name, int pane_width_px, double px_per_cm);

// Signed units of one wheel event: 0 (ignored) for a zero delta; on macOS the delta's sign,
// elsewhere its opposite.
int wheel_units(int delta, bool macos);

// A summary column's width: its heading's width, widened by each cell up to 200 pixels,
// plus 20.
int summary_column_width(int heading_width, const std::vector<int>& cell_widths);

// The variables of `all` of the given type (any type when empty) whose names contain
// `search` ignoring case (all when empty), in the order of `all`.
std::vector<StatvarPtr> filter_variables(const std::vector<StatvarPtr>& all, const std::string& type,
                                         const QString& search);

// The filter buttons in their order: label and the type each selects ("" for every type).
struct TypeFilter {
  const char* label;
  const char* type;
};
inline constexpr std::array<TypeFilter, 5> TYPE_FILTERS{{{"All", ""},
                                                         {"Continuous", "continuous"},
                                                         {"Categorical", "categorical"},
                                                         {"Binary", "binary"},
                                                         {"Date", "datetime"}}};

// The export's bar: the exporter posts one token per image, then one per entry of the
// document, so the bar runs through once for the images and once more, under "Saving
// Document", for the document.
struct ExportProgress {
  long maximum = 0;
  long value = 0;
  bool saving = false;
  // Adds tokens; true when this call entered the saving phase.
  bool add(int tokens);
  long shown() const { return value < maximum ? value : maximum; }
};

// The "Change to ..." buttons a card offers for a type, top to bottom: (button text, type).
std::vector<std::pair<QString, std::string>> type_change_buttons(const std::string& type);

// What a screen reader hears for a card's button: the action with the variable it acts on
// ("Change Ozone to Categorical", "Remove Outliers from Ozone").
QString accessible_action_name(const QString& button_text, const QString& variable);

}  // namespace morvane::descview
