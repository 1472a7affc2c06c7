// Every output format is written and reads back as what it claims to be.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>

#include "plots/render/html_page.h"
#include "render_test_support.h"

namespace morvane::render::testing {
namespace {

// gtest builds a new fixture object for each test, so each one gets an empty temporary folder and
// a freshly read figure. A test can rewrite the figure or leave files behind without affecting the
// others, and the folder is deleted with the fixture.
class OutputFormats : public RenderTest {
 protected:
  QTemporaryDir dir;
  Figure figure = read_fixture("bars_grouped_errors.json");  // 800 x 600
  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
  // A file that can't be opened is reported as a failure and gives an empty array; the test then
  // carries on, since an ASSERT can't be used in a function that returns a value.
  QByteArray read(const char* name) const {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
  }
};

TEST_F(OutputFormats, RasterImagesDecodeAtSizeTimesScale) {
  render_to_file(figure, path("a.png"), 2.0);
  render_to_file(figure, path("a.jpg"), 1.0);
  // The upper-case extension must be recognised too, and a scale below 1 shrinks the image: 800 x
  // 600 at 0.5 gives 400 x 300.
  render_to_file(figure, path("a.JPEG"), 0.5);
  render_to_file(figure, path("a.webp"), 1.0);
  EXPECT_EQ(QImage(dir.filePath("a.png")).size(), QSize(1600, 1200));
  // Qt can fall back on a file's contents when its extension misleads, so a right size alone
  // wouldn't prove the format.
  EXPECT_EQ(QImageReader(dir.filePath("a.png")).format(), "png");
  EXPECT_EQ(QImage(dir.filePath("a.jpg")).size(), QSize(800, 600));
  EXPECT_EQ(QImageReader(dir.filePath("a.jpg")).format(), "jpeg");
  EXPECT_EQ(QImage(dir.filePath("a.JPEG")).size(), QSize(400, 300));
  const QImage webp(dir.filePath("a.webp"));
  EXPECT_EQ(webp.size(), QSize(800, 600));
  // A blank image would pass the size check.
  EXPECT_FALSE(all_one_color(webp));
}

TEST_F(OutputFormats, VectorFilesAreWellFormed) {
  render_to_file(figure, path("a.svg"));
  render_to_file(figure, path("a.pdf"));
  QXmlStreamReader xml(read("a.svg"));
  bool saw_svg = false;
  // The reader also counts as at its end after a parse error, so the loop stops on malformed XML
  // and the error is checked afterwards.
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"svg") saw_svg = true;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(saw_svg);
  const QByteArray pdf = read("a.pdf");
  EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(10).toStdString();
  EXPECT_GT(pdf.size(), 1000);
}

TEST_F(OutputFormats, HtmlPageInlinesLibraryAndEscapedFigure) {
  // Inside an inline script, a raw closing script tag would end the script early. JSON reads \/ as
  // /, so the escaped name keeps its value.
  figure["data"][0]["name"] = "</script><b>x</b>";
  render_to_file(figure, path("page.html"));
  const QByteArray page = read("page.html");
  QFile library(QString::fromStdString(plotly_js_path()));
  // The test must stop here on failure: an unopened file reads as empty, and every page contains
  // an empty array.
  ASSERT_TRUE(library.open(QIODevice::ReadOnly));
  EXPECT_TRUE(page.contains(library.read(200)));  // the library itself, not a link to it
  EXPECT_TRUE(page.contains("Plotly.newPlot"));
  EXPECT_TRUE(page.contains("Group Bar Plot"));
  EXPECT_TRUE(page.contains(R"(<\/script><b>x<\/b>)"));
  // The <b> is part of the search so that the page's own closing script tags don't match.
  EXPECT_FALSE(page.contains("</script><b>"));
}

TEST_F(OutputFormats, PlotlyIsLookedUpBesideTheProgramThenInItsInstall) {
  // An installed layout: prefix/bin/program and prefix/share/morvane/plotly.min.js.
  const std::filesystem::path prefix = dir.path().toStdString(), bin = prefix / "bin";
  const std::filesystem::path shared = prefix / "share" / "morvane" / "plotly.min.js";
  // Only the folders are made at first, so both places are known while neither holds a file, and
  // the lookup must throw an error naming both.
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(shared.parent_path());
  const auto places = plotly_js_places(bin);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], bin / "plotly.min.js");
  EXPECT_EQ(places[1], shared);
  const std::vector<std::filesystem::path>& installed = places;
  try {
    first_plotly_js(installed);
    FAIL() << "found a file that is not there";
  } catch (const std::runtime_error& e) {
    for (const auto& place : installed)
      EXPECT_NE(std::string(e.what()).find(place.string()), std::string::npos) << e.what();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // lookup. Once both files exist, the one beside the program wins.
  std::ofstream(shared) << "/* shared */";
  EXPECT_EQ(first_plotly_js(places), shared.string());
  std::ofstream(places[0]) << "/* beside */";
  EXPECT_EQ(first_plotly_js(places), places[0].string());
}

TEST_F(OutputFormats, UnknownExtensionIsAClearError) {
  try {
    render_to_file(figure, path("figure.bmpx"));
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(".bmpx"), std::string::npos) << e.what();
  }
  EXPECT_THROW(render_to_file(figure, path("no_extension")), std::invalid_argument);
  // The refused format must not leave a file behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("figure.bmpx")));
}

TEST_F(OutputFormats, UnwritablePathsAndBadScalesFail) {
  EXPECT_THROW(render_to_file(figure, path("missing/folder/a.png")), std::runtime_error);
  EXPECT_THROW(render_to_file(figure, path("missing/folder/a.pdf")), std::runtime_error);
  EXPECT_THROW(render_to_file(figure, path("a.png"), 0.0), std::invalid_argument);
  EXPECT_THROW(render_image(figure, -1.0), std::invalid_argument);
}

TEST_F(OutputFormats, SizeComesFromLayoutWithDefaults) {
  EXPECT_EQ(figure_size(Figure::object()), QSizeF(700, 450));
  // Each dimension falls back on its own: the width of 300 is kept while the text height gives way
  // to 450.
  EXPECT_EQ(figure_size(Figure{{"layout", {{"width", 300}, {"height", "tall"}}}}), QSizeF(300, 450));
  EXPECT_EQ(render_image(Figure{{"layout", {{"width", 321}, {"height", 123}}}}, 2).size(), QSize(642, 246));
}

}  // namespace
}  // namespace morvane::render::testing
