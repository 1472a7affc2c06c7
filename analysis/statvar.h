#pragma once
// A variable: one column of the loaded table with its cleaned name, statistical type,
// descriptives, summary rows and descriptive figure.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/gui_settings.h"
#include "data/classify.h"
#include "data/column.h"
#include "data/table.h"
#include "plots/figure.h"

namespace morvane {

// Descriptives by key, in the order they were computed (numbers, texts, booleans, lists).
using Descriptives = nlohmann::ordered_json;
using FontTable = std::map<std::string, FontSpec>;

// One row of a summary table: label and value text.
using StatsLabel = std::pair<std::string, std::string>;

class Statvar {
 public:
  Statvar() = default;
  // Cleans the name through the shared cleaner, restores integer columns and detects dates,
  // read in `date_order`.
  Statvar(const Value& column_name, const Column& column, DateOrder date_order = DateOrder::Automatic);
  // The same, taking the column's cells over instead of copying them where they need no
  // conversion.
  Statvar(const Value& column_name, Column&& column, DateOrder date_order = DateOrder::Automatic);

  std::string name;
  std::string label;  // the variable label a statistics package file gives; empty when none
  // The measurement level a statistics package file declares; it decides the first type.
  DeclaredMeasure measure = DeclaredMeasure::None;
  std::string type;  // one of the five type values, empty before classification
  Column data;
  Descriptives descriptives = Descriptives::object();
  std::optional<Figure> figure;
  std::optional<std::string> fig_type;
  bool has_outliers = false;
  std::optional<double> fig_height;
  std::optional<double> fig_aspect_ratio;
  std::optional<FontTable> setting;

  // Classifies the variable when its type is empty and computes its descriptives; false
  // when the column has no present value.
  bool generate_descriptives();
  std::vector<StatsLabel> get_stats_labels() const;
  // Why a label variable is not for statistics, in one line, when it is an identifier
  // ("Identifier: every value is different"); nothing for other types.
  std::optional<std::string> type_reason() const;
  void draw_desc_plot(double height, double aspect_ratio, const FontTable& font_table);
  // All or nothing: a failure leaves the variable as it was and is thrown to the caller.
  void change_type(const std::string& new_type);
  // Marks the present values outside the outlier fences missing, in their rows; the
  // descriptives count them as removed, apart from the cells that were missing already.
  void delete_outliers();
  // How many values delete_outliers() would remove.
  size_t outlier_count() const;

 private:
  Descriptives compute_descriptives() const;
  // Random draws of the descriptives and the figure depend on the project and the name only.
  uint64_t draw_seed() const;
  void redraw();
};

using StatvarPtr = std::shared_ptr<Statvar>;

struct ParsedVariables {
  std::vector<StatvarPtr> variables;
  std::vector<std::pair<std::string, std::string>> problems;  // column name, failure text
};

// The variables of a loaded table, in column order; columns without a present value are
// skipped, and they and columns whose variable cannot be built are listed as problems.
ParsedVariables parse_dataframe(const Table& table);
// The same, freeing each column of the table once its variable holds a copy, so a large
// table is not held twice.
ParsedVariables parse_dataframe(Table&& table);

// The outlier fences of the present values: Q1 - 1.5 IQR and Q3 + 1.5 IQR.
std::pair<double, double> outlier_fences(const Column& column);

}  // namespace morvane
