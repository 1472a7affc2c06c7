#include <gtest/gtest.h>

#include <cmath>

#include <array>
#include <cstdio>
#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../process_output.h"

namespace {

const std::string kSample = std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv";

nlohmann::json run_cli(const std::string& args) {
  const std::string command = std::string(MORVANE_CLI) + " " + args;
  const auto run = morvane::testing::process_output(command);
  EXPECT_EQ(run.status, 0) << command;
  return nlohmann::json::parse(run.out);
}

}  // namespace

TEST(CliDescribe, DescribesEveryVariable) {
  const auto out = run_cli("describe " + kSample);
  // An assertion rather than an expectation, because the lines below index variables by position.
  ASSERT_EQ(out["variables"].size(), 11u);
  const auto& visit = out["variables"][8];
  EXPECT_EQ(visit["name"], "visit_date");
  EXPECT_EQ(visit["type"], "datetime");
  EXPECT_EQ(visit["fig_type"], "Time-Area Plot");
  const auto& sex = out["variables"][2];
  EXPECT_EQ(sex["type"], "binary");
  EXPECT_EQ(sex["summary"][2][0], "Category 1");
  EXPECT_TRUE(out["problems"]["columns"].empty());
}

TEST(CliQuick, TestsUsablePairsInOrder) {
  const auto out = run_cli("quick " + kSample + " --width 800");
  // 11 variables, a date and an identifier among them: 9 usable, 36 pairs, each tested or
  // listed as failed.
  EXPECT_EQ(out["analyses"].size() + out["failed"].size(), 36u);
  const std::set<std::string> known{"Chi-Squared Test", "T-Test", "Mann-Whitney U Test", "ANOVA (Analysis of Variance)",
                                    "Kruskal-Wallis H Test", "Pearson Correlation Test", "Spearman Correlation Test"};
  for (const auto& a : out["analyses"]) {
    EXPECT_TRUE(known.count(a["test"].get<std::string>())) << a["test"];
    EXPECT_TRUE(a["success"].get<bool>());
    EXPECT_FALSE(a["fig_type"].is_null());
    EXPECT_EQ(a["items"].size(), 2u);
  }
  // patient_id is an identifier, so the first pair is (age, sex).
  EXPECT_EQ(out["analyses"][0]["items"], nlohmann::json::parse(R"(["age", "sex"])"));
  for (const auto& line : out["failed"]) EXPECT_EQ(line.get<std::string>().rfind("Statistics for (", 0), 0u);
}

namespace {

// The number a result text prints after `label` on its own line, as text ("8.96").
std::string text_number(const std::string& text, const std::string& label) {
  const size_t at = text.find("\n" + label);
  if (at == std::string::npos && text.rfind(label, 0) != 0) return "";
  const size_t start = (at == std::string::npos ? 0 : at + 1) + label.size();
  return text.substr(start, text.find('\n', start) - start);
}

}  // namespace

// Every quick analysis carries its numbers as typed fields, the same numbers its texts print.
TEST(CliQuick, NumberFieldsAreTheNumbersTheTextsPrint) {
  const auto out = run_cli("quick " + kSample);
  const std::map<std::string, std::string> statistic_lines{
      {"t", "T-statistic: "}, {"U", "U-statistic: "}, {"chi2", "Chi-squared Statistic: "}, {"F", "F-statistic: "},
      {"H", "H-statistic: "}, {"r", "Correlation Coefficient (r): "}, {"rho", "Correlation Coefficient (rho): "}};
  std::set<std::string> names;
  for (const auto& a : out["analyses"]) {
    SCOPED_TRACE(a["test"].get<std::string>() + " of " + a["items"].dump());
    const std::string text = a["result_text"];
    const std::string name = a["statistic_name"];
    names.insert(name);
    ASSERT_TRUE(statistic_lines.count(name));
    ASSERT_TRUE(a["statistic"].is_number());
    // The number, before any note on it ("1958.00 (U of group male)").
    const std::string shown_statistic = text_number(text, statistic_lines.at(name));
    EXPECT_EQ(fmt::format("{:.2f}", a["statistic"].get<double>()), shown_statistic.substr(0, shown_statistic.find(' ')));
    const std::string p_text = text_number(text, "P-value: ");
    if (p_text.rfind("< ", 0) == 0)  // below the printed precision
      EXPECT_LT(a["p_value"].get<double>(), 1e-10);
    else
      EXPECT_EQ(fmt::format("{:.10f}", a["p_value"].get<double>()), p_text.substr(0, 12));
    EXPECT_TRUE(a["n"].is_number_integer());
    EXPECT_TRUE(a["df"].is_array());
    if (name == "chi2") EXPECT_EQ(a["df"][0].get<double>(), std::stod(text_number(text, "Degrees of Freedom: ")));
    if (name == "r" || name == "rho") EXPECT_EQ(a["n"].get<long long>(), std::stoll(text_number(text, "N: ")));
    if (name == "F") EXPECT_EQ(a["df"].size(), 2u);
    if (name == "r") EXPECT_EQ(a["ci"].size(), 2u);
    if (name == "t" || name == "U") {
      // "Effect Size: 1.64 (Cohen's d)": the effect as printed (3 decimals below 0.1), and its name.
      const std::string effect = text_number(text, "Effect Size: ");
      const double value = a["effect_size"].get<double>();
      const std::string shown = std::abs(value) < 0.1 ? fmt::format("{:.3f}", value) : fmt::format("{:.2f}", value);
      EXPECT_EQ(shown, effect.substr(0, effect.find(' ')));
      EXPECT_FALSE(a["effect_size_name"].is_null());
    }
  }
  EXPECT_EQ(names, (std::set<std::string>{"t", "U", "chi2", "F", "H", "r", "rho"})) << "every quick test is covered";
}

