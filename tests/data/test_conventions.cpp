// Files as Excel and LibreOffice write them across Europe and on Windows: number and date
// conventions, encodings, compressed and pasted text. The fixtures and R's reading of them
// come from tests/fixtures/data/conventions/make_conventions.R.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/statvar.h"
#include "data/fileloader.h"
#include "data/number_format.h"
#include "temp_file.h"

using namespace morvane;

namespace {

const std::string kDir = std::string(MORVANE_FIXTURES) + "/data/conventions/";

// The reference points into the table, which must outlive it. A missing name throws, so the test
// fails with that name.
const NamedColumn& column(const Table& table, const std::string& name) {
  for (const auto& c : table.columns)
    if (to_text(c.name) == name) return c;
  throw std::runtime_error("no column " + name);
}

// A key that is absent gives an empty text, which is what the .ods case expects: a workbook has no
// encoding or delimiter to report.
std::string read_as(const Table& table, const std::string& key) {
  for (const auto& [k, v] : table.read_as)
    if (k == key) return v;
  return "";
}

struct Expected {
  std::string file;
  // Lists every column in file order, since the test compares by position.
  std::vector<std::pair<std::string, ValueKind>> kinds;
  std::string encoding, delimiter, decimal, thousands;
  // Rows count from 0 and leave out the header.
  std::vector<std::tuple<std::string, size_t, std::string>> values;  // column, row, text of the cell
};

}  // namespace

