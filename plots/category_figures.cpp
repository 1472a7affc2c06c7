// One categorical variable: how often each value occurs, as bars or as pie slices, the
// categories in ascending order.

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "plots/categories.h"
#include "plots/figure_style.h"
#include "plots/large_figures.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"

namespace morvane {

namespace {

using ShownCategories = CountedCategories;

// A variable with very many categories (an identifier, say) shows its most frequent ones.
ShownCategories counted_categories(const Column& values, const std::string& name) {
  // The limit only trims what is kept: `total` still holds the number of distinct categories,
  // which note_shown compares with the kept ones. The most frequent are chosen but stay in
  // category order, so bars and slices are not sorted by frequency.
  auto shown = count_categories(values, kShownCategories);
  // A column whose cells are all missing has no categories; throwing here keeps both builders from
  // drawing an empty figure.
  if (shown.categories.empty()) throw std::invalid_argument("The variable " + name + " has no values");
  return shown;
}

// With 60 distinct values and a limit of 40 the note says 40 of 60; with 40 or fewer both sizes
// are equal and no note is added.
void note_shown(Figure& figure, const ShownCategories& c) {
  if (c.categories.size() < c.total) note_thinned(figure, c.categories.size(), c.total, "categories");
}

// Walks the vector in the same order as counts_of, so entry i of both arrays describes the same
// category; the traces pair labels and counts by position alone.
Figure texts_of(const std::vector<CategoryCount>& categories) {
  Figure texts = Figure::array();
  for (const auto& c : categories) texts.push_back(c.text);
  return texts;
}

Figure counts_of(const std::vector<CategoryCount>& categories) {
  Figure counts = Figure::array();
  for (const auto& c : categories) counts.push_back(c.count);
  return counts;
}

}  // namespace

TypedFigure PLotDesigner::category_bar_plot(const Column& values, const std::string& name, FigureSize size) {
  const ShownCategories shown = counted_categories(values, name);
  const auto& categories = shown.categories;
  const Figure texts = texts_of(categories);
  Figure colours = Figure::array();
  // Every bar gets an entry, also past the end of PALETTE, so palette_color is called here with
  // indices up to kShownCategories - 1.
  for (size_t i = 0; i < categories.size(); ++i) colours.push_back(palette_color(i));

  Figure figure = new_figure(fmt::format("Bar Plot of {}", name));
  figure["data"].push_back(
      {{"type", "bar"}, {"x", texts}, {"y", counts_of(categories)}, {"marker", {{"color", colours}}}});
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = name;
  // Texts such as "1" and "10" could be read as numbers and placed on a numeric scale, so the axis
  // is made a category axis with the very texts used for x.
  set_category_axis(layout["xaxis"], texts);
  layout["yaxis"]["title"]["text"] = "Frequency";
  layout["showlegend"] = false;
  note_shown(figure, shown);
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::CATEG_BAR)};
}

TypedFigure PLotDesigner::category_pie_plot(const Column& values, const std::string& name, FigureSize size) {
  const ShownCategories shown = counted_categories(values, name);
  const auto& categories = shown.categories;
  // Only the first ten slices get a colour; later ones take the renderer's defaults.
  Figure colours = Figure::array();
  for (size_t i = 0; i < std::min(categories.size(), PALETTE.size()); ++i) colours.push_back(palette_color(i));

  Figure figure = new_figure(fmt::format("Pie Chart - {}", name));
  figure["data"].push_back({{"type", "pie"},
                            {"labels", texts_of(categories)},
                            {"values", counts_of(categories)},
                            {"marker", {{"colors", colours}}},
                            {"textinfo", "label"},
                            {"textposition", "inside"}});
  Figure& layout = figure["layout"];
  // A label that does not fit its slice at size 12 is hidden instead of shrunk, so the legend is
  // needed to name the small slices.
  layout["uniformtext"] = {{"minsize", 12}, {"mode", "hide"}};
  layout["showlegend"] = true;
  note_shown(figure, shown);
  // A pie has no axes, so only the base style applies; the standard style would add x and y axis
  // settings.
  apply_base_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::CATEG_PIE)};
}

}  // namespace morvane
