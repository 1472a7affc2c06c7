// The DOCX writer: a package Word accepts (every part present, declared and well-formed, every
// relationship resolving, unique drawing ids), and the content it was given.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "docx_reader.h"
#include "export/docx_document.h"
#include "plots/render/image_writers.h"
#include "plots/render/render.h"

namespace morvane::docx {
namespace {

namespace fs = std::filesystem;
using morvane::testing::DocxPackage;
using morvane::testing::parse_xml;
using morvane::testing::text_of;

// Makes a real PNG by rendering an empty figure of the given pixel size. The GUI application has
// to exist before anything is drawn, and the string is built with an explicit size because PNG
// data holds zero bytes.
std::string small_png(int width, int height) {
  render::ensure_gui_application();
  const render::Figure figure = {{"data", render::Figure::array()}, {"layout", {{"width", width}, {"height", height}}}};
  const QByteArray bytes = render::png_bytes(figure);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The folder is named after the process and shared by the tests in it, so each document needs a
// file name of its own. create_directories accepts a folder that exists already.
fs::path scratch_file(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("morvane_test_docx_writer_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

// Duplicates fall together in the set, so a size check on the result counts distinct values, and a
// node without the attribute adds an empty string. The values are copies, which lets a caller pass
// a document that lives only for the call.
std::set<std::string> xml_attribute_values(const pugi::xml_document& xml, const char* query, const char* attribute) {
  std::set<std::string> values;
  for (const auto& found : xml.select_nodes(query)) values.insert(found.node().attribute(attribute).value());
  return values;
}

TEST(DocxWriter, PackageDeclaresAndResolvesEveryPart) {
  Document document;
  document.add_heading("Title", 1);
  document.add_paragraph().add_run().picture = document.add_image(small_png(40, 20), 5.0);
  Table& table = document.add_table(1, 2);
  // A second picture, inside a table cell, makes the ids and relationships have to work across the
  // body and its tables.
  table.cell(0, 1).paragraph().add_run().picture = document.add_image(small_png(30, 30), 2.0);
  document.add_page_break();
  const fs::path path = scratch_file("package.docx");
  document.save(path.string());

  const DocxPackage package(path.string());
  const auto& entries = package.entries();
  // Outside word/media/ the package holds nothing but XML parts, so each of those entries has to
  // parse as well as be compressed.
  for (const auto& [name, entry] : entries) {
    if (name.rfind("word/media/", 0) == 0) {
      EXPECT_TRUE(entry.stored) << name << ": PNG data is compressed already";
    } else {
      EXPECT_NO_THROW(parse_xml(entry.data)) << name;
      EXPECT_FALSE(entry.stored) << name;
    }
  }

  const auto types = parse_xml(entries.at("[Content_Types].xml").data);
  EXPECT_EQ(xml_attribute_values(types, "//Default", "Extension"), (std::set<std::string>{"png", "rels", "xml"}));
  // Part names in the content types begin with a slash and archive entry names do not, so
  // substr(1) turns /word/document.xml into word/document.xml.
  for (const std::string& part : xml_attribute_values(types, "//Override", "PartName"))
    EXPECT_TRUE(entries.count(part.substr(1))) << part << " is declared but missing";

  for (const std::string& target : xml_attribute_values(parse_xml(entries.at("_rels/.rels").data), "//Relationship", "Target"))
    EXPECT_TRUE(entries.count(target)) << target;
  const auto document_relationships = parse_xml(entries.at("word/_rels/document.xml.rels").data);
  // These targets are relative to the document's own folder, hence the word/ prefix, whereas those
  // in _rels/.rels start at the package root.
  for (const std::string& target : xml_attribute_values(document_relationships, "//Relationship", "Target"))
    EXPECT_TRUE(entries.count("word/" + target)) << target;
  const auto relationship_ids = xml_attribute_values(document_relationships, "//Relationship", "Id");
  const auto embedded = xml_attribute_values(package.document(), "//a:blip", "r:embed");
  EXPECT_EQ(embedded.size(), 2u);
  for (const std::string& id : embedded) EXPECT_TRUE(relationship_ids.count(id)) << id;

  const auto drawing_ids = package.document().select_nodes("//wp:docPr");
  ASSERT_EQ(drawing_ids.size(), 2u);
  EXPECT_NE(std::string(drawing_ids[0].node().attribute("id").value()), drawing_ids[1].node().attribute("id").value());

  // 5 inches wide, height in proportion to 40 x 20 pixels; EMU are 914400 per inch.
  const pugi::xml_node extent = package.document().select_node("//wp:extent").node();
  // 5 x 914400 = 4572000, and 20 / 40 of that is 2286000. select_node returns the first match in
  // the document, which is the picture placed before the table.
  EXPECT_EQ(extent.attribute("cx").as_llong(), 4572000);
  EXPECT_EQ(extent.attribute("cy").as_llong(), 2286000);
  EXPECT_EQ(package.document().select_nodes("//w:br[@w:type='page']").size(), 1u);
}

TEST(DocxWriter, SectionsStylesTablesAndRuns) {
  Document portrait;
  const fs::path portrait_path = scratch_file("portrait.docx");
  portrait.save(portrait_path.string());
  const pugi::xml_node letter = DocxPackage(portrait_path.string()).body().child("w:sectPr");
  EXPECT_EQ(letter.child("w:pgSz").attribute("w:w").as_int(), 12240);  // 8.5 x 11 inches in twips
  EXPECT_EQ(letter.child("w:pgSz").attribute("w:h").as_int(), 15840);
  EXPECT_EQ(letter.child("w:pgMar").attribute("w:top").as_int(), 1440);
  EXPECT_EQ(letter.child("w:pgMar").attribute("w:left").as_int(), 1800);

  Document document;
  // Turning the page swaps the Letter measures to 15840 x 12240 twips, and each half-inch margin
  // comes to 720 (0.5 x 1440).
  document.section().turn_landscape();
  document.section().margins = {0.5, 0.5, 0.5, 0.5};
  document.set_normal_font({"Times New Roman", 12});
  Paragraph& heading = document.add_heading("Centred", 2);
  heading.alignment = Alignment::Center;
  // add_heading has already put its text in a run, so front() exists. Sizes are written in
  // half-points: 15 becomes 30 here, as the normal font's 12 becomes 24.
  heading.runs.front().size_pt = 15;
  Paragraph& paragraph = document.add_paragraph();
  paragraph.add_run("bold").bold = true;
  paragraph.add_run("italic").italic = true;
  Table& outer = document.add_table(1, 2);
  Table& inner = outer.cell(0, 0).add_table(2, 2);
  inner.style = "Table Grid";
  // WordprocessingML counts border sizes in eighths of a point, so 12 is 1.5 pt and 6 is 0.75 pt;
  // the numbers reach w:sz unchanged.
  inner.borders.top = Border{"single", 12, 0, "000000"};
  inner.borders.inside_h = Border{"single", 6, 0, "000000"};
  // Set on the cell, so it is written to that cell's own w:tcBorders, apart from the table's
  // w:tblBorders.
  inner.cell(0, 0).borders.bottom = Border{"single", 12, 0, "000000"};
  const fs::path path = scratch_file("landscape.docx");
  document.save(path.string());

  const DocxPackage package(path.string());
  const pugi::xml_node section = package.body().child("w:sectPr");
  EXPECT_EQ(section.child("w:pgSz").attribute("w:w").as_int(), 15840);
  EXPECT_EQ(section.child("w:pgSz").attribute("w:h").as_int(), 12240);
  EXPECT_STREQ(section.child("w:pgSz").attribute("w:orient").value(), "landscape");
  for (const char* side : {"w:top", "w:bottom", "w:left", "w:right"})
    EXPECT_EQ(section.child("w:pgMar").attribute(side).as_int(), 720) << side;

  const auto styles = parse_xml(package.entries().at("word/styles.xml").data);
  // The code names a table style "Table Grid" while the document refers to it by the id TableGrid,
  // so the id has to be declared here for the reference to resolve.
  for (const char* id : {"Normal", "Heading1", "Heading2", "Heading3", "TableGrid"})
    EXPECT_TRUE(styles.select_node((std::string("//w:style[@w:styleId='") + id + "']").c_str())) << id;
  const pugi::xml_node normal = styles.select_node("//w:style[@w:styleId='Normal']/w:rPr").node();
  EXPECT_STREQ(normal.child("w:rFonts").attribute("w:ascii").value(), "Times New Roman");
  EXPECT_EQ(normal.child("w:sz").attribute("w:val").as_int(), 24);  // half-points

  const pugi::xml_node heading_xml = package.body().child("w:p");
  EXPECT_STREQ(heading_xml.child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Heading2");
  EXPECT_STREQ(heading_xml.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  EXPECT_EQ(heading_xml.child("w:r").child("w:rPr").child("w:sz").attribute("w:val").as_int(), 30);
  const pugi::xml_node runs = heading_xml.next_sibling("w:p");
  EXPECT_TRUE(runs.select_node("w:r[1]/w:rPr/w:b"));
  EXPECT_FALSE(runs.select_node("w:r[1]/w:rPr/w:i"));
  EXPECT_TRUE(runs.select_node("w:r[2]/w:rPr/w:i"));

  // The nested table sits in the outer cell, which still ends with a paragraph.
  const pugi::xml_node outer_cell = package.body().child("w:tbl").child("w:tr").child("w:tc");
  const pugi::xml_node nested = outer_cell.child("w:tbl");
  ASSERT_TRUE(nested);
  // WordprocessingML demands a paragraph at the end of a cell, and Word reports a file without it
  // as damaged.
  EXPECT_STREQ(outer_cell.last_child().name(), "w:p");
  EXPECT_STREQ(nested.child("w:tblPr").child("w:tblStyle").attribute("w:val").value(), "TableGrid");
  EXPECT_EQ(nested.child("w:tblPr").child("w:tblBorders").child("w:top").attribute("w:sz").as_int(), 12);
  EXPECT_EQ(nested.child("w:tblPr").child("w:tblBorders").child("w:insideH").attribute("w:sz").as_int(), 6);
  EXPECT_STREQ(nested.child("w:tblPr").child("w:tblLayout").attribute("w:type").value(), "autofit");
  EXPECT_EQ(nested.select_node("w:tr/w:tc/w:tcPr/w:tcBorders/w:bottom").node().attribute("w:sz").as_int(), 12);
  EXPECT_EQ(nested.select_nodes("w:tblGrid/w:gridCol").size(), 2u);
  EXPECT_EQ(nested.select_nodes("w:tr").size(), 2u);
}

TEST(DocxWriter, TextKeepsBreaksAndTabsAndSurvivesBytesXmlCannotCarry) {
  Document document;
  // \x01 is not allowed in XML 1.0 and \xff is never valid UTF-8, so each becomes U+FFFD, the
  // bytes EF BF BD. The pair \r\n counts as one break. Markup characters and quotes have to come
  // back as they went in.
  document.add_paragraph("a < b & \"c\"\nnext\r\nline\ttab\x01\xff end");
  const fs::path path = scratch_file("text.docx");
  document.save(path.string());
  const DocxPackage package(path.string());
  EXPECT_EQ(text_of(package.body().child("w:p")), "a < b & \"c\"\nnext\nline\ttab\xEF\xBF\xBD\xEF\xBF\xBD end");
}

TEST(DocxWriter, FailuresNameTheProblem) {
  Document document;
  // Nothing here creates the parent folder, so the save cannot open its file, and the error has to
  // contain the whole path.
  const std::string missing = (fs::temp_directory_path() / "morvane_no_such_folder" / "x.docx").string();
  try {
    document.save(missing);
    FAIL() << "saved into a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  // Arguments that cannot be used, such as data that is no PNG or a heading of level 4, throw
  // invalid_argument; an image file that cannot be read throws runtime_error.
  EXPECT_THROW(document.add_image("GIF89a not a png at all, really", 1.0), std::invalid_argument);
  EXPECT_THROW(document.add_image_file(missing + ".png", 1.0), std::runtime_error);
  EXPECT_THROW(document.add_heading("too deep", 4), std::invalid_argument);
}

}  // namespace
}  // namespace morvane::docx
