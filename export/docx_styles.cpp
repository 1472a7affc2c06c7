// The styles of the default template: "Normal" with the document's body font, "Heading 1" to
// "Heading 3" after Word's own, the plain default table style and "Table Grid", whose cells
// drop the paragraph spacing so tables stay compact.

#include <fmt/format.h>

#include <cmath>

#include "export/docx_document.h"
#include "export/docx_package.h"
#include "export/xml_text.h"

namespace morvane::docx {

namespace {

// Sizes are half points and spacing is in twips: level 1 gets 360, or 18 points, above it, the
// others 160, or 8 points. The outline level counts from 0, so "Heading 1" has 0. The font name
// comes from "Normal" through basedOn, and keepNext holds the heading on the page of the text that
// follows.
std::string heading_style(int level, int half_points, std::string_view color) {
  return fmt::format(
      R"(<w:style w:type="paragraph" w:styleId="Heading{0}"><w:name w:val="heading {0}"/>)"
      R"(<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:uiPriority w:val="9"/><w:qFormat/>)"
      R"(<w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before="{1}" w:after="80"/><w:outlineLvl w:val="{2}"/></w:pPr>)"
      R"(<w:rPr><w:b/><w:bCs/><w:color w:val="{3}"/><w:sz w:val="{4}"/><w:szCs w:val="{4}"/></w:rPr></w:style>)",
      level, level == 1 ? 360 : 160, level - 1, color, half_points);
}

// "Table Grid" can take the paragraph spacing away because "Normal" sets none itself: a table
// style overrides the document defaults but not the paragraph style. Giving "Normal" its own
// spacing would bring the gaps back into the cells. The side margins of 108 twips come from the
// plain style it builds on.
constexpr std::string_view kTableStyles =
    R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>)"
    R"(<w:uiPriority w:val="99"/><w:semiHidden/><w:unhideWhenUsed/>)"
    R"(<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/>)"
    R"(<w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>)"
    R"(</w:tblCellMar></w:tblPr></w:style>)"
    R"(<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/>)"
    R"(<w:uiPriority w:val="39"/><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>)"
    R"(<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tblBorders></w:tblPr></w:style>)";

}  // namespace

std::string styles_xml(const Font& normal, const std::string& language) {
  // Escaped first, since the name lands inside attribute values; a quote or ampersand would break
  // the XML.
  const std::string font = xml_text(normal.name);
  // 12 points become 24. This overrides the 22 half points of the document defaults.
  const long half_points = std::lround(normal.size_pt * 2);
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/><w:szCs w:val="22"/>)"
      R"(<w:lang w:val=")" + xml_text(language) + R"(" w:eastAsia="en-US" w:bidi="ar-SA"/></w:rPr></w:rPrDefault>)"
      R"(<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>)"
      "</w:docDefaults>";
  xml += fmt::format(
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/>)"
      R"(<w:rPr><w:rFonts w:ascii="{0}" w:hAnsi="{0}" w:eastAsia="{0}" w:cs="{0}"/><w:sz w:val="{1}"/><w:szCs w:val="{1}"/></w:rPr>)"
      "</w:style>",
      font, half_points);
  // Sizes of 16, 13 and 12 points; a size set on a run overrides them.
  xml += heading_style(1, 32, "2F5496");
  xml += heading_style(2, 26, "2F5496");
  xml += heading_style(3, 24, "1F3763");
  // Appended as it is, not through fmt.
  xml += kTableStyles;
  xml += "</w:styles>";
  return xml;
}

}  // namespace morvane::docx
