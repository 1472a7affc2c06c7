// The reports' paper and language from the locale, and figures placed at print resolution.

#include <gtest/gtest.h>

#include <QLocale>

#include "app/global_settings.h"
#include "export/apa_table.h"
#include "export/exporter.h"
#include "export/page_setup.h"
#include "export/print_figure.h"
#include "plots/render/render.h"

namespace morvane {
namespace {

TEST(PageSetup, LetterWhereItIsTheCustomA4Elsewhere) {
  const PageSetup us = page_setup_for(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(us.paper, Paper::Letter);
  EXPECT_EQ(us.language, "en-US");
  EXPECT_EQ(page_setup_for(QLocale(QLocale::French, QLocale::Canada)).paper, Paper::Letter);
  const PageSetup de = page_setup_for(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(de.paper, Paper::A4);
  EXPECT_EQ(de.language, "de-DE");
  EXPECT_EQ(page_setup_for(QLocale(QLocale::English, QLocale::UnitedKingdom)).paper, Paper::A4);
  EXPECT_EQ(page_setup_for(QLocale::c()).language, "en-GB");

  EXPECT_EQ(paper_named("a4"), Paper::A4);
  EXPECT_EQ(paper_named("LETTER"), Paper::Letter);
  EXPECT_FALSE(paper_named("legal"));
}

// The paper chosen in the settings wins over the locale's; the language stays the locale's.
TEST(PageSetup, ExportersTakeThePaperTheUserChose) {
  for (const auto& [chosen, paper] : {std::pair{global_settings::ReportPaper::A4, Paper::A4},
                                      std::pair{global_settings::ReportPaper::Letter, Paper::Letter}}) {
    global_settings::set_report_paper(chosen);
    EXPECT_EQ(FileExporter().page_setup().paper, paper);
    EXPECT_EQ(FileExporter().page_setup().language, page_setup_for(QLocale::system()).language);
  }
  global_settings::set_report_paper(global_settings::ReportPaper::Automatic);
  EXPECT_EQ(FileExporter().page_setup().paper, page_setup_for(QLocale::system()).paper);
}

TEST(PageSetup, PaperKeepsTheOrientation) {
  docx::Section upright;
  apply_paper(upright, Paper::A4);
  EXPECT_EQ(std::lround(upright.page_width * 25.4), 210);
  EXPECT_EQ(std::lround(upright.page_height * 25.4), 297);
  docx::Section landscape;
  landscape.turn_landscape();
  apply_paper(landscape, Paper::A4);
  EXPECT_EQ(std::lround(landscape.page_width * 25.4), 297);
}

TEST(PrintFigure, ThreeHundredPixelsPerInchAndTextAtScreenPoints) {
  render::ensure_gui_application();
  // A quick-statistics figure laid out 823 pixels wide, placed 5.5 inches wide.
  const Figure figure = {{"data", Figure::array()},
                         {"layout", {{"width", 823}, {"height", 494}, {"font", {{"size", 12}}},
                                     {"xaxis", {{"tickfont", {{"size", 9}}}}}}}};
  const PrintFigure print = print_figure(figure, kResultsFigureInches);
  const QImage image = render::render_image(print.figure, print.scale);
  EXPECT_GE(image.width() / kResultsFigureInches, 299.9);
  // Shown 5.5 inches wide, a layout pixel takes 5.5 / 823 inch: 12 pixels read as 9 points as on
  // screen, and the 9-pixel ticks, 6.75 points on screen, rise to the 8-point floor.
  const double points_per_pixel = kResultsFigureInches / 823 * 72;
  EXPECT_NEAR(print.figure["layout"]["font"]["size"].get<double>() * points_per_pixel, 9 * 8 / 6.75, 1e-9);
  EXPECT_NEAR(print.figure["layout"]["xaxis"]["tickfont"]["size"].get<double>() * points_per_pixel, 8, 1e-9);
}

TEST(ApaTable, HeadersNeverBreakInsideAWord) {
  ShownTable table;
  table.headers = {"Group 1", "Median difference", "p"};
  table.rows = {{"a", "1.5", "< .001"}};
  // Room enough: every column as wide as its longest line.
  const auto roomy = fitted_column_widths(table, 20000, 10);
  EXPECT_GT(roomy[1], roomy[0]);
  // Too little room for whole lines: each column still holds its longest word.
  const auto tight = fitted_column_widths(table, 2500, 10);
  const auto words_only = fitted_column_widths(ShownTable{{"Group", "difference", "p"}, {}, false}, 0, 10);
  for (size_t c = 0; c < 3; ++c) EXPECT_GE(tight[c], words_only[c]) << c;
}

}  // namespace
}  // namespace morvane
