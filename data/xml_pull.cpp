/*
 * Turns a byte stream into start, end and text events for workbook XML. next() scans buffer_ from
 * pos_ and calls fill() whenever a token runs past the loaded bytes; fill() discards what was
 * consumed, so an index held across it has to be rebased. parse_tag() and decode() copy names,
 * attributes and text out of the buffer, which keeps results usable until a later event overwrites
 * them. Malformed input leaves through fail() as a ReadError naming the part.
 */
#include "data/xml_pull.h"

#include <charconv>
#include <cstring>

#include "data/loader_error.h"
#include "data/text_source.h"

namespace morvane {
namespace {

constexpr size_t kChunk = 64 << 10;
constexpr size_t kMaxToken = 8 << 20;  // a tag or text run longer than this is refused

// Cuts at the first colon: "x:row" gives "row", and a name without a prefix comes back whole.
std::string_view local(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

XmlPull::XmlPull(Source read, std::string part) : read_(std::move(read)), part_(std::move(part)) {}

void XmlPull::fail(const std::string& why) const {
  throw ReadError("The workbook part " + part_ + " is not well-formed XML: " + why + ".");
}

// Moves the unread tail to the front and appends up to one chunk; false means the source is
// exhausted. After a read pos_ is 0 and views taken into buffer_ earlier are stale.
bool XmlPull::fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  // Measured once the consumed bytes are gone, so the limit applies to the one unfinished token
  // and not to the whole part.
  if (buffer_.size() > kMaxToken) fail("an element or text is longer than " + std::to_string(kMaxToken >> 20) + " MB");
  const size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  const size_t got = read_(buffer_.data() + old, kChunk);
  buffer_.resize(old + got);
  if (got == 0) eof_ = true;
  return got > 0;
}

const std::string* XmlPull::attribute(std::string_view name) const {
  // Keys keep their prefix, so id and r:id both answer to "id" and the first in the tag wins.
  for (const auto& [key, value] : attributes_)
    if (local(key) == name) return &value;
  return nullptr;
}

void XmlPull::decode(std::string_view raw, std::string& out) const {
  out.clear();
  for (size_t i = 0; i < raw.size();) {
    const size_t amp = raw.find('&', i);
    out.append(raw.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
    if (amp == std::string_view::npos) break;
    const size_t semi = raw.find(';', amp);
    // At most 11 characters may stand between the ampersand and the semicolon, so a stray
    // ampersand fails here instead of swallowing distant text.
    if (semi == std::string_view::npos || semi - amp > 12) fail("an entity reference is not closed");
    const std::string_view entity = raw.substr(amp + 1, semi - amp - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (entity.size() > 1 && entity[0] == '#') {
      const bool hex = entity[1] == 'x' || entity[1] == 'X';
      uint32_t cp = 0;
      const char* first = entity.data() + (hex ? 2 : 1);
      const auto [end, ec] = std::from_chars(first, entity.data() + entity.size(), cp, hex ? 16 : 10);
      // The digits must be consumed to the end: "&#65;" yields A, while "&#6z;" stops early and is
      // refused. Zero, surrogates and values above 0x10FFFF are not XML characters.
      if (ec != std::errc() || end != entity.data() + entity.size() || cp == 0 || cp > 0x10FFFF ||
          (cp >= 0xD800 && cp < 0xE000))
        fail("a character reference is invalid");
      append_utf8(out, cp);
    } else {
      fail("the entity &" + std::string(entity) + "; is not defined");
    }
    i = semi + 1;
  }
}

void XmlPull::parse_tag(std::string_view tag) {
  // tag is what lies between '<' and '>' of a start tag.
  attributes_.clear();
  size_t i = 0;
  while (i < tag.size() && !is_space(tag[i]) && tag[i] != '/') ++i;
  name_ = std::string(local(tag.substr(0, i)));
  if (name_.empty()) fail("an element has no name");
  for (;;) {
    while (i < tag.size() && is_space(tag[i])) ++i;
    if (i >= tag.size() || tag[i] == '/') break;
    const size_t eq = tag.find('=', i);
    if (eq == std::string_view::npos) fail("an attribute has no value");
    size_t key_end = eq;
    while (key_end > i && is_space(tag[key_end - 1])) --key_end;
    size_t q = eq + 1;
    while (q < tag.size() && is_space(tag[q])) ++q;
    if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) fail("an attribute value is not quoted");
    const size_t close = tag.find(tag[q], q + 1);
    if (close == std::string_view::npos) fail("an attribute value is not closed");
    std::string value;
    decode(tag.substr(q + 1, close - q - 1), value);
    attributes_.emplace_back(std::string(tag.substr(i, key_end - i)), std::move(value));
    i = close + 1;
  }
}

XmlPull::Event XmlPull::next() {
  // name_ still holds the self-closed element's name, so this End matches its Start.
  if (pending_end_) {
    pending_end_ = false;
    return Event::End;
  }
  for (;;) {
    if (pos_ >= buffer_.size() && !fill()) return Event::Done;
    if (buffer_[pos_] != '<') {
      size_t lt;
      while ((lt = buffer_.find('<', pos_)) == std::string::npos && fill()) {}
      if (lt == std::string::npos) lt = buffer_.size();
      decode(std::string_view(buffer_).substr(pos_, lt - pos_), text_);
      pos_ = lt;
      return Event::Text;
    }
    // Markup: find its end, reading more as needed.
    auto find_from = [&](const char* end_mark) {
      size_t at;
      while ((at = buffer_.find(end_mark, pos_ + 1)) == std::string::npos)
        if (!fill()) fail("the part ends inside markup");
      return at;
    };
    // The longest opening to tell apart, that of a CDATA section, has 9 characters; near the end
    // of the part fewer may remain.
    while (buffer_.size() - pos_ < 9 && fill()) {}
    const std::string_view head = std::string_view(buffer_).substr(pos_, 9);
    if (head.substr(0, 4) == "<!--") {
      pos_ = find_from("-->") + 3;
      continue;
    }
    if (head.substr(0, 9) == "<![CDATA[") {
      const size_t end = find_from("]]>");
      // Copied verbatim, because entities are not decoded in CDATA. The section is a Text event of
      // its own, so a caller has to join the pieces of a value that contains one.
      text_.assign(buffer_, pos_ + 9, end - pos_ - 9);
      pos_ = end + 3;
      return Event::Text;
    }
    if (head.substr(0, 2) == "<!") fail("document type declarations are not accepted");
    if (head.substr(0, 2) == "<?") {
      pos_ = find_from("?>") + 2;
      continue;
    }
    // The tag ends at the first '>' outside quotes ('>' may stand unescaped in a value).
    size_t gt = pos_ + 1;
    for (char quote = 0;; ++gt) {
      if (gt >= buffer_.size()) {
        // fill() shifts the buffer by the old pos_: with pos_ 100 and gt 130 the scan resumes at
        // 30, its quote state intact.
        const size_t consumed = pos_;
        if (!fill()) fail("the part ends inside a tag");
        gt -= consumed;
      }
      const char c = buffer_[gt];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    const std::string_view tag = std::string_view(buffer_).substr(pos_ + 1, gt - pos_ - 1);
    pos_ = gt + 1;
    if (!tag.empty() && tag[0] == '/') {
      size_t end = 1;
      while (end < tag.size() && !is_space(tag[end])) ++end;
      name_ = std::string(local(tag.substr(1, end - 1)));
      return Event::End;
    }
    parse_tag(tag);
    if (!tag.empty() && tag.back() == '/') pending_end_ = true;
    return Event::Start;
  }
}

}  // namespace morvane
