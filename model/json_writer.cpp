/*
 * Appends JSON to buffer_, a string kept longer than the text, with size_ marking where the text
 * ends. A key or value first passes through before_key or before_value, which put any comma and
 * pretty line due; its bytes then go into space that room provides. frames_ has one flag byte per
 * open container, pushed by open and popped by close, from which separate knows whether a comma is
 * needed.
 */
#include "json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace veltrane {
namespace {

// The characters a JSON string must escape: the quote, the backslash and the
// control characters. UTF-8 passes as it is.
constexpr std::array<bool, 256> escaped = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c)
    table[static_cast<std::size_t>(c)] = true;
  table['"'] = table['\\'] = true;
  return table;
}();

} // namespace

void json_writer_misuse(const char *what) {
  std::fprintf(stderr, "Json_Writer misused: %s\n", what);
  std::abort();
}

Json_Writer::Json_Writer(Style style, std::string space) : style_(style), buffer_(std::move(space)) {
  // room measures against size(), not capacity(), so the spare memory must be made part of the
  // string.
  buffer_.resize(buffer_.capacity());
  frames_.reserve(usual_depth);
}

std::string Json_Writer::take_text() {
  // Cuts off the spare room, which would otherwise be handed over as text.
  buffer_.resize(size_);
  size_ = 0;
  return std::move(buffer_);
}

// Doubling keeps repeated small appends cheap; the second figure covers a large request or an
// empty buffer, where n = 4 gives 260. Pointers from room do not survive this.
void Json_Writer::grow(std::size_t n) { buffer_.resize(std::max(2 * buffer_.size(), size_ + n + 256)); }

void Json_Writer::put(std::string_view s) {
  if (s.empty()) return; // memcpy's pointers may be null then
  std::memcpy(room(s.size()), s.data(), s.size());
  size_ += s.size();
}

void Json_Writer::key(std::string_view name) {
  // Comes before room, since it may write and move the buffer. The 4 below is two quotes, the
  // colon and a space.
  before_key();
  // Made once for the whole key: a document is mostly keys.
  char *p = room(name.size() + 4);
  *p++ = '"';
  if (!name.empty()) std::memcpy(p, name.data(), name.size());
  p += name.size();
  *p++ = '"';
  *p++ = ':';
  if (style_ != Style::Compact) *p++ = ' ';
  size_ = static_cast<std::size_t>(p - buffer_.data());
  after_key_ = true;
}

void Json_Writer::integer(std::int64_t value) {
  before_value();
  char *const p = room(20); // a sign and 19 digits
  size_ = static_cast<std::size_t>(std::to_chars(p, p + 20, value).ptr - buffer_.data());
}

void Json_Writer::newline() {
  const std::size_t indent = 2 * frames_.size();
  char *p = room(1 + indent);
  *p = '\n';
  std::memset(p + 1, ' ', indent);
  size_ += 1 + indent;
}

void Json_Writer::open(char bracket) {
  before_value();
  put(bracket);
  frames_.push_back(bracket == '{' ? in_object : 0);
}

void Json_Writer::close(char bracket) {
  check(!frames_.empty(), "an end without its start");
  check(!after_key_, "an end where a key's value was due");
  if (frames_.empty()) return put(bracket); // unchecked, still no write out of bounds
  const unsigned char frame = frames_.back();
  check(((frame & in_object) != 0) == (bracket == '}'), "an end that does not match its start");
  // Popped before newline, which indents by the number of frames, so the bracket lines up with its
  // container's start. An empty container gets no line.
  frames_.pop_back();
  if ((frame & has_members) && style_ == Style::Pretty) newline();
  put(bracket);
}

void Json_Writer::write_string(std::string_view text) {
  put('"');
  // Runs of characters that need no escape go in whole.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!escaped[static_cast<unsigned char>(c)]) continue;
    put(text.substr(from, i - from));
    from = i + 1;
    switch (c) {
    case '"': put("\\\""); break;
    case '\\': put("\\\\"); break;
    case '\n': put("\\n"); break;
    case '\r': put("\\r"); break;
    case '\t': put("\\t"); break;
    default: {
      static constexpr char hex[] = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
      put(std::string_view(escape, sizeof escape));
    }
    }
  }
  put(text.substr(from));
  put('"');
}

void Json_Writer::number(double value) {
  before_value();
  char *p = room(32);
  size_ = static_cast<std::size_t>(write_shortest_text(value, p) - buffer_.data());
}

void Json_Writer::whole(Whole value) {
  // Both branches call before_value themselves; another call here would add a second comma.
  if (value.fits_json_integer()) return integer(value.to_int64());
  string(value.text().view());
}

} // namespace veltrane
