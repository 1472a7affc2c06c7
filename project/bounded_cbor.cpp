#include "project/bounded_cbor.h"

#include <string>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// The library's tree builder, stopped when the stream nests or counts past the limits.
class LimitedBuilder : public DomBuilder {
 public:
  LimitedBuilder(Json& root, const CborLimits& limits) : DomBuilder(root, true), limits_(limits) {}

  bool null() { return count() && DomBuilder::null(); }
  bool boolean(bool v) { return count() && DomBuilder::boolean(v); }
  bool number_integer(Json::number_integer_t v) { return count() && DomBuilder::number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return count() && DomBuilder::number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return count() && DomBuilder::number_float(v, s); }
  bool string(Json::string_t& v) { return count() && DomBuilder::string(v); }
  bool binary(Json::binary_t& v) { return count() && DomBuilder::binary(v); }
  bool start_object(size_t n) { return count() && enter() && DomBuilder::start_object(n); }
  bool start_array(size_t n) { return count() && enter() && DomBuilder::start_array(n); }
  bool end_object() { --depth_; return DomBuilder::end_object(); }
  bool end_array() { --depth_; return DomBuilder::end_array(); }

  const char* exceeded() const { return exceeded_; }

 private:
  bool count() {
    if (++values_ <= limits_.max_values) return true;
    exceeded_ = "it holds more values than a project may";
    return false;
  }
  bool enter() {
    if (++depth_ <= limits_.max_depth) return true;
    exceeded_ = "it nests deeper than a project may";
    return false;
  }

  const CborLimits& limits_;
  size_t values_ = 0, depth_ = 0;
  const char* exceeded_ = nullptr;
};

}  // namespace

nlohmann::ordered_json parse_cbor(std::span<const uint8_t> data, const CborLimits& limits) {
  Json root;
  LimitedBuilder builder(root, limits);
  try {
    if (!Json::sax_parse(data.begin(), data.end(), &builder, nlohmann::json::input_format_t::cbor, true))
      throw CborError(builder.exceeded() ? builder.exceeded() : "its content is not valid CBOR");
  } catch (const nlohmann::json::exception& e) {
    throw CborError(std::string("its content is not valid CBOR (") + e.what() + ")");
  }
  return root;
}

}  // namespace morvane
