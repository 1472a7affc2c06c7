// morvane-cli describe/quick --export: the documents the desktop program's export buttons write.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../process_output.h"
#include "docx_reader.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Exit status and output of one command. In these tests 0 is success, 1 a failure during the work
// and 2 a request refused up front.
struct CliRun {
  int status;
  std::string out;
};

// args is shell text: an argument holding spaces or quotes needs its own quoting, as with
// --filter. Standard error is joined to the output, so parsing run.out as JSON also proves that
// nothing else was printed there.
CliRun run_cli(const std::string& args) {
  const auto run = morvane::testing::process_output(std::string(MORVANE_CLI) + " " + args + " 2>&1");
  return {run.status, run.out};
}

class CliExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream csv(data_);
    csv << "score,group,smoker\n";
    // Scores run from 40 to 62, each group letter gets 10 of the 30 rows, and smoker goes yes,
    // yes, no, no. Row 5, for example, is 52,c,yes. The row counts expected by the filter tests
    // rest on this. The stream closes as SetUp returns, so the command finds the whole file.
    for (int i = 0; i < 30; ++i) csv << 40 + (i * 7) % 23 << ',' << "abc"[i % 3] << ',' << (i % 4 < 2 ? "yes" : "no") << '\n';
  }

  // One folder per test and process: CTest runs tests side by side, and so may other checkouts.
  const fs::path dir_ = fs::temp_directory_path() / ("morvane_test_cli_export_" + std::to_string(::getpid())) /
                        ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Initialised from dir_, so it has to stay declared after it.
  const fs::path data_ = dir_ / "small.csv";
};

TEST_F(CliExport, QuickWritesOneResultsSectionPerAnalysis) {
  const fs::path out = dir_ / "reports";  // created by the command
  const CliRun run = run_cli("quick " + data_.string() + " --export " + out.string());
  ASSERT_EQ(run.status, 0) << run.out;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["export"], "Documents saved in '" + out.string() + "'");
  const auto& analyses = json["analyses"];
  // Three columns make three pairs (3 x 2 / 2). This is an ASSERT because the loop below indexes
  // the analyses up to 2.
  ASSERT_EQ(analyses.size(), 3u);

  const testing::DocxPackage package((out / "stats_part_1.docx").string());
  std::vector<std::string> titles;
  for (const auto& h : package.headings())
    if (h.level == 1) titles.push_back(h.text);
  ASSERT_EQ(titles.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    const auto& items = analyses[k]["items"];
    // The document keeps the order of the JSON, so the title and the analysis with the same index
    // belong together.
    EXPECT_EQ(titles[k], "Results " + analyses[k]["test"].get<std::string>() + ": " + items[0].get<std::string>() +
                             " and " + items[1].get<std::string>());
  }
  EXPECT_EQ(package.document().select_nodes("//wp:docPr").size(), 3u) << "every successful analysis has a figure";
}

