// word/document.xml: paragraphs, runs, tables, inline pictures and the section properties,
// with the child elements in the order WordprocessingML prescribes.

#include <fmt/format.h>

#include <cmath>

#include "export/docx_document.h"
#include "export/docx_package.h"
#include "export/xml_text.h"

namespace morvane::docx {

namespace {

constexpr std::string_view kDocumentStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)";

// WordprocessingML calls justified text "both". The return after the switch serves a value outside
// the enumeration.
std::string_view alignment_value(Alignment alignment) {
  switch (alignment) {
    case Alignment::Left: return "left";
    case Alignment::Center: return "center";
    case Alignment::Right: return "right";
    case Alignment::Justify: return "both";
  }
  return "left";
}

// Rounds to the nearest twip instead of cutting off: 8.5 inches give 12240, 1.25 inches give 1800.
int twips(double inches) { return static_cast<int>(std::lround(inches * kTwipsPerInch)); }

// Walks the body once and appends markup to one shared string, so the order of the calls is the
// order of the elements. It keeps a reference to the document, which must outlive it, and serves
// for a single write(), since that moves the string out.
class BodyWriter {
 public:
  explicit BodyWriter(const Document& document) : document_(document) {}

  std::string write() {
    out_ = kDocumentStart;
    for (const Block& block : document_.body()) write_block(block);
    // The section properties must be the last child of the body, after all blocks.
    write_section(document_.section());
    out_ += "</w:body></w:document>";
    return std::move(out_);
  }

 private:
  // Called for the body and again for the blocks of each cell, which is how nested tables of any
  // depth are written.
  void write_block(const Block& block) {
    if (const auto* paragraph = std::get_if<Paragraph>(&block.content)) write_paragraph(*paragraph);
    else write_table(std::get<Table>(block.content));
  }

  void write_paragraph(const Paragraph& paragraph) {
    out_ += "<w:p>";
    // The properties element is left out when there is nothing to put in it; the paragraph then
    // takes the default style and its alignment. Inside it the style has to precede the alignment.
    if (!paragraph.style.empty() || paragraph.alignment) {
      out_ += "<w:pPr>";
      if (!paragraph.style.empty()) out_ += fmt::format(R"(<w:pStyle w:val="{}"/>)", xml_text(style_id(paragraph.style)));
      if (paragraph.alignment) out_ += fmt::format(R"(<w:jc w:val="{}"/>)", alignment_value(*paragraph.alignment));
      out_ += "</w:pPr>";
    }
    for (const Run& run : paragraph.runs) write_run(run);
    out_ += "</w:p>";
  }

  void write_run(const Run& run) {
    out_ += "<w:r>";
    if (run.bold || run.italic || run.size_pt) {
      out_ += "<w:rPr>";
      if (run.bold) out_ += "<w:b/><w:bCs/>";
      if (run.italic) out_ += "<w:i/><w:iCs/>";
      // Word counts font sizes in half points, so 10.5 points become 21. The second element of
      // each pair here covers complex scripts such as Arabic, which ignore the first.
      if (run.size_pt) out_ += fmt::format(R"(<w:sz w:val="{0}"/><w:szCs w:val="{0}"/>)", std::lround(*run.size_pt * 2));
      out_ += "</w:rPr>";
    }
    // One run may carry a break, a picture and text together; they appear in this order.
    if (run.page_break) out_ += R"(<w:br w:type="page"/>)";
    if (run.picture) write_picture(*run.picture);
    write_text(run.text);
    out_ += "</w:r>";
  }

