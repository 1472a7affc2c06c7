// FileExporter: the documents it writes, read back from the saved packages, its progress tokens
// and its status texts.

#include <algorithm>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <QImage>
#include <iterator>
#include <regex>
#include <thread>
#include <unistd.h>

#include "app/log.h"
#include "docx_reader.h"
#include "export/exporter.h"
#include "export/part_numbering.h"
#include "export/png_size.h"
#include "plots/render/render.h"
#include "analysis/false_discovery.h"
#include "analysis/quick_battery.h"
#include "analysis/test_catalogue.h"
#include "analysis/workers.h"
#include "data/fileloader.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::DocxPackage;
using testing::Heading;
using testing::table_cell;
using testing::table_texts;
using testing::text_of;

// A small figure: the tests look at documents, not at pictures.
Figure tiny_figure() { return {{"data", Figure::array()}, {"layout", {{"width", 24}, {"height", 16}}}}; }

// A variable with a name and no data: these tests hand the exporter finished analyses, so headings
// and tables are built from names alone.
StatvarPtr variable(const std::string& name) {
  auto v = std::make_shared<Statvar>();
  v->name = name;
  return v;
}

// Builds an analysis as if it had already run, with "y" as the dependent variable and v2 as a
// single variable or a list. Its texts carry the test name, so a paragraph in a document can be
// traced back to its source: T-Test gives "Result of T-Test\n".
StatAnalysisPtr analysis(const std::string& test, AnalysisItem v2, bool with_figure = false) {
  // The braced list copies v2, so the parameter is still whole when it is moved into the analysis
  // below.
  auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{variable("y"), v2});
  a->test = test;
  // v1 shares the Statvar already held in statvars rather than making a second "y".
  a->v1 = std::get<StatvarPtr>(a->statvars[0]);
  a->v2 = std::move(v2);
  a->success = true;
  a->result_text = "Result of " + test + "\n";
  a->report_text = "Report of " + test;
  // Without this the figure stays unset, which is how the tests get a result that has no picture.
  if (with_figure) a->figure = tiny_figure();
  return a;
}

// Takes the rows by value so that the cells of each row can be moved into the table; the label of
// a row is stored apart from its cells.
DataTable table_of(std::vector<std::string> columns, std::vector<std::pair<Value, std::vector<Value>>> rows) {
  DataTable table;
  table.columns = std::move(columns);
  for (auto& [label, cells] : rows) table.add_row(label, std::move(cells));
  return table;
}

// Gives each test an empty folder, an exporter whose images go below that folder, and a running
// sum of the progress tokens.
class ExporterTest : public ::testing::Test {
 protected:
  // The GUI application has to exist before a test renders a figure, so it is ensured here, ahead
  // of each test body.
  void SetUp() override {
    render::ensure_gui_application();
    // One folder per process: test runs of other build trees on this machine use the same names.
    dir_ = fs::temp_directory_path() / ("morvane_test_export_" + std::to_string(getpid())) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Process ids come round again, so a folder left by a run that died may carry the same name;
    // it is emptied before use.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Deletes the folder of the whole process, not just that of the test. The error_code overload
  // keeps a failed deletion from throwing out of the teardown.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_.parent_path(), ignored);
  }

  // US Letter in English, whatever the machine's locale, so the page sizes below hold.
  FileExporter exporter() const {
    // The image folder lies inside the test's own folder, so it goes with it in TearDown and
    // temp_images_left() knows where to look.
    FileExporter exporter("docx", dir_ / "temp_images");
    exporter.set_page_setup({Paper::Letter, "en-US"});
    return exporter;
  }
  // The returned callback holds the fixture's pointer, so it must not outlive the test. Tokens of
  // several exports in one test add up unless tokens_ is set back in between.
  ProgressPost counter() {
    return [this](int token) { tokens_ += token; };
  }
  // is_empty throws for a folder that does not exist, so this also depends on the export having
  // made temp_images; SetUp does not.
  bool temp_images_left() const { return !fs::is_empty(dir_ / "temp_images"); }

  // Exports the analyses into one document and opens it.
  DocxPackage export_one(const std::vector<StatAnalysisPtr>& analyses) {
    // No size is passed, so the default of one hundred results per document holds. Only the first
    // document is opened below, so callers should hand in no more than that.
    const std::string status = exporter().export_statistics_to_docx(analyses, counter(), dir_.string());
    EXPECT_EQ(status, "Documents saved in '" + dir_.string() + "'");
    return DocxPackage((dir_ / "stats_part_1.docx").string());
  }

  fs::path dir_;
  // Atomic so that posts coming from more than one thread would still add up.
  std::atomic<int> tokens_{0};
};

// Texts of the headings at one level, in the order in which the package lists them.
std::vector<std::string> heading_texts(const DocxPackage& package, int level) {
  std::vector<std::string> texts;
  for (const Heading& h : package.headings())
    if (h.level == level) texts.push_back(h.text);
  return texts;
}

// A second export into the same folder goes on after the first one's documents.
TEST_F(ExporterTest, ALaterExportNumbersOnAndLeavesTheEarlierDocuments) {
  // A folder that is missing counts as an empty one: numbering starts at 1 and nothing is thrown.
  EXPECT_EQ(next_free_part(dir_ / "missing"), 1u);
  EXPECT_EQ(next_free_part(dir_), 1u);
  export_one({analysis(TEST_TTEST, variable("first"))});
  // Names that nearly match: no number, another extension, an empty number, a prefix in front. If
  // the 7 or the 9 were counted, the next free part would be 8 or 10 instead of 2.
  for (const char* other : {"stats_part_x.docx", "stats_part_7.txt", "stats_part_.docx", "my_stats_part_9.docx"})
    std::ofstream(dir_ / other) << "not ours";
  EXPECT_EQ(next_free_part(dir_), 2u);

  std::vector<StatAnalysisPtr> second;
  for (int i = 0; i < 3; ++i) second.push_back(analysis(TEST_TTEST, variable("second" + std::to_string(i))));
  // The last two arguments are the results per document and the number of the first document.
  // Three results at two each give part 2 with second0 and second1, and part 3 with second2.
  EXPECT_EQ(exporter().export_statistics_to_docx(second, counter(), dir_.string(), 2, 2),
            "Documents saved in '" + dir_.string() + "' as stats_part_2.docx to stats_part_3.docx");
  // The first export's document is read again to show that the second one did not overwrite it.
  EXPECT_EQ(heading_texts(DocxPackage((dir_ / "stats_part_1.docx").string()), 1),
            std::vector<std::string>{"Results T-Test: y and first"});
  EXPECT_EQ(heading_texts(DocxPackage((dir_ / "stats_part_3.docx").string()), 1),
            std::vector<std::string>{"Results T-Test: y and second2"});
  EXPECT_EQ(next_free_part(dir_), 4u);
  // A single document is named alone, without a range. Part 4 is the number next_free_part has
  // just returned.
  EXPECT_EQ(exporter().export_statistics_to_docx({analysis(TEST_TTEST, variable("third"))}, counter(), dir_.string(),
                                                 100, 4),
            "Documents saved in '" + dir_.string() + "' as stats_part_4.docx");
}

