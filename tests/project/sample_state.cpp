/*
 * Fills a project state with fixed values that a careless save would lose or blur. Small helpers
 * build columns, variables, figures and tables; sample_state makes the variables first and then
 * passes the same pointers to the analyses and lists, so a later change to a variable shows
 * wherever it is used. A new call builds new objects with equal content, so a test can alter its
 * own without touching another's. Positions matter: the tests for damaged files address variables
 * and analyses by number.
 */
#include "sample_state.h"

#include <cmath>
#include <limits>

namespace morvane::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes labels[i] for cells[i], so labels must be at least as long as cells. Gaps in the labels
// stand for dropped rows.
Column labelled(ValueKind kind, const std::vector<Value>& cells, const std::vector<int64_t>& labels) {
  Column c(kind);
  for (size_t i = 0; i < cells.size(); ++i) c.append(cells[i], labels[i]);
  return c;
}

StatvarPtr variable(std::string name, std::string type, Column data) {
  auto v = std::make_shared<Statvar>();
  v->name = std::move(name);
  v->type = std::move(type);
  v->data = std::move(data);
  return v;
}

// The title is pasted into the JSON text unescaped, so it must hold no quotation mark or
// backslash, or the parse may throw.
Figure bar_figure(const std::string& title) {
  return Figure::parse(R"({"data": [{"type": "bar", "x": ["a", "b"], "y": [3.5, 4], "marker": {"color": "#0C2340"}}],
                           "layout": {"width": 400, "height": 300, "title": {"text": ")" + title + R"("},
                                      "xaxis": {"range": [-0.5, 1.5]}, "yaxis": {"dtick": 0.25}}})");
}

