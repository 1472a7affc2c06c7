/*
 * Runs ancova_analysis, two_way_anova_analysis and manova_analysis on stored data sets and
 * compares the results with reference numbers read from text files. load gathers one named set of
 * factorial.txt into a Case, whose columns feed the analysis and whose records supply the expected
 * numbers; effects_of and model_posthoc read a second reference file by set name. The tests
 * rebuild the expected texts line by line and compare them as exact strings, while expect_anova
 * and expect_tukey_map compare tables cell by cell within tolerances. Because the file order of
 * the records becomes the expected row order, reordering a reference file can fail a test.
 */
#include "stats/statistical_functions/factorial_anova.h"

#include <map>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "text_lines.h"

#include "base_reference.h"
#include "test_paired_survival_text.h"

namespace morvane {
namespace {

using testing::Record;

// One analysis of factorial.txt: its columns by role and the reference records by kind.
struct Case {
  // Role and column pairs in file order. If a role occurred twice, column() would return the
  // first.
  std::vector<std::pair<std::string, Column>> columns;
  // Records other than columns, grouped by their key. Within a key they keep file order, and the
  // tests match them to result rows by index.
  std::map<std::string, std::vector<Record>> records;

  // Returns a reference into this Case, so the Case must outlive its use. An unknown role throws
  // with the role as the message, which ends the test instead of analysing an empty column.
  const Column& column(const std::string& role) const {
    for (const auto& [r, c] : columns)
      if (r == role) return c;
    throw std::out_of_range(role);
  }
  // A kind with no records gives an empty list rather than an error, so loops over optional kinds
  // simply do nothing.
  const std::vector<Record>& all(const std::string& kind) const {
    // Static because the function returns a reference: a local vector would be gone once the
    // caller reads it.
    static const std::vector<Record> none;
    const auto it = records.find(kind);
    return it == records.end() ? none : it->second;
  }
  // For kinds a test cannot do without: at(0) throws when the set has no such record, and takes
  // the first when there are several.
  const Record& one(const std::string& kind) const { return all(kind).at(0); }
};

// Rebuilds a column from a record whose word 1 is the set, word 2 the role and word 3 the kind of
// cell; the cells themselves start at word 4.
Column column_of(const Record& r) {
  std::vector<Value> cells;
  const bool numeric = r.words.at(3) == "num";
  for (size_t i = 4; i < r.words.size(); ++i) {
    // Tested before the kind, so "nan" becomes a missing cell in text columns too. A factor level
    // spelled "nan" can therefore not be stored in the file.
    if (r.words[i] == "nan") cells.emplace_back(Missing{});
    else if (numeric) cells.emplace_back(r.number(i));
    else cells.emplace_back(r.words[i]);
  }
  // The kind is passed explicitly instead of being left to the cells, some of which may be missing
  // and carry no type.
  return Column::from_values(cells, numeric ? ValueKind::Float : ValueKind::Text);
}

// Reads the whole file on each call and keeps the records of one set. A misspelled name gives an
// empty Case, which shows up when column() or one() throws.
Case load(const std::string& name) {
  Case c;
  for (const Record& r : testing::read_records("factorial.txt")) {
    if (r.words.at(1) != name) continue;
    // Columns are turned into cells at once, while other records stay raw, because the meaning of
    // their numbers differs from kind to kind.
    if (r.key() == "column") c.columns.emplace_back(r.words.at(2), column_of(r));
    else c.records[r.key()].push_back(r);
  }
  return c;
}

// The inner braces take the precision from the second argument: f(3.14159, 2) gives "3.14".
std::string f(double x, int decimals) { return fmt::format("{:.{}f}", x, decimals); }
// The cut is made on the unrounded value: 0.0004 gives "p < 0.001" and 0.0234 gives "p = 0.023". A
// NaN fails the comparison and prints as "p = nan".
std::string p_text(double p) { return p < 0.001 ? "p < 0.001" : fmt::format("p = {:.3f}", p); }
// Each bound belongs to the upper class: 0.5 is already medium and 0.8 already strong.
std::string cls(double power) { return power < 0.5 ? "weak" : power < 0.8 ? "medium" : "strong"; }
// An undefined deviation is written as a fixed word, because formatting a NaN directly can print a
// minus sign when its sign bit is set.
std::string sd_text(double sd) { return std::isnan(sd) ? "nan" : f(sd, 2); }

// Ends each line with a newline, the last one included, which is the shape of result_text. Report
// texts use joined instead.
std::string lines_text(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Puts newlines between lines only, as report_text has none at its end. Mixing this up with
// lines_text fails the exact comparison by one character.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

// Short form for table cells, which hold a Value and must become a double before they can be
// compared within a tolerance.
double number(const Value& v) { return to_number(v); }

// R's effects of a set (factorial_effects_reference.txt): each term as a reader names it, the
// factors renamed from their roles, with "F(df1, df2) = F, p, partial η² = ...".
struct Effect {
  std::string name, statistics;
  double p;
};

// Builds one Effect per "effect" record of the set, in file order. A factor absent from names
// keeps its spelling from the file, so the default empty map leaves the terms unrenamed.
std::vector<Effect> effects_of(const std::string& set, const std::map<std::string, std::string>& names = {}) {
  std::vector<Effect> out;
  for (const Record& r : testing::read_records("factorial_effects_reference.txt")) {
    if (r.key() != "effect" || r.words.at(1) != set) continue;
    // The added colon closes the last factor, so the loop below needs no special case for it:
    // "a:b" becomes "a:b:" and yields a, then b.
    std::string name, term = r.words.at(2) + ":";
    // Cuts the term at its colons. With a renamed to dose and b to diet, "a:b:" gives "dose", then
    // "dose × diet"; the search after the last colon finds nothing and ends the loop.
    for (size_t start = 0, colon; (colon = term.find(':', start)) != std::string::npos; start = colon + 1) {
      const std::string factor = term.substr(start, colon - start);
      name += (name.empty() ? "" : " × ") + (names.count(factor) ? names.at(factor) : factor);
    }
    // Numbers 3 to 7 are the two degrees of freedom, F, p and partial η². The p-value is also kept
    // unformatted, so that tests can decide on significance without parsing the text.
    out.push_back({name,
                   fmt::format("F({:.0f}, {:.0f}) = {:.2f}, {}, partial η² = {:.3f}", r.number(3), r.number(4),
                               r.number(5), p_text(r.number(6)), r.number(7)),
                   r.number(6)});
  }
  return out;
}

// The head of a factorial result text: title, the sums of squares' type, one line per effect.
std::vector<std::string> effect_lines(const std::string& title, const std::vector<Effect>& effects) {
  // The title differs between the analyses, but the line naming the type of sums of squares is the
  // same for all callers.
  std::vector<std::string> lines{title, "Sums of Squares: Type II"};
  for (const Effect& e : effects) lines.push_back(e.name + ": " + e.statistics);
  return lines;
}

// Compares an ANOVA table with the "anova" records in order, then its last row with the "residual"
// record. A failed ASSERT here leaves only this helper; the calling test goes on.
void expect_anova(const DataTable& table, const Case& c) {
  const auto& rows = c.all("anova");
  // One row per effect plus the residual row. This must hold before the loop, which indexes the
  // table by the reference rows.
  ASSERT_EQ(table.row_count(), rows.size() + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Record& e = rows[i];
    // The reference term goes through readable_term first, since the file and the table spell
    // terms differently.
    EXPECT_EQ(to_text(table.index[i]), testing::readable_term(e.words.at(2)));
    // A relative tolerance alone would shrink to nothing for a sum of squares near 0; the added
    // 1e-12 keeps such a row comparable.
    EXPECT_NEAR(number(table.cell(i, "Sum Sq")), e.number(3), 1e-9 * std::abs(e.number(3)) + 1e-12);
    // Degrees of freedom are whole numbers here, so they must match exactly.
    EXPECT_EQ(number(table.cell(i, "DF")), e.number(4)) << e.words.at(2);
    EXPECT_NEAR(number(table.cell(i, "F-Value")), e.number(5), 1e-9 * std::abs(e.number(5)));
    // The extra 1e-15 matters for tiny p-values, where a relative 1e-9 would ask for more than a
    // distribution's tail can deliver.
    EXPECT_NEAR(number(table.cell(i, "P-Value")), e.number(6), 1e-9 * e.number(6) + 1e-15);
  }
  const Record& residual = c.one("residual");
  EXPECT_EQ(to_text(table.index.back()), "Residual");
  // The residual row follows the effects, so its index is rows.size(). Its record has no term,
  // which is why its numbers start at 2 and not at 3.
  EXPECT_NEAR(number(table.cell(rows.size(), "Sum Sq")), residual.number(2), 1e-9 * residual.number(2));
  EXPECT_EQ(number(table.cell(rows.size(), "DF")), residual.number(3));
}

// R's post-hoc rows of a set by table label ("dose", "dose within diet = a"), the factors
// renamed from their roles: TukeyHSD(aov(y ~ a * b)) over all rows, emmeans' pairs within a
// level of the other factor. Each row: G1, G2, diff (G2 - G1), lower, upper, p.
std::map<std::string, std::vector<std::vector<std::string>>> model_posthoc(const std::string& set,
                                                                           const std::map<std::string, std::string>& names) {
  // The rows stay as words; expect_tukey_map converts the numeric ones when it compares them.
  std::map<std::string, std::vector<std::vector<std::string>>> out;
  for (const Record& r : testing::read_records("factorial_effects_reference.txt")) {
    if (r.words.at(1) != set || (r.key() != "tukey" && r.key() != "within")) continue;
    // at throws for a factor without a new name, so names must cover the factors of the set's
    // post-hoc records.
    const std::string factor = names.at(r.words.at(2));
    // A "tukey" record has one factor before its row, so the row starts at word 3. A "within"
    // record also names the other factor and its level, so there the row starts at word 5.
    if (r.key() == "tukey") out[factor].emplace_back(r.words.begin() + 3, r.words.end());
    if (r.key() == "within")
      out[factor + " within " + names.at(r.words.at(3)) + " = " + r.words.at(4)].emplace_back(r.words.begin() + 5,
                                                                                             r.words.end());
  }
  return out;
}

// The labels of the Tukey map in order (as the first reference file lists the tables), and
// the rows of every table R describes from the fitted model (the tables round to 4 decimals).
void expect_tukey_map(const LabelledPairwiseTables& tables, const Case& c,
                      const std::map<std::string, std::vector<std::vector<std::string>>>& from_model) {
  // The reference has one record per compared pair, so a label repeats. Only a change of label
  // adds an entry, which requires the records of one table to stand together in the file.
  std::vector<std::string> expected_labels;
  for (const Record& r : c.all("tukey")) {
    std::string label = r.words.at(2);
    // Labels contain spaces but must be a single word in the file, where underscores stand in for
    // them: "dose_within_diet_=_a" becomes "dose within diet = a".
    std::replace(label.begin(), label.end(), '_', ' ');
    if (expected_labels.empty() || expected_labels.back() != label) expected_labels.push_back(label);
  }
  std::vector<std::string> labels;
  for (const auto& [label, table] : tables) labels.push_back(label);
  // A set without "tukey" records says nothing about the order of the tables, so the check is left
  // out for it.
  if (!expected_labels.empty()) ASSERT_EQ(labels, expected_labels);
  // Counts the tables that had model rows to compare with, for the check after the loop.
  size_t checked = 0;
  for (const auto& [label, table] : tables) {
    EXPECT_EQ(table.columns,
              (std::vector<std::string>{"Group1", "Group2", "Mean Diff.", "P-Value", "Lower CI", "Upper CI"}));
    const auto rows = from_model.find(label);
    // A table the model reference does not describe has only its column names checked.
    if (rows == from_model.end()) continue;
    ++checked;
    ASSERT_EQ(table.row_count(), rows->second.size()) << label;
    for (size_t i = 0; i < rows->second.size(); ++i) {
      const auto& want = rows->second[i];
      EXPECT_EQ(to_text(table.cell(i, "Group1")), want[0]) << label;
      EXPECT_EQ(to_text(table.cell(i, "Group2")), want[1]) << label;
      // The table is rounded to 4 decimals, so it may be off by 5e-5; the rest of the margin
      // absorbs rounding in the reference. Limits and p-values get a wider 1e-4.
      EXPECT_NEAR(number(table.cell(i, "Mean Diff.")), std::stod(want[2]), 6e-5) << label;
      EXPECT_NEAR(number(table.cell(i, "Lower CI")), std::stod(want[3]), 1e-4) << label;
      EXPECT_NEAR(number(table.cell(i, "Upper CI")), std::stod(want[4]), 1e-4) << label;
      EXPECT_NEAR(number(table.cell(i, "P-Value")), std::stod(want[5]), 1e-4) << label;
    }
  }
  // Without this, a model table missing from the result, or one with a changed label, would pass
  // unnoticed, because the loop only visits tables that exist.
  EXPECT_EQ(checked, from_model.size());
}

// One group line of a two-factor cell. The count is cut at its decimal point, so "5.0" prints as
// "5"; a count without a point is kept whole, as find then returns npos.
std::string cell_line(const Record& r) {
  return "  " + r.words.at(2) + " - " + r.words.at(3) + ": N = " + r.words.at(4).substr(0, r.words[4].find('.')) +
         ", Mean = " + f(r.number(5), 2) + ", Std = " + sd_text(r.number(6)) + ", CI = (" + f(r.number(8), 2) +
         ", " + f(r.number(9), 2) + ")";
}

// --- ANCOVA ---------------------------------------------------------------------------------

class Ancova : public ::testing::TestWithParam<std::string> {};

// Rebuilds both texts of an ANCOVA from the reference numbers, then checks the tables. The
// branches for slopes, significance and advice follow the reference, not the result, so a wrong
// decision in the analysis shows up as a text difference.
TEST_P(Ancova, TextsTablesAndRowsAgreeWithStatsmodels) {
  const Case c = load(GetParam());
  // Names that need cleaning: "2nd dose" -> var_2nd_dose, "_baseline_" -> baseline.
  const FactorialResult result = ancova_analysis(c.column("group"), "treatment group", c.column("outcome"),
                                                 "2nd dose", c.column("covariate"), "_baseline_");
  // The later checks read optional parts of the result, so a failure stops here and prints the
  // reason the analysis gave.
  ASSERT_TRUE(result.success) << result.result_text;
  const Record& a = c.one("ancova");
  const double fv = a.number(2), p = a.number(3), cov_p = a.number(4);
  const double shapiro_p = a.number(6), levene_p = a.number(7), effect = a.number(8), power = a.number(9);
  // Read as a double like the other numbers; the cast restores the whole count, and a negative one
  // means that no advice line is expected.
  const long additional = static_cast<long>(a.number(10));

  // Whether the slopes differ, as R's car finds it: a caveat then follows in both texts.
  double r_slopes_p = NAN;
  // Stays NaN if the set has no "slopes" record. A NaN is not >= 0.05, so the test would then
  // expect differing slopes and the caveat.
  for (const Record& r : testing::read_records("factorial_effects_reference.txt"))
    if (r.key() == "slopes" && r.words.at(1) == GetParam()) r_slopes_p = r.number(2);
  const bool parallel = r_slopes_p >= 0.05;
  const std::string caveat = "The slopes of baseline differ between the groups, so the groups' adjusted means depend "
                             "on baseline and the single group effect should not be read alone.";
  std::vector<std::string> lines{
      "ANCOVA Test Results:",
      "F-statistic: " + f(fv, 2),
      reference::p_value_line(p),
      "Covariate (baseline) " + reference::p_value_line(cov_p),
      std::string("Homogeneity of Regression Slopes: ") + (parallel ? "Yes" : "No"),
  };
  // The caveat comes right after the slopes line, which is why the list is built in pieces and not
  // in one initializer.
  if (!parallel) lines.push_back("Caveat: " + caveat);
  lines.insert(lines.end(), {
      "Normality of Residuals (Shapiro): p = " + f(shapiro_p, 4),
      "Equal Variances (Levene): p = " + f(levene_p, 4),
      std::string("Interpretation: ") + (p < 0.05 ? "Significant" : "Not Significant"),
      "",
      "Power Analysis:",
      "Effect Size: " + reference::effect_text(effect),
      fmt::format("Power: {:.2f} ({} power)", power, cls(power)),
  });
  // The reference's additional subjects (-1 for none) give the follow-up study of equal groups.
  double n = 0;
  // Sums the group sizes, because the reference gives only the number of subjects to add.
  for (const Record& g : c.all("group")) n += g.number(3);
  // The advice speaks of the whole follow-up study: 60 subjects present and 30 additional give a
  // total of 90.
  const auto total = static_cast<long long>(additional + n);
  const auto k = static_cast<long long>(c.all("group").size());
  if (additional >= 0)
    lines.push_back(reference::equal_groups_advice(p < 0.05, power, effect, total, n, k));
  lines.insert(lines.end(), {"", "Group Statistics:"});
  for (const Record& g : c.all("group"))
    lines.push_back("  - " + g.words.at(2) + ": N = " + g.words.at(3).substr(0, g.words[3].find('.')) +
                    ", Mean = " + f(g.number(4), 2) + ", Std = " + f(g.number(5), 2) + ", CI = (" +
                    f(g.number(7), 2) + ", " + f(g.number(8), 2) + ")");
  EXPECT_EQ(result.result_text, lines_text(lines));

  // The cleaned name var_2nd_dose appears in the prose with spaces in place of underscores, while
  // the ANOVA table keeps the underscores.
  std::vector<std::string> report{
      "An ANCOVA was conducted to compare var 2nd dose between levels of treatment group, controlling for baseline.",
      "The test yielded an F-statistic of " + f(fv, 2) + ", with " + p_text(p) + "."};
  // The report carries the same sentence as the result text, but without the "Caveat: " label.
  if (!parallel) report.push_back(caveat);
  report.insert(report.end(),
                {std::string("Variances were ") + (levene_p >= 0.05 ? "equal" : "unequal") +
                     " (Levene's test), and residuals were " + (shapiro_p >= 0.05 ? "normal" : "not normal") +
                     " (Shapiro test).",
                 fmt::format("The power of the test was {:.2f}, indicating {} power.", power, cls(power))});
  EXPECT_EQ(result.report_text, joined(report));
  EXPECT_EQ(result.significant, p < 0.05);

  ASSERT_TRUE(result.anova_table.has_value());
  expect_anova(*result.anova_table, c);
  // The first two rows are the grouping factor and the covariate, under their cleaned names.
  EXPECT_EQ(to_text(result.anova_table->index[0]), "treatment_group");
  EXPECT_EQ(to_text(result.anova_table->index[1]), "baseline");

  ASSERT_TRUE(result.group_statistics.has_value());
  ASSERT_EQ(result.group_statistics->size(), c.all("group").size());
  for (size_t i = 0; i < result.group_statistics->size(); ++i) {
    const auto& row = (*result.group_statistics)[i];
    const Record& g = c.all("group")[i];
    EXPECT_EQ(to_text(row.group), g.words.at(2));
    EXPECT_EQ(row.n, static_cast<int64_t>(g.number(3)));
    // Number 6 is the standard error, which the text does not print, so this is its only check.
    EXPECT_NEAR(row.se, g.number(6), 1e-12);
    EXPECT_NEAR(row.ci_low, g.number(7), 1e-9);
  }

  const auto& adjusted = c.all("adjusted");
  // Pairwise comparisons exist only after a significant group effect. Otherwise both the table and
  // its title must be absent, not merely empty.
  if (p < 0.05) {
    ASSERT_TRUE(result.pairwise_table.has_value());
    EXPECT_EQ(result.pairwise_title, "Pairwise Comparisons of Adjusted Means (Bonferroni correction):");
    EXPECT_EQ(result.pairwise_table->columns, (std::vector<std::string>{"Group1", "Group2", "P-Value"}));
    ASSERT_EQ(result.pairwise_table->row_count(), adjusted.size());
    for (size_t i = 0; i < adjusted.size(); ++i) {
      EXPECT_EQ(to_text(result.pairwise_table->cell(i, "Group1")), adjusted[i].words.at(2));
      EXPECT_EQ(to_text(result.pairwise_table->cell(i, "Group2")), adjusted[i].words.at(3));
      // Half a unit of the fourth decimal is 5e-5; the slight excess allows for floating-point
      // error in a p-value rounded to 4 decimals.
      EXPECT_NEAR(number(result.pairwise_table->cell(i, "P-Value")), adjusted[i].number(4), 5.1e-5);
    }
  } else {
    EXPECT_FALSE(result.pairwise_table.has_value());
    EXPECT_FALSE(result.pairwise_title.has_value());
  }
}

// clear: significant groups, parallel slopes, strong power, a pairwise table;
// slopes: slopes that differ ("No"); weak: no group effect, weak power and a recommendation.
INSTANTIATE_TEST_SUITE_P(Statsmodels, Ancova, ::testing::Values("clear", "slopes", "weak"));

TEST(AncovaFailures, OneGroupIsNotEnough) {
  // Group b has one row, and its covariate below is NaN. Dropping that incomplete row leaves group
  // a alone, so the groups must be counted after the dropping.
  const Column group = Column::from_texts({"a", "a", "a", "b"});
  const Column y = Column::from_doubles({1, 2, 3, 4}), x = Column::from_doubles({2, 1, 4, std::nan("")});
  const FactorialResult result = ancova_analysis(group, "g", y, "y", x, "x");
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.result_text, "Need at least 2 groups.");
  // No value at all, which differs from false: the test was not done, rather than done and found
  // not significant.
  EXPECT_FALSE(result.significant.has_value());
  EXPECT_FALSE(result.anova_table.has_value());
}

TEST(AncovaFailures, NonNumericCovariateIsNamed) {
  const Column group = Column::from_texts({"a", "b", "a", "b"});
  const Column y = Column::from_doubles({1, 2, 3, 4});
  // EXPECT_THROW checks only the type, so the inner handler checks the message and throws again.
  // The name in the message is the cleaned one, site_code for "site code".
  EXPECT_THROW(
      {
        try {
          ancova_analysis(group, "g", y, "y", group, "site code");
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "site_code must be a numeric variable.");
          throw;
        }
      },
      std::invalid_argument);
}

TEST(AncovaFailures, NoResidualDegreesOfFreedomGiveUndefinedStatisticsNotACrash) {
  // Three rows meet three parameters, an intercept, one group difference and one slope, so 3 - 3 =
  // 0 degrees of freedom remain for the error.
  const Column group = Column::from_texts({"a", "b", "a"});
  const Column y = Column::from_doubles({1, 2, 3}), x = Column::from_doubles({2, 1, 4});
  const FactorialResult result = ancova_analysis(group, "g", y, "y", x, "x");
  ASSERT_TRUE(result.success);
  EXPECT_NE(result.result_text.find("F-statistic: nan\n"), std::string::npos) << result.result_text;
  // Unlike the one-group failure, this run counts as successful, so the flag holds false and is
  // not empty.
  EXPECT_EQ(result.significant, false);
  EXPECT_FALSE(result.pairwise_table.has_value());
}

// --- Two-way ANOVA --------------------------------------------------------------------------

TEST(TwoWayAnova, SignificantDesignAgreesWithStatsmodelsAndScipy) {
  // This set covers the full path: texts, ANOVA table, post-hoc map and cell statistics, with
  // factors whose combinations are not all filled.
  const Case c = load("significant");
  const FactorialResult result =
      two_way_anova_analysis(c.column("a"), "dose", c.column("b"), "diet", c.column("outcome"), "weight_gain");
  ASSERT_TRUE(result.success);
  // The comparison also fails when the optional is empty.
  EXPECT_EQ(result.significant, true);

  // The file knows the factors by role, a and b. They are renamed to the names passed to the
  // analysis, because these appear in the expected text.
  const auto effects = effects_of("significant", {{"a", "dose"}, {"b", "diet"}});
  // Two main effects and their interaction; the lines below index this list.
  ASSERT_EQ(effects.size(), 3u);
  std::vector<std::string> lines = effect_lines("Two-Way ANOVA Test Results:", effects);
  lines.insert(lines.end(), {"Interpretation: Significant", "", "Group Statistics:"});
  for (const Record& r : c.all("cell")) lines.push_back(cell_line(r));
  EXPECT_EQ(result.result_text, lines_text(lines));

  // Only the main effect of dose is significant (diet and the interaction are not).
  ASSERT_LT(effects[0].p, 0.05);
  // Together with its neighbours this pins the reference data: the report expected below has
  // exactly one bullet, which fits only if dose alone is significant.
  ASSERT_GE(effects[1].p, 0.05);
  ASSERT_GE(effects[2].p, 0.05);
  EXPECT_EQ(result.report_text,
            joined({"A two-way Analysis of Variance (ANOVA) was performed to assess the effects of dose and diet on "
                    "weight gain. The analysis included both main effects and their interaction, with type II sums "
                    "of squares.",
                    "",
                    "• The main effect of dose was significant (" + effects[0].statistics +
                        "), showing that average weight gain values differ between its levels.",
                    "",
                    "These findings confirm that at least one factor or their interaction significantly influences "
                    "weight gain. Relevant group differences have been further explored using post-hoc comparisons."}));

  // The empty cells (high, c) and (mid, c) leave the interaction two degrees of freedom.
  ASSERT_TRUE(result.anova_table.has_value());
  expect_anova(*result.anova_table, c);
  // Diet level c holds only dose level low: no "dose within diet = c" entry.
  ASSERT_TRUE(result.pairwise_tables.has_value());
  // Checks the order of the labels against one reference and the rows against the other, so both
  // must describe the same set.
  expect_tukey_map(*result.pairwise_tables, c, model_posthoc("significant", {{"a", "dose"}, {"b", "diet"}}));
  EXPECT_EQ(result.pairwise_title, "Pairwise Comparisons (Tukey’s HSD):");

  ASSERT_TRUE(result.group_statistics2.has_value());
  ASSERT_EQ(result.group_statistics2->size(), c.all("cell").size());
  // The levels sort as high, low, mid, and the cell (mid, c) is empty, so the last cell present is
  // (mid, b).
  EXPECT_EQ(to_text(result.group_statistics2->back().first), "mid");
  EXPECT_EQ(to_text(result.group_statistics2->back().second), "b");
}

TEST(TwoWayAnova, PostHocTablesComeFromTheFittedModelAsInR) {
  // ToothGrowth: supp is F = 15.57, p = 0.00023 in the ANOVA table, and so is OJ vs VC below
  // it (a one-way Tukey test on supp alone would give p = 0.06).
  std::map<std::string, Column> columns;
  // The data come from the effects reference itself. Its column records carry no kind word, so the
  // cells start at word 3 and column_of cannot read them.
  for (const Record& r : testing::read_records("factorial_effects_reference.txt")) {
    if (r.key() != "column") continue;
    const std::vector<std::string> cells(r.words.begin() + 3, r.words.end());
    // Only the outcome is numeric. The factors stay text, even where their levels look like
    // numbers.
    columns[r.words.at(2)] =
        r.words.at(2) == "outcome" ? Column::from_doubles(r.numbers_from(3)) : Column::from_texts(cells);
  }
  const FactorialResult result =
      two_way_anova_analysis(columns.at("a"), "supp", columns.at("b"), "dose", columns.at("outcome"), "len");
  ASSERT_TRUE(result.success) << result.result_text;
  const auto effects = effects_of("toothgrowth", {{"a", "supp"}, {"b", "dose"}});
  std::vector<std::string> head = effect_lines("Two-Way ANOVA Test Results:", effects);
  const auto lines = testing::lines_of(result.result_text);
  ASSERT_GE(lines.size(), head.size());
  // Only the head is compared, since this set has no cell records to build the group lines from.
  // The size check before it keeps the iterator range valid.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);
  ASSERT_TRUE(result.pairwise_tables);
  // An empty Case has no "tukey" records, so expect_tukey_map skips the label order and checks
  // only the rows from the model.
  const Case none;
  expect_tukey_map(*result.pairwise_tables, none, model_posthoc("toothgrowth", {{"a", "supp"}, {"b", "dose"}}));
  EXPECT_EQ(result.pairwise_tables->front().first, "supp");
}

TEST(TwoWayAnova, NothingSignificantGivesAnEmptyMapAndTheTitle) {
  const Case c = load("flat");
  const FactorialResult result =
      two_way_anova_analysis(c.column("a"), "dose", c.column("b"), "diet", c.column("outcome"), "weight");
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.significant, false);
  // The map is present but empty, and the title is still set. ANCOVA differs here: it leaves both
  // out when nothing is significant.
  ASSERT_TRUE(result.pairwise_tables.has_value());
  EXPECT_TRUE(result.pairwise_tables->empty());
  EXPECT_EQ(result.pairwise_title, "Pairwise Comparisons (Tukey’s HSD):");
  expect_anova(*result.anova_table, c);
  // This report is worded differently from the significant one and does not mention the type of
  // sums of squares.
  EXPECT_EQ(result.report_text,
            joined({"A two-way Analysis of Variance (ANOVA) was conducted to examine the effects of dose and diet on "
                    "weight. The analysis included both main effects and the interaction between the two factors.",
                    "",
                    "No statistically significant effects were observed, indicating that neither the individual "
                    "factors nor their interaction had a detectable impact on the dependent variable within the "
                    "observed data."}));
}