// Cuts 250 results into documents of 100, 100 and 50 and follows the pictures of the last chunk to
// where they were written.
TEST_F(ExporterTest, ResultsAreCutIntoDocumentsOfAtMostOneHundred) {
  std::vector<StatAnalysisPtr> analyses;
  for (int i = 0; i < 250; ++i) analyses.push_back(analysis(TEST_TTEST, variable("x" + std::to_string(i)), true));
  const std::string status = exporter().export_statistics_to_docx(analyses, counter(), dir_.string());
  EXPECT_EQ(status, "Documents saved in '" + dir_.string() + "'");
  // Each analysis is worth two tokens, so 250 of them post 500.
  EXPECT_EQ(tokens_, 500);

  const size_t expected_sizes[] = {100, 100, 50};
  for (size_t k = 0; k < 3; ++k) {
    const DocxPackage package((dir_ / ("stats_part_" + std::to_string(k + 1) + ".docx")).string());
    const auto titles = heading_texts(package, 1);
    // An assertion rather than an expectation, because front() on an empty list below would be
    // undefined.
    ASSERT_EQ(titles.size(), expected_sizes[k]);
    // Document k starts with result 100 * k, so the titles open with x0, x100 and x200: no result
    // is lost or repeated at a cut.
    EXPECT_EQ(titles.front(), "Results T-Test: y and x" + std::to_string(100 * k));
    // Each inserted picture has one wp:docPr element, so their number is the number of figures in
    // the document.
    EXPECT_EQ(package.document().select_nodes("//wp:docPr").size(), expected_sizes[k]);
    // A result takes the room it needs: no page of its own.
    EXPECT_TRUE(package.document().select_nodes("//w:br[@w:type='page']").empty());
  }
  // 250 results fill exactly three documents; no empty fourth one may follow.
  EXPECT_FALSE(fs::exists(dir_ / "stats_part_4.docx"));
  // Images are written per chunk into a folder of their own, inserted and deleted; the analyses
  // keep their paths.
  const fs::path image = *analyses[249]->image_path;
  // Images are numbered from 0 within their chunk. Result 249 belongs to the chunk that starts at
  // 200, hence 49.
  EXPECT_EQ(image.filename(), "plot_49.png");
  EXPECT_EQ(image.parent_path().parent_path(), dir_ / "temp_images");
  // Results 0 and 249 are in different chunks. Both chunks have a plot_49.png, so they need
  // folders of their own.
  EXPECT_NE(image.parent_path(), fs::path(*analyses[0]->image_path).parent_path());
  EXPECT_FALSE(temp_images_left());
}

// Checks the order of the sections, and that an analysis without a figure gets neither a figure
// heading nor an old picture.
TEST_F(ExporterTest, SectionsOfAnAnalysisWithFigureAndOneWithout) {
  auto with_figure = analysis(TEST_TTEST, variable("a"), true);
  auto without = analysis(TEST_TTEST, variable("b"));
  without->image_path = "temp_images/plot_0.png";  // left by an earlier export, long deleted
  const DocxPackage package = export_one({with_figure, without});
  // Two tokens for each analysis, with or without a figure; otherwise the progress would stop
  // short of its total when figures are missing.
  EXPECT_EQ(tokens_, 4);
  // The export clears a path it did not set itself. Had it kept the old one, it would have tried
  // to insert an image that no longer exists.
  EXPECT_FALSE(without->image_path);

  std::vector<std::pair<int, std::string>> headings;
  for (const Heading& h : package.headings()) headings.emplace_back(h.level, h.text);
  // The second analysis has the same sections except "Figure", which is left out whole rather than
  // left empty.
  EXPECT_EQ(headings, (std::vector<std::pair<int, std::string>>{{1, "Results T-Test: y and a"},
                                                                 {2, "Detailed Results"},
                                                                 {2, "Figure"},
                                                                 {2, "Report Summary"},
                                                                 {1, "Results T-Test: y and b"},
                                                                 {2, "Detailed Results"},
                                                                 {2, "Report Summary"}}));
  // Explanation, result and report are left-aligned paragraphs after their headings.
  const pugi::xml_node explanation = package.body().child("w:p").next_sibling("w:p");
  // The first paragraph of the body is the title, so its next sibling is the explanation of the
  // test.
  EXPECT_EQ(text_of(explanation), TEST_EXPLANATION.at(TEST_TTEST));
  EXPECT_STREQ(explanation.child("w:pPr").child("w:jc").attribute("w:val").value(), "left");
  // Two paragraphs on from the explanation, past the heading "Detailed Results". The text keeps
  // its closing line break.
  EXPECT_EQ(text_of(explanation.next_sibling("w:p").next_sibling("w:p")), "Result of T-Test\n");
  // The picture is 5.5 inches wide.
  EXPECT_EQ(package.document().select_node("//wp:extent").node().attribute("cx").as_llong(), 5029200);
}

// The verdict has to change in both places that state it, the interpretation line of the result
// and the report, when p is significant but q is not.
TEST_F(ExporterTest, AResultSignificantOnlyBeforeTheAdjustmentSaysSoInTheDocument) {
  auto lost = analysis(TEST_TTEST, variable("a"));
  lost->result_text = "Result of T-Test\nInterpretation: Significant\n";
  // The p-value alone is significant, while the q-value adjusted over 12 tests is 0.2. Both reach
  // the verdict, p with three decimals and q with two.
  lost->p_value = 0.03;
  lost->sig_p = true;
  lost->q_value = 0.2;
  lost->q_tests = 12;
  const DocxPackage package = export_one({lost});
  const std::string verdict = "Significant before adjustment (p = 0.030); not significant after adjusting for 12 tests, q = 0.20";
  std::vector<std::string> paragraphs;
  // Only direct children of the body are read, so text inside table cells cannot match by
  // accident.
  for (const auto& p : package.document().select_nodes("//w:body/w:p")) paragraphs.push_back(text_of(p.node()));
  // The words after "Interpretation: " are replaced, not added to: the plain "Significant" of
  // result_text must not stand beside the verdict.
  EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), "Result of T-Test\nInterpretation: " + verdict + "\n"),
            paragraphs.end());
  // The report text stays as it was and gets the verdict as a line of its own, closed with a full
  // stop.
  EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), "Report of T-Test\n" + verdict + "."), paragraphs.end());
}