TEST_F(CliExport, DescribeWritesTheDescriptivesOrNamesTheFailure) {
  const fs::path path = dir_ / "descriptives.docx";
  const CliRun run = run_cli("describe " + data_.string() + " --export " + path.string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(nlohmann::json::parse(run.out)["export"], "Document saved as " + path.string());
  const testing::DocxPackage package(path.string());
  std::vector<std::string> titles;
  for (const auto& h : package.headings()) titles.push_back(h.text);
  EXPECT_EQ(titles, (std::vector<std::string>{"Descriptives", "Variable: score", "Variable: group", "Variable: smoker"}));

  // describe does not create the missing folder, unlike quick with its reports folder, so the save
  // fails and the JSON carries an error instead of a result.
  const CliRun failed = run_cli("describe " + data_.string() + " --export " + (dir_ / "missing" / "d.docx").string());
  EXPECT_EQ(failed.status, 1);
  const auto error = nlohmann::json::parse(failed.out)["error"];
  EXPECT_EQ(error["title"], "Export");
  // rfind from position 0 tests for a prefix; the detail that follows it is left open.
  EXPECT_EQ(error["message"].get<std::string>().rfind("Error Saving file: ", 0), 0u) << error;
}

// A filter's line, as the JSON states it, stands under the document's title.
TEST_F(CliExport, DescribeDocumentStatesTheFilter) {
  const fs::path path = dir_ / "filtered.docx";
  // The single quotes keep the filter in one piece for the shell; the double quotes inside belong
  // to the filter's own string.
  const CliRun run = run_cli("describe " + data_.string() + " --filter 'group == \"a\"' --export " + path.string());
  ASSERT_EQ(run.status, 0) << run.out;
  const auto lines = nlohmann::json::parse(run.out)["preparation"];
  ASSERT_EQ(lines.size(), 1u) << run.out;
  const testing::DocxPackage package(path.string());
  const pugi::xml_node title = package.document().select_node("//w:p[w:r/w:t='Descriptives']").node();
  EXPECT_EQ(testing::text_of(title.next_sibling("w:p")), lines[0].get<std::string>());
  EXPECT_NE(lines[0].get<std::string>().find("10 of 30 rows"), std::string::npos) << lines[0];
}

// The codes the descriptives counted as missing stand under the filter's line.
TEST_F(CliExport, DescribeDocumentStatesTheMissingValueCodes) {
  const fs::path path = dir_ / "coded.docx";
  const CliRun run = run_cli("describe " + data_.string() + " --filter 'group == \"a\"' --missing score=40..45,60..HI"
                             " --missing smoker=no --export " + path.string());
  ASSERT_EQ(run.status, 0) << run.out;
  const testing::DocxPackage package(path.string());
  const pugi::xml_node title = package.document().select_node("//w:p[w:r/w:t='Descriptives']").node();
  const pugi::xml_node filter = title.next_sibling("w:p");
  EXPECT_NE(testing::text_of(filter).find("10 of 30 rows"), std::string::npos);
  // Both --missing options end up on one line, each variable followed by its codes as they were
  // typed.
  EXPECT_EQ(testing::text_of(filter.next_sibling("w:p")), "Missing-value codes: score = 40..45,60..HI; smoker = no");
}

// --paper chooses the reports' paper over the locale's; another name is refused before any work.
TEST_F(CliExport, PaperIsChosenOrRefused) {
  // Widths are in twips, 1440 to the inch: Letter is 8.5 x 1440 = 12240, and A4 is 210 / 25.4 x
  // 1440 = 11905.5, rounded up. The lower-case a4 shows that the name is accepted in either case.
  for (const auto& [paper, width] : {std::pair{"Letter", 12240}, std::pair{"a4", 11906}}) {
    const fs::path out = dir_ / paper;
    const CliRun run = run_cli("quick " + data_.string() + " --paper " + paper + " --export " + out.string());
    ASSERT_EQ(run.status, 0) << run.out;
    const testing::DocxPackage package((out / "stats_part_1.docx").string());
    EXPECT_EQ(package.body().child("w:sectPr").child("w:pgSz").attribute("w:w").as_int(), width) << paper;
  }
  const CliRun refused = run_cli("describe " + data_.string() + " --paper legal --export " + (dir_ / "d.docx").string());
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("--paper must be A4 or Letter, not 'legal'"), std::string::npos) << refused.out;
  EXPECT_FALSE(fs::exists(dir_ / "d.docx"));
}

// The filter's line ends each analysis's texts once, in the JSON and in the documents alike
// (the documents' analyses are the JSON's, built again).
TEST_F(CliExport, QuickExportStatesTheFilterOnce) {
  const fs::path out = dir_ / "filtered";
  const CliRun run = run_cli("quick " + data_.string() + " --filter 'group != \"c\"' --export " + out.string());
  ASSERT_EQ(run.status, 0) << run.out;
  const auto json = nlohmann::json::parse(run.out);
  const std::string line = json["preparation"][0];
  // Counts the places where the line occurs; the search goes on one character after each hit.
  auto times = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  };
  // With no analyses the loop below would check nothing and pass.
  ASSERT_FALSE(json["analyses"].empty());
  for (const auto& a : json["analyses"]) {
    EXPECT_EQ(times(a["result_text"]), 1u) << a["result_text"];
    EXPECT_EQ(times(a["report_text"]), 1u) << a["report_text"];
  }
  const testing::DocxPackage package((out / "stats_part_1.docx").string());
  // Each analysis puts both its result text and its report text into the document, so three
  // analyses would give six lines.
  EXPECT_EQ(times(testing::text_of(package.body())), 2 * json["analyses"].size()) << "result and report of each";
}

// One page of more results than it takes is refused before the battery runs, naming the
// count and what to use instead; nothing is written.
TEST_F(CliExport, AResultsPageOfTooManyPairsIsRefusedBeforeTheWork) {
  const fs::path wide = dir_ / "wide.csv";
  {
    // Closed at the end of the block, so the file is complete before the command reads it.
    std::ofstream csv(wide);
    // 24 columns make 24 x 23 / 2 = 276 pairs, above the limit of 250.
    for (int c = 0; c < 24; ++c) csv << (c ? ",v" : "v") << c;
    csv << '\n';
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 24; ++c) csv << (r * 7 + c * 13) % 17 << (c == 23 ? '\n' : ',');
  }
  const fs::path page = dir_ / "all.pdf";
  const CliRun refused = run_cli("quick " + wide.string() + " --report " + page.string());
  EXPECT_EQ(refused.status, 2) << refused.out;
  for (const char* part : {"276 results", "at most 250", "--export", "--max-pairs"})
    EXPECT_NE(refused.out.find(part), std::string::npos) << part << " in " << refused.out;
  EXPECT_FALSE(fs::exists(page));
}

}  // namespace
}  // namespace morvane
