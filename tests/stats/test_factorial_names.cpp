/*
 * Compares whole output strings to pin how free-text column names become model term names and how
 * those names read in a report.
 */
#include "stats/statistical_functions/model_names.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ModelNames, SanitisingMakesNamesFitForTermLabels) {
  EXPECT_EQ(sanitise_model_name("2nd dose"), "var_2nd_dose");
  EXPECT_EQ(sanitise_model_name("_score_"), "score");
  // A run of other characters gives one underscore: " (" is two characters and ") / " is four.
  EXPECT_EQ(sanitise_model_name("weight (kg) / height"), "weight_kg_height");
  EXPECT_EQ(sanitise_model_name("a:b"), "a_b");
  // Letters of any script stay; punctuation and symbols outside ASCII do not.
  EXPECT_EQ(sanitise_model_name("Größe"), "Größe");
  EXPECT_EQ(sanitise_model_name("température moyenne"), "température_moyenne");
  EXPECT_EQ(sanitise_model_name("dose – 2€"), "dose_2");
  // Names the tables use for themselves.
  EXPECT_EQ(sanitise_model_name("Residual"), "Residual_var");
  EXPECT_EQ(sanitise_model_name("Intercept"), "Intercept_var");
}

TEST(ModelNames, TheMultiFactorAnovaOnlyReplacesCharacters) {
  EXPECT_EQ(replace_non_word_characters("_2nd  dose_"), "_2nd__dose_");
  // The literal is in two pieces because "\xffb" would take the b as a further hex digit.
  EXPECT_EQ(replace_non_word_characters(std::string("a\xff" "b")), "a_b");
}

TEST(ModelNames, ReportsShowUnderscoresAsSpaces) { EXPECT_EQ(report_name("var_2nd_dose"), "var 2nd dose"); }

}  // namespace
}  // namespace morvane
