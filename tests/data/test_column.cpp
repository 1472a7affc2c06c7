/*
 * Pins down how columns, integer cells, single values and result tables store and return their
 * data. A column's cells carry labels that survive dropping and taking, and pairing two columns
 * relies on these labels instead of positions. Integer cells are stored in as few bytes as their
 * values need, which must not show in what is read back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/column.h"
#include "data/classify.h"
#include "data/data_table.h"
#include "data/int_cells.h"

using namespace morvane;

TEST(Column, KeepsLabelsWhenEntriesAreDropped) {
  const Column c = Column::from_doubles({1.0, NAN, 3.0, NAN, 5.0});
  EXPECT_EQ(c.missing_count(), 2u);
  const Column d = c.drop_missing();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d.label(0), 0);
  EXPECT_EQ(d.label(1), 2);
  EXPECT_EQ(d.label(2), 4);
  // Label 4 now sits at position 2; label 1 belonged to a dropped cell and is no longer found.
  EXPECT_EQ(d.find_label(4), std::optional<size_t>(2));
  EXPECT_FALSE(d.find_label(1).has_value());
}

TEST(Column, PairsByLabelNotPosition) {
  const Column a = Column::from_doubles({10, NAN, 30, 40}).drop_missing();  // labels 0,2,3
  const Column b = Column::from_doubles({1, 2, NAN, 4}).drop_missing();    // labels 0,1,3
  // Only labels 0 and 3 are present in both. Pairing by position would have put 30 beside 2.
  const auto [pa, pb] = paired_present(a, b);
  ASSERT_EQ(pa.size(), 2u);
  EXPECT_EQ(pa.number(0), 10);
  EXPECT_EQ(pb.number(0), 1);
  EXPECT_EQ(pa.number(1), 40);
  EXPECT_EQ(pb.number(1), 4);
  EXPECT_EQ(pa.label(1), 3);
}

TEST(Column, HoldsEveryKindWithMissingCells) {
  Column first_missing(ValueKind::Text);
  // A gap as the very first cell, before any text has been stored.
  first_missing.append(Missing{});
  first_missing.append(std::string("b"));
  EXPECT_TRUE(first_missing.is_missing(0));
  EXPECT_FALSE(first_missing.is_missing(1));

  Column ints(ValueKind::Integer);
  ints.append(int64_t{3});
  ints.append(Missing{});
  ints.append(int64_t{-7});
  EXPECT_TRUE(ints.is_missing(1));
  EXPECT_EQ(std::get<int64_t>(ints.at(2)), -7);
  // A missing integer read as a number is NaN, not some stored filler value.
  EXPECT_TRUE(std::isnan(ints.number(1)));

  Column texts = Column::from_texts({"a", "", "ccc"});
  EXPECT_EQ(texts.text(2), "ccc");
  EXPECT_EQ(texts.text(1), "");

  Column dates(ValueKind::Date);
  dates.append(make_date(2024, 2, 29));
  EXPECT_EQ(to_text(dates.at(0)), "2024-02-29");

  Column stamps(ValueKind::DateTime);
  // DateTime counts microseconds: 86'400'000'000 for each day plus 3'600'000'000 for one hour,
  // which gives 01:00 on that date.
  stamps.append(DateTime{make_date(1969, 12, 31).days * 86'400'000'000LL + 3'600'000'000LL});
  EXPECT_EQ(to_text(stamps.at(0)), "1969-12-31 01:00:00");

  // A fraction is refused by an integer column instead of being rounded.
  EXPECT_THROW(ints.append(2.5), std::invalid_argument);
}

TEST(IntCells, WidensOnceAValueNeedsItAndKeepsEveryValue) {
  const int64_t big = int64_t{1} << 40;
  // Each list sits at a limit: 128 is one too many for 1 byte, 40000 exceeds the 32767 of 2 bytes,
  // -2^31 just fits in 4, and 2^40 needs 8.
  const struct { std::vector<int64_t> values; int bytes; } cases[] = {
      {{0, 1, -128, 127}, 1},
      {{5, 128}, 2},
      {{-32768, 40000}, 4},
      {{3, -(int64_t{1} << 31)}, 4},
      {{1, big, -big, INT64_MIN, INT64_MAX}, 8},
  };
  for (const auto& c : cases) {
    IntCells pushed;
    // Less than the longer lists hold, so cells are also added beyond the reserved room.
    pushed.reserve(2);
    for (int64_t v : c.values) pushed.push_back(v);
    const IntCells built(c.values);
    EXPECT_EQ(pushed.bytes_per_cell(), c.bytes) << c.values.back();
    EXPECT_EQ(built.bytes_per_cell(), c.bytes) << c.values.back();
    EXPECT_EQ(pushed.to_vector(), c.values);
    EXPECT_EQ(built.to_vector(), c.values);
    // Last position first, to show that take follows the order asked for.
    const std::vector<size_t> backwards{c.values.size() - 1, 0};
    const IntCells taken = built.take(backwards);
    EXPECT_EQ(taken.to_vector(), (std::vector<int64_t>{c.values.back(), c.values.front()}));
  }
}

TEST(Column, NarrowStorageReadsLikeWideAndTakesKeepLabelsAndGaps) {
  // A whole-number column with gaps becomes integers that read back exactly.
  const Column codes = convert_series_dtype(Column::from_doubles({2, NAN, 0, 300, -1}));
  ASSERT_EQ(codes.kind(), ValueKind::Integer);
  // 300 needs 2 bytes; the gap must not widen the cells further.
  EXPECT_EQ(codes.int_data().bytes_per_cell(), 2);
  EXPECT_TRUE(codes.is_missing(1));
  EXPECT_EQ(codes.number(3), 300);
  EXPECT_EQ(std::get<int64_t>(codes.at(4)), -1);

  const Column kept = codes.drop_missing();
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept.missing_count(), 0u);
  // The cells left come from positions 0, 2, 3 and 4, so label 2 is at position 1 and the value
  // 300 at position 2.
  EXPECT_EQ(kept.label(1), 2);
  EXPECT_EQ(kept.number(2), 300);

  // Text offsets past 127 bytes widen the offsets, not the texts.
  Column texts(ValueKind::Text);
  texts.append(std::string(200, 'a'));
  texts.append(Missing{});
  texts.append(std::string("tail"));
  const std::vector<size_t> last_first{2, 0};
  const Column swapped = texts.take(last_first);
  EXPECT_EQ(swapped.text(0), "tail");
  EXPECT_EQ(swapped.text(1), std::string(200, 'a'));
  EXPECT_EQ(swapped.label(0), 2);
  // The gap at position 1 was not taken, so the count belongs to the result and is not carried
  // over from the source.
  EXPECT_EQ(swapped.missing_count(), 0u);
  EXPECT_EQ(texts.drop_missing().text(1), "tail");
}

TEST(Value, TextFormsAndOrder) {
  // A whole float keeps its ".0", which tells it apart from an integer such as 12 in text.
  EXPECT_EQ(to_text(Value{2.0}), "2.0");
  EXPECT_EQ(to_text(Value{0.1}), "0.1");
  EXPECT_EQ(to_text(Value{true}), "True");
  EXPECT_EQ(to_text(Value{int64_t{12}}), "12");
  EXPECT_TRUE(value_less(Value{int64_t{2}}, Value{2.5}));
  // Integers and floats compare by value, but a number sorts before a text whatever its size.
  EXPECT_TRUE(value_less(Value{100.0}, Value{std::string("a")}));
  EXPECT_TRUE(value_equal(Value{int64_t{1}}, Value{1.0}));
}

TEST(DataTable, RejectsRowsOfTheWrongWidth) {
  DataTable t;
  t.columns = {"Group1", "Group2"};
  t.add_row(int64_t{0}, {std::string("a"), std::string("b")});
  EXPECT_EQ(std::get<std::string>(t.cell(0, "Group2")), "b");
  // One cell for two columns throws; asking for an unknown column name throws as well, with a
  // different exception type.
  EXPECT_THROW(t.add_row(int64_t{1}, {std::string("a")}), std::invalid_argument);
  EXPECT_THROW(t.cell(0, "P-Value"), std::out_of_range);
}
