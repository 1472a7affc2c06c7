/*
 * Decides which tests fit the types of the selected variables and builds the derived variables
 * those tests take. For paired tests, two columns are laid end to end beside an index that tells
 * the halves apart. For survival analysis, an event flag comes from comparing values, or time and
 * event come from three date columns matched by row label. Date cells may be dates, date-times or
 * text, and the unit decides whether days or calendar months are subtracted. Stacking and indexing
 * clean their names through the shared NameCleaner, so they change state beyond their result.
 */
#include "analysis/test_selection.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "analysis/test_catalogue.h"
#include "data/classify.h"
#include "data/date_detection.h"
#include "data/name_cleaner.h"

namespace morvane {
namespace {

constexpr int64_t kMicrosPerDay = 86'400'000'000LL;

// Whole days and the calendar of a cell read as a date-time.
struct Moment {
  int64_t day = 0;  // days since 1970-01-01, floored
  int year = 0, month = 0;
};

// C++ division truncates toward zero, so a nonzero remainder with differing signs needs one less:
// -1 microsecond over a day is 0 truncated but -1 here, which puts it on 1969-12-31.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Gives nothing for a missing cell, a number, or text that no parser accepts.
std::optional<Moment> moment_of(const Value& v) {
  std::optional<int64_t> day;
  if (const auto* d = std::get_if<Date>(&v)) day = d->days;
  else if (const auto* t = std::get_if<DateTime>(&v)) day = floor_div(t->micros, kMicrosPerDay);
  else if (const auto* s = std::get_if<std::string>(&v)) {
    // The first format that parses wins, so the order of kDateFormats settles text that several
    // formats could read. The ISO date-time parser is tried after all of them have failed.
    for (const auto format : kDateFormats)
      if (const auto parsed = parse_date(*s, format)) {
        day = parsed->days;
        break;
      }
    if (!day)
      if (const auto parsed = parse_iso_datetime(*s)) day = floor_div(parsed->micros, kMicrosPerDay);
  }
  if (!day) return std::nullopt;
  Moment m{*day};
  int d = 0;
  civil_from_days(static_cast<int32_t>(*day), m.year, m.month, d);
  return m;
}

// Differences of date-times cut to whole days keep the time of day: 23:00 to 01:00 the
// next morning is 0 days.
std::optional<int64_t> whole_days(const Value& from, const Value& to) {
  const auto* a = std::get_if<DateTime>(&from);
  const auto* b = std::get_if<DateTime>(&to);
  // Flooring also applies backwards: from 01:00 to 23:00 the evening before is -2 hours, which
  // gives -1 day rather than 0.
  if (a && b) return floor_div(b->micros - a->micros, kMicrosPerDay);
  // Unless both cells are DateTime values, each is first reduced to its calendar day. The time of
  // day is then lost, and 23:00 to 01:00 the next morning, both held as text, counts as 1 day.
  const auto s = moment_of(from), e = moment_of(to);
  if (!s || !e) return std::nullopt;
  return e->day - s->day;
}

// The whole text must be a number: "12" passes, while "12 kg" stops before the end and an empty
// text fails to parse, so both give nothing.
std::optional<double> number_of(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

StatvarPtr derived(std::string name, std::string type, Column data) {
  auto v = std::make_shared<Statvar>();
  v->name = std::move(name);
  v->type = std::move(type);
  v->data = std::move(data);
  return v;
}

}  // namespace

// Counts the types, then applies one rule per group of tests. One binary and one continuous
// variable, for example, offer both of the regressions TEST_MULTIPLELOGREG and
// TEST_MULTIPLELINEARREG, then TEST_TTEST, TEST_MANNWHITNEYUTEST, TEST_KAPLANMEIER, TEST_WILCOXON
// and TEST_PAIREDTTEST. The pointers must not be null.
std::vector<std::string> offered_tests(const std::vector<StatvarPtr>& selected) {
  int cont = 0, cat = 0, bin = 0, date = 0;
  for (const auto& v : selected) {
    cont += v->type == kContinuous;
    cat += v->type == kCategorical;
    bin += v->type == kBinary;
    date += v->type == kDatetime;
  }
  std::vector<std::string> tests;
  // Needed because some rules below, such as the regressions, hold with a single variable.
  if (selected.size() <= 1) return tests;
  // Appends in call order, so moving a call moves its tests in the result.
  auto add = [&](bool rule, std::initializer_list<std::string> names) {
    if (rule) tests.insert(tests.end(), names);
  };
  add(cat + bin > 1, {TEST_CHISQUARE});
  add(cont > 1, {TEST_PEARSONCORRELATION, TEST_SPEARMANCORRELATION, TEST_SIMPLELINEARREG});
  add(cont > 2, {TEST_PARTIALPEARSON, TEST_PARTIALSPEARMAN});
  add(cat >= 1 && cont >= 1, {TEST_ANOVA, TEST_KRUSKALWALLIS});
  add(cont >= 1 && cat + bin > 1, {TEST_MANOVA, TEST_TWOAWAYANOVA});
  add(cat + bin >= 1 && cont > 1, {TEST_ANCOVA});
  add(bin >= 1, {TEST_MULTIPLELOGREG});
  add(cont >= 1, {TEST_MULTIPLELINEARREG});
  add(cat >= 1, {TEST_MULTIPLEMULTINOMREG});
  add(bin >= 1 && cont >= 1, {TEST_TTEST, TEST_MANNWHITNEYUTEST});
  add(date > 2 || (bin >= 1 && cont >= 1), {TEST_KAPLANMEIER});
  add((bin >= 1 && cont >= 1) || cont > 1, {TEST_WILCOXON, TEST_PAIREDTTEST});
  add((cat >= 1 && cont >= 1) || cont > 1, {TEST_REPEATEDANOVA, TEST_FRIEDMAN});
  return tests;
}

// Looks the variable up by its current name; the map's value is the header it came from.
std::string column_header(const Statvar& v) {
  const auto used = NameCleaner::instance().used();
  const auto it = used.find(v.name);
  return it == used.end() ? v.name : it->second;
}

StatvarPtr stacked_pair(const Statvar& a, const Statvar& b) {
  std::vector<Value> values = a.data.values();
  const std::vector<Value> second = b.data.values();
  values.insert(values.end(), second.begin(), second.end());
  // Columns of one kind keep it. Differing kinds, such as integers with floats, meet in Float, and
  // the loop below converts each present value.
  const ValueKind kind = a.data.kind() == b.data.kind() ? a.data.kind() : ValueKind::Float;
  Column data(kind);
  data.reserve(values.size());
  for (const auto& v : values) {
    // Missing cells skip the conversion and stay missing, so the row count still matches the index
    // from pair_index.
    if (kind == ValueKind::Float && !is_missing(v)) data.append(Value(to_number(v)));
    else data.append(v);
  }
  const std::string name = NameCleaner::instance().clean(Value(column_header(a) + "-" + column_header(b)));
  return derived(name, kContinuous, std::move(data));
}

// Missing rows are counted too, which keeps the index aligned with stacked_pair: 3 rows and 2 rows
// give 1, 1, 1, 2, 2.
StatvarPtr pair_index(const Statvar& a, const Statvar& b) {
  std::vector<int64_t> index(a.data.size(), 1);
  index.insert(index.end(), b.data.size(), 2);
  return derived(NameCleaner::instance().clean(Value(std::string("idx"))), kBinary, Column::from_ints(std::move(index)));
}

// Each pass replaces the index, so the one returned fits every pair when all columns have the same
// number of rows. With fewer than two variables there are no pairs and the index is null.
StackedPairs stacked_pairs(const std::vector<StatvarPtr>& continuous) {
  StackedPairs out;
  for (size_t i = 0; i < continuous.size(); ++i)
    for (size_t j = i + 1; j < continuous.size(); ++j) {
      out.pairs.push_back(stacked_pair(*continuous[i], *continuous[j]));
      out.index = pair_index(*continuous[i], *continuous[j]);
    }
  return out;
}

std::vector<std::string> distinct_values(const Statvar& v) {
  std::vector<std::string> out;
  for (size_t i = 0; i < v.data.size(); ++i) {
    if (v.data.is_missing(i)) continue;
    // Values are compared as text, so two that print alike count as one.
    std::string text = to_text(v.data.at(i));
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
  }
  return out;
}

StatvarPtr event_value_variable(const Statvar& event, const std::string& event_value) {
  // Parsed once for all rows; empty when the wanted value is not a number, which leaves text
  // comparison alone to decide.
  const std::optional<double> wanted = number_of(event_value);
  Column flags(ValueKind::Boolean);
  flags.reserve(event.data.size());
  for (size_t i = 0; i < event.data.size(); ++i) {
    // An unknown status is neither an event nor a censored time: it stays missing, so the
    // survival analysis leaves the row out (counting it as censored would change the curve).
    if (event.data.is_missing(i)) {
      flags.append(Value(Missing{}), event.data.label(i));
      continue;
    }
    const Value v = event.data.at(i);
    bool hit = to_text(v) == event_value;
    // Catches equal numbers written differently: "1.0" differs from the text "1" of an integer 1,
    // yet both are the number 1. A text column never gets this second chance.
    if (!hit && wanted && event.data.is_numeric()) hit = to_number(v) == *wanted;
    flags.append(Value(hit), event.data.label(i));
  }
  return derived(event.name + "=" + event_value, kBinary, std::move(flags));
}

// The position in DATE_UNITS is the enum value, here and in date_unit_text, so both lists must
// keep the same order. The match is exact, including case.
std::optional<DateUnit> date_unit(const std::string& text) {
  for (size_t u = 0; u < std::size(DATE_UNITS); ++u)
    if (text == DATE_UNITS[u]) return static_cast<DateUnit>(u);
  return std::nullopt;
}

std::string date_unit_text(DateUnit unit) { return DATE_UNITS[static_cast<size_t>(unit)]; }

std::optional<double> date_difference(const Value& from, const Value& to, DateUnit unit) {
  if (unit == DateUnit::days || unit == DateUnit::weeks) {
    const auto days = whole_days(from, to);
    if (!days) return std::nullopt;
    return unit == DateUnit::days ? static_cast<double>(*days) : static_cast<double>(*days) / 7.0;
  }
  const auto s = moment_of(from), e = moment_of(to);
  if (!s || !e) return std::nullopt;
  // The month part may be negative: 2020-11-30 to 2021-02-01 is 1 year and -9 months, which gives
  // 12 - 9 = 3 months or 1 - 0.75 = 0.25 years.
  const int years = e->year - s->year, months = e->month - s->month;
  if (unit == DateUnit::months) return years * 12.0 + months;
  return years + months / 12.0;
}

TimeDifferencePair time_difference_pair(const Statvar& start, const Statvar& event, const Statvar& end,
                                        DateUnit unit) {
  Column time(ValueKind::Float), happened(ValueKind::Boolean);
  time.reserve(start.data.size());
  happened.reserve(start.data.size());
  // Rows are matched by label because the same position in two columns may belong to different
  // rows. A label the column lacks reads as a missing cell.
  auto cell = [](const Column& c, int64_t label) -> Value {
    const auto at = c.find_label(label);
    return at ? c.at(*at) : Value(Missing{});
  };
  for (size_t i = 0; i < start.data.size(); ++i) {
    const int64_t label = start.data.label(i);
    // A row without a start has no time to an event: missing in both items, so the survival
    // analysis leaves it out (a time of 0 without an event would count it as censored at once).
    if (start.data.is_missing(i)) {
      time.append(Value(Missing{}), label);
      happened.append(Value(Missing{}), label);
      continue;
    }
    const Value s = start.data.at(i);
    const auto to_event = date_difference(s, cell(event.data, label), unit);
    const auto to_end = date_difference(s, cell(end.data, label), unit);
    // Without a usable event date the time runs to the end date: no event and an end 30 days on
    // gives 30 and false. If neither difference can be computed, the row gets 0 and false.
    time.append(Value(to_event ? *to_event : to_end ? *to_end : 0.0), label);
    happened.append(Value(to_event.has_value()), label);
  }
  return {derived("Time difference (" + date_unit_text(unit) + ")", kContinuous, std::move(time)),
          derived(column_header(event), kBinary, std::move(happened))};
}

}  // namespace morvane