TEST(Conventions, EachFixtureLoadsWithItsKindsValuesAndReading) {
  using K = ValueKind;
  // Dates in text files are still Text after loading and become datetime later, in
  // parse_dataframe; the .ods sheet gives DateTime and Boolean at once. Values are compared in the
  // program's own form, so a decimal comma appears as a point, group marks are gone and a whole
  // number in a Float column ends in ".0".
  const std::vector<Expected> cases{
      {"german.csv",
       {{"Größe", K::Float}, {"Gewicht", K::Float}, {"Datum", K::Text}, {"Stadt", K::Text}},
       "UTF-8", ";", "comma", "point",
       {{"Größe", 0, "1.75"}, {"Gewicht", 1, "1081.25"}, {"Gewicht", 2, "64.0"}, {"Stadt", 1, "München"}}},
      {"french.csv",
       {{"âge", K::Integer}, {"taille", K::Float}, {"ville", K::Text}},
       "UTF-8", ";", "comma", "space",
       {{"taille", 0, "1234.5"}, {"taille", 2, "12000.0"}, {"ville", 0, "Orléans"}}},
      {"swiss.csv", {{"Preis", K::Float}, {"Menge", K::Integer}}, "UTF-8", ";", "point", "apostrophe",
       {{"Preis", 0, "1234.5"}, {"Preis", 1, "12000.75"}, {"Preis", 2, "99.9"}}},
      {"day_first.csv", {{"visit", K::Text}, {"score", K::Float}}, "UTF-8", ",", "point", "none",
       {{"score", 1, "2.5"}}},
      // A column whose dots group no thousands stays text beside decimal-comma numbers.
      {"mixed.csv", {{"wert", K::Float}, {"code", K::Text}, {"notiz", K::Text}}, "UTF-8", ";", "comma", "point",
       {{"wert", 1, "2.25"}, {"wert", 2, "-3.0"}, {"code", 0, "1.2.3"}}},
      {"windows_1252.csv", {{"Name", K::Text}, {"Betrag", K::Text}}, "Windows-1252", ";", "comma", "point",
       {{"Name", 0, "Müller"}, {"Name", 1, "Öztürk"}, {"Betrag", 1, "€ 3"}}},
      {"utf16le.txt", {{"city", K::Text}, {"value", K::Float}}, "UTF-16LE", "tab", "point", "none",
       {{"city", 0, "Zürich"}, {"value", 1, "2.5"}}},
      {"utf16be.txt", {{"city", K::Text}, {"value", K::Float}}, "UTF-16BE", "tab", "point", "none",
       {{"city", 1, "Genève"}}},
      {"bom.csv", {{"id", K::Integer}, {"name", K::Text}}, "UTF-8", ",", "point", "none", {{"name", 0, "Ærø"}}},
      {"table.tsv", {{"group", K::Text}, {"score", K::Integer}, {"weight", K::Float}}, "UTF-8", "tab", "point",
       "none", {{"weight", 1, "3.5"}}},
      {"table.csv.gz", {{"x", K::Integer}, {"y", K::Float}}, "UTF-8", ",", "point", "none", {{"y", 2, "4.5"}}},
      {"two_sheets.ods",
       {{"Größe", K::Float}, {"count", K::Integer}, {"visit", K::DateTime}, {"smoker", K::Boolean}, {"note", K::Text}},
       "", "", "", "",
       {{"Größe", 2, "0.125"}, {"visit", 2, "2024-02-29 13:45:00"}, {"note", 0, "two  words"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Table table = FileLoader().load(kDir + c.file);
    // Stops here on a wrong count, because the loop below indexes the columns by the expected
    // list.
    ASSERT_EQ(table.columns.size(), c.kinds.size());
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      EXPECT_EQ(to_text(table.columns[i].name), c.kinds[i].first);
      // Names are compared rather than enum values, so a failure can be read.
      EXPECT_EQ(kind_name(table.columns[i].column.kind()), kind_name(c.kinds[i].second)) << c.kinds[i].first;
    }
    EXPECT_EQ(read_as(table, "encoding"), c.encoding);
    EXPECT_EQ(read_as(table, "delimiter"), c.delimiter);
    EXPECT_EQ(read_as(table, "decimal"), c.decimal);
    EXPECT_EQ(read_as(table, "thousands"), c.thousands);
    for (const auto& [name, row, text] : c.values) EXPECT_EQ(to_text(column(table, name).column.at(row)), text);
  }
}

// The values R reads from the same files under their conventions.
TEST(Conventions, AgreeWithR) {
  std::ifstream in(kDir + "expected.csv");
  std::string line;
  std::getline(in, line);  // header
  size_t checked = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    // No field holds a comma; texts are quoted.
    for (std::string cell; std::getline(fields, cell, ',');)
      f.push_back(cell.size() >= 2 && cell.front() == '"' ? cell.substr(1, cell.size() - 2) : cell);
    ASSERT_EQ(f.size(), 5u) << line;
    const std::string file = f[0], name = f[1], kind = f[3], value = f[4];
    // R counts rows from 1, the table from 0.
    const size_t row = std::stoul(f[2]) - 1;
    SCOPED_TRACE(file + " " + name);
    const Table table = FileLoader().load(kDir + file);
    const Column& c = column(table, name).column;
    if (kind == "number") {
      ASSERT_TRUE(c.is_numeric());
      EXPECT_DOUBLE_EQ(c.number(row), std::stod(value));
    } else {
      ASSERT_EQ(c.kind(), ValueKind::Text);
      EXPECT_EQ(c.text(row), value);
    }
    ++checked;
  }
  // With expected.csv missing or cut short the loop would pass without checking anything; the
  // count prevents that.
  EXPECT_EQ(checked, 10u);
}

namespace {

// A cell of LibreOffice's CSV export as our loader's text of it: dates month first, percentages
// with their sign, booleans in capitals.
std::string libreoffice_cell_as_ours(const std::string& cell) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  // Catches text that follows the seconds: sscanf then returns 7, and the cell is not taken for a
  // date.
  char rest[8] = {};
  const int read = std::sscanf(cell.c_str(), "%d/%d/%d %d:%d:%d%7s", &month, &day, &year, &hour, &minute, &second, rest);
  // Three numbers are a date alone and get the time 00:00:00; six are a date with a time, so
  // 02/29/2024 13:45:00 becomes 2024-02-29 13:45:00. A plain number such as 0.125 stops at the
  // first slash with a count of 1 and falls through.
  if (read == 3 || read == 6) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
  }
  // stod stops at the sign, so 12.5% gives 0.125.
  if (!cell.empty() && cell.back() == '%') return to_text(std::stod(cell) / 100);
  if (cell == "TRUE" || cell == "FALSE") return cell == "TRUE" ? "True" : "False";
  return cell;
}

// Splits at every comma and line break and knows no quotes, so it fits only exports whose cells
// hold neither.
std::vector<std::vector<std::string>> csv_rows(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> row;
    std::stringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) row.push_back(cell);
    // getline gives no field after a final comma: "a,b," would yield two cells, and the empty
    // third is added here.
    if (!line.empty() && line.back() == ',') row.emplace_back();
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// LibreOffice's own export of each sheet is the reference; rows it repeats come once each.
TEST(Conventions, OdsSheetsAgreeWithLibreOffice) {
  const auto measures = csv_rows(kDir + "two_sheets-Measures.csv");
  const Table table = FileLoader().load(kDir + "two_sheets.ods");
  // The export has the header as a row of its own. The check also keeps the index r + 1 within the
  // rows read.
  ASSERT_EQ(table.rows + 1, measures.size());
  for (size_t c = 0; c < table.columns.size(); ++c) {
    EXPECT_EQ(to_text(table.columns[c].name), measures[0][c]);
    for (size_t r = 0; r < table.rows; ++r) {
      const Column& column = table.columns[c].column;
      const std::string expected = libreoffice_cell_as_ours(measures[r + 1][c]);
      // Booleans go to the text comparison because their expected form is True or False, which
      // stod cannot read. Numeric columns need a value in every row here, since stod throws on an
      // empty cell.
      if (column.is_numeric() && column.kind() != ValueKind::Boolean)
        EXPECT_DOUBLE_EQ(column.number(r), std::stod(expected)) << c << " " << r;
      else
        EXPECT_EQ(column.is_missing(r) ? "" : to_text(column.at(r)), expected) << c << " " << r;
    }
  }
  // Without a sheet name the load above gave Measures, the first sheet; a name picks another one.
  LoadOptions notes;
  notes.sheet = "Notes";
  const Table second = FileLoader().load(kDir + "two_sheets.ods", notes);
  ASSERT_EQ(second.rows, 1u);
  EXPECT_EQ(to_text(second.columns[0].name), "remark");
  EXPECT_EQ(second.columns[0].column.text(0), "first line\nsecond line");  // its export quotes the two lines
  EXPECT_EQ(FileLoader::sheet_names(kDir + "two_sheets.ods"), (std::vector<std::string>{"Measures", "Notes"}));
}

