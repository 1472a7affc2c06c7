/*
 * Converts one variable to an ordered JSON object and back. Encoding checks the type, the
 * descriptives and the figure before it builds anything and throws std::invalid_argument; decoding
 * reports a bad value through the node that holds it, so the message carries its place. Required
 * members are read with at(), while the optional ones are written only when set and tolerated when
 * absent, so the two functions have to change together.
 */
#include "project/statvar_codec.h"

#include <stdexcept>

#include "project/column_codec.h"
#include "project/optional_fields.h"

namespace morvane {
namespace {

bool known_type(const std::string& type) {
  // An empty type counts as known. Both directions ask here, so a type that could not be read back
  // is already refused on saving.
  return type.empty() || type == kContinuous || type == kDatetime || type == kCategorical || type == kBinary ||
         type == kLabel;
}

int font_size(const StoredNode& node) {
  const int64_t size = node.integer();
  // Checked while still 64 bits wide, so the narrowing below cannot change the value: 0 and 10'000
  // pass, -1 and 10'001 fail.
  if (size < 0 || size > 10'000) node.fail("a font size in points");
  return static_cast<int>(size);
}

StoredJson encode_fonts(const FontTable& fonts) {
  StoredJson out = StoredJson::object();
  for (const auto& [name, font] : fonts)
    out[name] = {{"family", font.family}, {"size", font.size}, {"styles", font.styles}};
  return out;
}

FontTable decode_fonts(const StoredNode& node) {
  FontTable fonts;
  // items() would also walk an array, giving its indexes as keys, so the kind is checked first.
  if (!node.json().is_object()) node.fail("a font table");
  for (const auto& [name, _] : node.json().items()) {
    const auto entry = node.at(name);
    FontSpec font{entry.at("family").text(), font_size(entry.at("size")), {}};
    for (const auto& style : entry.at("styles").elements()) font.styles.push_back(style.text());
    fonts.emplace(name, std::move(font));
  }
  return fonts;
}

void require_object(const StoredJson& value, const Statvar& variable, const char* what) {
  if (!value.is_object())
    throw std::invalid_argument("the " + std::string(what) + " of variable " + variable.name + " is not an object");
}

const char* measure_name(DeclaredMeasure measure) {
  switch (measure) {
    case DeclaredMeasure::Nominal: return "nominal";
    case DeclaredMeasure::Ordinal: return "ordinal";
    case DeclaredMeasure::Scale: return "scale";
    case DeclaredMeasure::None: break;
  }
  return "none";
}

DeclaredMeasure measure_of(const StoredNode& node) {
  // Compares with the names measure_name gives, so each spelling stands in one place. None is not
  // tried: a stored "none" fails, since the encoder omits the member instead.
  for (const auto m : {DeclaredMeasure::Nominal, DeclaredMeasure::Ordinal, DeclaredMeasure::Scale})
    if (node.text() == measure_name(m)) return m;
  node.fail("a declared measure (nominal, ordinal or scale)");
}

}  // namespace

StoredJson encode_statvar(const Statvar& v) {
  if (!known_type(v.type)) throw std::invalid_argument("variable " + v.name + " has the unknown type " + v.type);
  require_object(v.descriptives, v, "descriptives");
  if (v.figure) require_object(*v.figure, v, "figure");
  StoredJson out = object_with_room(11);
  out["name"] = v.name;
  out["type"] = v.type;
  out["data"] = encode_column(v.data);
  out["descriptives"] = v.descriptives;
  out["has_outliers"] = v.has_outliers;
  if (!v.label.empty()) out["label"] = v.label;
  // The measure a statistics package file declared decides the type of the variable a later
  // preparation step makes anew from it.
  if (v.measure != DeclaredMeasure::None) out["measure"] = measure_name(v.measure);
  write_optional(out, "figure", v.figure);
  write_optional(out, "fig_type", v.fig_type);
  write_optional(out, "fig_height", v.fig_height);
  write_optional(out, "fig_aspect_ratio", v.fig_aspect_ratio);
  write_optional(out, "setting", v.setting, encode_fonts);
  return out;
}

Statvar decode_statvar(const StoredNode& node) {
  Statvar v;
  v.name = node.at("name").text();
  // Kept as a node so that an unknown type is reported at its own place.
  const auto type = node.at("type");
  v.type = type.text();
  if (!known_type(v.type)) type.fail("a variable type (continuous, datetime, categorical, binary, label or empty)");
  v.data = decode_column(node.at("data"));
  // This takes the member's content out of the tree, so a node can be decoded only once.
  v.descriptives = node.at("descriptives").take_object();
  v.has_outliers = node.at("has_outliers").boolean();
  v.label = read_optional(node, "label", stored_text).value_or("");
  if (const auto measure = node.find("measure")) v.measure = measure_of(*measure);
  v.figure = read_optional(node, "figure", stored_object);
  v.fig_type = read_optional(node, "fig_type", stored_text);
  v.fig_height = read_optional(node, "fig_height", stored_number);
  v.fig_aspect_ratio = read_optional(node, "fig_aspect_ratio", stored_number);
  v.setting = read_optional(node, "setting", decode_fonts);
  return v;
}

}  // namespace morvane
