#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/fileloader.h"
#include "data/workbook_columns.h"
#include "data/xls_reader.h"
#include "data/xlsx_reader.h"
#include "temp_file.h"

using namespace morvane;
using morvane::testing::TempFile;

namespace {

const std::string kFixtures = std::string(MORVANE_FIXTURES) + "/data/";
const std::string kCorpus = std::string(MORVANE_FIXTURES) + "/../fuzz/corpus/";

nlohmann::json expected_measures() {
  std::ifstream in(kFixtures + "expected_measures.json");
  return nlohmann::json::parse(in);
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// Both workbook formats hold the same sheet; pandas' reading of it is the reference.
class Workbook : public ::testing::TestWithParam<std::string> {};

TEST_P(Workbook, MatchesTheReferenceReading) {
  const auto expected = expected_measures();
  const Table t = FileLoader().load(kFixtures + "measures." + GetParam());
  ASSERT_EQ(t.columns.size(), expected["columns"].size());
  for (size_t c = 0; c < t.columns.size(); ++c)
    EXPECT_EQ(to_text(t.columns[c].name), expected["columns"][c].get<std::string>()) << c;
  // A numeric header cell gives a numeric column name.
  EXPECT_TRUE(std::holds_alternative<int64_t>(t.columns[1].name) ||
              std::holds_alternative<double>(t.columns[1].name));
  EXPECT_EQ(to_number(t.columns[1].name), 2021.0);

  const std::map<std::string, ValueKind> kinds{{"int64", ValueKind::Integer}, {"float64", ValueKind::Float},
                                               {"bool", ValueKind::Boolean}, {"datetime64[ns]", ValueKind::DateTime},
                                               {"object", ValueKind::Text}};
  for (size_t c = 0; c < t.columns.size(); ++c) {
    const auto dtype = expected["dtypes"][c].get<std::string>();
    // Legacy workbooks store whole numbers and booleans as plain numbers.
    if (GetParam() == "xls" && (dtype == "bool" || c == 7)) continue;
    EXPECT_EQ(t.columns[c].column.kind(), kinds.at(dtype)) << c;
  }
  ASSERT_EQ(t.rows, 4u);
  for (size_t r = 0; r < t.rows; ++r) {
    EXPECT_EQ(to_text(t.columns[4].column.at(r)), expected["visit"][r].get<std::string>());
    const auto& w = expected["weight"][r];
    if (w.is_null()) EXPECT_TRUE(t.columns[2].column.is_missing(r));
    else EXPECT_DOUBLE_EQ(t.columns[2].column.number(r), w.get<double>());
  }
  EXPECT_EQ(t.columns[5].column.text(3), "42");
}

// The second sheet, by name or by position; a sheet the workbook lacks is named with those it has.
TEST_P(Workbook, ReadsTheChosenSheet) {
  const std::string file = kFixtures + "measures." + GetParam();
  EXPECT_EQ(FileLoader::sheet_names(file), (std::vector<std::string>{"measures", "other"}));
  for (const std::string choice : {"other", "OTHER", "2"}) {
    LoadOptions options;
    options.sheet = choice;
    const Table t = FileLoader().load(file, options);
    ASSERT_EQ(t.columns.size(), 2u) << choice;
    EXPECT_EQ(to_text(t.columns[0].name), "not");
    EXPECT_EQ(t.rows, 0u);
  }
  LoadOptions missing;
  missing.sheet = "3";
  try {
    FileLoader().load(file, missing);
    ADD_FAILURE();
  } catch (const ReadError& e) {
    EXPECT_STREQ(e.what(), "The workbook has no sheet \"3\": its 2 sheets are \"measures\", \"other\".");
  }
  try {
    FileLoader().load(kFixtures + "conventions/german.csv", missing);
    ADD_FAILURE();
  } catch (const LoaderError& e) {
    EXPECT_EQ(e.message(), "A sheet was chosen, but only workbooks (xls, xlsx, ods) have sheets.");
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, Workbook, ::testing::Values("xlsx", "xls"));

TEST(WorkbookBadInput, TruncatedOrCorruptFilesFailCleanly) {
  const std::string xlsx = file_bytes(kFixtures + "measures.xlsx");
  const std::string xls = file_bytes(kFixtures + "measures.xls");
  const std::vector<std::pair<std::string, std::string>> cases{
      {"half.xlsx", xlsx.substr(0, xlsx.size() / 2)},
      {"garbage.xlsx", std::string(4096, 'z')},
      {"empty.xlsx", ""},
      {"half.xls", xls.substr(0, xls.size() / 2)},
      {"garbage.xls", "PK\x03\x04 not a workbook"},
  };
  for (const auto& [name, bytes] : cases) {
    TempFile file(name, bytes);
    EXPECT_THROW(FileLoader().load(file.path()), ReadError) << name;
  }
}

TEST(Workbook, DateFormatCodes) {
  for (const std::string code : {"yyyy-mm-dd", "d/m/yy h:mm", "[h]:mm:ss", "[$-409]mmm d, yyyy", "hh:mm AM/PM"})
    EXPECT_TRUE(is_date_format_code(code)) << code;
  for (const std::string code : {"General", "0.00", "#,##0", "[Red]0.0", "\"days\" 0", "0.0_)", "@"})
    EXPECT_FALSE(is_date_format_code(code)) << code;
}

// Expected dates from Python: datetime(1899, 12, 30) + timedelta(days=serial).
TEST(Workbook, ExcelSerialDatesKeepToExcelsRange) {
  EXPECT_EQ(format_datetime(excel_serial_to_datetime(2958465, false)), "9999-12-31 00:00:00");
  EXPECT_TRUE(is_excel_date_serial(0));
  EXPECT_TRUE(is_excel_date_serial(2958465.5));
  for (double bad : {-0.5, 2958466.0, 1e300, -2e10, std::nan(""), HUGE_VAL}) {
    EXPECT_FALSE(is_excel_date_serial(bad)) << bad;
    EXPECT_THROW(excel_serial_to_datetime(bad, false), ReadError) << bad;
  }
}

// Date-formatted cells whose serials lie outside Excel's range keep their numbers; text that
// is no finite number keeps its text.
TEST(WorkbookHostile, DateSerialsOutsideTheRangeKeepTheirNumbers) {
  const Table xlsx = FileLoader().load(kCorpus + "xlsx/xlsx-ubsan-date-serial-overflow.xlsx");
  ASSERT_EQ(xlsx.rows, 4u);
  const Column& when = xlsx.columns[0].column;
  EXPECT_EQ(when.kind(), ValueKind::Text);
  EXPECT_EQ(when.text(0), "1e+300");
  EXPECT_EQ(when.text(1), "-20000000000");
  EXPECT_EQ(when.text(2), "nan");
  EXPECT_EQ(when.text(3), "2020-06-18 00:00:00");

  // A legacy workbook whose cells point at date formats they do not fit.
  const Table xls = FileLoader().load(kCorpus + "xls/xls-ubsan-date-cell-overflow.xls");
  ASSERT_EQ(xls.rows, 4u);
  EXPECT_EQ(to_text(xls.columns[0].column.at(2)), "364904451");
  for (const auto& [name, column, label, measure] : xls.columns)
    for (size_t r = 0; r < xls.rows; ++r) {
      const Value v = column.at(r);
      if (!std::holds_alternative<DateTime>(v)) continue;
      const int year = std::stoi(format_datetime(std::get<DateTime>(v)).substr(0, 4));
      EXPECT_TRUE(year >= 1899 && year <= 9999) << to_text(name) << " " << r;
    }
}

// A 6 KB legacy workbook with a cell at column 65,528 (the format ends at 256) made a table of
// 65,528 columns.
TEST(WorkbookHostile, ACellPastTheLastLegacyColumnIsDamage) {
  try {
    read_xls_bytes(file_bytes(kCorpus + "xls/xls-fuzz-cell-past-column-iv.xls"));
    ADD_FAILURE() << "read";
  } catch (const ReadError& e) {
    EXPECT_STREQ(e.what(), "The workbook cannot be read: a cell lies right of the sheet's last column (IV).");
  }
}

// Every prefix of a good legacy workbook, and the workbook with any one byte in its first
// sectors changed, gives a table or a ReadError; nothing else.
TEST(WorkbookHostile, DamagedLegacyWorkbooksFailCleanly) {
  const std::string xls = file_bytes(kFixtures + "measures.xls");
  size_t refused = 0;
  for (size_t n = 0; n < xls.size(); n += 61) {
    try {
      read_xls_bytes(std::string_view(xls).substr(0, n));
    } catch (const ReadError&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0u);
  for (size_t at = 0; at < std::min<size_t>(xls.size(), 2048); at += 7) {
    std::string damaged = xls;
    damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
    try {
      read_xls_bytes(damaged);
    } catch (const ReadError&) {
    }
  }
}

// Cells stay sparse until the table is built; the used range is limited as cells arrive.
TEST(CellGrid, BuildsColumnsFromSparseCellsAndLimitsTheUsedRange) {
  CellGrid grid;
  grid.add(2, 0, std::string("id"));  // rows above the first filled one are not rows
  grid.add(2, 3, std::string("score"));
  grid.add(3, 0, int64_t{1});
  grid.add(3, 3, 2.5);
  grid.add(4, 0, Missing{});  // a row of nothing is dropped
  grid.add(5, 3, 4.0);
  grid.add(5, 0, int64_t{2});  // cells of a row in any order
  grid.add(5, 0, int64_t{3});  // the later cell wins
  const Table t = grid.table();
  ASSERT_EQ(t.rows, 2u);
  ASSERT_EQ(t.columns.size(), 4u);
  EXPECT_EQ(to_text(t.columns[1].name), "Unnamed: 1");
  EXPECT_EQ(t.columns[0].column.kind(), ValueKind::Integer);
  EXPECT_EQ(t.columns[0].column.number(1), 3.0);
  EXPECT_EQ(t.columns[1].column.kind(), ValueKind::Float);
  EXPECT_TRUE(t.columns[1].column.is_missing(0));
  EXPECT_EQ(t.columns[3].column.number(1), 4.0);

  CellGrid small(100);
  for (size_t r = 0; r < 10; ++r) small.add(r, 9, int64_t{1});
  EXPECT_THROW(small.add(10, 9, int64_t{1}), ReadError);  // 11 rows of 10 columns
}

TEST(Workbook, ExcelSerialDates) {
  EXPECT_EQ(format_datetime(excel_serial_to_datetime(44259.395833333336, false)), "2021-03-04 09:30:00");
  EXPECT_EQ(format_datetime(excel_serial_to_datetime(1, false)), "1900-01-01 00:00:00");
  EXPECT_EQ(format_datetime(excel_serial_to_datetime(0, true)), "1904-01-01 00:00:00");
}