  // Line feeds become breaks and tabs become tabs, as Word keeps them; a carriage return
  // before a line feed belongs to it.
  void write_text(std::string_view text) {
    // `start` is the first character not yet written. Each control character flushes the stretch
    // before it and moves `start` past itself.
    size_t start = 0;
    auto flush = [&](size_t end) {
      if (end > start) {
        // Without the preserve attribute Word would drop blanks at the ends of the stretch, and
        // words in neighbouring runs could join.
        out_ += R"(<w:t xml:space="preserve">)";
        append_xml_text(out_, text.substr(start, end - start));
        out_ += "</w:t>";
      }
    };
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c != '\n' && c != '\t' && c != '\r') continue;
      flush(i);
      start = i + 1;
      // For "a\r\nb" the carriage return writes "a" but no break, as a line feed follows; the line
      // feed then finds nothing to flush and writes the one break. A carriage return on its own,
      // also at the very end, gives a break too.
      if (c == '\t') out_ += "<w:tab/>";
      else if (c == '\n' || i + 1 == text.size() || text[i + 1] != '\n') out_ += "<w:br/>";
    }
    flush(text.size());
  }

  // The drawing id counts placements, while the relationship id and file name follow the image's
  // index. An image placed twice thus gets two drawing ids but refers to the same part; index 0 is
  // image1.png. The size appears twice, for the inline frame and for the picture itself, and both
  // must agree.
  void write_picture(const InlinePicture& picture) {
    const int id = ++drawing_id_;  // docPr ids are unique in the document
    out_ += fmt::format(
        R"(<w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="{0}" cy="{1}"/>)"
        R"(<wp:effectExtent l="0" t="0" r="0" b="0"/><wp:docPr id="{2}" name="Picture {2}"/>)"
        R"(<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect="1"/></wp:cNvGraphicFramePr>)"
        R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
        R"(<pic:pic><pic:nvPicPr><pic:cNvPr id="0" name="image{3}.png"/><pic:cNvPicPr/></pic:nvPicPr>)"
        R"(<pic:blipFill><a:blip r:embed="{4}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>)"
        R"(<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{0}" cy="{1}"/></a:xfrm>)"
        R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>)"
        R"(</a:graphicData></a:graphic></wp:inline></w:drawing>)",
        picture.width_emu, picture.height_emu, id, picture.image + 1, image_relationship_id(picture.image));
  }

  void write_border(std::string_view side, const std::optional<Border>& border) {
    // A border that is not set writes nothing, which leaves that side to the table style; it does
    // not switch the line off.
    if (!border) return;
    out_ += fmt::format(R"(<w:{} w:val="{}" w:sz="{}" w:space="{}" w:color="{}"/>)", side, xml_text(border->style),
                        border->size, border->space, xml_text(border->color));
  }

  // A table without cells has nothing to show, and Word rejects rows without cells.
  void write_table(const Table& table) {
    if (table.column_widths.empty() || table.rows.empty()) return;
    out_ += "<w:tbl><w:tblPr>";
    if (!table.style.empty()) out_ += fmt::format(R"(<w:tblStyle w:val="{}"/>)", xml_text(style_id(table.style)));
    // Type "auto" leaves the total width to the layout, so the 0 is no real width.
    out_ += R"(<w:tblW w:w="0" w:type="auto"/>)";
    const TableBorders& b = table.borders;
    if (b.top || b.left || b.bottom || b.right || b.inside_h || b.inside_v) {
      out_ += "<w:tblBorders>";
      write_border("top", b.top);
      write_border("left", b.left);
      write_border("bottom", b.bottom);
      write_border("right", b.right);
      write_border("insideH", b.inside_h);
      write_border("insideV", b.inside_v);
      out_ += "</w:tblBorders>";
    }
    out_ += fmt::format(R"(<w:tblLayout w:type="{}"/>)", table.autofit ? "autofit" : "fixed");
    // The hexadecimal value repeats the flags beside it: 0020 first row, 0080 first column and
    // 0400 no vertical bands add up to 04A0. Change both together.
    out_ += R"(<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="0" w:noVBand="1"/>)";
    out_ += "</w:tblPr><w:tblGrid>";
    for (const int width : table.column_widths) out_ += fmt::format(R"(<w:gridCol w:w="{}"/>)", width);
    out_ += "</w:tblGrid>";
    for (const auto& row : table.rows) {
      out_ += "<w:tr>";
      // With three columns and a row of two cells, the loop below adds one empty cell as wide as
      // the third column.
      for (const Cell& cell : row) write_cell(cell);
      // Every row spans the grid.
      for (size_t c = row.size(); c < table.column_widths.size(); ++c) write_cell(Cell(table.column_widths[c]));
      out_ += "</w:tr>";
    }
    out_ += "</w:tbl>";
  }

  // The schema fixes the order of the properties: width, borders, then no-wrap.
  void write_cell(const Cell& cell) {
    out_ += fmt::format(R"(<w:tc><w:tcPr><w:tcW w:w="{}" w:type="dxa"/>)", cell.width_twips);
    const CellBorders& b = cell.borders;
    if (b.top || b.left || b.bottom || b.right) {
      out_ += "<w:tcBorders>";
      write_border("top", b.top);
      write_border("left", b.left);
      write_border("bottom", b.bottom);
      write_border("right", b.right);
      out_ += "</w:tcBorders>";
    }
    if (cell.no_wrap) out_ += "<w:noWrap/>";
    out_ += "</w:tcPr>";
    for (const Block& block : cell.blocks) write_block(block);
    // A cell ends with a paragraph, also after a nested table.
    if (cell.blocks.empty() || !std::holds_alternative<Paragraph>(cell.blocks.back().content)) out_ += "<w:p/>";
    out_ += "</w:tc>";
  }

  void write_section(const Section& section) {
    // Width and height are written as they stand; the orientation attribute does not swap them. A
    // landscape Letter page must already be 11 by 8.5 inches, giving 15840 by 12240 twips.
    out_ += fmt::format(R"(<w:sectPr><w:pgSz w:w="{}" w:h="{}"{}/>)", twips(section.page_width),
                        twips(section.page_height), section.landscape ? R"( w:orient="landscape")" : "");
    const Margins& m = section.margins;
    out_ += fmt::format(R"(<w:pgMar w:top="{}" w:right="{}" w:bottom="{}" w:left="{}" w:header="720" w:footer="720" w:gutter="0"/>)",
                        twips(m.top), twips(m.right), twips(m.bottom), twips(m.left));
    out_ += R"(<w:cols w:space="720"/><w:docGrid w:linePitch="360"/></w:sectPr>)";
  }

  const Document& document_;
  std::string out_;
  // Raised before use, so the first picture gets id 1.
  int drawing_id_ = 0;
};

}  // namespace

// A fresh writer for each call, so text and picture ids start anew.
std::string document_xml(const Document& document) { return BodyWriter(document).write(); }

}  // namespace morvane::docx
