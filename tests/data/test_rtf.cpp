/*
 * Checks the conversion of RTF to plain text, first on strings and then through FileLoader, which
 * turns the converted text into a table. The loader tests write a temporary file and look at the
 * column split, the rows kept and the error for a document without text.
 */
#include <gtest/gtest.h>

#include "data/fileloader.h"
#include "data/rtf_to_text.h"
#include "temp_file.h"

using namespace morvane;
using morvane::testing::TempFile;

namespace {
// Leaves the outermost group open, so each user appends the closing brace. Its font names,
// "Writer" and "Data" must not reach the output, nor may the raw line break at its end.
const std::string kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Writer;}{\\info{\\title Data}}\n";
}

TEST(RtfToText, RemovesFormattingKeepsText) {
  struct Case {
    std::string rtf, text;
  };
  const std::vector<Case> cases{
      {kHead + "\\pard\\b Hello\\b0  world\\par}", "Hello world\n"},
      {kHead + "caf\\'e9 \\u8364?5 \\{x\\}\\\\\\par}", "caf\xc3\xa9 \xe2\x82\xac" "5 {x}\\\n"},
      {"{\\rtf1 a\\tab b\\line c}", "a\tb\nc"},
      {"{\\rtf1 \\trowd\\cellx100\\cellx200 x\\cell y\\cell\\row}", "x\ty\n"},
      {"{\\rtf1 {\\*\\unknown hidden}{\\pict 89504e47}shown}", "shown"},
      {"{\\rtf1 \\uc2\\u20320\\'c4\\'e3 ok}", "\xe4\xbd\xa0 ok"},
      {"{\\rtf1 unbalanced {group", "unbalanced group"},
      {"{\\rtf1 truncated\\'4", "truncated"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtf_to_text(c.rtf), c.text) << c.rtf;
}

TEST(RtfToText, DeepNestingCostsNoMemory) {
  const std::string deep = "{\\rtf1 " + std::string(200'000, '{') + "x" + std::string(200'000, '}') + "}";
  EXPECT_EQ(rtf_to_text(deep), "x");
}

TEST(RtfLoad, TabTableWithCommasInValues) {
  // The commas sit inside values, while each row has exactly one tab, so splitting at commas would
  // break "Smith, J" apart.
  TempFile file("table.rtf", kHead + "name\\tab city\\par\nSmith, J\\tab Oslo, Norway\\par\nLee\\tab Rome\\par}");
  const Table t = FileLoader().load(file.path());
  ASSERT_EQ(t.columns.size(), 2u);
  EXPECT_EQ(to_text(t.columns[1].name), "city");
  EXPECT_EQ(t.columns[0].column.text(0), "Smith, J");
  EXPECT_EQ(t.columns[1].column.text(1), "Rome");
}

TEST(RtfLoad, LetterWithoutDelimitersIsOneTextColumn) {
  // The empty paragraph and the one holding a single space give no rows, which leaves three. "Dear
  // reader" is row 0, not a header.
  TempFile file("letter.rtf", kHead + "Dear reader\\par\\par  \\par We met today\\par Kind regards\\par}");
  const Table t = FileLoader().load(file.path());
  ASSERT_EQ(t.columns.size(), 1u);
  EXPECT_EQ(to_text(t.columns[0].name), "text");
  ASSERT_EQ(t.rows, 3u);
  EXPECT_EQ(t.columns[0].column.text(0), "Dear reader");
  EXPECT_EQ(t.columns[0].column.text(1), "We met today");
}

TEST(RtfLoad, FormattingOnlyIsAnEmptyDocument) {
  TempFile file("empty.rtf", kHead + "\\pard\\b\\i \\par \\par}");
  try {
    FileLoader().load(file.path());
    FAIL();
  } catch (const LoaderError& e) {
    EXPECT_EQ(e.printed(), "('File Loading', 'RTF file appears empty after stripping formatting.')");
  }
}