TEST(Conventions, DatesDecideByColumnAndByTheChosenOrder) {
  // Returns the type of the variable and its first two cells as one text, or two empty strings
  // when the name is not found, so a lost column shows as a mismatch.
  const auto dates_of = [](const Table& table, const std::string& name) {
    for (const auto& v : parse_dataframe(table).variables)
      if (v->name == name) return std::make_pair(v->type, to_text(v->data.at(0)) + " " + to_text(v->data.at(1)));
    return std::make_pair(std::string(), std::string());
  };
  // 13/09/2023 reads only day first, so the whole column is day first: 03/04 is 3 April.
  const Table day_first = FileLoader().load(kDir + "day_first.csv");
  EXPECT_EQ(dates_of(day_first, "visit"),
            std::make_pair(std::string("datetime"), std::string("2023-04-03 00:00:00 2023-09-13 00:00:00")));
  EXPECT_EQ(dates_of(FileLoader().load(kDir + "german.csv"), "Datum").second,
            "2023-12-31 00:00:00 2024-02-01 00:00:00");
  // Dates that read either way follow the order the user chose.
  morvane::testing::TempFile file("ambiguous.csv", "when\n01/02/2023\n03/04/2023\n");
  LoadOptions options;
  // With no order chosen, 01/02/2023 is read month first, as 2 January. DayFirst turns the same
  // text into 1 February.
  EXPECT_EQ(dates_of(FileLoader().load(file.path(), options), "when").second, "2023-01-02 00:00:00 2023-03-04 00:00:00");
  options.date_order = DateOrder::DayFirst;
  EXPECT_EQ(dates_of(FileLoader().load(file.path(), options), "when").second, "2023-02-01 00:00:00 2023-04-03 00:00:00");
}

TEST(Conventions, PastedTextAndChosenOptions) {
  // A spreadsheet copies tab-separated text, in the user's own number convention.
  const Table pasted = FileLoader().load_text("Wert\tName\n1,5\tx\n2.500,25\ty\n", "the pasted table");
  // The tab separates the columns, which leaves the comma free to be the decimal mark; in 2.500,25
  // the dot then groups thousands.
  EXPECT_EQ(pasted.columns[0].column.kind(), ValueKind::Float);
  EXPECT_EQ(to_text(pasted.columns[0].column.at(1)), "2500.25");
  // The user's choices replace what the file suggests.
  LoadOptions options;
  options.delimiter = ';';
  options.decimal = '.';
  const Table chosen = FileLoader().load_text("a;b\n1,5;2\n", "standard input", options);
  // With the point as the chosen decimal mark "1,5" is no number, so the column becomes text
  // although the file alone suggests a comma. The same text with the comma chosen gives a Float
  // column.
  EXPECT_EQ(chosen.columns[0].column.kind(), ValueKind::Text);
  options.decimal = ',';
  EXPECT_EQ(FileLoader().load_text("a;b\n1,5;2\n", "standard input", options).columns[0].column.kind(),
            ValueKind::Float);
  // A title and a note above the header are left out when the user says so.
  options = {};
  // The options were reset first, or the semicolon and comma chosen above would still apply.
  // Skipping two lines makes "x;y" the header.
  options.skip_lines = 2;
  const Table titled = FileLoader().load_text("Survey 2023\nexported by hand\nx;y\n1,5;2\n", "text", options);
  ASSERT_EQ(titled.columns.size(), 2u);
  EXPECT_EQ(to_text(titled.columns[0].name), "x");
  EXPECT_EQ(titled.columns[0].column.kind(), ValueKind::Float);
  // The text has two lines, so skipping five leaves no header to read, and that is an error rather
  // than an empty table.
  options.skip_lines = 5;
  EXPECT_THROW(FileLoader().load_text("a\n1\n", "text", options), ReadError);
  options = {};
  options.encoding = TextEncoding::Windows1252;
  EXPECT_EQ(to_text(FileLoader().load_text("a\n\xc3\xa9\n", "standard input", options).columns[0].column.at(0)),
            "\xc3\x83\xc2\xa9");  // the two bytes of é in UTF-8, read as Windows-1252
}

