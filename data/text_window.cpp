#include "data/text_window.h"

#include <algorithm>
#include <cstring>

#include "data/text_source.h"

namespace morvane {

TextWindow::TextWindow(const TextOrigin& origin)
    : name_(origin.name.empty() ? "The file" : origin.name), start_(origin.start) {
  if (origin.path.empty()) {
    origin_text_ = origin.text;
    text_end_ = filled_ = total_size_ = origin.text.size();
    at_end_ = true;
    return;
  }
  file_ = std::make_unique<OpenFile>(origin.path);
  total_size_ = file_->size() > start_ ? file_->size() - start_ : 0;
  buffer_.resize(std::max<size_t>(origin.window_bytes, 64));
  fill(0);
}

TextWindow::~TextWindow() = default;

void TextWindow::advance(size_t consumed) {
  if (!file_ || at_end_) return;
  if (consumed == 0) {
    // With nothing consumed, a full buffer would leave fill() no room to read, and a caller
    // waiting for a whole line would never get further.
    buffer_.resize(buffer_.size() * 2);
  } else {
    std::memmove(buffer_.data(), buffer_.data() + consumed, filled_ - consumed);
    filled_ -= consumed;
    passed_ += consumed;
  }
  // text_end_ still has its old value here; less the consumed bytes it is the length already
  // checked, so fill() checks no byte twice.
  fill(text_end_ - consumed);
}

void TextWindow::fill(size_t checked) {
  if (!file_done_ && filled_ < buffer_.size()) {
    const size_t want = buffer_.size() - filled_;
    const size_t got = file_->read_at(buffer_.data() + filled_, want, start_ + passed_ + filled_);
    filled_ += got;
    file_done_ = got < want;
  }
  at_end_ = file_done_;
  if (at_end_) {
    text_end_ = filled_;
  } else {
    const void* last_break = ::memrchr(buffer_.data(), '\n', filled_);
    text_end_ = last_break ? static_cast<size_t>(static_cast<const char*>(last_break) - buffer_.data()) + 1 : 0;
  }
  // Line ends are ASCII, so whole lines never split a multi-byte character.
  if (text_end_ > checked)
    require_text({buffer_.data() + checked, text_end_ - checked}, name_, start_ + passed_ + checked);
}

size_t TextWindow::line_breaks_before(size_t pos) const {
  if (!file_) return static_cast<size_t>(std::count(origin_text_.begin(), origin_text_.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
  size_t breaks = 0;
  std::vector<char> piece(64 << 10);
  for (size_t at = 0, end = passed_ + pos; at < end;) {
    const size_t got = file_->read_at(piece.data(), std::min(piece.size(), end - at), start_ + at);
    if (got == 0) break;
    breaks += static_cast<size_t>(std::count(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got), '\n'));
    at += got;
  }
  return breaks;
}

}  // namespace morvane
