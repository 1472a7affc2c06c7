/*
 * Derives a paper and a language tag from a locale and writes them onto a document.
 * page_setup_for() makes the setup and paper_named() reads a paper given by name.
 * apply_page_setup() then hands the paper to apply_paper() for the document's section and sets the
 * language.
 */
#include "export/page_setup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace morvane {

namespace {

bool prints_on_letter(QLocale::Territory territory) {
  static constexpr std::array kLetterTerritories{
      QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,    QLocale::Philippines, QLocale::PuertoRico,
      QLocale::Chile,        QLocale::Colombia,  QLocale::Venezuela, QLocale::Guatemala,   QLocale::CostaRica,
      QLocale::Panama,       QLocale::ElSalvador, QLocale::Nicaragua, QLocale::DominicanRepublic};
  return std::find(kLetterTerritories.begin(), kLetterTerritories.end(), territory) != kLetterTerritories.end();
}

std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower() is undefined for negative values other than EOF, and a plain char beyond ASCII
  // can be negative, hence the step through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Qt joins language and territory with an underscore, so "en_US" becomes the tag "en-US". Under
// the C locale the default of PageSetup, "en-GB", stays.
PageSetup page_setup_for(const QLocale& locale) {
  PageSetup setup;
  setup.paper = prints_on_letter(locale.territory()) ? Paper::Letter : Paper::A4;
  // The C locale names no language; its reports read as English.
  if (locale.language() != QLocale::C) setup.language = locale.name().replace('_', '-').toStdString();
  return setup;
}

std::optional<Paper> paper_named(std::string_view name) {
  const std::string key = lower(name);
  if (key == "a4") return Paper::A4;
  if (key == "letter") return Paper::Letter;
  return std::nullopt;
}

void apply_paper(docx::Section& section, Paper paper) {
  // Sizes are in inches, upright: A4 is 210 / 25.4 = 8.27 by 297 / 25.4 = 11.69.
  double width = paper == Paper::A4 ? 210 / 25.4 : 8.5;
  double height = paper == Paper::A4 ? 297 / 25.4 : 11.0;
  // Only the section's own flag decides the orientation, so a landscape Letter page becomes 11 by
  // 8.5.
  if (section.landscape) std::swap(width, height);
  section.page_width = width;
  section.page_height = height;
}

void apply_page_setup(docx::Document& document, const PageSetup& setup) {
  apply_paper(document.section(), setup.paper);
  document.set_language(setup.language);
}

}  // namespace morvane
