#pragma once
// A Word document built in memory and saved as a DOCX package.
//
// A new document starts from the default template: one US Letter portrait section with
// margins of 1 inch at top and bottom and 1.25 inches at left and right, and the styles
// "Normal", "Heading 1" to "Heading 3", "Table Grid" and the plain default table style.
// References returned by the add functions stay valid until the next add to the same list.

#include <string>
#include <vector>

#include "export/docx_model.h"

namespace morvane::docx {

struct Margins {
  double top = 1.0, bottom = 1.0, left = 1.25, right = 1.25;  // inches
};

struct Section {
  double page_width = 8.5, page_height = 11.0;  // inches
  bool landscape = false;
  Margins margins;

  // Marks the page landscape and exchanges width and height when the page stands upright.
  void turn_landscape();
  // The width between the margins, in twips.
  int content_width_twips() const;
};

struct Font {
  std::string name;
  double size_pt = 0;
};

// A PNG image as the package holds it.
struct Image {
  std::string png;
  int pixel_width = 0;
  int pixel_height = 0;
};

class Document {
 public:
  Document();

  Section& section() { return section_; }
  const Section& section() const { return section_; }

  // The font of the paragraph style "Normal", on which every other style builds.
  void set_normal_font(Font font) { normal_font_ = std::move(font); }
  const Font& normal_font() const { return normal_font_; }

  // The language Word checks the text in, as a tag such as "en-GB".
  void set_language(std::string tag) { language_ = std::move(tag); }
  const std::string& language() const { return language_; }

  // A paragraph of style "Heading {level}" (level 1 to 3) holding one run of `text`.
  Paragraph& add_heading(std::string text, int level);
  Paragraph& add_paragraph(std::string text = {}, std::optional<Alignment> alignment = {});
  // A table of rows x columns sharing the width between the margins evenly.
  Table& add_table(size_t rows, size_t columns);
  // A paragraph holding a page break.
  void add_page_break();

  // Takes a PNG image into the document and returns a picture of it `width_inches` wide with
  // its height in proportion, to be placed in a run. Throws std::invalid_argument for bytes
  // that are not a PNG image.
  InlinePicture add_image(std::string png, double width_inches);
  // The same for a PNG file; throws std::runtime_error when it cannot be read.
  InlinePicture add_image_file(const std::string& path, double width_inches);

  const std::vector<Block>& body() const { return body_; }
  const std::vector<Image>& images() const { return images_; }

  // Writes the package; throws std::runtime_error naming the path and the reason.
  void save(const std::string& path) const;

 private:
  Section section_;
  Font normal_font_;
  std::string language_ = "en-US";
  std::vector<Block> body_;
  std::vector<Image> images_;
};

}  // namespace morvane::docx
