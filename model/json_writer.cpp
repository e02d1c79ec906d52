#include "json_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace veltrane {

void json_writer_misuse(const char *what) {
  std::fprintf(stderr, "Json_Writer misused: %s\n", what);
  std::abort();
}

void Json_Writer::grow(std::size_t n) { buffer_.resize(std::max(2 * buffer_.size(), size_ + n + 256)); }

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

Json_Template::Json_Template(Json_Writer::Style style, std::string_view recorded) : style_(style) {
  if (style == Json_Writer::Style::Pretty) json_writer_misuse("a template recorded in the pretty style");
  text_.reserve(recorded.size());
  for (std::size_t from = 0;;) {
    const std::string_view piece =
        recorded.substr(from, recorded.find(Json_Writer::placeholder_mark, from) - from);
    pieces_.push_back({static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(piece.size())});
    text_ += piece;
    from += piece.size() + 1;
    if (from > recorded.size()) break;
  }
}

void Json_Writer::whole(Whole value) {
  if (value.fits_json_integer()) return integer(value.to_int64());
  string(value.text().view());
}

} // namespace veltrane