// Both exports number their images from plot_0.png, so without separate folders under temp_images
// one would overwrite or delete the other's pictures.
TEST_F(ExporterTest, ExportsRunningAtOnceKeepTheirOwnPictures) {
  // Two views export at once through the same image folder; wide and square figures tell
  // whose picture landed where.
  auto export_all = [this](const std::string& folder, const Figure& figure) {
    // Runs on both threads. Each call has its own analyses, exporter and target folder; what the
    // two share is the fixture's dir_, which is only read, and the image folder.
    std::vector<StatAnalysisPtr> analyses;
    for (int i = 0; i < 30; ++i) {
      analyses.push_back(analysis(TEST_TTEST, variable("x")));
      analyses.back()->figure = figure;
    }
    fs::create_directories(dir_ / folder);
    // An empty callback is allowed: the export then runs without reporting progress.
    return exporter().export_statistics_to_docx(analyses, {}, (dir_ / folder).string());
  };
  const Figure wide = {{"data", Figure::array()}, {"layout", {{"width", 40}, {"height", 10}}}};
  const Figure square = {{"data", Figure::array()}, {"layout", {{"width", 20}, {"height", 20}}}};
  std::string wide_status;
  // The thread writes wide_status and the test reads it only after join(), so the string needs no
  // lock.
  std::thread other([&] { wide_status = export_all("wide", wide); });
  const std::string square_status = export_all("square", square);
  other.join();
  // The documents are opened below, so a failed export stops the test here and prints its status.
  ASSERT_EQ(wide_status.rfind("Documents saved", 0), 0u) << wide_status;
  ASSERT_EQ(square_status.rfind("Documents saved", 0), 0u) << square_status;
  // The ratios come from the layouts: 40 by 10 gives 4, 20 by 20 gives 1. A picture from the other
  // export would break the equality of cx and ratio * cy.
  for (const auto& [folder, ratio] : {std::pair{"wide", 4}, std::pair{"square", 1}}) {
    const DocxPackage package((dir_ / folder / "stats_part_1.docx").string());
    for (const auto& extent : package.document().select_nodes("//wp:extent"))
      EXPECT_EQ(extent.node().attribute("cx").as_llong(), ratio * extent.node().attribute("cy").as_llong()) << folder;
  }
}

// The same race for the descriptives, which write one document per call and take their figures by
// pointer.
TEST_F(ExporterTest, DescriptivesExportsRunningAtOnceKeepTheirOwnPictures) {
  const Figure wide = {{"data", Figure::array()}, {"layout", {{"width", 40}, {"height", 10}}}};
  const Figure square = {{"data", Figure::array()}, {"layout", {{"width", 20}, {"height", 20}}}};
  auto export_all = [this](const std::string& name, const Figure& figure) {
    // All 30 entries point to the same figure, which the caller owns; it has to live until the
    // export returns.
    const std::vector<DescriptiveEntry> entries(30, DescriptiveEntry{"v", "", {}, &figure});
    return exporter().export_descriptive_data(entries, {}, (dir_ / name).string());
  };
  std::string wide_status;
  std::thread other([&] { wide_status = export_all("wide.docx", wide); });
  const std::string square_status = export_all("square.docx", square);
  other.join();
  ASSERT_EQ(wide_status.rfind("Document saved", 0), 0u) << wide_status;
  ASSERT_EQ(square_status.rfind("Document saved", 0), 0u) << square_status;
  for (const auto& [name, ratio] : {std::pair{"wide.docx", 4}, std::pair{"square.docx", 1}}) {
    const DocxPackage package((dir_ / name).string());
    // Without this count the loop below would pass on a document that holds no pictures at all.
    ASSERT_EQ(package.document().select_nodes("//wp:extent").size(), 30u);
    for (const auto& extent : package.document().select_nodes("//wp:extent"))
      EXPECT_EQ(extent.node().attribute("cx").as_llong(), ratio * extent.node().attribute("cy").as_llong()) << name;
  }
  // Looked at only after both exports have ended, since either of them may have images in the
  // folder while it runs.
  EXPECT_FALSE(temp_images_left());
}

// Fails the exports at two points, on saving the document and on building an entry, and expects
// the images already written to be deleted in both cases.
TEST_F(ExporterTest, FailedExportsLeaveNoImages) {
  // The failures are intended, so their log lines are swallowed until the sink is set back.
  log::set_sink([](log::Level, std::string_view, std::string_view) {});
  const Figure figure = tiny_figure();
  // Never created: the exporter does not make a missing target folder but reports an error.
  const fs::path missing = dir_ / "no_such_folder";
  // The document cannot be saved.
  const std::string results = exporter().export_statistics_to_docx({analysis(TEST_TTEST, variable("x"), true)},
                                                                   counter(), missing.string());
  const std::string descriptives =
      exporter().export_descriptive_data({{"age", "", {}, &figure}, {"sex", "", {}, &figure}}, counter(),
                                         (missing / "d.docx").string());
  // An entry fails after every image of its chunk is written.
  auto never_run = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{variable("a"), variable("b")});
  // With a figure the entry gets as far as having its image written. It has no test, no v1 and no
  // success flag, so building its section fails afterwards.
  never_run->figure = tiny_figure();
  // The sound analysis comes first, so when the second one fails there are images of both to clear
  // away.
  const std::string entry = exporter().export_statistics_to_docx(
      {analysis(TEST_TTEST, variable("x"), true), never_run}, counter(), dir_.string());
  // Set back before the checks, so that the tests that follow do not run with a silent log.
  log::set_sink(nullptr);
  // Exports of results speak of "files", since they may write several documents, and the export of
  // descriptives of a "file".
  EXPECT_EQ(results.rfind("Error Saving files: ", 0), 0u) << results;
  EXPECT_EQ(descriptives.rfind("Error Saving file: ", 0), 0u) << descriptives;
  EXPECT_EQ(entry.rfind("Error Saving files: ", 0), 0u) << entry;
  EXPECT_FALSE(temp_images_left());
}

