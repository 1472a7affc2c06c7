/*
 * Builds a document in memory by appending blocks to the body and images to a separate list. The
 * add functions hand back references into those lists, so the caller fills in what was just added.
 * A picture holds only an index into the image list and a size, and it shows on the page once it
 * is put in a run. Nothing touches the output file until save passes the finished document to the
 * package writer.
 */
#include "export/docx_document.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "export/docx_package.h"
#include "export/png_size.h"

namespace morvane::docx {

namespace {

// The template's body font.
const Font kTemplateFont{"Calibri", 11};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read '" + path + "'");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

}  // namespace

void Section::turn_landscape() {
  landscape = true;
  // Swapping only an upright page makes a second call harmless: 8.5 x 11 becomes 11 x 8.5 and then
  // stays so.
  if (page_width < page_height) std::swap(page_width, page_height);
}

int Section::content_width_twips() const {
  // With the default page this is 8.5 - 1.25 - 1.25 = 6 inches, or 8640 twips.
  return static_cast<int>(std::lround((page_width - margins.left - margins.right) * kTwipsPerInch));
}

Document::Document() : normal_font_(kTemplateFont) {}

Paragraph& Document::add_heading(std::string text, int level) {
  // The style sheet defines headings 1 to 3 only, so another level would name a style that does
  // not exist.
  if (level < 1 || level > 3) throw std::invalid_argument("heading level must be 1, 2 or 3");
  Paragraph& heading = add_paragraph(std::move(text));
  heading.style = "Heading " + std::to_string(level);
  return heading;
}

Paragraph& Document::add_paragraph(std::string text, std::optional<Alignment> alignment) {
  Paragraph paragraph;
  paragraph.alignment = alignment;
  // Empty text adds no run, so the run that add_page_break appends is the paragraph's only one.
  if (!text.empty()) paragraph.add_run(std::move(text));
  return std::get<Paragraph>(body_.emplace_back(Block{std::move(paragraph)}).content);
}

Table& Document::add_table(size_t rows, size_t columns) {
  // The width is taken from the section now; turning the page or changing the margins later does
  // not resize the table.
  return std::get<Table>(
      body_.emplace_back(Block{Table::with_size(rows, columns, section_.content_width_twips())}).content);
}

void Document::add_page_break() { add_paragraph().add_run().page_break = true; }

InlinePicture Document::add_image(std::string png, double width_inches) {
  const PixelSize pixels = png_size(png);
  const auto width = static_cast<int64_t>(std::llround(width_inches * kEmuPerInch));
  // The height follows the pixel ratio: a 200 x 100 image 2 inches wide gets 1828800 x 914400 EMU.
  const auto height = static_cast<int64_t>(std::llround(static_cast<double>(width) * pixels.height / pixels.width));
  images_.push_back({std::move(png), pixels.width, pixels.height});
  return {images_.size() - 1, width, height};
}

InlinePicture Document::add_image_file(const std::string& path, double width_inches) {
  try {
    return add_image(read_file(path), width_inches);
  } catch (const std::invalid_argument& e) {
    // Only a rejected image is reworded here; the error of an unreadable file already names the
    // path and passes through.
    throw std::runtime_error("cannot use '" + path + "' as a picture: " + e.what());
  }
}

void Document::save(const std::string& path) const { write_package(*this, path); }

}  // namespace morvane::docx