namespace {

// Standard output of a command, with standard error collected into `err` (a pipe, not a terminal).
std::string run_capturing(const std::string& args, std::string& err) {
  // The file name is the same for each call, so a later run overwrites it; the contents are read
  // into err before returning.
  const std::string err_file = ::testing::TempDir() + "/quick_stderr.txt";
  const std::string command = std::string(MORVANE_CLI) + " " + args + " 2>" + err_file;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 65536> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  FILE* f = std::fopen(err_file.c_str(), "r");
  err.clear();
  while (f && !std::feof(f)) err.push_back(static_cast<char>(std::fgetc(f)));
  if (f) std::fclose(f);
  // feof turns true only after a read has hit the end, so the loop above also stores the failed
  // read as a character. An empty file yields one such character, and removing it leaves an empty
  // string.
  if (!err.empty()) err.pop_back();  // the EOF read
  return out;
}

}  // namespace

TEST(CliQuick, TwoRunsGiveTheSameBytesAndStandardErrorStaysSilent) {
  std::string err1, err2;
  const std::string first = run_capturing("quick " + kSample + " --width 800", err1);
  const std::string second = run_capturing("quick " + kSample + " --width 800", err2);
  EXPECT_FALSE(first.empty());
  // The raw text is compared, not the parsed JSON, so a change in key order, number formatting or
  // any random draw between runs shows up.
  EXPECT_EQ(first, second);
  EXPECT_EQ(err1, "");
  EXPECT_EQ(err2, "");
}

TEST(CliQuick, EverySuccessfulAnalysisCarriesItsQValue) {
  const auto out = run_cli("quick " + kSample + " --width 800");
  for (const auto& a : out["analyses"]) {
    ASSERT_TRUE(a.contains("q_value")) << a["items"];
    const double q = a["q_value"].get<double>();
    EXPECT_GE(q, 0.0);
    EXPECT_LE(q, 1.0);
    // sig_q is the adjusted verdict; sig_p stays the raw one, and a result that loses its
    // significance to the adjustment says so in its own texts.
    EXPECT_EQ(a["sig_q"].get<bool>(), q < 0.05) << a["items"];
    const bool lost = a["sig_p"].get<bool>() && q >= 0.05;
    const auto text = a["result_text"].get<std::string>();
    EXPECT_EQ(text.find("Interpretation: Significant before adjustment") != std::string::npos, lost) << text;
    EXPECT_EQ(text.find("Interpretation: Significant\n") == std::string::npos, lost || !a["sig_p"].get<bool>());
  }
}

namespace {

// Exit status and standard error of a command whose standard output is thrown away.
std::pair<int, std::string> run_failing(const std::string& args) {
  const auto run = morvane::testing::process_output(std::string(MORVANE_CLI) + " " + args + " 2>&1 >/dev/null");
  return {run.status, run.out};
}

std::vector<std::string> pair_names(const nlohmann::json& out) {
  std::vector<std::string> pairs;
  for (const auto& a : out["analyses"]) pairs.push_back(a["items"][0].get<std::string>() + "," + a["items"][1].get<std::string>());
  return pairs;
}

}  // namespace

TEST(CliQuick, ChosenVariablesAndAPairLimitTestOnlyThosePairsInTableOrder) {
  // Named out of order and with a date among them: the pairs follow the table, the date is left out.
  const auto chosen = run_cli("quick " + kSample + " --width 800 --variables height_cm,sex,visit_date,age");
  EXPECT_EQ(pair_names(chosen), (std::vector<std::string>{"age,sex", "age,height_cm", "sex,height_cm"}));
  EXPECT_TRUE(chosen["failed"].empty());

  const auto whole = run_cli("quick " + kSample + " --width 800");
  const auto first_five = run_cli("quick " + kSample + " --width 800 --max-pairs 5");
  ASSERT_EQ(first_five["analyses"].size() + first_five["failed"].size(), 5u);
  // The same pairs and tests as the whole run begins with; the false discovery adjustment
  // counts the five tests that ran.
  for (size_t k = 0; k < first_five["analyses"].size(); ++k) {
    EXPECT_EQ(first_five["analyses"][k]["items"], whole["analyses"][k]["items"]);
    EXPECT_EQ(first_five["analyses"][k]["statistic"], whole["analyses"][k]["statistic"]);
    EXPECT_EQ(first_five["analyses"][k]["p_value"], whole["analyses"][k]["p_value"]);
    EXPECT_GE(first_five["analyses"][k]["q_value"].get<double>(), first_five["analyses"][k]["p_value"].get<double>());
  }
}

TEST(CliQuick, UnknownVariablesAndABadPairLimitAreRefusedByName) {
  const auto [status, err] = run_failing("quick " + kSample + " --variables age,weight,nope");
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("Unknown variables: weight, nope"), std::string::npos) << err;
  const auto [empty_status, empty_err] = run_failing("quick " + kSample + " --variables age,,sex");
  EXPECT_EQ(empty_status, 2);
  EXPECT_NE(empty_err.find("--variables needs names separated by single commas"), std::string::npos) << empty_err;
  for (const char* bad : {"0", "-3", "12x", "many"}) {
    const auto [bad_status, bad_err] = run_failing("quick " + kSample + " --max-pairs " + bad);
    EXPECT_EQ(bad_status, 2) << bad;
    EXPECT_NE(bad_err.find("--max-pairs needs a whole number of pairs above 0"), std::string::npos) << bad_err;
  }
}