// A format that cannot be written is accepted by the constructor and turned down by each export,
// as a status and without leaving a file.
TEST_F(ExporterTest, OnlyTheDocxFormatIsWritten) {
  const FileExporter pdf("pdf", dir_ / "temp_images");
  const std::string path = (dir_ / "d.pdf").string();
  // The format is checked even when there are no entries to write.
  EXPECT_EQ(pdf.export_descriptive_data({}, counter(), path),
            "Error Saving file: cannot write the format 'pdf': the exporter writes docx documents");
  EXPECT_EQ(pdf.export_statistics_to_docx({analysis(TEST_TTEST, variable("x"))}, counter(), dir_.string()),
            "Error Saving files: cannot write the format 'pdf': the exporter writes docx documents");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(dir_ / "stats_part_1.docx"));
  const std::string docx = (dir_ / "d.docx").string();
  // The format name is compared without regard to case, so "DOCX" writes the same documents as
  // "docx".
  EXPECT_EQ(FileExporter("DOCX", dir_ / "temp_images").export_descriptive_data({}, counter(), docx),
            "Document saved as " + docx);
}

// v2 and v3 are joined with a comma and a space, the variables inside a list with a comma alone,
// so "x, c1,c2" shows that c1 and c2 belong together.
TEST_F(ExporterTest, HeadingsNameEveryVariableOfTheAnalysis) {
  auto two_way = analysis(TEST_TWOAWAYANOVA, variable("f1"));
  two_way->v3 = AnalysisItem(variable("f2"));
  auto partial = analysis(TEST_PARTIALPEARSON, variable("x"));
  partial->v3 = AnalysisItem(std::vector<StatvarPtr>{variable("c1"), variable("c2")});
  auto regression = analysis(TEST_MULTIPLELINEARREG, std::vector<StatvarPtr>{variable("p1"), variable("p2")});
  // A multiple regression names only its list of predictors. A v3 that happens to be set must not
  // get into the heading.
  regression->v3 = AnalysisItem(variable("ignored"));
  const DocxPackage package = export_one({two_way, partial, regression});
  EXPECT_EQ(heading_texts(package, 1),
            (std::vector<std::string>{"Results Two-Way ANOVA (Analysis of Variance): y and f1, f2",
                                      "Results Partial Pearson Correlation Test: y and x, c1,c2",
                                      "Results Multiple Linear Regression: y and p1,p2"}));
}

// The sums exist only in the document: one more column, one more row, and the total where they
// meet.
TEST_F(ExporterTest, ContingencyTableGetsRowAndColumnSums) {
  auto chi = analysis(TEST_CHISQUARE, variable("group"));
  chi->contingency_table = table_of({"x", "z"}, {{std::string("f"), {int64_t{3}, int64_t{5}}},
                                                 {std::string("m"), {int64_t{2}, int64_t{7}}}});
  const DocxPackage package = export_one({chi});
  ASSERT_EQ(package.tables().size(), 1u);
  // Row f gives 3 + 5 = 8 and row m gives 2 + 7 = 9; the columns give 5 and 12. Both ways the
  // corner is 17.
  EXPECT_EQ(table_texts(package.tables()[0]), (std::vector<std::vector<std::string>>{{"Group", "x", "z", "Sum"},
                                                                                    {"f", "3", "5", "8"},
                                                                                    {"m", "2", "7", "9"},
                                                                                    {"Sum", "5", "12", "17"}}));
  EXPECT_EQ(heading_texts(package, 2),
            (std::vector<std::string>{"Detailed Results", "Contingency Table", "Report Summary"}));
  // The sums are added to a copy. Were they added to the analysis itself, a second export would
  // count them as data.
  EXPECT_EQ(chi->contingency_table->column_count(), 2u) << "the analysis keeps its own table";
}

