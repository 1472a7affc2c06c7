#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/fileloader.h"
#include "data/workbook_columns.h"
#include "data/xlsx_reader.h"
#include "temp_file.h"

using namespace morvane;
using morvane::testing::TempFile;

namespace {

const std::string kFixtures = std::string(MORVANE_FIXTURES) + "/data/";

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

TEST(Workbook, ExcelSerialDates) {
  EXPECT_EQ(format_datetime(excel_serial_to_datetime(44259.395833333336, false)), "2021-03-04 09:30:00");
  EXPECT_EQ(format_datetime(excel_serial_to_datetime(1, false)), "1900-01-01 00:00:00");
  EXPECT_EQ(format_datetime(excel_serial_to_datetime(0, true)), "1904-01-01 00:00:00");
}
