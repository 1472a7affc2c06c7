#pragma once
// The content of a Word document as plain values: paragraphs of runs, tables whose cells hold
// paragraphs and further tables, and inline pictures. Documents build these through
// docx::Document; the writer turns them into WordprocessingML.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvane::docx {

// Lengths: twips (1/1440 inch) for pages and tables, EMU (1/914400 inch) for drawings.
constexpr int kTwipsPerInch = 1440;
constexpr int64_t kEmuPerInch = 914400;

enum class Alignment { Left, Center, Right, Justify };

// A border line; size in eighths of a point, space in points, colour as six hex digits.
struct Border {
  std::string style = "single";
  int size = 4;
  int space = 0;
  std::string color = "000000";
};

// A picture inline with the text: which of the document's images, and its size on the page.
struct InlinePicture {
  size_t image = 0;
  int64_t width_emu = 0;
  int64_t height_emu = 0;
};

// A stretch of text with one format, a picture, or a page break. Line breaks and tabs in the
// text are written as Word's breaks and tabs.
struct Run {
  std::string text;
  bool bold = false;
  bool italic = false;
  std::optional<double> size_pt;
  std::optional<InlinePicture> picture;
  bool page_break = false;
};

struct Paragraph {
  std::string style;  // style name ("Heading 1"); empty for the default paragraph style
  std::optional<Alignment> alignment;
  std::vector<Run> runs;

  Run& add_run(std::string text = {});
};

struct TableBorders {
  std::optional<Border> top, left, bottom, right, inside_h, inside_v;
};

struct CellBorders {
  std::optional<Border> top, left, bottom, right;
};

struct Block;
struct Table;

// A table cell: its paragraphs and nested tables in order, never empty (Word wants a
// paragraph in every cell, so a new cell holds one).
struct Cell {
  Cell();
  explicit Cell(int width);

  std::vector<Block> blocks;
  CellBorders borders;
  int width_twips = 0;
  bool no_wrap = false;  // keep the text on one line, widening the column if need be

  // The cell's first paragraph (adds one when the cell starts with a table).
  Paragraph& paragraph();
  Paragraph& add_paragraph(std::string text = {});
  // A table of rows x columns sharing the cell's width evenly.
  Table& add_table(size_t rows, size_t columns);
};

struct Table {
  std::string style;  // style name ("Table Grid"); empty for the default table style
  TableBorders borders;
  bool autofit = true;                // fit the columns to their content
  std::vector<int> column_widths;     // twips, one per column
  std::vector<std::vector<Cell>> rows;

  // An empty table of rows x columns over `width` twips shared evenly.
  static Table with_size(size_t rows, size_t columns, int width);

  Cell& cell(size_t row, size_t column) { return rows.at(row).at(column); }
  // Appends a row of empty cells.
  std::vector<Cell>& add_row();
};

struct Block {
  std::variant<Paragraph, Table> content;
};

}  // namespace morvane::docx
