/*
 * Creates the bare JSON of a figure and writes the shared look into it. A builder starts with
 * new_figure, adds its traces, axis titles and category axes, and then applies the style. The
 * style functions set single keys inside existing objects, so title texts and category settings
 * written earlier survive.
 */
#include "plots/figure_style.h"

#include "app/gui_settings.h"

namespace morvane {

namespace {

constexpr const char* FONT_FAMILY = "Arial";

Figure large_font() { return {{"family", FONT_FAMILY}, {"size", GUISettings::LARGE_TEXT}}; }

}  // namespace

Figure new_figure(const std::string& title) {
  Figure figure;
  figure["data"] = Figure::array();
  figure["layout"]["title"]["text"] = title;
  return figure;
}

void apply_base_style(Figure& figure, FigureSize size) {
  Figure& layout = figure["layout"];
  Figure title_font = large_font();
  title_font["color"] = "black";
  layout["title"]["font"] = title_font;
  layout["plot_bgcolor"] = "white";
  layout["font"] = {{"family", FONT_FAMILY}, {"size", GUISettings::SMALL_TEXT}};
  layout["margin"] = {{"l", 80}, {"r", 80}, {"t", 100}, {"b", 80}};
  if (size.width) layout["width"] = *size.width;
  if (size.height) layout["height"] = *size.height;
}

void style_axis(Figure& figure, const std::string& axis_key) {
  Figure& axis = figure["layout"][axis_key];
  axis["title"]["font"] = large_font();
  axis["showline"] = true;
  axis["linecolor"] = "black";
  axis["linewidth"] = 2;
  axis["color"] = "black";
  axis["gridcolor"] = "gray";
  axis["gridwidth"] = 0.5;
  // rfind with start position 0 is a prefix test, so "yaxis" and "yaxis2" show the grid while
  // "xaxis" does not.
  axis["showgrid"] = axis_key.rfind("yaxis", 0) == 0;
}

void set_category_axis(Figure& axis, const Figure& categories) {
  axis["type"] = "category";
  axis["categoryorder"] = "array";
  axis["categoryarray"] = categories;
  // Explicit tick values put a tick at each category; plotly would otherwise thin out the labels
  // of a crowded axis.
  axis["tickvals"] = categories;
  axis["ticktext"] = categories;
}

void apply_standard_style(Figure& figure, FigureSize size) {
  apply_base_style(figure, size);
  style_axis(figure, "xaxis");
  style_axis(figure, "yaxis");
}

}  // namespace morvane
