#include "project/bounded_cbor.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "project/cbor_chunk_check.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Builds the tree as the library's own builder does, but makes each object with room for the
// members its header announces. An object's member list copies every member it holds when it
// grows (its pairs cannot move), and a project's variables hold their columns' bytes.
class TreeBuilder {
 public:
  explicit TreeBuilder(Json& root) : root_(root) {}

  bool null() { return place(nullptr); }
  bool boolean(bool v) { return place(v); }
  bool number_integer(Json::number_integer_t v) { return place(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return place(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return place(v); }
  bool string(Json::string_t& v) { return place(std::move(v)); }
  bool binary(Json::binary_t& v) { return place(Json::binary(std::move(v))); }
  bool key(Json::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool start_object(size_t members) {
    place(Json::object());
    // The count comes from the file: it only sizes a first reservation.
    open_.back()->get_ref<Json::object_t&>().reserve(std::min<size_t>(members, 1024));
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(size_t) { return place(Json::array()); }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  template <class Exception>
  bool parse_error(size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  // Stores a value where the stream has reached; a container stays open until its end. The
  // parent of an open container gets no member meanwhile, so the pointers stay valid.
  bool place(Json&& value) {
    const bool container = value.is_object() || value.is_array();
    Json* slot = &root_;
    if (!open_.empty()) {
      Json& parent = *open_.back();
      if (parent.is_array()) {
        parent.get_ref<Json::array_t&>().push_back(std::move(value));
        slot = &parent.get_ref<Json::array_t&>().back();
      } else {
        slot = &parent[key_];
        *slot = std::move(value);
      }
    } else {
      root_ = std::move(value);
    }
    if (container) open_.push_back(slot);
    return true;
  }

  Json& root_;
  std::vector<Json*> open_;
  Json::string_t key_;
};

// The tree builder, stopped when the stream nests or counts past the limits.
class LimitedBuilder : public TreeBuilder {
 public:
  LimitedBuilder(Json& root, const CborLimits& limits, const CborHeadCheck& head)
      : TreeBuilder(root), limits_(limits), head_check_(head) {
    head_done_ = !head_check_.check;
  }

  bool null() { return count() && scalar(nullptr) && TreeBuilder::null(); }
  bool boolean(bool v) { return count() && scalar(v) && TreeBuilder::boolean(v); }
  bool number_integer(Json::number_integer_t v) { return count() && scalar(v) && TreeBuilder::number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return count() && scalar(v) && TreeBuilder::number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return count() && scalar(v) && TreeBuilder::number_float(v, s);
  }
  bool string(Json::string_t& v) { return count() && scalar(v) && TreeBuilder::string(v); }
  bool binary(Json::binary_t& v) { return count() && scalar(nullptr) && TreeBuilder::binary(v); }
  bool key(Json::string_t& k) {
    if (depth_ == 1 && !head_done_) head_key_ = k;
    return TreeBuilder::key(k);
  }
  bool start_object(size_t n) { return count() && container(true) && enter() && TreeBuilder::start_object(n); }
  bool start_array(size_t n) { return count() && container(false) && enter() && TreeBuilder::start_array(n); }
  bool end_object() {
    if (--depth_ == 0) finish_head();
    return TreeBuilder::end_object();
  }
  bool end_array() { --depth_; return TreeBuilder::end_array(); }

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
  bool scalar(Json v) {
    if (head_done_) return true;
    if (depth_ == 0) {
      head_ = nullptr;  // the item is no map
      finish_head();
    } else if (depth_ == 1) {
      head_[head_key_] = std::move(v);
      if (head_.size() >= head_check_.entries) finish_head();
    }
    return true;
  }
  bool container(bool is_map) {
    if (head_done_) return true;
    if (depth_ == 0 && is_map) {
      head_ = Json::object();
    } else {
      if (depth_ == 0) head_ = nullptr;
      finish_head();
    }
    return true;
  }
  void finish_head() {
    if (head_done_) return;
    head_done_ = true;
    head_check_.check(head_);
  }

  const CborLimits& limits_;
  const CborHeadCheck& head_check_;
  size_t values_ = 0, depth_ = 0;
  const char* exceeded_ = nullptr;
  bool head_done_ = true;
  Json head_;
  std::string head_key_;
};

// An input iterator over the bytes a source hands out in pieces; all copies share the
// buffer, and one compares equal to the end once the source is exhausted. Each piece passes
// the chunk check before the decoder sees it.
class SourceIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  struct Buffer {
    const CborSource* source;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64 << 10);
    size_t pos = 0, size = 0;
    bool done = false;
    CborChunkCheck chunks;
    void fill() {
      if (pos < size || done) return;
      pos = 0;
      size = (*source)(bytes.data(), bytes.size());
      if (size == 0) done = true;
      chunks.scan({bytes.data(), size});
    }
  };

  SourceIterator() = default;
  explicit SourceIterator(std::shared_ptr<Buffer> buffer) : buffer_(std::move(buffer)) { buffer_->fill(); }

  reference operator*() const { return reinterpret_cast<const char&>(buffer_->bytes[buffer_->pos]); }
  SourceIterator& operator++() {
    ++buffer_->pos;
    buffer_->fill();
    return *this;
  }
  bool at_end() const { return !buffer_ || (buffer_->done && buffer_->pos >= buffer_->size); }
  bool operator==(const SourceIterator& other) const { return at_end() && other.at_end(); }
  bool operator!=(const SourceIterator& other) const { return !(*this == other); }

 private:
  std::shared_ptr<Buffer> buffer_;
};

}  // namespace

nlohmann::ordered_json parse_cbor(const CborSource& source, const CborLimits& limits, const CborHeadCheck& head) {
  Json root;
  LimitedBuilder builder(root, limits, head);
  auto buffer = std::make_shared<SourceIterator::Buffer>();
  buffer->source = &source;
  try {
    if (!Json::sax_parse(SourceIterator(buffer), SourceIterator(), &builder, nlohmann::json::input_format_t::cbor, true))
      throw CborError(builder.exceeded() ? builder.exceeded() : "its content is not valid CBOR");
  } catch (const nlohmann::json::exception& e) {
    throw CborError(std::string("its content is not valid CBOR (") + e.what() + ")");
  }
  return root;
}

nlohmann::ordered_json parse_cbor(std::span<const uint8_t> data, const CborLimits& limits) {
  size_t at = 0;
  const CborSource source = [&](uint8_t* into, size_t size) {
    const size_t n = std::min(size, data.size() - at);
    std::copy_n(data.data() + at, n, into);
    at += n;
    return n;
  };
  return parse_cbor(source, limits);
}

}  // namespace morvane
