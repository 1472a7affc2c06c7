#include "app/bounded_json.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// One array or object still open: its members so far, and for an object the key last read.
struct OpenContainer {
  bool is_object;
  std::vector<Json> values;
  std::vector<std::string> keys;  // beside `values`, for an object
  std::string key;
};

// Builds each container whole when it closes. An object's members wait in plain vectors,
// which move their elements when they grow; the ordered object itself stores its key
// constant and would copy every member (with all it holds) on each growth.
class BoundedBuilder {
 public:
  BoundedBuilder(std::size_t max_depth, std::size_t max_values) : max_depth_(max_depth), max_values_(max_values) {}

  bool null() { return place(nullptr); }
  bool boolean(bool v) { return place(v); }
  bool number_integer(Json::number_integer_t v) { return place(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return place(v); }
  bool number_float(Json::number_float_t v, const std::string&) { return place(v); }
  bool string(std::string& v) { return place(std::move(v)); }
  bool binary(Json::binary_t& v) { return place(Json::binary(std::move(v))); }
  bool key(std::string& k) {
    open_.back().key = std::move(k);
    return true;
  }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    throw JsonReadError(error.what());
  }

  Json take_root() { return std::move(root_); }

 private:
  bool open(bool is_object) {
    count();
    if (open_.size() >= max_depth_)
      throw JsonLimitError("the JSON text nests arrays and objects deeper than " + std::to_string(max_depth_) +
                          " levels");
    open_.push_back({is_object, {}, {}, {}});
    return true;
  }

  bool close() {
    OpenContainer done = std::move(open_.back());
    open_.pop_back();
    if (done.is_object) return store(make_object(done));
    Json array = Json::array();
    array.get_ref<Json::array_t&>() = std::move(done.values);  // the elements stay where they are
    return store(std::move(array));
  }

  void count() {
    if (++values_ > max_values_)
      throw JsonLimitError("the JSON text holds more than " + std::to_string(max_values_) + " values");
  }

  bool place(Json&& value) {
    count();
    return store(std::move(value));
  }

  static Json make_object(OpenContainer& done) {
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    members.reserve(done.values.size());
    // The underlying list, reached directly: the ordered map's own insertion searches every
    // member, which a large object would make quadratic.
    auto& list = static_cast<Json::object_t::Container&>(members);
    std::unordered_map<std::string_view, std::size_t> first_place;  // views of keys in `list`, which never moves
    for (std::size_t i = 0; i < done.values.size(); ++i) {
      const auto found = first_place.find(done.keys[i]);
      if (found != first_place.end()) {
        list[found->second].second = std::move(done.values[i]);
        continue;
      }
      list.emplace_back(std::move(done.keys[i]), std::move(done.values[i]));
      first_place.emplace(list.back().first, list.size() - 1);
    }
    return object;
  }

  bool store(Json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return true;
    }
    OpenContainer& parent = open_.back();
    if (parent.is_object) parent.keys.push_back(std::move(parent.key));
    parent.values.push_back(std::move(value));
    return true;
  }

  std::size_t max_depth_;
  std::size_t max_values_;
  std::size_t values_ = 0;
  std::vector<OpenContainer> open_;
  Json root_;
};

}  // namespace

nlohmann::ordered_json read_json(std::string_view text, std::size_t max_depth, std::size_t max_values) {
  BoundedBuilder builder(max_depth, max_values);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.take_root();
}

}  // namespace morvane
