/*
 * Fills paragraphs, cells and tables, which nest by value: a table owns its rows, a row its cells,
 * and a cell its blocks, which may be tables again. Widths flow down from the table to its columns
 * and cells, and from a cell to a table nested in it.
 */
#include "export/docx_model.h"

namespace morvane::docx {

Run& Paragraph::add_run(std::string text) {
  Run run;
  run.text = std::move(text);
  return runs.emplace_back(std::move(run));
}

Cell::Cell() : Cell(0) {}

Cell::Cell(int width) : width_twips(width) { blocks.push_back({Paragraph{}}); }

Paragraph& Cell::paragraph() {
  // Putting a paragraph in front shifts the cell's other blocks, so references to them taken
  // earlier no longer hold.
  if (!std::holds_alternative<Paragraph>(blocks.front().content)) blocks.insert(blocks.begin(), {Paragraph{}});
  return std::get<Paragraph>(blocks.front().content);
}

Paragraph& Cell::add_paragraph(std::string text) {
  Paragraph paragraph;
  if (!text.empty()) paragraph.add_run(std::move(text));
  return std::get<Paragraph>(blocks.emplace_back(Block{std::move(paragraph)}).content);
}

Table& Cell::add_table(size_t rows, size_t columns) {
  return std::get<Table>(blocks.emplace_back(Block{Table::with_size(rows, columns, width_twips)}).content);
}

Table Table::with_size(size_t rows, size_t columns, int width) {
  Table table;
  // Integer division drops the remainder: 8640 twips over 7 columns gives 1234 each and leaves 2
  // unused. Zero columns must not reach the division.
  const int column_width = columns == 0 ? 0 : width / static_cast<int>(columns);
  table.column_widths.assign(columns, column_width);
  for (size_t r = 0; r < rows; ++r) table.add_row();
  return table;
}

std::vector<Cell>& Table::add_row() {
  std::vector<Cell> row;
  row.reserve(column_widths.size());
  // Each cell takes its column's width as it stands now; later changes to column_widths do not
  // reach existing rows.
  for (const int width : column_widths) row.emplace_back(width);
  return rows.emplace_back(std::move(row));
}

}  // namespace morvane::docx