// Covers the four cases of the pairwise section: one table, several tables with labels, a test
// that can have a table but has none, and a test that never has one.
TEST_F(ExporterTest, PairwiseTablesOneOrByLabelOrNone) {
  // The second row has an empty Value as its p-value, to show how a missing number is printed.
  const DataTable pairwise = table_of({"Group 1", "Group 2", "P-Value"},
                                      {{int64_t{0}, {std::string("a"), std::string("b"), 0.0005}},
                                       {int64_t{1}, {std::string("a"), std::string("c"), Value()}}});
  auto one = analysis(TEST_ANOVA, variable("g"));
  // A single table has no label of its own, so its category line takes the name of the dependent
  // variable, "Category: y".
  one->pairwise_table = PairwiseTables(pairwise);
  auto by_label = analysis(TEST_TWOAWAYANOVA, variable("g"));
  by_label->v3 = AnalysisItem(variable("h"));
  by_label->pairwise_table =
      PairwiseTables(std::vector<std::pair<std::string, DataTable>>{{"g", pairwise}, {"g:h", pairwise}});
  auto none = analysis(TEST_KRUSKALWALLIS, variable("g"));  // not significant: no table to show
  // No pairwise section at all for this test, whereas the Kruskal-Wallis result above keeps its
  // heading without a table.
  auto not_pairwise = analysis(TEST_MANNWHITNEYUTEST, variable("g"));
  const DocxPackage package = export_one({one, by_label, none, not_pairwise});

  std::vector<std::string> sections;
  // Keeps the titles and the pairwise headings only, so that the list below does not depend on the
  // other sections.
  for (const Heading& h : package.headings())
    if (h.text == "Pairwise Comparison Table" || h.text.rfind("Category: ", 0) == 0 || h.level == 1)
      sections.push_back(h.text);
  EXPECT_EQ(sections, (std::vector<std::string>{"Results ANOVA (Analysis of Variance): y and g",
                                                "Pairwise Comparison Table", "Category: y",
                                                "Results Two-Way ANOVA (Analysis of Variance): y and g, h",
                                                "Pairwise Comparison Table", "Category: g", "Category: g:h",
                                                "Results Kruskal-Wallis H Test: y and g", "Pairwise Comparison Table",
                                                "Results Mann-Whitney U Test: y and g"}));
  // The explanation appears once per section, not per table: once for ANOVA, once for the two-way
  // ANOVA with its two tables, once for Kruskal-Wallis, which has none.
  EXPECT_EQ(package.document().select_nodes("//w:t[starts-with(., 'The pairwise table displays p-values')]").size(), 3u);

  // One table for the ANOVA and two for the two-way ANOVA. Asserted because the first of them is
  // taken by index.
  ASSERT_EQ(package.tables().size(), 3u);
  const pugi::xml_node table = package.tables()[0];
  // Row numbers make no column; p-values as APA writes them, a missing one empty.
  EXPECT_EQ(table_texts(table), (std::vector<std::vector<std::string>>{{"Group 1", "Group 2", "p"},
                                                                      {"a", "b", "< .001"},
                                                                      {"a", "c", ""}}));
  // Three rules: above the table, under the header row, under the last row; no vertical lines.
  const pugi::xml_node borders = table.child("w:tblPr").child("w:tblBorders");
  EXPECT_STREQ(borders.child("w:top").attribute("w:val").value(), "single");
  EXPECT_STREQ(borders.child("w:bottom").attribute("w:val").value(), "single");
  // The inner and side borders are set to "nil" explicitly rather than left out, so no table style
  // can bring them back.
  for (const char* side : {"w:left", "w:right", "w:insideH", "w:insideV"})
    EXPECT_STREQ(borders.child(side).attribute("w:val").value(), "nil") << side;
  // The rule under the header cannot come from the table borders, where insideH is off, so each
  // header cell carries it as its own bottom border.
  EXPECT_STREQ(table_cell(table, 0, 2).select_node("w:tcPr/w:tcBorders/w:bottom").node().attribute("w:val").value(),
               "single");
  // Body cells have no border of their own; the rule under the last row is the bottom border of
  // the table.
  EXPECT_FALSE(table_cell(table, 1, 2).select_node("w:tcPr/w:tcBorders/w:bottom"));
  EXPECT_TRUE(table_cell(table, 0, 0).select_node("w:tcPr/w:noWrap")) << "a header never breaks";
  // The statistic symbol is set in italics, the words of the header are not.
  EXPECT_TRUE(table_cell(table, 0, 2).select_node("w:p/w:r/w:rPr/w:i"));
  EXPECT_FALSE(table_cell(table, 0, 0).select_node("w:p/w:r/w:rPr/w:i"));
  EXPECT_STREQ(table_cell(table, 1, 0).child("w:p").child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
}

// Row labels are printed only where they say something the columns do not: the summary table drops
// them, the ANOVA table shows them under "Source".
TEST_F(ExporterTest, SummaryAndAnovaTablesAreRoundedWithTheirLabelsWhereDue) {
  auto logistic = analysis(TEST_MULTIPLELOGREG, std::vector<StatvarPtr>{variable("p1")});
  // 1.23456 is rounded to 1.235. The p-value 0.04049 becomes .040, with three decimals and no
  // leading zero, and its column is headed "p".
  logistic->summary_table = table_of({"Coef", "P-Value"}, {{std::string("p1"), {1.23456, 0.04049}}});
  auto ancova = analysis(TEST_ANCOVA, variable("g"));
  ancova->v3 = AnalysisItem(variable("c"));
  // 10.0005 is printed as 10.0, without a tail of zeros, and the whole number 2 stays free of
  // decimals.
  ancova->anova_analysis = table_of({"sum_sq", "df"}, {{std::string("g"), {10.0005, int64_t{2}}}});
  const DocxPackage package = export_one({logistic, ancova});
  // Only the regression's table has a heading at level 3; the ANCOVA table adds none.
  EXPECT_EQ(heading_texts(package, 3), (std::vector<std::string>{"Summary:"}));
  ASSERT_EQ(package.tables().size(), 2u);
  EXPECT_EQ(table_texts(package.tables()[0]),
            (std::vector<std::vector<std::string>>{{"Coef", "p"}, {"1.235", ".040"}}));
  EXPECT_EQ(table_texts(package.tables()[1]),
            (std::vector<std::vector<std::string>>{{"Source", "sum_sq", "df"}, {"g", "10.0", "2"}}));
}

// An export returns its failure as a status text and logs it once as an error; no exception
// reaches the caller.
TEST_F(ExporterTest, FailuresAreReportedNotThrown) {
  std::vector<std::string> errors;
  // The sink writes into the local vector, so it has to be taken down before that goes out of
  // scope.
  log::set_sink([&](log::Level level, std::string_view, std::string_view message) {
    if (level == log::Level::Error) errors.emplace_back(message);
  });
  const std::string missing = (dir_ / "no_such_folder").string();
  const std::string status = exporter().export_statistics_to_docx({analysis(TEST_TTEST, variable("x"))}, counter(), missing);
  // Taken down before the first assertion: a failing ASSERT leaves the test at once and would
  // leave a sink that refers to a dead vector.
  log::set_sink(nullptr);
  const std::string prefix = "Error Saving files: ";
  ASSERT_EQ(status.rfind(prefix, 0), 0u) << status;
  EXPECT_NE(status.find(missing), std::string::npos) << status;
  // The log gets the bare message. The prefix "Error Saving files: " belongs to the status for the
  // user.
  EXPECT_EQ(errors, (std::vector<std::string>{status.substr(prefix.size())}));

  // An empty list is a success that writes nothing, not even an empty document.
  EXPECT_EQ(exporter().export_statistics_to_docx({}, counter(), dir_.string()), "Documents saved in '" + dir_.string() + "'");
  EXPECT_FALSE(fs::exists(dir_ / "stats_part_1.docx"));
  // Zero results per document cannot be divided into parts, so it is reported as an error.
  EXPECT_EQ(exporter().export_statistics_to_docx({analysis(TEST_TTEST, variable("x"))}, counter(), dir_.string(), 0)
                .rfind(prefix, 0),
            0u);
  auto never_run = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{variable("a"), variable("b")});
  EXPECT_EQ(exporter().export_statistics_to_docx({never_run}, counter(), dir_.string()).rfind(prefix, 0), 0u);
}

// The filter and weight lines stand once, under the title and before the first variable.
TEST_F(ExporterTest, DescriptivesSayTheFilterAndWeightOnceAtTheTop) {
  // No figures here: the paragraphs at the top of the document are what counts.
  const std::vector<DescriptiveEntry> entries{{"age", "", {{"N Entries", "152"}}, nullptr},
                                              {"sex", "", {{"N Entries", "150"}}, nullptr}};
  const std::vector<std::string> lines{"Analysis of 152 of 344 rows: species == \"Adelie\"",
                                       "Cases weighted by Freq (2201 cases from 32 rows)."};
  const std::string path = (dir_ / "filtered.docx").string();
  ASSERT_EQ(exporter().export_descriptive_data(entries, counter(), path, lines), "Document saved as " + path);
  std::vector<std::string> paragraphs;
  for (const pugi::xml_node p : DocxPackage(path).body().children("w:p")) paragraphs.push_back(text_of(p));
  // Guards begin() + 4 below, which would run past the end of a shorter list.
  ASSERT_GE(paragraphs.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(paragraphs.begin(), paragraphs.begin() + 4),
            (std::vector<std::string>{"Descriptives", lines[0], lines[1], "Variable: age"}));
  // The first four paragraphs show where the line stands; the count shows that it is not repeated
  // for the second variable.
  EXPECT_EQ(std::count(paragraphs.begin(), paragraphs.end(), lines[0]), 1);
}

