#include "data/csv_tokenizer.h"

namespace morvane {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// Bytes of `word` equal to `b` get their high bit set; bits above the first match may be
// wrong, so only the lowest set bit is used.
inline uint64_t matches(uint64_t word, unsigned char b) {
  const uint64_t x = word ^ (kOnes * b);
  return (x - kOnes) & ~x & kHighs;
}

}  // namespace

// First delimiter or line break at or after `from`, eight bytes at a time.
size_t CsvTokenizer::field_end(size_t from) const {
  const char* p = text_.data() + from;
  const char* end = text_.data() + text_.size();
  while (p + 8 <= end) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    const uint64_t hit = matches(word, static_cast<unsigned char>(delim_)) | matches(word, '\n') | matches(word, '\r');
    if (hit) return static_cast<size_t>(p - text_.data()) + (__builtin_ctzll(hit) >> 3);
    p += 8;
  }
  while (p < end && *p != delim_ && *p != '\n' && *p != '\r') ++p;
  return static_cast<size_t>(p - text_.data());
}

bool CsvTokenizer::next(CsvRow& row, size_t end) {
  while (pos_ < end) {
    const char first = text_[pos_];
    if ((first == '\n' || first == '\r' || first == ' ') && skip_if_blank()) continue;
    row.fields.clear();
    row_start_ = pos_;
    read_fields(row);
    return true;
  }
  return false;
}

bool CsvTokenizer::skip_if_blank() {
  size_t p = pos_;
  while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\r')) {
    if (text_[p] == '\r' && (p + 1 >= text_.size() || text_[p + 1] != '\n')) break;
    ++p;
  }
  if (p < text_.size() && text_[p] != '\n' && text_[p] != '\r') return false;
  pos_ = skip_newline(p);
  return true;
}

size_t CsvTokenizer::skip_newline(size_t at) const {
  if (at >= text_.size()) return text_.size();
  if (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n') return at + 2;
  return at + 1;
}

void CsvTokenizer::read_fields(CsvRow& row) {
  size_t used_scratch = 0;
  while (true) {
    if (pos_ < text_.size() && text_[pos_] == '"') {
      read_quoted(row, used_scratch);
    } else {
      const size_t stop = field_end(pos_);
      row.fields.push_back(text_.substr(pos_, stop - pos_));
      pos_ = stop;
    }
    if (pos_ < text_.size() && text_[pos_] == delim_) {
      ++pos_;
      continue;
    }
    pos_ = skip_newline(pos_);
    return;
  }
}

// A field in double quotes; text after the closing quote up to the delimiter is kept, as
// spreadsheet programs do.
void CsvTokenizer::read_quoted(CsvRow& row, size_t& used_scratch) {
  ++pos_;
  const size_t start = pos_;
  bool escaped = false;
  while (pos_ < text_.size()) {
    if (text_[pos_] == '"') {
      if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
        escaped = true;
        pos_ += 2;
        continue;
      }
      break;
    }
    ++pos_;
  }
  const std::string_view inner = text_.substr(start, pos_ - start);
  if (pos_ < text_.size()) ++pos_;  // the closing quote
  const size_t tail_end = field_end(pos_);
  const std::string_view tail = text_.substr(pos_, tail_end - pos_);
  pos_ = tail_end;
  if (!escaped && tail.empty()) {
    row.fields.push_back(inner);
    return;
  }
  if (row.scratch.size() <= used_scratch) row.scratch.emplace_back();
  std::string& s = row.scratch[used_scratch++];
  s.clear();
  for (size_t i = 0; i < inner.size(); ++i) {
    s.push_back(inner[i]);
    if (inner[i] == '"') ++i;  // the second quote of a doubled pair
  }
  s.append(tail);
  row.fields.push_back(s);
}

}  // namespace morvane
