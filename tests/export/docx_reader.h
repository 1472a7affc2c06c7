#pragma once
// Opening a saved DOCX package in tests: its entries through libzip and its XML parts through
// pugixml, with a few queries over WordprocessingML.

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace morvane::testing {

struct ZipEntry {
  std::string data;
  bool stored = false;  // kept without compression
};

// Every entry of the archive by name; throws std::runtime_error when it cannot be read.
std::map<std::string, ZipEntry> read_zip(const std::string& path);

// Parses XML text; the test fails (throws) when it is not well-formed.
pugi::xml_document parse_xml(const std::string& text);

struct Heading {
  int level = 0;
  std::string text;
};

// A package opened for checking.
class DocxPackage {
 public:
  explicit DocxPackage(const std::string& path);

  const std::map<std::string, ZipEntry>& entries() const { return entries_; }
  const pugi::xml_document& document() const { return document_; }
  pugi::xml_node body() const { return document_.child("w:document").child("w:body"); }

  // The body's headings (paragraphs of style Heading1 to Heading3), in order.
  std::vector<Heading> headings() const;
  // The tables directly in the body, in order.
  std::vector<pugi::xml_node> tables() const;

 private:
  std::map<std::string, ZipEntry> entries_;
  pugi::xml_document document_;
};

// The text of a paragraph, cell or other element: every w:t, with w:br as "\n".
std::string text_of(pugi::xml_node node);
// The rows of a table as the texts of their cells.
std::vector<std::vector<std::string>> table_texts(pugi::xml_node table);
// The cell in row r, column c of a table.
pugi::xml_node table_cell(pugi::xml_node table, size_t r, size_t c);

}  // namespace morvane::testing
