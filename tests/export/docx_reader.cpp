/*
 * Loads a saved DOCX package into memory and answers the queries the export tests make about it.
 * The DocxPackage constructor runs read_zip and then parses word/document.xml, so a missing main
 * part or malformed XML throws before any query can run. headings and tables look at direct
 * children of the body, while text_of descends to any depth below the node it is given. The nodes
 * handed out are handles into the document the DocxPackage owns, so they are valid just while that
 * object lives.
 */
#include "docx_reader.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace morvane::testing {

std::map<std::string, ZipEntry> read_zip(const std::string& path) {
  int error = 0;
  // zip_discard closes the archive without writing anything back. Declared before the loop, the
  // archive also outlives the entry handles opened from it.
  std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY, &error), zip_discard);
  if (!archive) throw std::runtime_error("cannot open " + path);
  std::map<std::string, ZipEntry> entries;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0) throw std::runtime_error("cannot read an entry of " + path);
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), i, 0), zip_fclose);
    if (!file) throw std::runtime_error("cannot open entry " + std::string(stat.name));
    ZipEntry entry;
    entry.data.resize(stat.size);
    // A failed read returns -1 and a short one fewer bytes; both differ from the recorded size and
    // throw.
    if (zip_fread(file.get(), entry.data.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
      throw std::runtime_error("cannot read entry " + std::string(stat.name));
    entry.stored = stat.comp_method == ZIP_CM_STORE;
    entries.emplace(stat.name, std::move(entry));
  }
  return entries;
}

pugi::xml_document parse_xml(const std::string& text) {
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
  if (!result) throw std::runtime_error(std::string("malformed XML: ") + result.description());
  return document;
}

DocxPackage::DocxPackage(const std::string& path) : entries_(read_zip(path)) {
  const auto it = entries_.find("word/document.xml");
  if (it == entries_.end()) throw std::runtime_error(path + " has no word/document.xml");
  document_ = parse_xml(it->second.data);
}

std::vector<Heading> DocxPackage::headings() const {
  std::vector<Heading> out;
  for (const pugi::xml_node p : body().children("w:p")) {
    // pugixml answers a missing child or attribute with an empty one, so a paragraph without a
    // style gives "" here and is passed over.
    const std::string style = p.child("w:pPr").child("w:pStyle").attribute("w:val").value();
    // Heading2 leaves "2" after its seven letters, hence level 2.
    if (style.rfind("Heading", 0) == 0) out.push_back({std::stoi(style.substr(7)), text_of(p)});
  }
  return out;
}

std::vector<pugi::xml_node> DocxPackage::tables() const {
  std::vector<pugi::xml_node> out;
  for (const pugi::xml_node t : body().children("w:tbl")) out.push_back(t);
  return out;
}

namespace {

void collect_text(pugi::xml_node node, std::string& out) {
  for (const pugi::xml_node child : node.children()) {
    const std::string name = child.name();
    // A page break carries a w:type, so it misses the newline branch and reaches the recursion,
    // which finds no children and adds nothing.
    if (name == "w:t") out += child.text().get();
    else if (name == "w:br" && std::string(child.attribute("w:type").value()).empty()) out += '\n';
    else if (name == "w:tab") out += '\t';
    else collect_text(child, out);
  }
}

}  // namespace

std::string text_of(pugi::xml_node node) {
  std::string out;
  collect_text(node, out);
  return out;
}

std::vector<std::vector<std::string>> table_texts(pugi::xml_node table) {
  std::vector<std::vector<std::string>> rows;
  for (const pugi::xml_node tr : table.children("w:tr")) {
    auto& row = rows.emplace_back();
    for (const pugi::xml_node tc : tr.children("w:tc")) row.push_back(text_of(tc));
  }
  return rows;
}

pugi::xml_node table_cell(pugi::xml_node table, size_t r, size_t c) {
  size_t row = 0;
  for (const pugi::xml_node tr : table.children("w:tr")) {
    // The counter advances on skipped rows too. If row r has too few cells, no later row can match
    // and the loop ends in the throw.
    if (row++ != r) continue;
    size_t column = 0;
    for (const pugi::xml_node tc : tr.children("w:tc"))
      if (column++ == c) return tc;
  }
  throw std::out_of_range("no table cell there");
}

}  // namespace morvane::testing
