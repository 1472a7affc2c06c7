#pragma once
// Analyses for the result card and quick statistics view tests: real tests run on small
// seeded tables (a chi-squared test, ANOVAs with and without a group effect, a logistic
// regression), and hand-made records where only the fields a filter reads matter.

#include <random>
#include <string>
#include <vector>

#include "analysis/statanalysis.h"
#include "analysis/test_catalogue.h"

namespace morvane::testing {

inline StatvarPtr numbers(const std::string& name, const std::vector<double>& values) {
  auto v = std::make_shared<Statvar>(Value(name), Column::from_doubles(values));
  v->name = name;  // the cleaner makes names unique over the process; the tests read them plainly
  v->generate_descriptives();
  return v;
}

inline StatvarPtr texts(const std::string& name, const std::vector<std::string>& values) {
  auto v = std::make_shared<Statvar>(Value(name), Column::from_texts(values));
  v->name = name;
  v->generate_descriptives();
  return v;
}

// 120 cases in three groups; `effect` shifts the outcome from group to group.
struct GroupedTable {
  StatvarPtr group, colour, outcome, passed, dose, weight;

  explicit GroupedTable(double effect, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 2);
    std::uniform_int_distribution<int> pick(0, 2);
    const char* groups[] = {"alpha", "beta", "gamma"};
    const char* colours[] = {"red", "green", "blue"};
    std::vector<std::string> g, c, p;
    std::vector<double> y, d, w;
    for (int i = 0; i < 120; ++i) {
      g.push_back(groups[i % 3]);
      c.push_back(colours[pick(random)]);
      y.push_back(10 + effect * (i % 3) + noise(random));
      const double dose_value = 5 + noise(random);
      d.push_back(dose_value);
      w.push_back(70 + 3 * noise(random));
      const double odds = 1 / (1 + std::exp(-(dose_value - 5) * 1.5));
      p.push_back(std::uniform_real_distribution<double>(0, 1)(random) < odds ? "yes" : "no");
    }
    group = texts("group", g);
    colour = texts("colour", c);
    outcome = numbers("outcome", y);
    passed = texts("passed", p);
    dose = numbers("dose", d);
    weight = numbers("weight", w);
  }
};

inline StatAnalysisPtr run_test(const std::string& test, std::vector<AnalysisItem> items) {
  auto a = std::make_shared<StatAnalysis>(std::move(items));
  a->run_specifc_test(test, 700, 0.6);
  return a;
}

// A record with what the filters read: its variables and their types, the test, the result
// text and significance.
inline StatAnalysisPtr record(const std::string& test, const std::string& v1_name, const std::string& v1_type,
                              const std::string& v2_name, const std::string& v2_type, bool significant,
                              const std::string& result_text = "result") {
  auto v1 = std::make_shared<Statvar>();
  v1->name = v1_name;
  v1->type = v1_type;
  auto v2 = std::make_shared<Statvar>();
  v2->name = v2_name;
  v2->type = v2_type;
  auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{v1, v2});
  a->v1 = v1;
  a->v2 = v2;
  a->test = test;
  a->success = true;
  a->sig_p = significant;
  a->p_value = significant ? 0.01 : 0.5;
  a->result_text = result_text;
  a->report_text = "Report of " + v1_name + " and " + v2_name + ".";
  return a;
}

}  // namespace morvane::testing
