// SPSS, Stata and SAS files. The fixtures hold the same six rows (see survey.sps and survey.R
// beside them), written by GNU PSPP and by R's haven; the expectations below are those rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "data/fileloader.h"
#include "data/prep/missing_codes.h"
#include "data/stat_package_reader.h"
#include "data/text_source.h"
#include "analysis/statvar.h"
#include "temp_file.h"

using namespace morvane;
using morvane::testing::TempFile;

namespace {

const std::string kFixtures = std::string(MORVANE_FIXTURES) + "/statfiles/";
const std::string kScoreLabel = "How satisfied are you with the service?";

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const NamedColumn& column(const Table& t, const std::string& name) {
  for (const auto& c : t.columns)
    if (to_text(c.name) == name) return c;
  throw std::runtime_error("no column " + name);
}

std::vector<std::string> texts(const Column& c) {
  std::vector<std::string> out;
  for (size_t i = 0; i < c.size(); ++i) out.push_back(c.is_missing(i) ? "<missing>" : to_text(c.at(i)));
  return out;
}

// The message of the loader's error for `path`, which must be a "File Loading" error.
std::string loading_error(const std::string& path) {
  try {
    FileLoader().load(path);
  } catch (const LoaderError& e) {
    EXPECT_EQ(e.title(), "File Loading") << path;
    return e.message();
  }
  ADD_FAILURE() << path << " loaded";
  return {};
}

struct FormatCase {
  std::string file;
  bool upper_names;    // portable files keep names in capitals
  bool value_labels;   // SAS files keep theirs in a separate catalog
  bool time_variable;  // only the SPSS files have "took"
};

const std::vector<FormatCase> kFormats{
    {"survey.sav", false, true, true},       {"survey.zsav", false, true, true},
    {"survey.por", true, true, true},        {"survey_114.dta", false, true, false},
    {"survey_118.dta", false, true, false},  {"survey_119.dta", false, true, false},
    {"survey.sas7bdat", false, false, false}, {"survey.xpt", false, false, false},
};

std::string named(const FormatCase& c, std::string name) {
  if (c.upper_names) std::transform(name.begin(), name.end(), name.begin(), ::toupper);
  return name;
}

// The table with the codes its file declares applied, as the preparation applies them.
Table with_declared_codes_applied(Table t) {
  for (const auto& d : t.declared_missing) {
    auto& column = t.columns[d.column].column;
    if (!d.applied) column = prep::apply_missing_codes(column, prep::MissingCodes{d.values, d.ranges, d.labels}, "x");
  }
  return t;
}

}  // namespace