TEST(TwoWayAnova, BadFactorsRaiseClearErrors) {
  const Column a = Column::from_texts({"x", "x", "y", "y"}), one = Column::from_texts({"k", "k", "k", "k"});
  const Column y = Column::from_doubles({1, 2, 3, 4});
  // Turns the outcome of a call into a string, so that a call which does not throw fails with "no
  // error" in the message. Exceptions of other types pass through and fail the test.
  const auto message = [&](auto run) {
    try {
      run();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { two_way_anova_analysis(a, "A", one, "B", y, "y"); }),
            "B has a single level; a factor needs at least two.");
  // The space and the hyphen both become an underscore, so the two names would be one term in the
  // model.
  EXPECT_EQ(message([&] { two_way_anova_analysis(a, "dose mg", a, "dose-mg", y, "y"); }),
            "The factor names of the model are the same after cleaning: dose_mg.");
  // Both factors are valid here, so only the text outcome can be the cause of the error.
  EXPECT_EQ(message([&] { two_way_anova_analysis(a, "A", a, "B", a, "group"); }), "group must be a numeric variable.");
}

// One value in each combination of the factors fits the model exactly: nothing is left to
// estimate the error from, so no effect can be tested (R's car::Anova stops with "residual
// df = 0"). The analysis says so rather than reporting F = nan as "not significant".
TEST(TwoWayAnova, OneValuePerCellIsRefusedWithItsReason) {
  // Six rows fill a 3 by 2 design once. The model with interaction has 1 + 2 + 1 + 2 = 6
  // parameters, which leaves 6 - 6 = 0 degrees of freedom.
  const Column a = Column::from_texts({"p", "p", "q", "q", "r", "r"}), b = Column::from_texts({"w", "x", "w", "x", "w", "x"});
  const Column y = Column::from_doubles({5.1, 6.3, 7.2, 4.8, 5.9, 6.6});
  const std::string reason = "Each combination of dose and diet holds a single value of weight, which leaves no "
                             "degrees of freedom to estimate the error from: the effects cannot be tested. Each "
                             "combination needs at least two values.";
  // Both entry points must refuse the same data with the same words.
  const std::vector<FactorialResult> results{two_way_anova_analysis(a, "dose", b, "diet", y, "weight"),
                                             manova_analysis({a, b}, {"dose", "diet"}, y, "weight")};
  for (const FactorialResult& result : results) {
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.result_text, reason);
    EXPECT_FALSE(result.significant.has_value());
    EXPECT_FALSE(result.anova_table.has_value());
  }
  const FactorialResult one_factor = manova_analysis({Column::from_texts({"w", "x", "y"})}, {"diet"}, Column::from_doubles({1, 2, 4}), "weight");
  EXPECT_FALSE(one_factor.success);
  // rfind with position 0 can match only at the start, so this is a prefix test. With one factor
  // the text speaks of levels instead of combinations.
  EXPECT_EQ(one_factor.result_text.rfind("Each level of diet holds a single value of weight", 0), 0u)
      << one_factor.result_text;
}