// Follows the whole layout of the descriptives: a landscape page and, for each variable, a table
// without borders of its own style that holds the summary on the left and the figure on the right.
TEST_F(ExporterTest, DescriptivesSummaryTableBesideTheFigure) {
  const Figure figure = tiny_figure();
  // The first entry has a label and a figure, the second has neither, so both branches of the
  // layout are in one document.
  const std::vector<DescriptiveEntry> entries{
      {"age", "Age at the interview (years)", {{"N Entries", "120"}, {"Mean ± SD", "48.750 ± 17.112"}}, &figure},
      {"city", "", {{"N Entries", "118"}}, nullptr}};
  const std::string path = (dir_ / "descriptives.docx").string();
  EXPECT_EQ(exporter().export_descriptive_data(entries, counter(), path), "Document saved as " + path);
  EXPECT_EQ(tokens_, 4);
  EXPECT_FALSE(temp_images_left());

  const DocxPackage package(path);
  const pugi::xml_node section = package.body().child("w:sectPr");
  EXPECT_STREQ(section.child("w:pgSz").attribute("w:orient").value(), "landscape");
  // Widths are in twentieths of a point, 1440 to the inch: the 11 inches of a Letter page turned
  // on its side are 15840.
  EXPECT_EQ(section.child("w:pgSz").attribute("w:w").as_int(), 15840);
  // 720 is half an inch.
  EXPECT_EQ(section.child("w:pgMar").attribute("w:left").as_int(), 720);
  const auto styles = testing::parse_xml(package.entries().at("word/styles.xml").data);
  EXPECT_STREQ(styles.select_node("//w:style[@w:styleId='Normal']/w:rPr/w:rFonts").node().attribute("w:ascii").value(),
               "Times New Roman");

  const auto headings = package.headings();
  ASSERT_EQ(headings.size(), 3u);
  EXPECT_EQ(headings[0].text, "Descriptives");
  EXPECT_EQ(headings[1].text, "Variable: age");
  EXPECT_EQ(headings[2].level, 2);
  const pugi::xml_node variable_heading = package.document().select_node("//w:p[w:r/w:t='Variable: age']").node();
  EXPECT_STREQ(variable_heading.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  // Font sizes are given in half points, so 30 means 15 points.
  EXPECT_EQ(variable_heading.child("w:r").child("w:rPr").child("w:sz").attribute("w:val").as_int(), 30);
  // The variable label sits under the name; a variable without one goes straight to its table.
  const pugi::xml_node label = variable_heading.next_sibling("w:p");
  EXPECT_EQ(std::string(label.select_node("w:r/w:t").node().text().get()), "Age at the interview (years)");
  EXPECT_TRUE(label.select_node("w:r/w:rPr/w:i"));
  EXPECT_STREQ(label.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  EXPECT_STREQ(variable_heading.next_sibling().name(), "w:p");
  // With an empty label no blank paragraph is left behind: the table follows the heading directly.
  EXPECT_STREQ(package.document().select_node("//w:p[w:r/w:t='Variable: city']").node().next_sibling().name(),
               "w:tbl");

  const auto layouts = package.tables();
  // Two, although each of them holds a summary table: the list has the outer tables only, and the
  // inner ones are reached through their cells.
  ASSERT_EQ(layouts.size(), 2u);
  const pugi::xml_node summary = table_cell(layouts[0], 0, 0).child("w:tbl");
  ASSERT_TRUE(summary);
  EXPECT_EQ(table_texts(summary), (std::vector<std::vector<std::string>>{
                                      {"Metric", "Value"}, {"N Entries", "120"}, {"Mean ± SD", "48.750 ± 17.112"}}));
  EXPECT_TRUE(table_cell(summary, 0, 1).select_node("w:p/w:r/w:rPr/w:b"));
  // Border widths are in eighths of a point, so 12 is a line of 1.5 points and the 6 checked
  // further down one of 0.75.
  EXPECT_EQ(table_cell(summary, 0, 1).select_node("w:tcPr/w:tcBorders/w:bottom").node().attribute("w:sz").as_int(), 12);
  // The names of the metrics are italic, their values are not.
  EXPECT_TRUE(table_cell(summary, 1, 0).select_node("w:p/w:r/w:rPr/w:i"));
  EXPECT_FALSE(table_cell(summary, 1, 1).select_node("w:p/w:r/w:rPr/w:i"));
  EXPECT_EQ(summary.select_node("w:tblPr/w:tblBorders/w:left").node().attribute("w:sz").as_int(), 12);
  EXPECT_EQ(summary.select_node("w:tblPr/w:tblBorders/w:insideV").node().attribute("w:sz").as_int(), 6);
  EXPECT_FALSE(layouts[0].child("w:tblPr").child("w:tblStyle")) << "the layout table has the plain default style";

  // 914400 units make an inch, so 4572000 is a width of 5 inches.
  EXPECT_EQ(table_cell(layouts[0], 0, 1).select_node(".//wp:extent").node().attribute("cx").as_llong(), 4572000);
  // The layout keeps its second cell for a variable without a figure; it just has no picture in
  // it.
  EXPECT_FALSE(table_cell(layouts[1], 0, 1).select_node(".//w:drawing"));
  // Word runs two tables together when no paragraph stands between them, so one follows each
  // layout table, the last one included.
  EXPECT_STREQ(layouts[1].next_sibling().name(), "w:p");
}

// No variables still give a document, with its title alone, unlike the export of results, which
// writes none for an empty list.
TEST_F(ExporterTest, DescriptivesOfNoVariablesAndIntoAMissingFolder) {
  const std::string path = (dir_ / "empty.docx").string();
  EXPECT_EQ(exporter().export_descriptive_data({}, counter(), path), "Document saved as " + path);
  const DocxPackage package(path);
  ASSERT_EQ(package.headings().size(), 1u);
  EXPECT_EQ(package.headings()[0].text, "Descriptives");
  EXPECT_TRUE(package.tables().empty());

  const std::string missing = (dir_ / "no_such_folder" / "d.docx").string();
  const std::string status = exporter().export_descriptive_data({}, counter(), missing);
  EXPECT_EQ(status.rfind("Error Saving file: ", 0), 0u) << status;
  // The status names the full path, so the user can see which folder is missing.
  EXPECT_NE(status.find(missing), std::string::npos) << status;
}

// Pictures print sharp: at least 300 image pixels per inch of the width they take on the page,
// in both documents, on the page size and in the language of the setup.
TEST_F(ExporterTest, PicturesAtPrintResolutionOnTheSetupsPaper) {
  auto quick = analysis(TEST_TTEST, variable("x"));
  // Over a width of 5.5 inches, 823 pixels are only about 150 to the inch; the image has to be
  // rendered larger than its layout, at 1650 pixels or more.
  quick->figure = Figure{{"data", Figure::array()}, {"layout", {{"width", 823}, {"height", 494}}}};
  FileExporter a4 = exporter();
  a4.set_page_setup({Paper::A4, "de-DE"});
  ASSERT_EQ(a4.export_statistics_to_docx({quick}, counter(), dir_.string()), "Documents saved in '" + dir_.string() + "'");
  // The card is smaller still: 445 pixels over 5 inches are 89 to the inch, where 1500 pixels are
  // needed.
  const Figure card = {{"data", Figure::array()}, {"layout", {{"width", 445}, {"height", 334}}}};
  const std::string descriptives = (dir_ / "descriptives.docx").string();
  ASSERT_EQ(a4.export_descriptive_data({{"age", "", {}, &card}}, counter(), descriptives),
            "Document saved as " + descriptives);

  for (const std::string& path : {(dir_ / "stats_part_1.docx").string(), descriptives}) {
    const DocxPackage package(path);
    // The size is read from the image stored in the package, not from the layout, so it is what a
    // printer would get.
    const docx::PixelSize pixels = docx::png_size(package.entries().at("word/media/image1.png").data);
    const double inches = package.document().select_node("//wp:extent").node().attribute("cx").as_double() /
                          static_cast<double>(docx::kEmuPerInch);
    // Half a pixel per inch is allowed for rounding to whole pixels and units.
    EXPECT_GE(pixels.width / inches, 299.5) << path;
    const pugi::xml_node size = package.body().child("w:sectPr").child("w:pgSz");
    const int width = size.attribute("w:w").as_int(), height = size.attribute("w:h").as_int();
    // The descriptives page lies on its side, which swaps width and height; comparing the short
    // and the long side serves both documents.
    const int short_side = std::min(width, height), long_side = std::max(width, height);
    // 210 mm / 25.4 * 1440 is 11905.5, and 297 mm gives 16837.8; both are rounded up to whole
    // twentieths of a point.
    EXPECT_EQ(short_side, 11906) << path;  // 210 mm
    EXPECT_EQ(long_side, 16838) << path;   // 297 mm
    const auto styles = testing::parse_xml(package.entries().at("word/styles.xml").data);
    EXPECT_STREQ(styles.select_node("//w:docDefaults//w:lang").node().attribute("w:val").value(), "de-DE") << path;
  }
}

// The HTML page and the PDF printed from it carry the Word report's content in one file.
TEST_F(ExporterTest, HtmlAndPdfReportsInOneFileWithTheirFigures) {
  auto chi = analysis(TEST_CHISQUARE, variable("group"), true);
  chi->contingency_table = table_of({"x", "z"}, {{std::string("f"), {int64_t{3}, int64_t{5}}}});
  auto plain = analysis(TEST_TTEST, variable("b"));
  const std::string html_path = (dir_ / "results.html").string();
  EXPECT_EQ(exporter().export_statistics_to_html({chi, plain}, counter(), html_path), "Document saved as " + html_path);
  // The page posts the same two tokens per analysis as the Word documents.
  EXPECT_EQ(tokens_, 4);
  std::ifstream in(html_path);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(page.find("<html lang=\"en-US\">"), std::string::npos);
  EXPECT_NE(page.find("<h1>Results Chi-Squared Test: y and group</h1>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Results T-Test: y and b</h1>"), std::string::npos);
  // The contingency table has its sums here too.
  EXPECT_NE(page.find(">Sum</th>"), std::string::npos);
  size_t images = 0;
  // Each search starts one character after the last hit; starting at the hit itself would find it
  // again without end.
  for (size_t at = page.find("<img src=\"data:image/png;base64,"); at != std::string::npos;
       at = page.find("<img src=\"data:image/png;base64,", at + 1))
    ++images;
  EXPECT_EQ(images, 1u) << "one figure inline, none for the analysis without";
  // Printing scales an image by both attributes: they keep the rendered figure's proportions.
  std::smatch img;
  // Captures the image data, the width and the height. The raw string needs its own delimiter
  // because the pattern contains a parenthesis followed by a quote.
  ASSERT_TRUE(std::regex_search(page, img, std::regex(R"re(base64,([^"]+)" width="(\d+)" height="(\d+)")re")));
  const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(img[1].str()));
  const QSize rendered = QImage::fromData(png, "PNG").size();
  // An image that cannot be decoded has an empty size, and the ratio below would divide by zero.
  ASSERT_FALSE(rendered.isEmpty());
  // The attributes are whole numbers, so their ratio may be slightly off; a 24 by 16 figure gives
  // about 0.67.
  EXPECT_NEAR(std::stod(img[3].str()) / std::stod(img[2].str()), double(rendered.height()) / rendered.width(), 0.01);

  FileExporter a4 = exporter();
  a4.set_page_setup({Paper::A4, "en-GB"});
  const std::string pdf_path = (dir_ / "results.pdf").string();
  EXPECT_EQ(a4.export_statistics_to_pdf({chi, plain}, counter(), pdf_path), "Document saved as " + pdf_path);
  std::ifstream pdf(pdf_path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(pdf)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  // A4 in whole points, at 72 to the inch: 595 by 842.
  EXPECT_NE(bytes.find("/MediaBox [0 0 595.000000 842.000000]"), std::string::npos) << "A4 pages";
  EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos) << "the figure is printed";

  log::set_sink([](log::Level, std::string_view, std::string_view) {});
  const std::string nowhere = (dir_ / "no_such_folder" / "r.pdf").string();
  // The HTML and PDF exports write one file, so their errors begin with "Error Saving file: ", as
  // for the descriptives.
  EXPECT_EQ(a4.export_statistics_to_pdf({chi}, counter(), nowhere).rfind("Error Saving file: ", 0), 0u);
  EXPECT_EQ(a4.export_statistics_to_html({chi}, counter(), (dir_ / "no_such_folder" / "r.html").string())
                .rfind("Error Saving file: ", 0),
            0u);
  log::set_sink(nullptr);
}