// The first megabyte decides the encoding; a Windows-1252 letter after it reads the file again.
TEST(Conventions, AWindows1252LetterPastTheHeadReadsTheFileAgain) {
  // The loop fills 1,228,800 bytes, more than the 1,048,576 of a megabyte, so the head holds
  // nothing but ASCII and looks like UTF-8.
  std::string text = "name;n\n";
  while (text.size() < (1200u << 10)) text += "plain;1\n";
  // The byte E9 would start a longer UTF-8 sequence, but a semicolon follows, so the text stops
  // being valid UTF-8 only here.
  text += "caf\xe9;2\n";
  morvane::testing::TempFile file("late.csv", text);
  const Table table = FileLoader().load(file.path());
  EXPECT_EQ(read_as(table, "encoding"), "Windows-1252");
  // The letter comes out as UTF-8, so the second reading converted the file and did not just
  // accept the byte.
  EXPECT_EQ(table.columns[0].column.text(table.rows - 1), "caf\xc3\xa9");
  LoadOptions utf8;
  utf8.encoding = TextEncoding::Utf8;  // chosen, so not guessed again
  EXPECT_THROW(FileLoader().load(file.path(), utf8), NotUtf8Error);
}

TEST(Conventions, EnglishFilesKeepTheirReading) {
  // A comma delimiter leaves no room for a decimal comma, and dots alone stay decimal points.
  const Table english = FileLoader().load_text("a;b;c\n1.234;1.5;\"1,5\"\n2.500;2;x\n", "text");
  // 1.234 could also be a grouped 1234; without numbers that use a decimal comma the dot stays a
  // decimal point.
  EXPECT_EQ(to_text(english.columns[0].column.at(0)), "1.234");
  EXPECT_EQ(english.columns[2].column.kind(), ValueKind::Text);
  const Table comma = FileLoader().load_text("a,b\n\"1,5\",1.5\n", "text");
  // The quotes keep "1,5" in one cell, but with the comma as delimiter it is not read as one and a
  // half.
  EXPECT_EQ(comma.columns[0].column.kind(), ValueKind::Text);
  EXPECT_EQ(comma.columns[1].column.kind(), ValueKind::Float);
}

TEST(NumberFormat, PlainFormsAndRefusals) {
  // One buffer of the required size serves all calls, and a result is compared before the next
  // call can overwrite it.
  char room[kPlainNumberRoom];
  const NumberFormat german{',', Thousands::Dot}, swiss{'.', Thousands::Apostrophe}, french{',', Thousands::Space};
  EXPECT_EQ(to_plain_number("-1.234.567,5", german, room), "-1234567.5");
  EXPECT_EQ(to_plain_number("1'234.5", swiss, room), "1234.5");
  // The group mark is the narrow no-break space in UTF-8, and an exponent is kept. The literal is
  // split because the digits after \xAF would be drawn into the escape.
  EXPECT_EQ(to_plain_number("1\xE2\x80\xAF" "234,5e3", french, room), "1234.5e3");
  // Each breaks the German form: a dot must be followed by exactly three digits and have digits
  // before it, and only one decimal comma may occur. So 1.5 is refused rather than read as 15, and
  // a date such as 31.12.2023 is not taken for a number.
  for (const char* bad : {"1.5", "12.34,5", "1.2345", ".123", "1,5,3", "31.12.2023"})
    EXPECT_FALSE(to_plain_number(bad, german, room).has_value()) << bad;
  // The comma is neither the decimal mark nor the group mark in the Swiss form.
  EXPECT_FALSE(to_plain_number("1,5", swiss, room).has_value());
  EXPECT_EQ(to_plain_number("abc", german, room), "abc");  // no marks: left for the parser to refuse
}

TEST(ConventionsBadInput, NamesTheFileAndWhatIsWrong) {
  // Gives the error text, or "loaded" when nothing was thrown, so an accepted file fails the
  // comparison visibly.
  const auto message = [](const std::string& name, const std::string& content) {
    morvane::testing::TempFile file(name, content);
    try {
      FileLoader().load(file.path());
    } catch (const ReadError& e) {
      return std::string(e.what());
    }
    return std::string("loaded");
  };
  EXPECT_EQ(message("odd.txt", std::string("\xFF\xFE" "a\0\n\0\x00\xD8", 8)),
            "The file odd.txt is not UTF-16LE text: an unpaired surrogate at offset 4 (line 2).");
  // Ten bytes of gzip header and two of data: the stream is recognised but stops before its end.
  EXPECT_EQ(message("cut.csv.gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x4b\x04", 12)),
            "The file cut.csv.gz is cut off: its compressed data ends early.");
}
