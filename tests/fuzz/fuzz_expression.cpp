// What the user types to prepare a table: filter and computed-variable expressions (parsed, then
// evaluated over a small table of every column kind with missing cells), and the same text read
// as recode rules and as missing-value codes and applied to each column. Faults throw
// PrepError; nothing may crash, recurse without bound or run anything.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/prep/evaluate.h"
#include "data/prep/missing_codes.h"
#include "data/prep/prep_error.h"
#include "data/prep/recode.h"

namespace {

struct Table {
  morvane::Column x = morvane::Column::from_doubles({1.5, NAN, -2, 0, 1e300});
  morvane::Column n = morvane::Column::from_ints({1, 2, 3, 4, 5}, {0, 0, 1, 0, 0});
  morvane::Column s = morvane::Column::from_texts({"a", "", "b", "a", "T"});
  morvane::Column ok = morvane::Column::from_values({true, false, morvane::Missing{}, true, false}, morvane::ValueKind::Boolean);
  morvane::Column d = morvane::Column::from_values({morvane::make_date(2020, 1, 1), morvane::Missing{}, morvane::make_date(1900, 3, 1),
                                                    morvane::make_date(2038, 1, 19), morvane::make_date(1970, 1, 1)},
                                                   morvane::ValueKind::Date);
  morvane::prep::ColumnSet set{5};
  Table() {
    set.add("x", x);
    set.add("n", n);
    set.add("s", s);
    set.add("ok", ok);
    set.add("d", d);
  }
};

}  // namespace

template <class Step>
void refused_or_done(Step step) {
  try {
    step();
  } catch (const morvane::prep::PrepError&) {
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Table table;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  refused_or_done([&] {
    const morvane::Column result = morvane::prep::evaluate(morvane::prep::parse_expression(text), table.set);
    if (result.size() != 5) __builtin_trap();
  });
  for (const morvane::Column* column : {&table.x, &table.n, &table.s, &table.ok, &table.d}) {
    refused_or_done([&] {
      morvane::prep::Recode recode;
      recode.source = "c";
      recode.rules = morvane::prep::parse_recode_rules(text);
      if (morvane::prep::apply_recode(recode, *column).size() != 5) __builtin_trap();
    });
    refused_or_done([&] {
      const auto codes = morvane::prep::parse_missing_codes(text);
      if (morvane::prep::apply_missing_codes(*column, codes, "c").size() != 5) __builtin_trap();
    });
  }
  return 0;
}
