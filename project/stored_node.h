#pragma once
// Reading a decoded project with its types checked. Each node knows where it sits
// ("analyses[3].pairwise_table.rows[2]"), so a damaged file is reported by the place and
// the kind of value that was expected there.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvane {

using StoredJson = nlohmann::ordered_json;

// An empty object whose member list takes `members` without growing. The list keeps its
// members in order and copies every one of them when it grows (its pairs cannot move), so an
// object that holds a column's bytes is made with room for all of its members.
inline StoredJson object_with_room(size_t members) {
  StoredJson out = StoredJson::object();
  out.get_ref<StoredJson::object_t&>().reserve(members);
  return out;
}

// A project file whose content is not what this program writes.
struct DamagedProject : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class StoredNode {
 public:
  StoredNode(StoredJson& value, std::string where) : value_(&value), where_(std::move(where)) {}

  const std::string& where() const { return where_; }
  bool is_null() const { return value_->is_null(); }

  // A member that must be there, and one that may be absent (an absent optional field).
  StoredNode at(std::string_view key) const;
  std::optional<StoredNode> find(std::string_view key) const;
  // The elements of an array.
  std::vector<StoredNode> elements() const;

  const std::string& text() const;
  bool boolean() const;
  int64_t integer() const;
  double number() const;  // an integer or a floating-point value
  const std::vector<uint8_t>& bytes() const;
  // A position in a table of `count` objects, such as the variables of the file.
  size_t reference(size_t count, std::string_view table) const;
  // The object itself, moved out of the decoded tree (figures, descriptives).
  StoredJson take_object() const;
  const StoredJson& json() const { return *value_; }

  [[noreturn]] void fail(std::string_view expected) const;

 private:
  StoredJson* value_;
  std::string where_;
};

}  // namespace morvane