TEST(StatFiles, EveryFormatGivesTheRowsItWasWrittenWith) {
  for (const auto& c : kFormats) {
    SCOPED_TRACE(c.file);
    const Table read = FileLoader().load(kFixtures + c.file);
    // SPSS's user-missing values arrive as values, declared beside the table; Stata's and
    // SAS's extended missing values are missing cells.
    const bool spss = c.file.find(".sav") != std::string::npos || c.file.find(".zsav") != std::string::npos ||
                      c.file.find(".por") != std::string::npos;
    if (spss) {
      ASSERT_EQ(read.declared_missing.size(), 2u);
      EXPECT_EQ(texts(column(read, named(c, "sex")).column)[4], "Refused");
      EXPECT_EQ(texts(column(read, named(c, "score")).column)[1], "-99.0");
      EXPECT_EQ(texts(column(read, named(c, "score")).column)[4], "95.0");
    } else {
      EXPECT_TRUE(read.declared_missing.empty());
    }
    const Table t = with_declared_codes_applied(read);
    ASSERT_EQ(t.rows, 6u);
    ASSERT_EQ(t.columns.size(), c.time_variable ? 7u : 6u);

    const Column& id = column(t, named(c, "id")).column;
    EXPECT_EQ(id.kind(), ValueKind::Integer);
    EXPECT_EQ(texts(id), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));

    // Labelled values show their labels, an unlabelled one its own number; the "Refused" code
    // is declared missing (SPSS 9, Stata .a, SAS .A).
    const Column& sex = column(t, named(c, "sex")).column;
    if (c.value_labels) {
      EXPECT_EQ(sex.kind(), ValueKind::Text);
      EXPECT_EQ(texts(sex), (std::vector<std::string>{"Male", "Female", "Male", "3", "<missing>", "Female"}));
    } else {
      EXPECT_EQ(sex.kind(), ValueKind::Float);
      EXPECT_EQ(texts(sex), (std::vector<std::string>{"1.0", "2.0", "1.0", "3.0", "<missing>", "2.0"}));
    }

    // User-missing -99 and the range 90-99 (SPSS), .a and .b (Stata), .A and .B (SAS).
    const NamedColumn& score = column(t, named(c, "score"));
    EXPECT_EQ(score.column.kind(), ValueKind::Float);
    EXPECT_EQ(texts(score.column), (std::vector<std::string>{"7.5", "<missing>", "8.25", "<missing>", "<missing>", "6.0"}));
    EXPECT_EQ(score.label, kScoreLabel);
    EXPECT_EQ(column(t, named(c, "city")).label, "City of residence");
    EXPECT_EQ(column(t, named(c, "id")).label, "");

    const Column& city = column(t, named(c, "city")).column;
    EXPECT_EQ(texts(city), (std::vector<std::string>{"Paris", "Lyon", "<missing>", "Nice", "Lyon", "Paris"}));

    const Column& born = column(t, named(c, "born")).column;
    EXPECT_EQ(born.kind(), ValueKind::DateTime);
    EXPECT_EQ(texts(born), (std::vector<std::string>{"2020-01-01 00:00:00", "2021-02-15 00:00:00", "1999-12-31 00:00:00",
                                                     "2000-02-29 00:00:00", "1969-07-10 00:00:00",
                                                     "2024-03-01 00:00:00"}));
    const Column& seen = column(t, named(c, "seen")).column;
    EXPECT_EQ(seen.kind(), ValueKind::DateTime);
    EXPECT_EQ(texts(seen), (std::vector<std::string>{"2020-01-01 10:30:00", "2021-02-15 23:59:59", "1999-12-31 00:00:00",
                                                     "2000-02-29 12:00:00", "1969-07-10 06:00:00",
                                                     "2024-03-01 18:45:30"}));
    // A time of day or duration stays a number of seconds.
    if (c.time_variable) {
      EXPECT_EQ(texts(column(t, named(c, "took")).column),
                (std::vector<std::string>{"5400", "5", "43200", "600", "0", "7200"}));
    }
  }
}

TEST(StatFiles, BrokenFilesGetTheLoadersErrorAndNoTable) {
  for (const auto& c : kFormats) {
    SCOPED_TRACE(c.file);
    const std::string bytes = file_bytes(kFixtures + c.file);
    const std::string extension = c.file.substr(c.file.rfind('.'));
    for (size_t keep : {bytes.size() / 2, bytes.size() * 3 / 4}) {
      TempFile cut("cut" + extension, bytes.substr(0, keep));
      EXPECT_NE(loading_error(cut.path()).find("truncated"), std::string::npos) << keep;
    }
    TempFile text("table" + extension, "id,sex\n1,2\n");
    EXPECT_NE(loading_error(text.path()).find("The file table" + extension + " is not a"), std::string::npos);
    TempFile nothing("nothing" + extension, "");
    EXPECT_NE(loading_error(nothing.path()).find("is empty"), std::string::npos);
  }

  std::string newer = file_bytes(kFixtures + "survey_118.dta");
  newer.replace(newer.find("<release>118"), 12, "<release>121");
  TempFile stata18("newer.dta", newer);
  EXPECT_NE(loading_error(stata18.path()).find("format version 121, which cannot be read"), std::string::npos);
  TempFile stata3("older.dta", std::string("\x67\x01\x01\x00", 4) + std::string(200, '\0'));
  EXPECT_NE(loading_error(stata3.path()).find("format version 103"), std::string::npos);

  TempFile encrypted("locked.sav", std::string("\x1c\0\0\0\0\0\0\0ENCRYPTEDSAV", 20) + std::string(300, 'x'));
  EXPECT_NE(loading_error(encrypted.path()).find("encrypted"), std::string::npos);
}