// Row labels are a text, an integer and a missing value, and columns mix filled and missing cells.
// Each row needs six cells to match the columns.
DataTable mixed_table() {
  DataTable t;
  t.columns = {"Group", "Count", "Share", "Flag", "When", "P-Value"};
  t.add_row(Value{std::string("control")},
            {std::string("a"), int64_t{12}, 0.25, true, make_date(2023, 9, 21), 0.0312});
  t.add_row(Value{int64_t{7}}, {Missing{}, int64_t{-3}, kNaN, false, DateTime{1'700'000'000'123'456}, Missing{}});
  // The empty text must stay distinct from the missing cell above it in the same column, and -0.0
  // must keep its sign.
  t.add_row(Value{Missing{}}, {std::string(""), Missing{}, -0.0, Missing{}, Missing{}, 1e-300});
  return t;
}

// Expects at least three variables in v. The constructor's list has an item of each form: a
// variable, a list of variables and a number.
std::shared_ptr<StatAnalysis> full_analysis(const std::vector<StatvarPtr>& v, const StatvarPtr& covariate) {
  auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{v[0], std::vector<StatvarPtr>{v[1], v[2]}, 3.0});
  a->test = "ANCOVA (Analysis of Covariance)";
  a->image_path = "/tmp/temp_images/figure_1.png";
  a->result_text = "F(2, 117) = 3.210, p = 0.044\nŷ = 1.5 × x";
  // These are the same objects as in the list above, not copies, so a test can check identity as
  // well as names. The covariate comes in only through v3.
  a->v1 = v[0];
  a->v2 = std::vector<StatvarPtr>{v[1], v[2]};
  a->v3 = covariate;
  a->success = true;
  a->report_text = "The groups differ.";
  a->sig_p = false;  // present and false: not the same as absent
  a->figure = bar_figure("ANCOVA");
  a->fig_type = "Mean Bar Plot";
  a->contingency_table = mixed_table();
  // The two rows use a text, an integer, a boolean and a date as group labels, and one figure is
  // NaN.
  a->group_statistics = GroupStatistics2{{std::string("a"), int64_t{1}, 4, 2.5, kNaN, 0.5, 1.0, 4.0},
                                         {true, make_date(2024, 1, 2), 0, 0, 0, 0, 0, 0}};
  a->pairwise_table = std::vector<std::pair<std::string, DataTable>>{{"group", mixed_table()}, {"sex", DataTable{}}};
  a->pairwise_test = "Tukey HSD";
  a->anova_analysis = mixed_table();
  a->summary_table = mixed_table();
  // "z" stands before "a" so that a reader that sorts keys would be noticed.
  a->kmf_dict = nlohmann::ordered_json::parse(R"({"z": {"timeline": [0, 1.5], "survival": [1, 0.5]}, "a": {}})");
  a->keep_derived_predictors = true;
  return a;
}

}  // namespace

SampleState sample_state() {
  std::vector<StatvarPtr> v;
  v.push_back(variable("count", "continuous",
                       labelled(ValueKind::Integer, {int64_t{5}, Missing{}, int64_t{-7}}, {0, 2, 5})));
  // "née" has three letters but takes four bytes in UTF-8, so lengths counted in letters would cut
  // it short.
  v.push_back(variable("answer", "binary", Column::from_values({std::string("yes"), std::string(""), Missing{},
                                                                std::string("née")},
                                                               ValueKind::Text)));
  v.push_back(variable("score", "", Column::from_doubles({1.5, kNaN, -0.0, 1e300, 2.0})));
  v.push_back(variable("smoker", "binary", Column::from_values({true, false, Missing{}}, ValueKind::Boolean)));
  // The second date lies before 1970, so a count of days from 1970 has to be signed.
  v.push_back(variable("visit", "datetime",
                       labelled(ValueKind::Date, {make_date(2023, 9, 21), make_date(1969, 12, 31)}, {1, 3})));
  v.push_back(variable("stamp", "datetime",
                       Column::from_values({DateTime{-86'400'000'000}, Missing{}, DateTime{1'700'000'000'000'001}},
                                           ValueKind::DateTime)));

  // A reference to the shared object, so what is set here also shows in the analyses that use
  // v[0].
  Statvar& drawn = *v[0];
  // The mean and STD fit the cells 5 and -7: the mean is -1, the deviations are 6 and -6, and the
  // square root of 72 / 1 is 8.485. Integers, decimals, texts and booleans are mixed on purpose to
  // test that their types survive.
  drawn.descriptives = nlohmann::ordered_json::parse(
      R"({"N": 2, "missing": 1, "normal_distribution": true, "mean": -1.0, "STD": 8.485281374238571,
          "min": -7, "top_categ": "née", "categories": ["a", 1, 2.5, false], "removed": 3})");
  drawn.figure = bar_figure("count");
  drawn.fig_type = "Histogram";
  drawn.has_outliers = true;
  drawn.label = "Visits in the last year (née \"count\")";
  drawn.measure = DeclaredMeasure::Ordinal;  // as a statistics package file declares it
  drawn.fig_height = 338.5;
  drawn.fig_aspect_ratio = 0.75;
  drawn.setting = FontTable{{"title_font", {"DejaVu Sans Mono", 16, {"bold", "underline"}}},
                            {"text_font", {"Courier", 12, {}}}};
  v[4]->descriptives = {{"N", 2}, {"missing", 0}, {"min", "1969-12-31"}, {"max", "2023-09-21"}};

  SampleState out;
  // Never added to v, so a save that stored only the variables in the lists would lose it; bare
  // refers to it.
  out.only_in_analysis = variable("hidden", "categorical", Column::from_ints({1, 2, 3}));

  auto full = full_analysis(v, v[3]);
  // Sets nothing beyond its two items, so absent optional fields are tested beside the filled ones
  // of full.
  auto bare = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{v[1], out.only_in_analysis});
  auto shared = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{v[3], v[2]});
  shared->test = "T-Test";
  shared->v1 = v[3];
  shared->v2 = v[2];
  shared->result_text = "t = 1.000";
  shared->group_statistics = GroupStatistics{{true, 10, 1.5, 0.5, 0.1, 1.3, 1.7}, {Missing{}, 0, kNaN, kNaN, kNaN, kNaN, kNaN}};
  shared->pairwise_table = mixed_table();

  out.state.variables = v;
  // Reversed against variables, so both the order and the shared identity have to be stored.
  out.state.desc_vars = {v[1], v[0]};
  // shared stands in both lists and must come back as one object. With the analyses stored as
  // full, shared, bare, the lists refer to 0, 1 and 2, 1.
  out.state.qstats = {full, shared};
  out.state.cstats = {bare, shared};
  out.state.gen_desc = true;
  out.state.gen_qstat = false;
  out.state.gen_cstat = true;
  return out;
}

}  // namespace morvane::testing
