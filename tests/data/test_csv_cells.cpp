/*
 * Checks how cell text becomes a double or an int64_t, with the C library's strtod and strtoll as
 * the reference. Random texts cover plain decimals and whole numbers; fixed lists add exponents,
 * infinities and texts that must be refused. The seeds are fixed and a failure prints its text, so
 * a failing case can be tried again alone.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "data/csv_cells.h"

using namespace morvane::csv_cells;

namespace {

// glibc's strtod rounds correctly; every decimal the reader accepts must give its value.
double reference(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Gives at least one digit and at most ten on each side of the point: lengths 2 and 0 can give
// "42" without a point, 0 and 3 ".250", and 0 and 0 ".7", because a bare point is no number.
std::string random_decimal(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> digit(0, 9), length(0, 10), sign(0, 3);
  std::string s;
  const int signed_as = sign(rng);
  if (signed_as == 0) s += '-';
  if (signed_as == 1) s += '+';
  const int whole = length(rng), fraction = length(rng);
  for (int i = 0; i < whole; ++i) s += static_cast<char>('0' + digit(rng));
  if (fraction > 0 || whole == 0) s += '.';
  for (int i = 0; i < fraction; ++i) s += static_cast<char>('0' + digit(rng));
  if (whole == 0 && fraction == 0) s += '7';
  return s;
}

}  // namespace

TEST(CsvCells, DecimalsMatchACorrectlyRoundingParser) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 200'000; ++i) {
    const std::string text = random_decimal(rng);
    double value = 0;
    ASSERT_TRUE(parse_double(text, value)) << text;
    ASSERT_EQ(value, reference(text)) << text;
  }
}

TEST(CsvCells, NumbersAndNotNumbers) {
  const std::vector<std::string> numbers{"0",      "7",        "12.3456", ".5",   "5.",       "-0.0001", "99999999",
                                         "1e5",    "-2.5E-3",  "inf",     "-Infinity", "1234567.8", "12345678.9",
                                         "0.1234567890123456789", "123456789012345678901234"};
  for (const auto& text : numbers) {
    double value = 0;
    EXPECT_TRUE(parse_double(text, value)) << text;
    EXPECT_EQ(value, reference(text)) << text;
  }
  // In ASCII '/' comes just before '0' and ':' just after '9', so the last entries catch a digit
  // test that is off by one at either end.
  const std::vector<std::string> others{"",    ".",    "-",     "1.2.3", "12a4",   "1,5",  "٣",  "1 2",
                                        "e5",  "1e",   "--1",   "0x1A",  "1.5\xC3\xA9", "12:30", "/3.0", "12.3:"};
  for (const auto& text : others) {
    double value = 0;
    EXPECT_FALSE(parse_double(text, value)) << text;
  }
}

TEST(CsvCells, WholeNumbersMatchTheStandardParser) {
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<int> digits(1, 19), digit(0, 9), sign(0, 3);
  for (int i = 0; i < 100'000; ++i) {
    std::string text = sign(rng) == 0 ? "-" : "";
    for (int d = digits(rng); d > 0; --d) text += static_cast<char>('0' + digit(rng));
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would spoil later
    // rounds. Nineteen nines exceed 9223372036854775807, and parse_int must then return false.
    errno = 0;
    const long long expected = std::strtoll(text.c_str(), nullptr, 10);
    int64_t value = 0;
    ASSERT_EQ(parse_int(text, value), errno == 0) << text;
    if (errno == 0) {
      ASSERT_EQ(value, expected) << text;
    }
  }
  for (const std::string text : {"", "-", "+", "1.0", "5.", ".5", "1e3", "12a4", "1 2", "0x10", "--1", "+-1"}) {
    int64_t value = 0;
    EXPECT_FALSE(parse_int(text, value)) << text;
  }
  int64_t value = 0;
  EXPECT_TRUE(parse_int("+42", value));
  EXPECT_EQ(value, 42);
  EXPECT_TRUE(parse_int("-00000007", value));
  EXPECT_EQ(value, -7);
}
