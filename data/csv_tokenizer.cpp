#include "data/csv_tokenizer.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

constexpr size_t kBlock = 64;

// Bit i set when block[i] is the delimiter or a line break.
uint64_t break_bits(const char* block, char delimiter) {
#ifdef __SSE2__
  const __m128i delim = _mm_set1_epi8(delimiter), nl = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, delim), _mm_cmpeq_epi8(v, nl)), _mm_cmpeq_epi8(v, cr));
    // Each 16-byte part fills its own 16 bits of the mask: a comma at byte 35 is bit 3 of part 2
    // and lands on bit 32 + 3.
    bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(hit))) << (16 * k);
  }
  return bits;
#else
  uint64_t bits = 0;
  for (size_t i = 0; i < kBlock; ++i)
    bits |= static_cast<uint64_t>(block[i] == delimiter || block[i] == '\n' || block[i] == '\r') << i;
  return bits;
#endif
}

}  // namespace

void CsvTokenizer::load_block(size_t block) {
  block_ = block;
  const char* p = text_.data() + block;
  if (block + kBlock <= text_.size()) {
    breaks_ = break_bits(p, delim_);
    return;
  }
  // Fewer than 64 bytes are left, and a full block load would read past the text. Bits beyond the
  // end stay zero.
  breaks_ = 0;
  for (size_t i = 0; block + i < text_.size(); ++i)
    breaks_ |= static_cast<uint64_t>(p[i] == delim_ || p[i] == '\n' || p[i] == '\r') << i;
}

// First delimiter or line break at or after `from`: most fields end within the block the
// previous one ended in, so each costs a shift and a bit scan.
size_t CsvTokenizer::field_end(size_t from) {
  size_t block = from & ~(kBlock - 1);
  while (block < text_.size()) {
    if (block != block_) load_block(block);
    // Clears the bits before `from`: for 70 the block starts at 64 and the lowest 6 bits go. In
    // later blocks `from` equals the block start, so nothing is cleared.
    const uint64_t ahead = breaks_ & (~uint64_t{0} << (from - block));
    if (ahead) return block + static_cast<size_t>(__builtin_ctzll(ahead));
    block += kBlock;
    from = block;
  }
  return text_.size();
}

bool CsvTokenizer::next(CsvRow& row) {
  while (pos_ < text_.size()) {
    const char first = text_[pos_];
    if ((first == '\n' || first == '\r' || first == ' ') && skip_if_blank()) continue;
    row_start_ = pos_;
    const size_t fields_before = row.fields.size(), scratch_before = row.used_scratch;
    read_fields(row);
    // Fields and scratch strings added for the unfinished row are dropped, while rows already in
    // `row` stay. `cut_` is not reset, so further calls return false too.
    if (cut_) {
      pos_ = row_start_;
      row.fields.resize(fields_before);
      row.used_scratch = scratch_before;
      return false;
    }
    return true;
  }
  return false;
}

bool CsvTokenizer::skip_if_blank() {
  size_t p = pos_;
  while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\r')) {
    // A \r without \n after it is a line break itself and ends the blank line here; one before \n
    // is passed over.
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
  row_fields_ = 0;
  while (true) {
    const bool keep = row_fields_++ <= max_fields_;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      read_quoted(keep ? &row : nullptr);
    } else {
      const size_t stop = field_end(pos_);
      if (keep) row.fields.push_back(text_.substr(pos_, stop - pos_));
      pos_ = stop;
    }
    if (pos_ >= text_.size() && !final_) cut_ = true;
    if (cut_) return;
    if (pos_ < text_.size() && text_[pos_] == delim_) {
      ++pos_;
      continue;
    }
    pos_ = skip_newline(pos_);
    return;
  }
}

// A field in double quotes; text after the closing quote up to the delimiter is kept, as
// spreadsheet programs do. Without a row the field is only passed over.
void CsvTokenizer::read_quoted(CsvRow* row) {
  const size_t opening = pos_;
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
  if (pos_ >= text_.size()) {  // no closing quote in the text so far
    if (!final_) {
      cut_ = true;
      return;
    }
    if (!unclosed_quote_) unclosed_quote_ = opening;
  }
  const std::string_view inner = text_.substr(start, pos_ - start);
  if (pos_ < text_.size()) ++pos_;  // the closing quote
  const size_t tail_end = field_end(pos_);
  const std::string_view tail = text_.substr(pos_, tail_end - pos_);
  pos_ = tail_end;
  if (!row) return;
  if (!escaped && tail.empty()) {
    row->fields.push_back(inner);
    return;
  }
  if (row->scratch.size() <= row->used_scratch) row->scratch.emplace_back();
  std::string& s = row->scratch[row->used_scratch++];
  s.clear();
  for (size_t i = 0; i < inner.size(); ++i) {
    s.push_back(inner[i]);
    if (inner[i] == '"') ++i;  // the second quote of a doubled pair
  }
  s.append(tail);
  row->fields.push_back(s);
}

}  // namespace morvane
