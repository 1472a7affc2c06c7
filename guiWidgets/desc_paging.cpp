/*
 * Computes which variables the four cards show and everything derived from that, without touching
 * a widget. A ShowIndex comes from show_from, and paging, thumb and label read it together with n,
 * the length of the displayed list, so both must belong to the same list. Dragging runs through
 * drag_thumb and release_position back to a page start. The remaining functions filter variables,
 * count export tokens and make texts and widths.
 */
#include "guiWidgets/desc_paging.h"

#include <algorithm>
#include <cmath>

namespace morvane::descview {

// The filled cards form an unbroken run from card 1, so an empty first entry means that nothing is
// shown.
ShowIndex show_from(std::optional<std::size_t> first, std::size_t n) {
  ShowIndex index;
  if (!first || *first >= n) return index;
  for (int card = 0; card < CARDS; ++card) {
    const std::size_t pos = *first + static_cast<std::size_t>(card);
    if (pos < n) index[card] = pos;
  }
  return index;
}

ShowIndex init_show_index(std::size_t n) { return show_from(std::size_t{0}, n); }

// With n = 9 the pages start at 0, 4 and 8; at 8 card 1 holds the last position and the index
// comes back unchanged.
ShowIndex page_forward(const ShowIndex& index, std::size_t n) {
  if (!index[0] || n == 0) return index;
  for (const auto& pos : index)
    if (pos && *pos + 1 >= n) return index;
  return show_from(*index[0] + CARDS, n);
}

// A start below 4 goes to 0, since the unsigned subtraction would wrap.
ShowIndex page_backward(const ShowIndex& index, std::size_t n) {
  if (!index[0] || *index[0] == 0) return index;
  return show_from(*index[0] >= CARDS ? *index[0] - CARDS : 0, n);
}

double page_step(std::size_t n) {
  const std::size_t units = n + n % 4;
  return units == 0 ? 1.0 : 1.0 / static_cast<double>(units);
}

// n - 1 keeps a full last page: 8 gives 4, 9 gives 8. Zero is caught first because it would wrap.
std::size_t last_page_start(std::size_t n) { return n == 0 ? 0 : (n - 1) / 4 * 4; }

// The end may pass 1: with n = 9 the page at 8 gives 0.8 to 1.2.
Thumb page_thumb(const ShowIndex& index, std::size_t n) {
  if (n == 0 || !index[0]) return {0.0, 1.0};
  const double step = page_step(n);
  const double first = static_cast<double>(*index[0]) * step;
  return {first, first + 4 * step};
}

Thumb drag_thumb(double p, std::size_t n) {
  const double step = page_step(n);
  const double first = std::min(std::max(0.0, p), static_cast<double>(n - n % 4) * step);
  const double last = std::max(std::min(1.0, p + 4 * step), 4 * step);
  return {first, last};
}

// Rounds to the nearest page start, with the middle going down. For n = 8, units 5 and 6 give 4;
// unit 7 gives 8, which the last page start cuts to 4.
std::size_t release_position(double scrolled, std::size_t n) {
  if (n == 0) return 0;
  // Positions are whole numbers: a product a rounding error short of one counts as it.
  const double units = std::max(0.0, scrolled) * static_cast<double>(n + n % 4);
  const auto q = static_cast<std::size_t>(std::floor(units + 1e-9));
  std::size_t pos = q;
  switch (q % 4) {
    case 1: pos = q - 1; break;
    case 2: pos = q - 2; break;
    case 3: pos = q + 1; break;
    default: break;
  }
  return std::min(pos, last_page_start(n));
}

QString nav_label_text(const ShowIndex& index, std::size_t n, const QString& search, const QString& type_label) {
  const QString tail = QStringLiteral("(Search: %1) (Type: %2)").arg(search.isEmpty() ? QStringLiteral("All") : search,
                                                                     type_label);
  if (n == 0 || !index[0]) return QStringLiteral("No variables ") + tail;
  std::size_t last = *index[0];
  int used = 0;
  for (const auto& pos : index)
    if (pos) {
      last = *pos;
      ++used;
    }
  // The tail is added after the numbers are filled in, so a "%1" typed as search text is not taken
  // for a placeholder.
  if (used == 1) return QStringLiteral("Variable %1 out of %2 ").arg(*index[0] + 1).arg(n) + tail;
  return QStringLiteral("Variable %1 - %2 out of %3 ").arg(*index[0] + 1).arg(last + 1).arg(n) + tail;
}

// At the limit of 50 a name of 51 characters becomes 47 and three dots. A density of zero or less
// leaves the limit at 50.
QString shorten_title(const QString& name, int pane_width_px, double px_per_cm) {
  int limit = 50;
  if (px_per_cm > 0) limit = std::max(limit, static_cast<int>(pane_width_px / px_per_cm));
  if (name.size() <= limit) return name;
  return name.left(limit - 3) + QStringLiteral("...");
}

int wheel_units(int delta, bool macos) {
  if (delta == 0) return 0;
  const int sign = delta > 0 ? 1 : -1;
  return macos ? sign : -sign;
}

// A heading of 80 with cells of 120 and 260 grows to 120, then 200, and returns 220.
int summary_column_width(int heading_width, const std::vector<int>& cell_widths) {
  int width = heading_width;
  for (int cell : cell_widths) width = std::min(std::max(width, cell), 200);
  return width + 20;
}

std::vector<StatvarPtr> filter_variables(const std::vector<StatvarPtr>& all, const std::string& type,
                                         const QString& search) {
  std::vector<StatvarPtr> shown;
  shown.reserve(all.size());
  for (const auto& var : all) {
    if (!type.empty() && var->type != type) continue;
    if (!search.isEmpty() && !QString::fromStdString(var->name).contains(search, Qt::CaseInsensitive)) continue;
    shown.push_back(var);
  }
  return shown;
}

// Tokens beyond the maximum carry over: at 2 of 3, adding 2 starts the saving phase with value 1.
// Later calls return false.
bool ExportProgress::add(int tokens) {
  value += tokens;
  if (saving || value < maximum) return false;
  saving = true;
  value -= maximum;
  return true;
}

// Binary is offered the same changes as categorical; a type not listed here, such as datetime,
// gets no buttons.
std::vector<std::pair<QString, std::string>> type_change_buttons(const std::string& type) {
  const std::pair<QString, std::string> to_continuous{QStringLiteral("Change to Continuous"), "continuous"};
  const std::pair<QString, std::string> to_categorical{QStringLiteral("Change to Categorical"), "categorical"};
  const std::pair<QString, std::string> to_label{QStringLiteral("Change to Label"), "label"};
  if (type == "continuous") return {to_categorical, to_label};
  if (type == "categorical" || type == "binary") return {to_continuous, to_label};
  if (type == "label") return {to_continuous, to_categorical};
  return {};
}

QString accessible_action_name(const QString& button_text, const QString& variable) {
  const QString change = QStringLiteral("Change to ");
  if (button_text.startsWith(change))
    return QStringLiteral("Change %1 to %2").arg(variable, button_text.mid(change.size()));
  return QStringLiteral("%1 from %2").arg(button_text, variable);
}

}  // namespace morvane::descview
