#include "text.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace veltrane {
namespace {

constexpr std::string_view hex_digits = "0123456789ABCDEF";

// Characters a terminal would act on rather than show: controls, and those
// that end a line or turn the direction of what follows.
bool unsafe_in_message(char32_t point) {
  if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return true;
  switch (point) {
  case 0x061C: // Arabic letter mark
  case 0x200E: // left-to-right mark
  case 0x200F: // right-to-left mark
  case 0x2028: // line separator
  case 0x2029: // paragraph separator
    return true;
  default: break;
  }
  return (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069); // embeddings, isolates
}

void append_u_escape(std::string &out, char32_t point) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4)
    out += hex_digits[(point >> shift) & 0xF];
}

// Appends the text's characters, escaped; `json_quotes` also escapes the quote
// and the backslash. Stops after `shown` code points, with an ellipsis.
void append_escaped(std::string &out, std::string_view text, bool json_quotes, std::size_t shown) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    if (count == shown) {
      out += "…";
      return;
    }
    const std::size_t start = pos;
    const std::optional<char32_t> point = decode_utf8(text, pos);
    if (!point) {
      out += "\\x";
      out += hex_digits[static_cast<unsigned char>(text[start]) >> 4];
      out += hex_digits[static_cast<unsigned char>(text[start]) & 0xF];
    } else if (json_quotes && (*point == '"' || *point == '\\')) {
      out += '\\';
      out += static_cast<char>(*point);
    } else if (unsafe_in_message(*point)) {
      append_u_escape(out, *point);
    } else {
      out.append(text, start, pos - start);
    }
  }
}

} // namespace

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t &pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return static_cast<char32_t>(text[pos++]);
  // The well-formed sequences: the range of the second byte rules out overlong
  // forms, surrogates and code points beyond U+10FFFF; later bytes are 80..BF.
  struct Form {
    unsigned char first_lead, last_lead;
    std::size_t length;
    unsigned char low, high;
  };
  static constexpr Form forms[] = {
      {0xC2, 0xDF, 2, 0x80, 0xBF}, //
      {0xE0, 0xE0, 3, 0xA0, 0xBF}, // not overlong
      {0xE1, 0xEC, 3, 0x80, 0xBF}, //
      {0xED, 0xED, 3, 0x80, 0x9F}, // not a surrogate
      {0xEE, 0xEF, 3, 0x80, 0xBF}, //
      {0xF0, 0xF0, 4, 0x90, 0xBF}, // not overlong
      {0xF1, 0xF3, 4, 0x80, 0xBF}, //
      {0xF4, 0xF4, 4, 0x80, 0x8F}, // not beyond U+10FFFF
  };
  const Form *form = std::find_if(std::begin(forms), std::end(forms),
                                  [&](const Form &f) { return lead >= f.first_lead && lead <= f.last_lead; });
  bool well_formed = form != std::end(forms) && text.size() - pos >= form->length;
  for (std::size_t i = 1; well_formed && i < form->length; ++i)
    well_formed =
        byte(pos + i) >= (i == 1 ? form->low : 0x80) && byte(pos + i) <= (i == 1 ? form->high : 0xBF);
  if (!well_formed) {
    ++pos;
    return std::nullopt;
  }
  char32_t point = lead & (0xFF >> (form->length + 1));
  for (std::size_t i = 1; i < form->length; ++i)
    point = (point << 6) | (byte(pos + i) & 0x3F);
  pos += form->length;
  return point;
}

std::optional<std::int32_t> parse_int32(std::string_view text) {
  // from_chars takes base 10 only (no "0x", no octal "010") and no "+" or blanks.
  std::int32_t value = 0;
  const char *end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

std::string shown_text(std::string_view text, std::size_t shown) {
  std::string out;
  out.reserve(std::min(text.size(), shown));
  append_escaped(out, text, false, shown);
  return out;
}

std::string escaped_text(std::string_view text) { return shown_text(text, std::string_view::npos); }

std::string quoted_text(std::string_view text, std::size_t shown) {
  std::string out = "\"";
  append_escaped(out, text, true, shown);
  return out + '"';
}

} // namespace veltrane
