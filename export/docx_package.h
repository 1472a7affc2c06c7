#pragma once
// The parts of a DOCX package and their relationships, written as one zip archive.

#include <string>
#include <string_view>

namespace morvane::docx {

class Document;
struct Font;

// The package: [Content_Types].xml, the package and document relationships, the document,
// its styles and settings, the document properties and the images (stored uncompressed,
// being PNG already).
void write_package(const Document& document, const std::string& path);

// The style id of a style name: the name without blanks ("Heading 1" -> "Heading1").
std::string style_id(std::string_view name);

// word/styles.xml of the default template with `normal` as the font of "Normal" and `language`
// (a tag such as "en-GB") as the language of its text.
std::string styles_xml(const Font& normal, const std::string& language);

// word/document.xml: the body and the section properties.
std::string document_xml(const Document& document);

// The relationship id and the package name of the document's image number `index`.
std::string image_relationship_id(size_t index);
std::string image_part_name(size_t index);

}  // namespace morvane::docx
