/*
 * Appends JSON to the caller's string as the calls come, with no tree in between. Values go
 * through before_value(), which places commas and line breaks from the state that open(), close()
 * and key() keep. Calls must therefore follow the order of the document, with one value after each
 * key.
 */
#include "json_writer.h"

#include <array>
#include <charconv>

namespace veltrane::cli {

std::string shortest_text(double value) {
  std::array<char, 32> buffer{};
  // The longest result, such as -2.2250738585072014e-308, has 24 characters, so the buffer is
  // large enough.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

void Json_Writer::newline() {
  out_ += '\n';
  out_.append(2 * depth_, ' ');
}

void Json_Writer::open(char bracket) {
  before_value();
  out_ += bracket;
  // Clears what an earlier sibling left at this depth. The array's 16 entries bound the nesting.
  has_members_[depth_++] = false;
}

void Json_Writer::close(char bracket) {
  // Steps out first, so that newline() indents the bracket like the line that opened it. An empty
  // one stays {} or [].
  const bool members = has_members_[--depth_];
  if (members && pretty_) newline();
  out_ += bracket;
}

void Json_Writer::begin_object() { open('{'); }
void Json_Writer::end_object() { close('}'); }
void Json_Writer::begin_array() { open('['); }
void Json_Writer::end_array() { close(']'); }

void Json_Writer::string(std::string_view text) {
  before_value();
  write_quoted(text);
}

void Json_Writer::write_quoted(std::string_view text) {
  out_ += '"';
  // Runs of characters that need no escape (UTF-8 passes as it is) go in whole.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
    out_.append(text.data() + from, i - from);
    from = i + 1;
    switch (c) {
    case '"': out_ += "\\\""; break;
    case '\\': out_ += "\\\\"; break;
    case '\n': out_ += "\\n"; break;
    case '\r': out_ += "\\r"; break;
    case '\t': out_ += "\\t"; break;
    default: {
      static constexpr char hex[] = "0123456789abcdef";
      out_ += "\\u00";
      out_ += hex[(c >> 4) & 0xF];
      out_ += hex[c & 0xF];
    }
    }
  }
  out_.append(text.data() + from, text.size() - from);
  out_ += '"';
}

void Json_Writer::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void Json_Writer::null() {
  before_value();
  out_ += "null";
}

void Json_Writer::number(double value) {
  before_value();
  out_ += shortest_text(value);
}

void Json_Writer::whole(Whole value) {
  // Both branches call before_value() themselves; calling it here too would add a stray comma.
  if (value.fits_json_integer()) return integer(value.to_int64());
  string(value.text().view());
}

void Json_Writer::raw(std::string_view json) {
  before_value();
  out_ += json;
}

} // namespace veltrane::cli
