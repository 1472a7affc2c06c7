#pragma once
// The paper and language of the reports: taken from the user's locale (US Letter where that is
// the custom, A4 elsewhere), or chosen.

#include <QLocale>
#include <optional>
#include <string>
#include <string_view>

#include "export/docx_document.h"

namespace morvane {

enum class Paper { A4, Letter };

struct PageSetup {
  Paper paper = Paper::A4;
  std::string language = "en-GB";  // a tag Word knows, such as "en-GB"
};

// Letter in the territories that print on it (the United States, Canada, Mexico, the
// Philippines and a few of their neighbours), A4 everywhere else; the locale's language tag.
PageSetup page_setup_for(const QLocale& locale);

// "A4" or "Letter" in any case; nothing for another name.
std::optional<Paper> paper_named(std::string_view name);

// Sets the section's page size, keeping its orientation.
void apply_paper(docx::Section& section, Paper paper);

// The setup on a document: its page size and the language of its text.
void apply_page_setup(docx::Document& document, const PageSetup& setup);

}  // namespace morvane
