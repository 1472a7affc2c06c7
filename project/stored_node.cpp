/*
 * Gives typed, checked access to a decoded JSON tree. A node is a light handle: a pointer into a
 * tree it does not own plus the path that led there, so the tree must outlive its nodes. Stepping
 * to a member or element extends the path, and the readers throw DamagedProject with that path
 * when the value has the wrong kind. Reading leaves the tree as it was, except for taking an
 * object, which empties its place.
 */
#include "project/stored_node.h"

#include <limits>

namespace morvane {

void StoredNode::fail(std::string_view expected) const {
  // Only a node created with an empty path, such as a root, uses the substitute wording.
  const std::string place = where_.empty() ? "its content" : where_;
  throw DamagedProject("The project file is damaged: " + place + " should be " + std::string(expected) + ".");
}

StoredNode StoredNode::at(std::string_view key) const {
  auto found = find(key);
  if (!found) fail("an object with the member \"" + std::string(key) + "\"");
  return *found;
}

// Absence gives nullopt, but a value that is no object throws. A member holding null counts as
// present.
std::optional<StoredNode> StoredNode::find(std::string_view key) const {
  if (!value_->is_object()) fail("an object");
  const auto it = value_->find(key);
  if (it == value_->end()) return std::nullopt;
  // The dot is left out below the root, so "state" and then "qstats" give "state.qstats".
  return StoredNode(*it, where_.empty() ? std::string(key) : where_ + "." + std::string(key));
}

std::vector<StoredNode> StoredNode::elements() const {
  if (!value_->is_array()) fail("a list");
  std::vector<StoredNode> out;
  out.reserve(value_->size());
  for (size_t i = 0; i < value_->size(); ++i) out.emplace_back((*value_)[i], where_ + "[" + std::to_string(i) + "]");
  return out;
}

// The reference points into the tree, not into this node, so it stays valid when a temporary node
// is gone.
const std::string& StoredNode::text() const {
  if (!value_->is_string()) fail("a text");
  return value_->get_ref<const std::string&>();
}

bool StoredNode::boolean() const {
  if (!value_->is_boolean()) fail("true or false");
  return value_->get<bool>();
}

int64_t StoredNode::integer() const {
  // The library calls unsigned values integers too, so those are settled first: up to
  // 9223372036854775807 they convert, and larger ones fall through to the failure below. A
  // floating-point 3.0 is refused.
  if (value_->is_number_unsigned() &&
      value_->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return static_cast<int64_t>(value_->get<uint64_t>());
  if (!value_->is_number_integer() || value_->is_number_unsigned()) fail("a whole number");
  return value_->get<int64_t>();
}

double StoredNode::number() const {
  if (!value_->is_number()) fail("a number");
  return value_->get<double>();
}

const std::vector<uint8_t>& StoredNode::bytes() const {
  if (!value_->is_binary()) fail("a byte string");
  return value_->get_binary();
}

size_t StoredNode::reference(size_t count, std::string_view table) const {
  const int64_t k = integer();
  // With a count of 3, positions 0 to 2 pass. The sign is tested before the cast to unsigned.
  if (k >= 0 && static_cast<uint64_t>(k) < count) return static_cast<size_t>(k);
  // A count of zero has its own wording because count - 1 would wrap around.
  const std::string stored = count == 0 ? "the file stores none"
                                        : "the file stores only " + std::to_string(count) + " (numbered 0 to " +
                                              std::to_string(count - 1) + ")";
  throw DamagedProject("The project file is damaged: " + where_ + " refers to " + std::string(table) + " " +
                       std::to_string(k) + ", but " + stored + ".");
}

StoredJson StoredNode::take_object() const {
  if (!value_->is_object()) fail("an object");
  // The moved-from value becomes null, so taking the same object twice fails.
  return std::move(*value_);
}

}  // namespace morvane
