/*
 * Turns a document into a DOCX file: small functions build the fixed XML parts and the
 * relationship lists as strings, and write_package puts them into the zip with the body, styles
 * and images. The parts find each other only by names and ids, so the helpers for style ids, image
 * ids and image names are shared with the code that writes the body. A new part needs a content
 * type, a relationship and a zip entry that agree.
 */
#include "export/docx_package.h"

#include <fmt/format.h>

#include "export/docx_document.h"
#include "export/zip_writer.h"

namespace morvane::docx {

namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Common prefix of the relationship types; the core properties use a different one and spell
// theirs out.
constexpr std::string_view kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The xml extension has only a generic default type, so each main part needs an override naming
// its real one. The png default is added only when images are present.
std::string content_types(bool has_images) {
  std::string xml(kXmlDeclaration);
  xml += R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)";
  if (has_images) xml += R"(<Default Extension="png" ContentType="image/png"/>)";
  xml += R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
         R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
         R"(<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
         R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
         R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
         "</Types>";
  return xml;
}

// The values go into the attributes unescaped, so callers must pass text without XML special
// characters; here they are constants and generated names.
std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
  return fmt::format(R"(<Relationship Id="{}" Type="{}" Target="{}"/>)", id, type, target);
}

std::string relationships(const std::string& entries) {
  return std::string(kXmlDeclaration) +
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" + entries +
         "</Relationships>";
}

// Targets are relative to the package root. The first entry is how Word finds the main document.
std::string package_relationships() {
  return relationships(
      relationship("rId1", std::string(kRelationshipTypes) + "officeDocument", "word/document.xml") +
      relationship("rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                   "docProps/core.xml") +
      relationship("rId3", std::string(kRelationshipTypes) + "extended-properties", "docProps/app.xml"));
}

// Targets here are relative to the word folder, hence no "word/" prefix. Image ids have their own
// prefix and cannot clash with rId1 and rId2: image 0 becomes rIdImage1 with target
// media/image1.png.
std::string document_relationships(size_t image_count) {
  std::string entries = relationship("rId1", std::string(kRelationshipTypes) + "styles", "styles.xml") +
                        relationship("rId2", std::string(kRelationshipTypes) + "settings", "settings.xml");
  for (size_t i = 0; i < image_count; ++i)
    entries += relationship(image_relationship_id(i), std::string(kRelationshipTypes) + "image", image_part_name(i));
  return relationships(entries);
}

// Compatibility mode 15 makes Word use its current layout rules; without the setting it opens the
// file in compatibility mode. The tab stop of 720 twips is half an inch.
std::string settings_xml() {
  return std::string(kXmlDeclaration) +
         R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
         R"(<w:zoom w:percent="100"/><w:defaultTabStop w:val="720"/>)"
         R"(<w:characterSpacingControl w:val="doNotCompress"/>)"
         R"(<w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>)"
         "</w:settings>";
}

std::string core_properties() {
  return std::string(kXmlDeclaration) +
         R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties")"
         R"( xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator>Morvane</dc:creator></cp:coreProperties>)";
}

std::string app_properties() {
  return std::string(kXmlDeclaration) +
         R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
         "<Application>Morvane</Application></Properties>";
}

}  // namespace

// The body refers to styles by this id, so the result must equal a styleId in styles.xml. Only
// blanks are removed; case is kept.
std::string style_id(std::string_view name) {
  std::string id;
  for (const char c : name)
    if (c != ' ') id += c;
  return id;
}

// Indexes count from 0, the ids and file names from 1.
std::string image_relationship_id(size_t index) { return "rIdImage" + std::to_string(index + 1); }

std::string image_part_name(size_t index) { return "media/image" + std::to_string(index + 1) + ".png"; }

void write_package(const Document& document, const std::string& path) {
  ZipWriter zip(path);
  zip.add("[Content_Types].xml", content_types(!document.images().empty()));
  zip.add("_rels/.rels", package_relationships());
  zip.add("docProps/core.xml", core_properties());
  zip.add("docProps/app.xml", app_properties());
  zip.add("word/document.xml", document_xml(document));
  zip.add("word/styles.xml", styles_xml(document.normal_font(), document.language()));
  zip.add("word/settings.xml", settings_xml());
  zip.add("word/_rels/document.xml.rels", document_relationships(document.images().size()));
  // Covers the same indexes as the document relationships, so each image relationship has its
  // file. The part name lacks the folder, which is added here.
  for (size_t i = 0; i < document.images().size(); ++i)
    zip.add("word/" + image_part_name(i), document.images()[i].png, Compression::Store);
  zip.close();
}

}  // namespace morvane::docx