// The row count in a damaged header must not decide how much memory is taken before the rows
// arrive: 2^40 announced rows would ask for terabytes.
TEST(StatFiles, AHugeAnnouncedRowCountIsATruncationNotAnAllocation) {
  std::string stata = file_bytes(kFixtures + "survey_118.dta");
  stata.replace(stata.find("<N>") + 3, 8, std::string("\0\0\0\0\0\1\0\0", 8));
  TempFile dta("many.dta", stata);
  const std::string dta_error = loading_error(dta.path());
  EXPECT_NE(dta_error.find("many.dta is truncated: it ends before all of its data."), std::string::npos)
      << dta_error;

  std::string spss = file_bytes(kFixtures + "survey.sav");
  spss.replace(80, 4, std::string("\xff\xff\xff\x7f", 4));
  TempFile sav("many.sav", spss);
  const std::string sav_error = loading_error(sav.path());
  EXPECT_NE(sav_error.find("many.sav is truncated: it ends before all of its data."), std::string::npos)
      << sav_error;
}

// Every format stops at the column limit before the values are read, with the message form of
// the other readers.
TEST(StatFiles, MoreVariablesThanTheColumnLimitAreRefused) {
  for (const auto& c : kFormats) {
    SCOPED_TRACE(c.file);
    const StatFileFormat format = *stat_file_format(std::filesystem::path(c.file).extension().string().substr(1));
    const size_t columns = c.time_variable ? 7 : 6;
    EXPECT_EQ(read_stat_file(kFixtures + c.file, format, columns).columns.size(), columns);
    try {
      read_stat_file(kFixtures + c.file, format, columns - 1);
      ADD_FAILURE() << "read past the limit";
    } catch (const LoaderError& e) {
      EXPECT_EQ(e.title(), "File Loading");
      EXPECT_NE(e.message().find(" cannot be read: it has " + std::to_string(columns) + " variables, more than the " +
                                 std::to_string(columns - 1) + " columns a table may have."),
                std::string::npos)
          << e.message();
    }
  }
}

// The library quotes bytes of a damaged file in its messages (here a timestamp that ends in
// bytes that are not UTF-8); the user gets them as UTF-8. morvane-cli ended with an exception
// when it wrote such a message as JSON.
TEST(StatFiles, TheLibrarysMessageQuotingTheFileIsUtf8) {
  const std::string message = loading_error(std::string(MORVANE_FIXTURES) + "/../fuzz/corpus/statfile/" +
                                            "statfile-crash-dta-message-quotes-invalid-utf8.dta");
  EXPECT_NE(message.find("is damaged or truncated and cannot be read (Invalid timestamp"), std::string::npos)
      << message;
  EXPECT_FALSE(find_invalid_utf8(message)) << message;
}

// Text of a file that declares UTF-8 is taken as stored, so it is checked; text of any other
// declared encoding is converted.
TEST(StatFiles, TextIsCheckedOrConvertedByTheDeclaredEncoding) {
  const struct { const char* encoding; int32_t code_page; const char* city; const char* read_as; } cases[] = {
      {"UTF-8", 65001, "N\xc3\xae" "c", "N\xc3\xae" "c"},  // "Nîc" in UTF-8
      {"UTF-8", 65001, "N\xff" "ce", nullptr},          // not UTF-8
      {"CP850", 850, "N\x8c" "c", "N\xc3\xae" "c"},      // "Nîc" in code page 850
  };
  // The machine record (type 7, subtype 3, eight 4-byte fields) ends in the code page.
  const std::string machine_record("\7\0\0\0\3\0\0\0\4\0\0\0\x08\0\0\0", 16);
  for (const auto& c : cases) {
    std::string bytes = file_bytes(kFixtures + "survey.sav");
    bytes.replace(bytes.find("UTF-8"), 5, c.encoding);
    const size_t machine = bytes.find(machine_record);
    ASSERT_NE(machine, std::string::npos);
    std::memcpy(&bytes[machine + 16 + 7 * 4], &c.code_page, 4);
    bytes.replace(bytes.find("Nice"), 4, std::string(c.city).append(4 - std::strlen(c.city), ' '));
    TempFile sav("cities.sav", bytes);
    SCOPED_TRACE(std::string(c.encoding) + " " + c.city);
    if (!c.read_as) {
      EXPECT_EQ(loading_error(sav.path()),
                "The SPSS data file cities.sav holds text in a character encoding that cannot be read.");
      continue;
    }
    const Table table = FileLoader().load(sav.path());
    EXPECT_EQ(texts(column(table, "city").column)[3], c.read_as);
  }
}

