/*
 * Turns a figure's JSON into the values that editor fields show, and writes edited values back
 * into the same JSON. Reading goes through find, text_at, int_at, layout_of and traces_of, which
 * take the figure as const and answer missing or mistyped parts with a default. Writing goes
 * through layout and traces, which create the section they need. Between calls the figure holds
 * the state, so row and trace indexes refer to its current order; only EditHistory keeps data of
 * its own. Edits are made in place, so one that throws midway leaves its earlier writes behind.
 */
#include "guiWidgets/plot_editor_edits.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "data/value.h"
#include "plots/plot_types.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane::plot_edit {

namespace {

// The result is a view into the caller's characters, so it must not outlive them; trim makes an
// owning copy for text that gets stored.
std::string_view trimmed(std::string_view text) {
  // isspace is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string trim(const std::string& text) { return std::string(trimmed(text)); }

// The comma-separated parts inside "name(...)".
std::vector<std::string_view> arguments(std::string_view text, std::string_view name, size_t count) {
  text = trimmed(text);
  const auto open = text.find('(');
  // Finding a "(" proves the text is not empty, which is what makes text.back() valid here.
  if (open == std::string_view::npos || trimmed(text.substr(0, open)) != name || text.back() != ')')
    throw std::invalid_argument("Not an " + std::string(name) + " colour: " + std::string(text));
  std::vector<std::string_view> parts;
  // Drops the name, "(" and the closing ")": "rgb(1, 2, 3)" has 12 characters with "(" at 3, so 7
  // characters are taken from position 4.
  std::string_view inner = text.substr(open + 1, text.size() - open - 2);
  while (true) {
    const auto comma = inner.find(',');
    // Without a further comma the position is npos and substr takes all that remains, so the last
    // part is stored before the loop ends. Empty parts are kept and count towards the total.
    parts.push_back(trimmed(inner.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  if (parts.size() != count) throw std::invalid_argument("Wrong number of colour components: " + std::string(text));
  return parts;
}

// The whole part has to be consumed: "12.5" stops at the dot and throws, as do an empty part, "-1"
// and "256". hex_of relies on this range.
int component(std::string_view part) {
  int value = -1;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size() || value < 0 || value > 255)
    throw std::invalid_argument("Not a colour component: " + std::string(part));
  return value;
}

std::string hex_of(int r, int g, int b) {
  // Room for "#", six digits and the terminating null, which is enough only while each component
  // stays within 0 to 255.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
  return text;
}

// Blank text means "not given" and yields nothing, while text that isn't entirely a number throws;
// callers use the difference to leave a setting alone or to stop.
std::optional<double> number(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts "inf" and "nan", which JSON cannot represent, so they are refused
  // along with trailing characters.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    throw std::invalid_argument("Not a number: " + std::string(text));
  return value;
}

// Gives a pointer into the object, or null when the key is absent or the value isn't an object, so
// lookups can be chained without checking types first.
const Figure* find(const Figure& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Follows the keys one level at a time and gives empty text as soon as one is missing. A number at
// the end is accepted too, so a title stored as 2024 reads as "2024".
std::string text_at(const Figure& object, std::initializer_list<const char*> path) {
  const Figure* at = &object;
  for (const char* key : path)
    if (!(at = find(*at, key))) return {};
  if (at->is_string()) return at->get<std::string>();
  if (at->is_number()) return at->dump();
  return {};
}

std::optional<int> int_at(const Figure& object, std::initializer_list<const char*> path) {
  const Figure* at = &object;
  for (const char* key : path)
    if (!(at = find(*at, key))) return std::nullopt;
  if (!at->is_number()) return std::nullopt;
  // Fractions are cut off, not rounded: 12.7 gives 12.
  return static_cast<int>(at->get<double>());
}

Figure& layout(Figure& figure) { return figure["layout"]; }
const Figure& layout_of(const Figure& figure) {
  // Static because a reference is returned; it has to stay valid after the call.
  static const Figure empty = Figure::object();
  const Figure* l = find(figure, "layout");
  return l ? *l : empty;
}

// The writing counterpart of traces_of: a missing or non-array "data" is replaced by an empty
// array, so callers can iterate, or use at() and get an exception for a missing trace.
Figure& traces(Figure& figure) {
  Figure& data = figure["data"];
  if (!data.is_array()) data = Figure::array();
  return data;
}

const Figure& traces_of(const Figure& figure) {
  static const Figure empty = Figure::array();
  const Figure* d = find(figure, "data");
  return d && d->is_array() ? *d : empty;
}

// dump would put quotes around a string, so strings are taken out directly; numbers and other
// values use their JSON form.
std::string value_text(const Figure& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

bool has_points(const Figure& trace) {
  for (const char* key : {"x", "y", "z"}) {
    const Figure* values = find(trace, key);
    if (values && values->is_array() && !values->empty()) return true;
  }
  return false;
}

// A trace without the key counts as visible; "legendonly" counts as hidden because its points are
// not drawn.
bool trace_visible(const Figure& trace) {
  const Figure* visible = find(trace, "visible");
  if (!visible) return true;
  return !(*visible == false || *visible == "legendonly");
}

}  // namespace

// For example "rgb(255, 0, 128)" gives "#ff0080".
std::string rgb_to_hex(std::string_view rgb) {
  const auto parts = arguments(rgb, "rgb", 3);
  return hex_of(component(parts[0]), component(parts[1]), component(parts[2]));
}

std::pair<std::string, double> rgba_to_hex(std::string_view rgba) {
  const auto parts = arguments(rgba, "rgba", 4);
  const auto alpha = number(parts[3]);
  // number reports a blank as nothing rather than throwing, so "rgba(1, 2, 3, )" has to be refused
  // here.
  if (!alpha) throw std::invalid_argument("No opacity in " + std::string(rgba));
  return {hex_of(component(parts[0]), component(parts[1]), component(parts[2])), *alpha};
}

std::pair<std::string, double> split_color(const std::string& color) {
  const std::string_view text = trimmed(color);
  // "rgba" has to be tested first: such text also starts with "rgb", and rgb_to_hex would throw on
  // the longer name.
  if (text.rfind("rgba", 0) == 0) return rgba_to_hex(text);
  if (text.rfind("rgb", 0) == 0) return {rgb_to_hex(text), 1.0};
  std::string out(text);
  // Lower case makes hex forms comparable; trace_color recognises white by comparing with
  // "#ffffff".
  if (out.size() == 7 && out[0] == '#')
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return {out, 1.0};
}

std::string rgba_text(const std::string& hex, const std::string& opacity) {
  if (hex.size() != 7 || hex[0] != '#') throw std::invalid_argument("Not a six-digit colour: " + hex);
  // The six digits become one number with red in the top byte: "#ff8000" splits into 255, 128 and
  // 0. The opacity is inserted without being checked.
  const int value = std::stoi(hex.substr(1), nullptr, 16);
  return "rgba(" + std::to_string((value >> 16) & 0xff) + ", " + std::to_string((value >> 8) & 0xff) + ", " +
         std::to_string(value & 0xff) + ", " + opacity + ")";
}

std::optional<int> digits_only(std::string_view text) {
  text = trimmed(text);
  // Signs and decimal points are refused here, so "-5" and "5.5" count as no number.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // With only digits left, the remaining failure is a value too large for int, which is also
  // treated as no number.
  if (error != std::errc()) return std::nullopt;
  return value;
}

// ---- title, font, legend ----

std::string title_text(const Figure& figure) { return text_at(layout_of(figure), {"title", "text"}); }
// Falls back directly to 12, whereas legend_title_size tries the global font size first.
int title_size(const Figure& figure) { return int_at(layout_of(figure), {"title", "font", "size"}).value_or(12); }
// Only the key counts, so the title object that apply_title leaves behind for an empty text still
// reads as enabled.
bool has_title(const Figure& figure) { return find(layout_of(figure), "title") != nullptr; }

void apply_title(Figure& figure, bool enabled, const std::string& text, int size) {
  Figure& l = layout(figure);
  if (!enabled) {
    if (l.contains("title")) l.erase("title");
    return;
  }
  Figure& title = l["title"];
  // Indexing a plain string by key would throw, so a title in any other form becomes an object
  // before its fields are set.
  if (!title.is_object()) title = Figure::object();
  // An empty text leaves the stored text and size of a title object unchanged.
  if (text.empty()) return;
  title["text"] = text;
  title["font"]["size"] = size;
}

std::string font_family(const Figure& figure) {
  const std::string family = text_at(layout_of(figure), {"font", "family"});
  return family.empty() ? "Arial" : family;
}

int font_size(const Figure& figure) { return int_at(layout_of(figure), {"font", "size"}).value_or(12); }

void apply_font(Figure& figure, const std::string& family, int size) {
  Figure& font = layout(figure)["font"];
  // A blank family keeps the stored one, while the size is written regardless.
  if (!trim(family).empty()) font["family"] = family;
  font["size"] = size;
}

std::string legend_title_text(const Figure& figure) { return text_at(layout_of(figure), {"legend", "title", "text"}); }

int legend_title_size(const Figure& figure) {
  return int_at(layout_of(figure), {"legend", "title", "font", "size"}).value_or(font_size(figure));
}

void apply_legend(Figure& figure, bool enabled, const std::string& text, int size) {
  Figure& l = layout(figure);
  l["showlegend"] = enabled;
  // Switching the legend off leaves its title in the figure, so it is there again when the legend
  // is switched back on.
  if (!enabled || text.empty()) return;
  Figure& title = l["legend"]["title"];
  title["text"] = text;
  title["font"]["size"] = size;
}

// ---- annotations, whiskers ----

bool annotations_shown(const Figure& figure, bool pie) {
  const Figure& data = traces_of(figure);
  if (pie) return !data.empty() && find(data[0], "textinfo");
  return std::any_of(data.begin(), data.end(), [](const Figure& t) { return find(t, "text") != nullptr; });
}

void apply_annotations(Figure& figure, bool pie, bool shown) {
  Figure& data = traces(figure);
  if (pie) {
    if (data.empty()) return;
    if (shown) data[0]["textinfo"] = "label+percent";
    else data[0].erase("textinfo");
    return;
  }
  for (Figure& trace : data) {
    const Figure* y = find(trace, "y");
    // A trace without y is passed over in both directions, so any "text" it carries also survives
    // switching off.
    if (!y) continue;
    if (!shown) {
      trace.erase("text");
      continue;
    }
    // The texts are collected separately and stored last, since y points into the trace that is
    // about to change.
    Figure text = Figure::array();
    // Only floating-point values go through the rounding; integers, strings and nulls are copied
    // as they are, which keeps one text per y value.
    for (const Figure& value : *y)
      text.push_back(value.is_number_float() ? Figure(text::round_half_even(value.get<double>(), 1)) : value);
    trace["text"] = std::move(text);
  }
}

// Tests for the key alone, so traces treated by hide_whiskers, which keep an "error_y" with
// visible set to false, still count.
bool has_error_bars(const Figure& figure) {
  const Figure& data = traces_of(figure);
  return std::any_of(data.begin(), data.end(), [](const Figure& t) { return find(t, "error_y") != nullptr; });
}

bool draws_group_points(const std::string& type) {
  for (auto label : {PlotTypes::MEAN_BAR, PlotTypes::MEAN_LINE, PlotTypes::MEAN_ERROR_BARS,
                     PlotTypes::MULTI_MEAN_BAR_GROUP, PlotTypes::GROUP_BAR_MEANS})
    if (type == label) return true;
  return false;
}

void hide_whiskers(Figure& figure) {
  // Replaces the whole object, numbers included, so showing whiskers again takes apply_whiskers
  // with the statistics.
  for (Figure& trace : traces(figure)) trace["error_y"] = {{"visible", false}};
}

namespace {

Figure error_bars(Figure array) {
  return {{"type", "data"}, {"symmetric", true}, {"array", std::move(array)}, {"visible", true}};
}

// Grouped mean bars: a trace per category of the second factor, a bar per category of the
// first; each bar takes the number of its own row.
Figure cell_numbers(const Figure& trace, const GroupStatistics2& rows, const std::vector<double>& numbers) {
  // numbers must run parallel to rows. With x of "A", "B", a trace named "Low" and rows (A, Low),
  // (A, High), (B, Low) numbered 1, 2, 3, the result is [1, 3].
  Figure out = Figure::array();
  const std::string second = text_at(trace, {"name"});
  const Figure* x = find(trace, "x");
  if (!x || !x->is_array()) return out;
  for (const Figure& first : *x) {
    // A bar without a matching row stays null instead of being left out, so later numbers keep
    // their position.
    Figure cell = nullptr;
    for (size_t i = 0; i < rows.size(); ++i)
      if (to_text(rows[i].first) == value_text(first) && to_text(rows[i].second) == second) cell = numbers[i];
    out.push_back(cell);
  }
  return out;
}

}  // namespace

void apply_whiskers(Figure& figure, const std::string& type, const GroupStatisticsRows& rows, WhiskerKind kind) {
  // Other plot types keep their error bars unchanged, since their points do not correspond to the
  // group rows.
  if (!draws_group_points(type)) return;
  const std::vector<double> numbers = whisker_values(rows, kind);
  const auto* two_factor = std::get_if<GroupStatistics2>(&rows);
  for (Figure& trace : traces(figure)) {
    // Here each trace holds only one category of the second factor, so it needs its own selection.
    // In the other case every trace gets the full list, and the rows must be in the order of its
    // points.
    if (type == PlotTypes::GROUP_BAR_MEANS && two_factor)
      trace["error_y"] = error_bars(cell_numbers(trace, *two_factor, numbers));
    else
      trace["error_y"] = error_bars(numbers);
  }
}

// ---- size, margins ----

std::pair<std::string, std::string> size_fields(const Figure& figure) {
  const Figure& l = layout_of(figure);
  // An unset side becomes an empty field, which apply_size ignores, so reading and applying again
  // does not fix a size that was never set.
  const auto side = [&](const char* key) {
    const auto value = int_at(l, {key});
    return value ? std::to_string(*value) : std::string();
  };
  return {side("width"), side("height")};
}

// The two sides are independent: an invalid width does not stop a valid height. Clearing a field
// keeps the stored size.
void apply_size(Figure& figure, const std::string& width, const std::string& height) {
  if (const auto w = digits_only(width)) layout(figure)["width"] = *w;
  if (const auto h = digits_only(height)) layout(figure)["height"] = *h;
}

std::string margin_field(const Figure& figure, const char* key) {
  const auto value = int_at(layout_of(figure), {"margin", key});
  return value ? std::to_string(*value) : std::string();
}

void apply_margins(Figure& figure, const std::array<std::string, 4>& fields) {
  // Field i belongs to MARGIN_KEYS[i], so both arrays must keep the same order. The margin object
  // is created only once a field holds a valid number.
  for (size_t i = 0; i < fields.size(); ++i)
    if (const auto value = digits_only(fields[i])) layout(figure)["margin"][MARGIN_KEYS[i]] = *value;
}

// ---- pie rows ----

std::vector<std::string> pie_labels(const Figure& figure) {
  std::vector<std::string> out;
  const Figure& data = traces_of(figure);
  if (data.empty()) return out;
  if (const Figure* labels = find(data[0], "labels"); labels && labels->is_array())
    for (const Figure& label : *labels) out.push_back(value_text(label));
  return out;
}

std::vector<double> pie_values(const Figure& figure) {
  std::vector<double> out;
  const Figure& data = traces_of(figure);
  if (data.empty()) return out;
  // A value that isn't a number becomes 0 rather than being skipped, so positions still match the
  // labels.
  if (const Figure* values = find(data[0], "values"); values && values->is_array())
    for (const Figure& v : *values) out.push_back(v.is_number() ? v.get<double>() : 0.0);
  return out;
}

namespace {
const Figure* pie_colors(const Figure& figure) {
  const Figure& data = traces_of(figure);
  if (data.empty()) return nullptr;
  const Figure* marker = find(data[0], "marker");
  const Figure* colors = marker ? find(*marker, "colors") : nullptr;
  // An empty list counts as no list, because pie_slice_color divides by its length.
  return colors && colors->is_array() && !colors->empty() ? colors : nullptr;
}
}  // namespace

std::optional<std::pair<std::string, double>> pie_slice_color(const Figure& figure, size_t row) {
  const Figure* colors = pie_colors(figure);
  if (!colors) return std::nullopt;
  // With three colours, row 4 shows entry 1.
  const Figure& color = (*colors)[row % colors->size()];
  if (!color.is_string()) return std::nullopt;
  return split_color(color.get<std::string>());
}

void set_pie_shown(Figure& figure, const std::vector<double>& first_values, const std::vector<bool>& shown) {
  Figure values = Figure::array();
  // Hidden slices become 0 instead of being removed, so labels and colours keep their indexes and
  // the first values can bring a slice back. Rows beyond the end of shown count as shown.
  for (size_t i = 0; i < first_values.size(); ++i)
    values.push_back(i < shown.size() && !shown[i] ? 0.0 : first_values[i]);
  traces(figure).at(0)["values"] = std::move(values);
}

void rename_pie_slice(Figure& figure, size_t row, const std::string& text) {
  // at() throws when the trace, its labels or the row is missing, instead of adding an entry.
  traces(figure).at(0).at("labels").at(row) = trim(text);
}

void set_pie_slice_color(Figure& figure, size_t row, const std::string& rgba) {
  Figure& colors = traces(figure).at(0).at("marker").at("colors");
  // A slice past the end of the list keeps the others' colours: the list grows by repeating
  // itself up to that slice.
  const size_t length = colors.size();
  while (colors.size() <= row) colors.push_back(colors[colors.size() % length]);
  // With two colours a, b and row 3 the list has grown to a, b, a, b before its last entry is
  // replaced, so rows 0 to 2 look as they did under the modulo rule.
  colors[row] = rgba;
}

// ---- trace rows ----

std::optional<TraceColor> trace_color(const Figure& trace) {
  // White is treated as no usable colour, so the search moves on to the next place; split_color
  // has already lowered the case of hex forms.
  const auto white = [](const std::string& hex) { return hex == "#ffffff"; };
  std::optional<TraceColor> found;
  const Figure* marker = find(trace, "marker");
  if (const Figure* color = marker ? find(*marker, "color") : nullptr) {
    // An array holds one colour per point, so there is no single colour to offer for the trace.
    if (color->is_array()) return std::nullopt;
    if (color->is_string()) {
      const auto [hex, alpha] = split_color(color->get<std::string>());
      const Figure* opacity = find(*marker, "opacity");
      const double marker_opacity = opacity && opacity->is_number() ? opacity->get<double>() : 1.0;
      // An rgba text brings its own opacity, which takes precedence; for other forms
      // marker.opacity applies, or 1 when unset.
      const bool rgba = trimmed(color->get<std::string>()).rfind("rgba", 0) == 0;
      found = TraceColor{hex, rgba ? alpha : marker_opacity, ColorPlace::Marker};
    }
  }
  // A white marker with a line of "rgb(255, 0, 0)" gives "#ff0000" with place Line. The place
  // matters because set_trace_color writes the new colour back there.
  if (!found || white(found->hex)) {
    found.reset();
    const Figure* line = find(trace, "line");
    if (const Figure* color = line ? find(*line, "color") : nullptr; color && color->is_string()) {
      const auto [hex, alpha] = split_color(color->get<std::string>());
      found = TraceColor{hex, alpha, ColorPlace::Line};
    }
  }
  // A fill colour wins over whatever marker or line gave, even when it is white, in which case the
  // result below is nothing.
  if (const Figure* fill = find(trace, "fillcolor"); fill && fill->is_string()) {
    const auto [hex, alpha] = split_color(fill->get<std::string>());
    found = TraceColor{hex, alpha, ColorPlace::Fill};
  }
  if (!found || white(found->hex)) return std::nullopt;
  return found;
}

// The order decides: a bar stays Bar even with a line, and a filled trace gets None before its
// line is looked at. A trace without a type is treated like a scatter.
PatternKind pattern_kind(const Figure& trace) {
  const std::string type = text_at(trace, {"type"});
  if (type == "bar") return PatternKind::Bar;
  if (find(trace, "fillcolor")) return PatternKind::None;
  if (find(trace, "line")) return PatternKind::Line;
  if (type == "scatter" || type.empty()) return PatternKind::Dot;
  return PatternKind::None;
}

void set_trace_visible(Figure& figure, size_t trace, bool visible) { traces(figure).at(trace)["visible"] = visible; }

void rename_trace(Figure& figure, size_t trace, const std::string& text) { traces(figure).at(trace)["name"] = trim(text); }

void set_trace_color(Figure& figure, size_t trace, ColorPlace place, const std::string& rgba) {
  Figure& t = traces(figure).at(trace);
  switch (place) {
    case ColorPlace::Fill: t["fillcolor"] = rgba; break;
    // A missing marker object is created by the indexing, and its other settings stay. The opacity
    // travels inside the rgba text, which trace_color prefers to marker.opacity.
    case ColorPlace::Marker: t["marker"]["color"] = rgba; break;
    case ColorPlace::Line: t["line"]["color"] = rgba; break;
  }
}

void set_trace_pattern(Figure& figure, size_t trace, const std::string& pattern) {
  Figure& t = traces(figure).at(trace);
  if (find(t, "line")) t["line"]["dash"] = pattern;
  else if (text_at(t, {"type"}) == "bar") t["marker"]["pattern"]["shape"] = pattern;
  else t["marker"]["symbol"] = pattern;
}

bool move_trace(Figure& figure, size_t trace, int step) {
  Figure& data = traces(figure);
  // Computed as signed so that trace 0 with step -1 gives -1 and is refused, instead of wrapping
  // round to a huge index.
  const long other = static_cast<long>(trace) + step;
  if (trace >= data.size() || other < 0 || other >= static_cast<long>(data.size())) return false;
  std::swap(data[trace], data[static_cast<size_t>(other)]);
  return true;
}

// ---- axes ----

std::vector<std::string> axes_in_use(const Figure& figure, char letter) {
  // Maps each drawn trace to its layout key: a trace whose "xaxis" is "x2" uses "xaxis2", and one
  // without a reference uses "xaxis".
  const std::string prefix = std::string(1, letter) + "axis";
  std::vector<std::string> used;
  for (const Figure& trace : traces_of(figure)) {
    if (!trace_visible(trace) || !has_points(trace)) continue;
    std::string ref = text_at(trace, {prefix.c_str()});
    if (ref.empty()) ref = std::string(1, letter);
    used.push_back(prefix + ref.substr(1));
  }
  std::vector<std::string> out;
  // Going through the layout instead of the collected keys lists each axis once, in layout order,
  // and leaves out axes that the layout does not describe.
  for (const auto& [key, value] : layout_of(figure).items())
    if (key.rfind(prefix, 0) == 0 && std::find(used.begin(), used.end(), key) != used.end()) out.push_back(key);
  return out;
}

AxisFields read_axis(const Figure& figure, const std::string& key, bool bare) {
  const Figure& l = layout_of(figure);
  static const Figure empty = Figure::object();
  const Figure* found = find(l, key.c_str());
  const Figure& axis = found ? *found : empty;
  // Enabled, min, max, step and log keep their defaults whatever the axis holds, so the result is
  // not a full copy of its state.
  AxisFields out;
  out.key = key;
  out.label = text_at(axis, {"title", "text"});
  out.size = int_at(axis, {"title", "font", "size"}).value_or(font_size(figure));
  // The key is checked first because indexing a const JSON object with a missing key is undefined.
  out.grid = find(axis, "showgrid") && axis["showgrid"] == true;
  out.has_range_fields = !bare && !find(axis, "categoryarray");
  return out;
}

std::vector<std::string> axis_categories(const Figure& figure, const std::string& key) {
  std::vector<std::string> out;
  const Figure* axis = find(layout_of(figure), key.c_str());
  const Figure* categories = axis ? find(*axis, "categoryarray") : nullptr;
  if (categories && categories->is_array())
    for (const Figure& c : *categories) out.push_back(value_text(c));
  return out;
}

std::vector<std::string> single_trace_point_colors(const Figure& figure) {
  std::vector<std::string> out;
  const Figure& data = traces_of(figure);
  if (data.size() != 1) return out;
  const Figure* marker = find(data[0], "marker");
  const Figure* colors = marker ? find(*marker, "color") : nullptr;
  if (!colors || !colors->is_array()) return out;
  // Entries that aren't text, such as numbers on a colour scale, give an empty string, so index i
  // still means point i.
  for (const Figure& c : *colors) out.push_back(c.is_string() ? split_color(c.get<std::string>()).first : "");
  return out;
}

void apply_axes(Figure& figure, const std::vector<AxisFields>& rows) {
  Figure& l = layout(figure);
  for (const AxisFields& row : rows) {
    if (row.enabled) {
      Figure& axis = l[row.key];
      axis["visible"] = true;
      axis["showgrid"] = row.grid;
      Figure& title = axis["title"];
      if (!title.is_object()) title = Figure::object();
      if (!row.label.empty()) {
        title["text"] = row.label;
        title["font"]["size"] = row.size;
      }
    } else if (l.contains(row.key)) {
      l[row.key]["visible"] = false;
    }
    // The range fields are applied to disabled rows as well, and may create the axis entry.
    if (!row.has_range_fields) continue;
    Figure& axis = l[row.key];
    if (!trim(row.min).empty() || !trim(row.max).empty()) {
      // Both limits are parsed before the range is written, so a bad one leaves the old range in
      // place, though this row's visibility, grid and title are already set. Min "0" with a blank
      // Max gives [0, null].
      const auto low = number(row.min), high = number(row.max);
      axis["range"] = Figure::array({low ? Figure(*low) : Figure(nullptr), high ? Figure(*high) : Figure(nullptr)});
    }
    // A blank step keeps the stored dtick. A bad one throws after the range has been written.
    if (const auto step = number(row.step)) axis["dtick"] = *step;
    // Unchecking returns a log axis to linear; date and category axes keep their type.
    if (row.log) axis["type"] = "log";
    else if (axis.contains("type") && axis["type"] == "log") axis["type"] = "linear";
  }
}

void set_tick_text(Figure& figure, const std::string& key, size_t position, const std::string& text) {
  Figure& axis = layout(figure)[key];
  // A copy, since the axis is modified below while the categories are still needed.
  const Figure categories = axis.value("categoryarray", Figure::array());
  if (!axis.contains("ticktext") || !axis["ticktext"].is_array()) axis["ticktext"] = categories;
  // tickvals keep the original category names as positions and only ticktext is renamed, so the
  // data still matches its categories.
  if (!axis.contains("tickvals")) axis["tickvals"] = categories;
  Figure& ticks = axis["ticktext"];
  // Fills a short list up to the position: with ticktext "A", categories A, B, C and position 2,
  // "B" and "C" are added before the last is replaced. Past the categories, blanks are used.
  while (ticks.size() <= position)
    ticks.push_back(ticks.size() < categories.size() ? categories[ticks.size()] : Figure(""));
  ticks[position] = trim(text);
}

void set_point_color(Figure& figure, size_t point, const std::string& hex) {
  // Works on the first trace only, matching single_trace_point_colors, and throws if there is no
  // colour list or no such point.
  traces(figure).at(0).at("marker").at("color").at(point) = hex;
}

// ---- history ----

void EditHistory::record(EditState before) {
  undo_.push_back(std::move(before));
  // The undone states followed from a course that this change has left, so redoing them would
  // overwrite it.
  redo_.clear();
}

std::optional<EditState> EditHistory::undo(EditState current) {
  // Returns before current is stored, so a failed undo leaves both stacks unchanged.
  if (undo_.empty()) return std::nullopt;
  EditState back = std::move(undo_.back());
  undo_.pop_back();
  // After record(A) with B on screen, undo(B) returns A and keeps B here; redo(A) then returns B
  // and makes A undoable again. The caller must therefore pass the state really shown.
  redo_.push_back(std::move(current));
  return back;
}

std::optional<EditState> EditHistory::redo(EditState current) {
  if (redo_.empty()) return std::nullopt;
  EditState forward = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(std::move(current));
  return forward;
}

}  // namespace morvane::plot_edit
