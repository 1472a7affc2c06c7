#pragma once
// Tolerant readers for figure descriptions: a missing key or a value of the wrong type reads as
// "absent", never as an error, so malformed attributes are skipped rather than fatal.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace morvane::render {

using Json = nlohmann::ordered_json;

// The member `key` of `object`, or null when `object` is no object or lacks it.
const Json& member(const Json& object, const char* key);

// A number (booleans excluded); numeric strings do not count.
std::optional<double> number(const Json& value);
std::optional<double> number(const Json& object, const char* key);
std::optional<std::string> text(const Json& object, const char* key);
std::optional<bool> boolean(const Json& object, const char* key);

double number_or(const Json& object, const char* key, double fallback);
std::string text_or(const Json& object, const char* key, const std::string& fallback);
bool boolean_or(const Json& object, const char* key, bool fallback);

// The elements of an array, or an empty list for anything else.
const std::vector<Json>& elements(const Json& value);

// A value as a number: numbers, booleans and numeric strings; NaN otherwise.
double as_number(const Json& value);

// A value as the text that labels it on a category axis or in a legend.
std::string as_label(const Json& value);

// An attribute given either once for all points or as a list per point: entry `i` of the list,
// or the single value.
const Json& per_point(const Json& attribute, std::size_t i);

}  // namespace morvane::render
