// Cell texts of the results tables: 3-decimal rounding checked against NumPy's round, and the
// contingency table's sums.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "export/table_cells.h"

namespace morvane {
namespace {

// Checks the text of single cells and the sums added to a table of counts. The first test reads
// pairs of number and expected text from a fixture, the second hands values built in place to the
// same rounded_cell_text, and the third compares the complete result of with_sums.
TEST(TableCells, RoundingMatchesNumpy) {
  std::ifstream in(std::string(MORVANE_FIXTURES) + "/export/rounding.txt");
  ASSERT_TRUE(in) << "missing fixture rounding.txt";
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string hex, expected;
    fields >> hex >> expected;
    // strtod also accepts hexadecimal floating-point notation, which names a double exactly, with
    // no decimal rounding before the one tested.
    const double x = std::strtod(hex.c_str(), nullptr);
    EXPECT_EQ(rounded_cell_text(Value(x)), expected) << "x = " << hex;
    ++checked;
  }
  // Without this bound, a fixture that opens but has few usable lines would pass with little or
  // nothing compared.
  EXPECT_GT(checked, 90);
}

TEST(TableCells, IntegersTextsAndMissingValuesAreWrittenUnrounded) {
  EXPECT_EQ(rounded_cell_text(Value(int64_t{123456789})), "123456789");
  EXPECT_EQ(rounded_cell_text(Value(std::string("0.12345"))), "0.12345");
  EXPECT_EQ(rounded_cell_text(Value()), "nan");
  EXPECT_EQ(rounded_cell_text(Value(std::nan(""))), "nan");
  EXPECT_EQ(rounded_cell_text(Value(12.0)), "12.0");
}

TEST(TableCells, SumsAddAColumnThenARowEndingInTheGrandTotal) {
  DataTable counts;
  counts.columns = {"x", "y"};
  counts.add_row(std::string("f"), {int64_t{3}, int64_t{5}});
  counts.add_row(std::string("m"), {int64_t{2}, int64_t{7}});
  const DataTable summed = with_sums(counts);
  EXPECT_EQ(summed.columns, (std::vector<std::string>{"x", "y", "Sum"}));
  ASSERT_EQ(summed.row_count(), 3u);
  EXPECT_EQ(to_text(summed.index[2]), "Sum");
  EXPECT_EQ(summed.rows[0], (std::vector<Value>{int64_t{3}, int64_t{5}, int64_t{8}}));
  EXPECT_EQ(summed.rows[1], (std::vector<Value>{int64_t{2}, int64_t{7}, int64_t{9}}));
  // Column sums are 3 + 2 = 5 and 5 + 7 = 12; the corner 17 is both 5 + 12 and 8 + 9.
  EXPECT_EQ(summed.rows[2], (std::vector<Value>{int64_t{5}, int64_t{12}, int64_t{17}}));

  // Fractional counts (weighted tables) add as numbers; a missing count adds nothing.
  DataTable weighted;
  weighted.columns = {"x"};
  weighted.add_row(std::string("a"), {1.5});
  weighted.add_row(std::string("b"), {Value()});
  const DataTable weighted_sums = with_sums(weighted);
  EXPECT_EQ(to_text(weighted_sums.rows[2][1]), "1.5");
}

}  // namespace
}  // namespace morvane
