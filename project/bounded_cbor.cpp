#include "project/bounded_cbor.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// The library's tree builder, stopped when the stream nests or counts past the limits.
class LimitedBuilder : public DomBuilder {
 public:
  LimitedBuilder(Json& root, const CborLimits& limits, const CborHeadCheck& head)
      : DomBuilder(root, true), limits_(limits), head_check_(head) {
    head_done_ = !head_check_.check;
  }

  bool null() { return count() && scalar(nullptr) && DomBuilder::null(); }
  bool boolean(bool v) { return count() && scalar(v) && DomBuilder::boolean(v); }
  bool number_integer(Json::number_integer_t v) { return count() && scalar(v) && DomBuilder::number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return count() && scalar(v) && DomBuilder::number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return count() && scalar(v) && DomBuilder::number_float(v, s);
  }
  bool string(Json::string_t& v) { return count() && scalar(v) && DomBuilder::string(v); }
  bool binary(Json::binary_t& v) { return count() && scalar(nullptr) && DomBuilder::binary(v); }
  bool key(Json::string_t& k) {
    if (depth_ == 1 && !head_done_) head_key_ = k;
    return DomBuilder::key(k);
  }
  bool start_object(size_t n) { return count() && container(true) && enter() && DomBuilder::start_object(n); }
  bool start_array(size_t n) { return count() && container(false) && enter() && DomBuilder::start_array(n); }
  bool end_object() {
    if (--depth_ == 0) finish_head();
    return DomBuilder::end_object();
  }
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
// buffer, and one compares equal to the end once the source is exhausted.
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
    void fill() {
      if (pos < size || done) return;
      pos = 0;
      size = (*source)(bytes.data(), bytes.size());
      if (size == 0) done = true;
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