// --- Multi-factor ANOVA ---------------------------------------------------------------------

TEST(MultiFactorAnova, ThreeFactorsAgreeWithStatsmodelsAndScipy) {
  const Case c = load("three");
  // The order of the columns must match the order of the names, which also decides the order of
  // the terms.
  const FactorialResult result = manova_analysis({c.column("sex"), c.column("site"), c.column("arm")},
                                                 {"sex", "site", "arm"}, c.column("outcome"), "blood_pressure");
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.significant, true);
  expect_anova(*result.anova_table, c);
  // With no model rows given, this checks the labels, their order and the column names, but none
  // of the numbers.
  expect_tukey_map(*result.pairwise_tables, c, {});

  // No renaming is needed, because in this set the roles are already the factor names.
  const auto effects = effects_of("three");
  std::vector<std::string> lines = effect_lines("MANOVA Test Results:", effects);
  lines.insert(lines.end(), {"Interpretation: Significant", "", "Group Statistics:"});
  for (const Record& r : c.all("cell")) lines.push_back(cell_line(r));
  EXPECT_EQ(result.result_text, lines_text(lines));

  std::vector<std::string> report{"A multiple-factor ANOVA was conducted to assess the effects of sex, site, arm on "
                                  "blood pressure. The model included both main and interaction effects, with type "
                                  "II sums of squares.",
                                  ""};
  for (const Effect& e : effects) {
    // Only significant effects get a bullet, in the order of the reference, which must be the
    // order of the ANOVA table.
    if (e.p >= 0.05) continue;
    // A name without " × " is a main effect. The split is at the first sign, so the second half is
    // a single factor only in a two-factor term. Its length is taken from the string, because × is
    // more than one byte in UTF-8.
    const size_t times = e.name.find(" × ");
    if (times == std::string::npos)
      report.push_back("• The main effect of " + e.name + " was significant (" + e.statistics +
                       "), suggesting group-level differences in blood pressure.");
    else
      report.push_back("• A significant interaction was found between " + e.name.substr(0, times) + " and " +
                       e.name.substr(times + std::string(" × ").size()) + " (" + e.statistics +
                       "), indicating that the effect of one factor depends on the level of the other.");
  }
  report.insert(report.end(), {"", "These findings indicate that at least one of the examined variables or their "
                                   "interaction has a statistically significant effect on the outcome variable. "
                                   "Post-hoc pairwise comparisons were conducted where applicable."});
  EXPECT_EQ(result.report_text, joined(report));
}

