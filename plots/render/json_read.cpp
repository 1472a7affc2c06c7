/*
 * Reads loosely structured JSON without throwing when a key is missing or a value has the wrong
 * type. Lookups go through member, whose null result can be searched again, so nested calls need
 * no checks between them. The typed readers turn a mismatch into an empty optional or a fallback,
 * while as_number and as_label convert data values more freely.
 */
#include "plots/render/json_read.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace morvane::render {

namespace {
// Shared empties that member, per_point and elements can return by reference, since a local would
// be gone after the call.
const Json null_json;
const std::vector<Json> no_elements;
}  // namespace

// The result may point into object, so object must outlive it.
const Json& member(const Json& object, const char* key) {
  if (!object.is_object()) return null_json;
  const auto it = object.find(key);
  return it == object.end() ? null_json : *it;
}

// Strict: booleans and numeric strings give nothing here, though as_number accepts both.
std::optional<double> number(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double v = value.get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> number(const Json& object, const char* key) { return number(member(object, key)); }

std::optional<std::string> text(const Json& object, const char* key) {
  const Json& v = member(object, key);
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

std::optional<bool> boolean(const Json& object, const char* key) {
  const Json& v = member(object, key);
  if (!v.is_boolean()) return std::nullopt;
  return v.get<bool>();
}

double number_or(const Json& object, const char* key, double fallback) {
  return number(object, key).value_or(fallback);
}

std::string text_or(const Json& object, const char* key, const std::string& fallback) {
  return text(object, key).value_or(fallback);
}

bool boolean_or(const Json& object, const char* key, bool fallback) {
  return boolean(object, key).value_or(fallback);
}

const std::vector<Json>& elements(const Json& value) {
  if (!value.is_array()) return no_elements;
  return value.get_ref<const Json::array_t&>();
}

// NAN marks a value that is no number. The whole string must parse, apart from spaces around it: "
// 12 " gives 12, but "12px" stops at the p and gives NAN.
double as_number(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    const char* begin = s.c_str();
    while (*begin == ' ') ++begin;
    // Without this test a blank string would pass as 0, because strtod reads nothing and stops at
    // the terminator.
    if (*begin == '\0') return NAN;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    while (end && *end == ' ') ++end;
    if (end && *end == '\0') return v;
  }
  return NAN;
}

std::string as_label(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  // Integers skip the conversion to double, which would lose digits of large values.
  if (value.is_number_integer()) return value.dump();
  if (value.is_number()) return fmt::format("{}", value.get<double>());
  return {};
}

// A single value applies to every point; a list gives its i-th entry, or null once it runs out.
const Json& per_point(const Json& attribute, std::size_t i) {
  if (!attribute.is_array()) return attribute;
  const auto& list = elements(attribute);
  return i < list.size() ? list[i] : null_json;
}

}  // namespace morvane::render
