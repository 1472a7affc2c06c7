/*
 * Gives each statistical test one name text and declares the list of those texts and a map from
 * them to explanations. The text itself is the key: test selection returns these strings, and the
 * workers pass the chosen one on to the analysis. Comparing or looking up a test therefore means
 * comparing whole strings.
 */
#pragma once
// The catalogue of tests: the name texts that analyses store and views compare, and the
// paragraph that explains each test to a non-statistician.

#include <map>
#include <string>
#include <vector>

namespace morvane {

// Changing the wording here changes the key, so a name stored earlier with the old wording no
// longer equals the constant. The same holds for the constants below.
inline const std::string TEST_CHISQUARE = "Chi-Squared Test";
inline const std::string TEST_TTEST = "T-Test";
inline const std::string TEST_MANNWHITNEYUTEST = "Mann-Whitney U Test";
inline const std::string TEST_ANOVA = "ANOVA (Analysis of Variance)";
inline const std::string TEST_KRUSKALWALLIS = "Kruskal-Wallis H Test";
inline const std::string TEST_PEARSONCORRELATION = "Pearson Correlation Test";
inline const std::string TEST_SPEARMANCORRELATION = "Spearman Correlation Test";
inline const std::string TEST_KAPLANMEIER = "Kaplan-Meier Analysis";
inline const std::string TEST_WILCOXON = "Wilcoxon Signed-Rank Test";
inline const std::string TEST_PAIREDTTEST = "Paired T-Test Analysis";
inline const std::string TEST_MANOVA = "MANOVA (Multivariate Analysis of Variance)";
inline const std::string TEST_TWOAWAYANOVA = "Two-Way ANOVA (Analysis of Variance)";
inline const std::string TEST_REPEATEDANOVA = "Repeated Measures ANOVA";
inline const std::string TEST_ANCOVA = "ANCOVA (Analysis of Covariance)";
inline const std::string TEST_FRIEDMAN = "Friedman Test Analysis";
inline const std::string TEST_PARTIALPEARSON = "Partial Pearson Correlation Test";
inline const std::string TEST_PARTIALSPEARMAN = "Partial Spearman Correlation Test";
inline const std::string TEST_SIMPLELINEARREG = "Simple Linear Regression";
inline const std::string TEST_MULTIPLELINEARREG = "Multiple Linear Regression";
inline const std::string TEST_MULTIPLELOGREG = "Multiple Logical Regression";
inline const std::string TEST_MULTIPLEMULTINOMREG = "Multiple Multinomial Regression";
// Unlike the other names here, this one is not among those offered_tests returns, whatever
// variables are selected.
inline const std::string TEST_AUTOPREDICTORSELECTION = "AutoPrediction";

// Every name text, in catalogue order.
const std::vector<std::string>& test_names();

// Name text to explanation.
extern const std::map<std::string, std::string> TEST_EXPLANATION;

}  // namespace morvane
