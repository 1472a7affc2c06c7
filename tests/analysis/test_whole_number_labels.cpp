// Whole numbers of a floating-point column read as the group labels write them ("8", not
// "8.0") wherever a category is printed: figures, model frames, tables and the variable card.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/shown_table.h"
#include "analysis/statvar.h"
#include "plots/model_frame.h"
#include "plots/plot_designer.h"
#include "stats/statistical_functions/contingency.h"

namespace morvane {
namespace {

using Texts = std::vector<std::string>;

// Doses 8, 10.5 and 12 of a floating-point column; 8 is the most frequent.
const Column& doses() {
  // Static, because the model frame case passes the column's address on. The value 10.5 keeps the
  // column floating-point; without it the doses would be restored to integers and the test would
  // prove nothing.
  static const Column column = Column::from_doubles({8, 10.5, 12, 8, 12, 8, 10.5});
  return column;
}

// One row per dose, with the dose as first or second factor and the constant "a" as the other, so
// the same helper serves both cases of the bar plot.
GroupStatistics2 cells(bool doses_first) {
  GroupStatistics2 rows;
  for (const double dose : {8.0, 10.5, 12.0}) {
    const Value level{dose}, other{std::string("a")};
    rows.push_back({doses_first ? level : other, doses_first ? other : level, 5, dose, 1, 0.4, dose - 1, dose + 1});
  }
  return rows;
}

// Reading an element as a string throws if it is a number, so a label that stayed numeric fails
// the test instead of being converted quietly.
Texts strings(const nlohmann::ordered_json& array) {
  Texts out;
  for (const auto& v : array) out.push_back(v.get<std::string>());
  return out;
}

// The printing is held as a function and run only in the loop at the end, where the place is named
// if its texts differ.
struct Place {
  const char* where;
  std::function<Texts()> printed;
  Texts expected;
};

}  // namespace

TEST(WholeNumberLabels, EveryPlaceACategoryIsPrintedDropsTheDecimalPoint) {
  const FigureSize size{600, 400};
  const std::vector<Place> places{
      {"grouped mean bars, first factor",
       [&] {
         const auto f = PLotDesigner::group_bar_plot_means("dose", "g", "y", cells(true), size);
         return strings(f.figure["layout"]["xaxis"]["categoryarray"]);
       },
       {"8", "10.5", "12"}},
      {"grouped mean bars, second factor",
       [&] {
         // The second factor becomes the traces, so its labels are read from the trace names
         // instead of the axis.
         const auto f = PLotDesigner::group_bar_plot_means("g", "dose", "y", cells(false), size);
         Texts names;
         for (const auto& trace : f.figure["data"]) names.push_back(trace["name"].get<std::string>());
         return names;
       },
       {"12", "10.5", "8"}},  // drawn last category first
      {"model frame",
       [] {
         // The outcome needs one value for each of the seven doses.
         const Column outcome = Column::from_doubles({1, 2, 3, 4, 5, 6, 7});
         return model_frame(outcome, "y", {{&doses(), "dose", PredictorKind::Categorical}}).predictors[0].category_texts;
       },
       {"8", "10.5", "12"}},
      {"contingency table rows",
       [] {
         const Column groups = Column::from_texts({"a", "b", "a", "b", "a", "b", "a"});
         Texts labels;
         // The loop binds to a data member of the returned table, which keeps that temporary
         // alive; a function returning a reference to the rows would not.
         for (const auto& row : shown_table(contingency_table(doses(), groups), "dose", Numbers::Exact).rows)
           labels.push_back(row.front());
         return labels;
       },
       {"8", "10.5", "12"}},
      {"variable card, top category",
       [] {
         Statvar v("dose", doses());
         v.generate_descriptives();
         Texts top;
         // The dose 8 occurs 3 times against 2 for each of the others, so there is no tie for the
         // top category.
         for (const auto& [label, value] : v.get_stats_labels())
           if (label == "Top category") top.push_back(value);
         return top;
       },
       {"8"}},
  };
  for (const Place& place : places) EXPECT_EQ(place.printed(), place.expected) << place.where;
}

}  // namespace morvane
