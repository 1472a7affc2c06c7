/*
 * Converts fitted survival curves to JSON and back. Each curve becomes an object under its label,
 * with its number lists beside an event table that is turned from rows into columns. The ordered
 * JSON type keeps the curves in the order of the fit, and reading walks the entries in that same
 * order.
 */
#include "analysis/kmf_dict.h"

#include <cmath>
#include <limits>

namespace morvane {
namespace {

using json = nlohmann::ordered_json;

// JSON has no NaN: an undefined number is written as null and read back as NaN.
json numbers_json(const std::vector<double>& values) {
  json out = json::array();
  for (double x : values) out.push_back(std::isnan(x) ? json(nullptr) : json(x));
  return out;
}

std::vector<double> numbers_from(const json& values) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const auto& x : values) out.push_back(x.is_null() ? std::numeric_limits<double>::quiet_NaN() : x.get<double>());
  return out;
}

// Pairs each JSON key with its row field. Writing and reading both loop over this table, so a
// column added here is handled in both directions, but documents without it then fail to load.
constexpr std::pair<const char*, int64_t EventTableRow::*> kEventColumns[] = {
    {"removed", &EventTableRow::removed},   {"observed", &EventTableRow::observed},
    {"censored", &EventTableRow::censored}, {"entrance", &EventTableRow::entrance},
    {"at_risk", &EventTableRow::at_risk},
};

json event_table_json(const std::vector<EventTableRow>& rows) {
  json out = json::object();
  for (const auto& [name, field] : kEventColumns) {
    json column = json::array();
    for (const auto& row : rows) column.push_back(row.*field);
    out[name] = std::move(column);
  }
  return out;
}

// The length of "removed" sets the number of rows. A shorter column makes at() throw, while extra
// cells in a longer one are ignored. For example, removed [2, 1] and at_risk [10, 8] give the rows
// (2, 10) and (1, 8).
std::vector<EventTableRow> event_table_from(const json& table) {
  std::vector<EventTableRow> rows(table.at("removed").size());
  for (const auto& [name, field] : kEventColumns) {
    const json& column = table.at(name);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].*field = column.at(i).get<int64_t>();
  }
  return rows;
}

}  // namespace

json kmf_dict_from_curves(const FittedCurves& curves) {
  json out = json::object();
  for (const auto& curve : curves) {
    // Labels must be unique: a second curve with the same label would overwrite the first.
    json& entry = out[curve.label];
    entry["timeline"] = numbers_json(curve.timeline);
    entry["survival"] = numbers_json(curve.survival);
    entry["lower"] = numbers_json(curve.lower);
    entry["upper"] = numbers_json(curve.upper);
    entry["event_table"] = event_table_json(curve.event_table);
  }
  return out;
}

FittedCurves curves_from_kmf_dict(const json& kmf_dict) {
  FittedCurves curves;
  for (const auto& [label, entry] : kmf_dict.items()) {
    KaplanMeierCurve curve;
    curve.label = label;
    curve.timeline = numbers_from(entry.at("timeline"));
    curve.survival = numbers_from(entry.at("survival"));
    curve.lower = numbers_from(entry.at("lower"));
    curve.upper = numbers_from(entry.at("upper"));
    curve.event_table = event_table_from(entry.at("event_table"));
    curves.push_back(std::move(curve));
  }
  return curves;
}

}  // namespace morvane