TEST(StatFiles, AnEmptyDataSetHasItsColumnsAndNoVariables) {
  for (const std::string file : {"empty.sav", "empty.dta", "empty.xpt"}) {
    SCOPED_TRACE(file);
    const Table t = FileLoader().load(kFixtures + file);
    EXPECT_EQ(t.rows, 0u);
    ASSERT_GE(t.columns.size(), 6u);
    EXPECT_EQ(t.columns[2].label, kScoreLabel);
    EXPECT_EQ(t.columns[4].column.kind(), ValueKind::DateTime);
    EXPECT_TRUE(parse_dataframe(t).variables.empty());
  }
}

// The loaded table is the one the same rows give as CSV: the variables, their types and
// descriptives are the same, and the variable label travels with the variable. Only the
// SPSS file declares a measure: score's "scale" makes it continuous, where the CSV's three
// values make it categorical.
TEST(StatFiles, VariablesMatchTheSameRowsReadFromCsv) {
  TempFile csv("survey.csv",
               "id,sex,score,city\n1,Male,7.5,Paris\n2,Female,,Lyon\n3,Male,8.25,\n4,3,,Nice\n5,,,Lyon\n6,Female,6,Paris\n");
  const auto from_csv = parse_dataframe(FileLoader().load(csv.path())).variables;
  for (const std::string file : {"survey.sav", "survey_118.dta"}) {
    SCOPED_TRACE(file);
    const auto from_file = parse_dataframe(with_declared_codes_applied(FileLoader().load(kFixtures + file))).variables;
    for (size_t i = 0; i < from_csv.size(); ++i) {
      ASSERT_TRUE(from_file[i]->generate_descriptives());
      ASSERT_TRUE(from_csv[i]->generate_descriptives());
      EXPECT_EQ(from_file[i]->name, from_csv[i]->name);
      if (file == "survey.sav" && from_csv[i]->name == "score") {
        EXPECT_EQ(from_file[i]->measure, DeclaredMeasure::Scale);
        EXPECT_EQ(from_file[i]->type, kContinuous);
        continue;
      }
      EXPECT_EQ(from_file[i]->type, from_csv[i]->type) << from_csv[i]->name;
      EXPECT_EQ(from_file[i]->descriptives.dump(), from_csv[i]->descriptives.dump());
    }
    EXPECT_EQ(from_file[2]->label, kScoreLabel);
  }
}

TEST(StatFiles, ExtensionsAndDialogFilters) {
  try {
    FileLoader().load(kFixtures + "survey.sas");
    FAIL();
  } catch (const LoaderError& e) {
    EXPECT_EQ(e.message(),
              "This file type is not allowed. At this moment we can load only:['csv', 'tsv', 'txt', 'csv.gz', "
              "'tsv.gz', 'txt.gz', 'xls', 'xlsx', 'ods', 'rtf', 'sav', 'zsav', 'por', 'dta', 'sas7bdat', 'xpt']");
  }
  const auto& filters = FileLoader::dialog_filters();
  const auto combined = std::find_if(filters.begin(), filters.end(),
                                     [](const FileFilter& f) { return f.name == "SPSS, Stata and SAS files"; });
  ASSERT_NE(combined, filters.end());
  EXPECT_EQ(combined->pattern(), "SPSS, Stata and SAS files (*.sav *.zsav *.por *.dta *.sas7bdat *.xpt)");
  EXPECT_EQ(filters.back().pattern(), "All files (*)");
  // Every readable extension has a filter of its own besides the combined ones.
  for (const auto& extension : FileLoader::allowed_extensions())
    EXPECT_TRUE(std::any_of(filters.begin(), filters.end(), [&](const FileFilter& f) {
      return f.name.find('&') == std::string::npos && f.name.find(',') == std::string::npos &&
             std::find(f.extensions.begin(), f.extensions.end(), extension) != f.extensions.end();
    })) << extension;
}
