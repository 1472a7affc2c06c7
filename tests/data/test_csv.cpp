/*
 * Checks how delimited text becomes a table: the guess at the delimiter, the choice the loader
 * makes from it, the kinds, names and missing cells the reader gives, and the errors that bad
 * bytes or uneven rows end in. The tests enter at different depths: the sniffer on a sample, the
 * reader on text in memory or on a file through a tiny window, and FileLoader on a temporary file.
 * Expected cells are often worked out from the row number, so a lost or shifted row shows. The log
 * sink stays set between calls, so the helper that replaces it clears it on both ways out.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/log.h"
#include "data/csv_cells.h"
#include "data/csv_reader.h"
#include "data/csv_sniffer.h"
#include "data/fileloader.h"
#include "data/text_window.h"
#include "temp_file.h"

using namespace morvane;
using morvane::testing::TempFile;

namespace {

// Keeps the table's column order, so comparing the result with a list checks positions as well as
// spelling.
std::vector<std::string> names(const Table& t) {
  std::vector<std::string> out;
  for (const auto& c : t.columns) out.push_back(to_text(c.name));
  return out;
}

// The loader's log lines while `f` runs.
template <typename F>
std::vector<std::string> logged(F f) {
  std::vector<std::string> lines;
  // The sink writes into the local `lines` by reference, so it must be removed before this
  // function is left. Each message is a view and is copied into an owned string here.
  log::set_sink([&](log::Level, std::string_view, std::string_view m) { lines.emplace_back(m); });
  try {
    f();
  } catch (...) {
    // A load that throws would otherwise leave the sink holding a reference to a destroyed vector.
    // The rethrow still hands the error to the caller.
    log::set_sink(nullptr);
    throw;
  }
  log::set_sink(nullptr);
  return lines;
}

// Matches a whole line, so a message with anything added before or after the expected text does
// not count.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(CsvSniffer, ProposesTheConsistentDelimiter) {
  struct Case {
    std::string sample;
    std::optional<char> expected;
  };
  // In the tab sample the commas are decimal ones: two in the row, none in the header, while each
  // line has one tab. The row "Smith|Jr"|40 has two bars, but one is inside quotes, so it still
  // agrees with the header's single bar.
  const std::vector<Case> cases{
      {"a;b;c\n1;2;3\n4;5;6\n", ';'},
      {"a:b:c\n1:2:3\n", ':'},
      {"a\tb\n1,5\t2,5\n", '\t'},
      {"name|age\n\"Smith|Jr\"|40\nLee|31\n", '|'},
      {"a,b\n\"x, y\",2\n3,4\n", ','},
      {"12:30,1\n13:45,2\n", ','},  // comma wins over a colon that is just as regular
      // Decimal commas as regular as the semicolons: the header has only the semicolons.
      {"x;y;z\n" + [] { std::string rows; for (int i = 0; i < 12; ++i) rows += "1,5;2,25;3\n"; return rows; }(), ';'},
      {"value\n1\n2\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff_delimiter(c.sample), c.expected) << c.sample;
}

TEST(CsvLoad, ChoosesDelimiterAndLogsIt) {
  struct Case {
    std::string content;
    size_t columns;
    std::string log_line;
  };
  // The colon sample is one the sniffer can settle, yet the loader refuses the answer and splits
  // by comma, which leaves one column. A single column with no delimiter at all ends in the same
  // fallback with a different message.
  const std::vector<Case> cases{
      {"a;b\n1;2\n", 2, "Detected delimiter: ;"},
      {"a\tb\n1\t2\n", 2, "Detected delimiter: \t"},
      {"a:b\n1:2\n", 1, "Detected delimiter ':' is not allowed. Falling back to comma (',')."},
      {"a\n1\n2\n", 1, "Could not detect delimiter automatically. Falling back to comma (',')."},
  };
  for (const auto& c : cases) {
    TempFile file("data.csv", c.content);
    Table table;
    // `table` is declared outside the lambda so that the loaded result outlives the logging and
    // can be checked after it.
    const auto lines = logged([&] { table = FileLoader().load(file.path()); });
    EXPECT_EQ(table.columns.size(), c.columns) << c.content;
    EXPECT_TRUE(contains(lines, c.log_line)) << c.content;
    EXPECT_TRUE(contains(lines, "File extension: csv"));
  }
}

TEST(CsvLoad, RefusesOtherExtensionsBeforeOpening) {
  // None of these paths exists, so a loader that opened the file first would fail with another
  // error. A bare "gz" is refused although "csv.gz" is allowed, and the dot in the directory
  // "no.dot" must not be taken for the start of an extension.
  for (const std::string path : {"/nonexistent/data.docx", "/nonexistent/data", "/nonexistent/data.gz",
                                 "/no.dot/data"}) {
    try {
      FileLoader().load(path);
      FAIL() << path;
    } catch (const LoaderError& e) {
      EXPECT_EQ(e.title(), "File Type");
      // The whole text is compared, so adding, removing or reordering an allowed extension means
      // changing this string too.
      EXPECT_EQ(e.printed(),
                "('File Type', \"This file type is not allowed. At this moment we can load "
                "only:['csv', 'tsv', 'txt', 'csv.gz', 'tsv.gz', 'txt.gz', 'xls', 'xlsx', 'ods', 'rtf', 'sav', 'zsav', "
                "'por', 'dta', 'sas7bdat', 'xpt']\")");
    }
  }
}

TEST(CsvReader, InfersKindsPerColumn) {
  const Table t = read_delimited(
      "int,gap,float,flag,text,nas,mixed\n"
      "1,1,1.5,True,a,NA,1\n"
      "-2,,2,False,b,,x\n"
      "30,3,-3e2,true,\"c\",NULL,2\n",
      ',');
  ASSERT_EQ(t.rows, 3u);
  // One empty cell turns the integers of `gap` into Float, and `nas`, with nothing but missing
  // cells, is Float as well. In `mixed` a single "x" makes the column Text, and its numbers stay
  // as written.
  const std::vector<ValueKind> kinds{ValueKind::Integer, ValueKind::Float, ValueKind::Float, ValueKind::Boolean,
                                     ValueKind::Text,    ValueKind::Float, ValueKind::Text};
  for (size_t c = 0; c < kinds.size(); ++c) EXPECT_EQ(t.columns[c].column.kind(), kinds[c]) << c;
  const Column& gap = t.columns[1].column;  // an integer column with one empty cell
  EXPECT_TRUE(gap.is_missing(1));
  EXPECT_EQ(gap.number(2), 3.0);
  EXPECT_EQ(t.columns[2].column.number(2), -300.0);
  EXPECT_EQ(std::get<bool>(t.columns[3].column.at(2)), true);
  EXPECT_EQ(t.columns[4].column.text(2), "c");
  EXPECT_EQ(t.columns[5].column.missing_count(), 3u);
  EXPECT_EQ(t.columns[6].column.text(0), "1");
}

TEST(CsvReader, NoneIsAnAnswerEveryMarkerIsMissing) {
  // A trial's outcome: dropping "None" would lose a third of the patients and a category.
  const Table trial = read_delimited("Improved\nNone\nSome\nMarked\nNone\n", ',');
  const Column& improved = trial.columns[0].column;
  EXPECT_EQ(improved.kind(), ValueKind::Text);
  EXPECT_EQ(improved.missing_count(), 0u);
  EXPECT_EQ(improved.text(0), "None");

  // The leading "1," keeps each line from being blank whatever the marker is. Blank lines are
  // skipped, so without it an empty marker would cost a row and the row count would no longer
  // match the number of markers.
  std::string markers = "x,y\n";
  for (const auto marker : csv_cells::missing_markers) markers += "1," + std::string(marker) + "\n";
  const Table t = read_delimited(markers, ',');
  ASSERT_EQ(t.rows, csv_cells::missing_markers.size());
  EXPECT_EQ(t.columns[1].column.missing_count(), t.rows);
}

TEST(CsvReader, QuotesBlankLinesAndHeaderNames) {
  const Table t = read_delimited(
      "\n\nname,,name,other,name\r\n"
      "\"Smith, \"\"Jr\"\"\",1,x,y,z\r\n"
      "\r\n"
      "   \n"
      "\"two\nlines\",2,,,\n",
      ',');
  // An empty name is called after its zero-based position, here 1, and repeated names are numbered
  // from .1 in order of appearance.
  EXPECT_EQ(names(t), (std::vector<std::string>{"name", "Unnamed: 1", "name.1", "other", "name.2"}));
  // Two rows remain because the empty line and the line of spaces are skipped, while the line
  // break inside quotes belongs to its cell.
  ASSERT_EQ(t.rows, 2u);
  EXPECT_EQ(t.columns[0].column.text(0), "Smith, \"Jr\"");
  EXPECT_EQ(t.columns[0].column.text(1), "two\nlines");
  EXPECT_EQ(t.columns[1].column.kind(), ValueKind::Integer);
  EXPECT_TRUE(t.columns[2].column.is_missing(1));
}

TEST(CsvReader, ShortRowsArePaddedLongRowsFail) {
  const Table t = read_delimited("a,b,c\n1,2\n3,4,5\n", ',');
  EXPECT_TRUE(t.columns[2].column.is_missing(0));
  // The padded cell counts as missing, so the column holding only it and a 5 is Float, not
  // Integer.
  EXPECT_EQ(t.columns[2].column.kind(), ValueKind::Float);
  try {
    read_delimited("a,b\n1,2\n\n3,4,5\n", ',');
    FAIL();
  } catch (const ReadError& e) {
    EXPECT_STREQ(e.what(), "Error tokenizing data: expected 2 fields in line 4, saw 3.");
  }
}

TEST(CsvReader, LargeTablesKeepEveryRow) {
  // Every row checks its own value.
  std::string text = "i,x,label,gap\n";
  for (int r = 0; r < 200'000; ++r)
    text += std::to_string(r) + "," + std::to_string(r) + ".25,row" + std::to_string(r % 7) + "," +
            (r % 5 == 0 ? "" : std::to_string(r)) + "\n";
  TempFile file("large.csv", text);
  const Table t = FileLoader().load(file.path());
  ASSERT_EQ(t.rows, 200'000u);
  // 997 shares no factor with 5 or 7, so the sampled rows meet both empty and filled gaps and all
  // the labels. Row 997 must hold "row3" and a filled gap; row 4985 must have a missing one.
  for (size_t r = 0; r < t.rows; r += 997) {
    EXPECT_EQ(t.columns[0].column.number(r), static_cast<double>(r));
    // A quarter is exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(t.columns[1].column.number(r), static_cast<double>(r) + 0.25);
    EXPECT_EQ(t.columns[2].column.text(r), "row" + std::to_string(r % 7));
    EXPECT_EQ(t.columns[3].column.is_missing(r), r % 5 == 0);
    if (r % 5 != 0) {
      EXPECT_EQ(t.columns[3].column.number(r), static_cast<double>(r));
    }
  }
  // One row in five has an empty gap: 200,000 / 5 = 40,000.
  EXPECT_EQ(t.columns[3].column.missing_count(), 40'000u);
}

// A file read through a window of a few bytes: rows, quoted line breaks and long lines all
// cross the window's edges, and a column that turns to text late is read again from the start.
TEST(CsvReader, ReadsAFileThroughASmallWindowAsFromMemory) {
  std::string text = "\xEF\xBB\xBF" "id,note,value\r\n";
  for (int r = 0; r < 60; ++r) {
    std::string note = r % 9 == 0 ? "\"two\nlines, \"\"quoted\"\"\"" : "n" + std::to_string(r);
    if (r == 31) note = std::string(300, 'w');  // longer than the window
    const std::string value = r == 50 ? "late text" : std::to_string(r) + ".5";
    // Every fourth row ends in CRLF and is followed by a blank line, so both line endings and
    // skipped lines also fall on window edges.
    text += std::to_string(r) + "," + note + "," + value + (r % 4 == 0 ? "\r\n\r\n" : "\n");
  }
  TempFile file("window.csv", text);
  // The origin starts at offset 3, past the three bytes of the byte order mark; the text in memory
  // drops the same three bytes below.
  TextOrigin origin = TextOrigin::file(file.path(), 3);
  // A row such as "10,n10,10.5" takes 12 bytes with its line break, so a window holds only about
  // five of them, and row 31 alone needs several windows.
  origin.window_bytes = 64;
  const Table from_file = read_delimited_file(origin, ',');
  const Table from_memory = read_delimited(std::string_view(text).substr(3), ',');

  ASSERT_EQ(from_file.rows, 60u);
  EXPECT_EQ(names(from_file), (std::vector<std::string>{"id", "note", "value"}));
  ASSERT_EQ(from_memory.rows, 60u);
  for (size_t c = 0; c < 3; ++c) {
    ASSERT_EQ(from_file.columns[c].column.kind(), from_memory.columns[c].column.kind()) << c;
    for (size_t r = 0; r < 60; ++r)
      EXPECT_EQ(to_text(from_file.columns[c].column.at(r)), to_text(from_memory.columns[c].column.at(r))) << c << "," << r;
  }
  // Agreement between the two readings would not reveal a mistake they share, so these cells are
  // compared with literals.
  EXPECT_EQ(from_file.columns[1].column.text(9), "two\nlines, \"quoted\"");
  EXPECT_EQ(from_file.columns[1].column.text(31), std::string(300, 'w'));
  EXPECT_EQ(from_file.columns[2].column.kind(), ValueKind::Text);
  EXPECT_EQ(from_file.columns[2].column.text(3), "3.5");
  EXPECT_EQ(from_file.columns[2].column.text(50), "late text");
}

// Columns that meet text in different blocks of rows, several in the same block, are read
// again as text with every earlier cell; markers stay missing, other cells keep their text.
TEST(CsvReader, ColumnsTurningTextLateKeepEveryEarlierCell) {
  std::string text = "a,b,c,d\n";
  const int rows = 3000;  // several blocks of rows
  for (int r = 0; r < rows; ++r) {
    const std::string a = r == 700 ? "late" : std::to_string(r);
    // "NA" in row 10 comes long before the column turns to text in the last row, so the second
    // reading has to recognise the marker again.
    const std::string b = r == 10 ? "NA" : r == rows - 1 ? "end" : std::to_string(r) + ".5";
    // The flag becomes "1" or "0", so this column looks like integers until the last row, where it
    // turns to text together with `b`.
    const std::string c = r == rows - 1 ? "end" : std::to_string(r % 2 == 0);
    text += a + "," + b + "," + c + "," + std::to_string(r) + "\n";
  }
  const Table t = read_delimited(text, ',');
  ASSERT_EQ(t.rows, static_cast<size_t>(rows));
  for (size_t c = 0; c < 3; ++c) EXPECT_EQ(t.columns[c].column.kind(), ValueKind::Text) << c;
  EXPECT_EQ(t.columns[3].column.kind(), ValueKind::Integer);
  for (int r = 0; r < rows; ++r) {
    const size_t i = static_cast<size_t>(r);
    ASSERT_EQ(t.columns[0].column.text(i), r == 700 ? "late" : std::to_string(r)) << r;
    if (r == 10) EXPECT_TRUE(t.columns[1].column.is_missing(i));
    else ASSERT_EQ(t.columns[1].column.text(i), r == rows - 1 ? "end" : std::to_string(r) + ".5") << r;
    ASSERT_EQ(t.columns[2].column.text(i), r == rows - 1 ? "end" : std::to_string(r % 2 == 0)) << r;
  }
}

// Suffixes skip names the header already holds, and later repeats continue where earlier ones
// stopped.
TEST(CsvReader, RepeatedNamesSkipTakenSuffixes) {
  const Table t = read_delimited("a,a,a.1,a,a.3,a\n1,2,3,4,5,6\n", ',');
  // Names are settled from left to right. The second "a" takes "a.1", so the literal "a.1" after
  // it becomes "a.1.1"; the next "a" gets "a.2", "a.3" is still free and stays, and the last "a"
  // passes over it to "a.4".
  EXPECT_EQ(names(t), (std::vector<std::string>{"a", "a.1", "a.1.1", "a.2", "a.3", "a.4"}));
}

// Room for rows is judged from the bytes read, not from the whole lines among them: a short
// first row before a very long one must not make the reader reserve millions of rows.
TEST(CsvReader, ALongRowDoesNotInflateTheRowEstimate) {
  // The first data row takes 4 bytes and the second over 8 million; dividing the file size by the
  // first row's length would suggest about two million rows instead of three.
  TempFile file("long_row.csv", "a,b\n1,x\n2," + std::string(8 << 20, 'y') + "\n3,z\n");
  const Table t = FileLoader().load(file.path());
  ASSERT_EQ(t.rows, 3u);
  EXPECT_EQ(t.columns[1].column.text(1).size(), size_t{8} << 20);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The peak covers the whole life of the process, so memory used by tests that ran earlier in it
  // counts towards this limit.
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "peak KB";  // about 4 bytes per byte of the file
}

// Faults past the first window still name their place in the whole file.
TEST(CsvBadInput, FaultsDeepInAFileNameTheirPlace) {
  std::string rows = "a,b\n";
  for (int r = 0; r < 40; ++r) rows += std::to_string(r) + ",x\n";  // lines 2 to 41
  struct Case {
    std::string tail;
    std::string message;
  };
  // The offsets add 2 for the "1," before the bad byte: 194 + 2 = 196. A row that spans lines is
  // reported by the line it starts in, and 20,000 commas make 20,001 fields. The sample with a NUL
  // gives its length, since a plain literal would end there.
  const std::vector<Case> cases{
      {"1,2,3\n", "expected 2 fields in line 42, saw 3"},
      {"1,\xC3\x28\n", "invalid byte at offset " + std::to_string(rows.size() + 2)},
      {std::string("1,\0\n", 4), "NUL byte at offset " + std::to_string(rows.size() + 2)},
      // A quote never closed would swallow the rest of the file into one cell.
      {"1,\"never closed\n2,3\n4,5\n", "A quote opened in line 42 is never closed"},
      {"1,x\n\"", "A quote opened in line 43 is never closed"},
      // Fields past the header's count are counted, not kept: quoted ones included.
      {"1,2,\"x,\ny\",4\n", "expected 2 fields in line 42, saw 4"},
      {"1" + std::string(20'000, ','), "expected 2 fields in line 42, saw 20001"},
  };
  for (const auto& c : cases) {
    TempFile file("deep.csv", rows + c.tail);
    TextOrigin origin = TextOrigin::file(file.path(), 0);
    origin.window_bytes = 64;
    try {
      read_delimited_file(origin, ',');
      ADD_FAILURE() << c.message;
    } catch (const ReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(CsvBadInput, EndsInAClearReadError) {
  struct Case {
    std::string name;
    std::string content;
    std::string message_part;
  };
  // The explicit length keeps the NUL bytes in the string; the first follows the eight signature
  // bytes, hence offset 8 in the message.
  const std::string png_header("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  // In the first case 0xFF at offset 6 is a Windows-1252 character, so the message names the 0x81
  // after it, at offset 7.
  const std::vector<Case> cases{
      {"neither UTF-8 nor Windows-1252", "a,b\n1,\xff\x81\n",
       "The file bad.csv is neither UTF-8 nor Windows-1252 text: the byte 0x81, which no character has, at offset 7 "
       "(line 2)."},
      {"binary renamed", png_header, "The file bad.csv is not a text file (it holds a NUL byte at offset 8)."},
      {"nul bytes", std::string("a,b\n1,\0\n", 8), "NUL byte"},
      {"empty", "", "No columns to parse from the file bad.csv: it is empty or holds only blank lines."},
      {"blank lines", "\n\n  \r\n\n", "No columns to parse from the file bad.csv"},
      {"more fields", "a,b\n1,2,3\n", "expected 2 fields in line 2 of the file bad.csv, saw 3"},
  };
  for (const auto& c : cases) {
    TempFile file("bad.csv", c.content);
    try {
      FileLoader().load(file.path());
      ADD_FAILURE() << c.name;
    } catch (const ReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(CsvBadInput, AnOverlongFirstLineIsNotATable) {
  const std::string line(5000, 'x');
  CsvLimits limits;
  limits.max_header_bytes = 4096;
  EXPECT_THROW(read_delimited(line + "\n1\n", ',', limits), ReadError);
  // Raised so that the header's length no longer matters and only the column limit can refuse the
  // next text: 300 commas make 301 columns against 100.
  limits.max_header_bytes = 1 << 20;
  limits.max_columns = 100;
  EXPECT_THROW(read_delimited(std::string(300, ',') + "\n", ',', limits), ReadError);
}