// With one factor there are no interactions, so the table holds one effect row and the residual.
TEST(MultiFactorAnova, OneFactorIsAOneWayModel) {
  const Case c = load("single");
  const FactorialResult result = manova_analysis({c.column("arm")}, {"arm"}, c.column("outcome"), "score");
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.significant, false);
  expect_anova(*result.anova_table, c);  // "arm" and "Residual", no interaction rows
  EXPECT_TRUE(result.pairwise_tables->empty());
  EXPECT_EQ(result.report_text,
            joined({"A multiple-factor ANOVA was conducted to assess the effects of arm on score.", "",
                    "No significant main or interaction effects were found."}));
}

TEST(MultiFactorAnova, HigherOrderInteractionsNameTheirFirstTwoFactors) {
  // y depends on the three-way product only, so the triple interaction is significant.
  std::vector<std::string> a, b, d;
  std::vector<double> y;
  // Six repeats of the 8 combinations give 48 rows, and 48 - 8 = 40 error degrees of freedom, as
  // in the F(1, 40) expected below.
  for (int rep = 0; rep < 6; ++rep)
    for (int i = 0; i < 8; ++i) {
      // The three bits of i choose the levels: i = 5 is a1, b0, d1. Each combination therefore
      // occurs once per repeat and the design is balanced.
      a.push_back(i & 1 ? "a1" : "a0");
      b.push_back(i & 2 ? "b1" : "b0");
      d.push_back(i & 4 ? "d1" : "d0");
      // The sign is positive when an odd number of factors is at its second level. Averaged over
      // any one factor it cancels, which leaves only the triple interaction.
      const int sign = ((i & 1) ^ ((i >> 1) & 1) ^ ((i >> 2) & 1)) ? 1 : -1;
      // A small fixed pattern from -0.2 to 0.2 stands in for noise, so the error is not zero and
      // the test is repeatable. For rep = 1 and i = 2: 10 + 3 + 0.1 * (13 % 5 - 2) = 13.1.
      y.push_back(10 + 3 * sign + 0.1 * ((rep * 7 + i * 3) % 5 - 2));
    }
  const FactorialResult result =
      manova_analysis({Column::from_texts(a), Column::from_texts(b), Column::from_texts(d)}, {"A", "B", "D"},
                      Column::from_doubles(y), "y");
  ASSERT_TRUE(result.success);
  EXPECT_NE(result.report_text.find("• A significant interaction was found between A and B (F(1, 40) = "),
            std::string::npos)
      << result.report_text;
  // Three main effects take rows 0 to 2 and three pairs rows 3 to 5, so the triple interaction is
  // row 6. Its row names all three factors, unlike the report.
  EXPECT_EQ(to_text(result.anova_table->index[6]), "A × B × D");
}

}  // namespace
}  // namespace morvane
