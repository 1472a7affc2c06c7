// Filter and computed-variable expressions as the user types them: parsed, then evaluated over
// a small table of every column kind with missing cells. Faults throw PrepError; nothing may
// crash, recurse without bound or run anything.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/prep/evaluate.h"
#include "data/prep/prep_error.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Table table;
  try {
    const auto expression = morvane::prep::parse_expression(std::string_view(reinterpret_cast<const char*>(data), size));
    const morvane::Column result = morvane::prep::evaluate(expression, table.set);
    if (result.size() != 5) __builtin_trap();
  } catch (const morvane::prep::PrepError&) {
  }
  return 0;
}
