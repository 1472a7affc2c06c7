// Missing-value codes a statistics file declares: codes that meet a column showing value
// labels, the names they are filed under, and how given codes replace or take them back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/prep/missing_codes.h"
#include "data/prep/prep_error.h"
#include "column_texts.h"

namespace morvane::prep {
namespace {

// A labelled answer as it arrives: 1 Agree, 2 Disagree, 97 Don't know, 98 Refused; 99 and 3
// have no label and show their numbers; the value 5 is labelled "95", a number in the range.
MissingCodes labelled(std::string_view codes) {
  MissingCodes c = parse_missing_codes(codes);
  c.labels = {{"1", "Agree"}, {"2", "Disagree"}, {"5", "95"}, {"97", "Don't know"}, {"98", "Refused"}};
  return c;
}

const Column kAnswers = Column::from_texts({"Agree", "Don't know", "99", "Refused", "3", "95", "Disagree"});

}  // namespace

TEST(DeclaredCodes, CodesMeetTheCellsThatShowTheirLabels) {
  // The range takes the labelled 97 and 98 and the unlabelled 99; "95" is the label of 5, not 95.
  EXPECT_EQ(texts(apply_missing_codes(kAnswers, labelled("97..99"), "q")),
            (std::vector<std::string>{"Agree", "-", "-", "-", "3", "95", "Disagree"}));
  // A single code by its number, an unlabelled one by the number shown, a label typed as a code.
  EXPECT_EQ(texts(apply_missing_codes(kAnswers, labelled("98,3.0,Agree"), "q")),
            (std::vector<std::string>{"-", "Don't know", "99", "-", "-", "95", "Disagree"}));
  EXPECT_EQ(texts(apply_missing_codes(kAnswers, labelled("5"), "q")),
            (std::vector<std::string>{"Agree", "Don't know", "99", "Refused", "3", "-", "Disagree"}));
  // Without labels a text column keeps refusing ranges.
  EXPECT_THROW(apply_missing_codes(kAnswers, parse_missing_codes("97..99"), "q"), PrepError);
}

TEST(DeclaredCodes, FiledUnderTheVariableNamesWithoutThoseAppliedOnReading) {
  Table t;
  t.rows = 2;
  t.columns.push_back({Value(std::string("gone")), Column::from_doubles({std::nan(""), std::nan("")})});
  t.columns.push_back({Value(std::string("a b")), Column::from_ints({1, 9})});
  t.columns.push_back({Value(std::string("a_b")), Column::from_ints({9, 2})});
  t.columns.push_back({Value(std::string("when")), Column::from_ints({3, 4})});
  t.declared_missing.push_back({1, {"9"}, {}, {}, false});
  t.declared_missing.push_back({2, {"9"}, {{90, 99}}, {{"9", "Refused"}}, false});
  t.declared_missing.push_back({3, {"4"}, {}, {}, true});
  const auto codes = declared_missing_codes(t);
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(missing_codes_text(codes.at("a_b")), "9");
  EXPECT_EQ(missing_codes_text(codes.at("a_b_2")), "9,90..99");
  EXPECT_EQ(codes.at("a_b_2").labels.size(), 1u);
}

TEST(DeclaredCodes, GivenCodesReplaceThemKeepingTheLabelsOrTakeThemBack) {
  std::map<std::string, MissingCodes> declared{{"q", labelled("97..99")}, {"score", parse_missing_codes("-99")}};
  const auto merged = with_declared_codes(declared, {{"q", parse_missing_codes("98")},
                                                     {"score", MissingCodes{}},
                                                     {"other", parse_missing_codes("0")}});
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(missing_codes_text(merged.at("q")), "98");
  EXPECT_EQ(texts(apply_missing_codes(kAnswers, merged.at("q"), "q"))[3], "-");  // still meets "Refused"
  EXPECT_EQ(missing_codes_text(merged.at("other")), "0");
  EXPECT_FALSE(merged.count("score"));
}

}  // namespace morvane::prep