// Reads the file byte for byte. A file that cannot be opened gives an empty text, so callers check
// first that the export succeeded.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A quick run written in parts, each built when its document is written, gives the documents
// and the page of the run's whole list: the same parts, the same XML, the same paragraph of
// false discoveries opening the first document, counted from the compact results.
TEST_F(ExporterTest, AQuickRunWrittenInPartsGivesTheDocumentsOfItsWholeList) {
  const auto variables =
      describe_variables(FileLoader().load(std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv"), 300).variables;
  const QuickResults results = quick_battery(variables, QuickPairs(variables, {}, 15), 500).results;
  // Nine results at four per document make three documents, so there is a first, a middle and a
  // last one to compare.
  ASSERT_GE(results.size(), 9u);
  const auto whole = whole_analyses(results);
  const auto preface = false_discovery_summary(false_discovery_counts(results));
  // The preface is dereferenced further down, so the sample data must lead to one.
  ASSERT_TRUE(preface);

  const fs::path at_once = dir_ / "at_once", in_parts = dir_ / "in_parts";
  fs::create_directories(at_once);
  fs::create_directories(in_parts);
  // No preface is passed here: the export of the whole list has to work out the same paragraph
  // from the analyses themselves.
  ASSERT_EQ(exporter().export_statistics_to_docx(whole, counter(), at_once.string(), 4),
            "Documents saved in '" + at_once.string() + "'");
  // The first export has posted its tokens too; only those of the second are to be counted.
  tokens_ = 0;
  std::vector<std::pair<size_t, size_t>> asked;
  // Builds the analyses from start up to but not including end, and notes each request, which
  // shows that they are not all asked for at once.
  const AnalysisPart part = [&](size_t start, size_t end) {
    asked.emplace_back(start, end);
    return whole_analyses(results, start, end);
  };
  ASSERT_EQ(exporter().export_statistics_in_parts(results.size(), part, preface, counter(), in_parts.string(), 4),
            "Documents saved in '" + in_parts.string() + "'");
  EXPECT_EQ(tokens_, 2 * static_cast<int>(results.size()));
  // Division rounded up: 9 results give (9 + 3) / 4 = 3 documents, and 12 give 3 as well.
  const size_t documents = (results.size() + 3) / 4;
  ASSERT_EQ(asked.size(), documents);
  // The last part ends at the number of results, not at a multiple of four: with 9 results it is 8
  // to 9.
  EXPECT_EQ(asked.back(), std::pair(4 * (documents - 1), results.size()));
  // The folder holds the documents and nothing else, so no image or unfinished file is left in it.
  EXPECT_EQ(std::distance(fs::directory_iterator(in_parts), fs::directory_iterator()), std::ptrdiff_t(documents));
  for (size_t k = 1; k <= documents; ++k) {
    SCOPED_TRACE(part_file_name(k));
    const DocxPackage expected((at_once / part_file_name(k)).string()), got((in_parts / part_file_name(k)).string());
    // Compares the XML of the text rather than the whole package, whose other entries are not what
    // this test is about.
    EXPECT_EQ(got.entries().at("word/document.xml").data, expected.entries().at("word/document.xml").data);
    // The paragraph opens the first document only; repeated in each part it would read as a count
    // for that part.
    EXPECT_EQ(text_of(got.body()).find(*preface) != std::string::npos, k == 1);
  }

  // The page, written four analyses at a time, is the page of the whole list.
  const fs::path page_at_once = dir_ / "at_once.html", page_in_parts = dir_ / "in_parts.html";
  ASSERT_EQ(exporter().export_statistics_to_html(whole, counter(), page_at_once.string()),
            "Document saved as " + page_at_once.string());
  ASSERT_EQ(exporter().export_statistics_to_html(results.size(), part, preface, counter(), page_in_parts.string(), 4),
            "Document saved as " + page_in_parts.string());
  // The two pages must agree byte for byte, so nothing in them may show where one part ended and
  // the next began.
  EXPECT_EQ(file_text(page_in_parts), file_text(page_at_once));
}

// A part that does not hold the analyses asked for fails the export with a status naming
// them; the page is not left half written.
TEST_F(ExporterTest, APartOfOtherAnalysesThanAskedForFailsTheExport) {
  log::set_sink([](log::Level, std::string_view, std::string_view) {});
  // Has five analyses to give although seven are announced. Asked for 0 to 3 it returns three,
  // asked for 3 to 6 only two.
  const AnalysisPart short_part = [](size_t start, size_t end) {
    std::vector<StatAnalysisPtr> out;
    for (size_t k = start; k < end && k < 5; ++k) out.push_back(analysis(TEST_TTEST, variable("x" + std::to_string(k))));
    return out;
  };
  // The message counts from 1 and includes the last one, so the request from 3 up to 6 reads "4 to
  // 6".
  EXPECT_EQ(exporter().export_statistics_in_parts(7, short_part, std::nullopt, counter(), dir_.string(), 3),
            "Error Saving files: analyses 4 to 6 were asked for, 2 came");
  EXPECT_TRUE(fs::exists(dir_ / "stats_part_1.docx")) << "the documents written before stay";
  // The failing part is noticed before its document is saved.
  EXPECT_FALSE(fs::exists(dir_ / "stats_part_2.docx"));

  const fs::path page = dir_ / "page.html";
  EXPECT_EQ(exporter().export_statistics_to_html(7, short_part, std::nullopt, counter(), page.string(), 3),
            "Error Saving file: analyses 4 to 6 were asked for, 2 came");
  // The number of analyses is right but the pointers are null, so each entry has to be checked as
  // well as the count.
  EXPECT_EQ(exporter().export_statistics_to_html(2, [](size_t, size_t) { return std::vector<StatAnalysisPtr>(2); },
                                                 std::nullopt, counter(), page.string()),
            "Error Saving file: analysis 1 is missing");
  EXPECT_FALSE(fs::exists(page));
  // Nor may the unfinished file beside the page stay behind after a failure.
  EXPECT_FALSE(fs::exists(page.string() + ".partial"));
  log::set_sink(nullptr);
}

}  // namespace
}  // namespace morvane
