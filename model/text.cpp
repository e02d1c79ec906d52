#include "text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <numeric>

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

char32_t folded(char32_t point) { return point >= U'A' && point <= U'Z' ? point - U'A' + U'a' : point; }

bool equal_folded(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return folded(static_cast<unsigned char>(x)) == folded(static_cast<unsigned char>(y));
  });
}

// A text's first code points, a malformed byte counting as one replacement
// character, Latin letters folded to small ones.
struct Code_Points {
  std::array<char32_t, 64> at;
  std::size_t size = 0;
};

Code_Points code_points(std::string_view text) {
  Code_Points points;
  for (std::size_t pos = 0; pos < text.size() && points.size < points.at.size();)
    points.at[points.size++] = folded(decode_utf8(text, pos).value_or(U'\uFFFD'));
  return points;
}

// Levenshtein distance: insertions, deletions and substitutions of one code point.
std::size_t edit_distance(const Code_Points &a, const Code_Points &b) {
  std::array<std::size_t, std::tuple_size_v<decltype(Code_Points::at)> + 1> row;
  std::iota(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(b.size) + 1, std::size_t{0});
  for (std::size_t i = 1; i <= a.size; ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size; ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a.at[i - 1] == b.at[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size];
}

// Each name's distance from the text, with its index, nearest first and ties
// in list order.
std::vector<std::pair<std::size_t, std::size_t>> by_distance(std::string_view text,
                                                             std::span<const std::string_view> names) {
  const Code_Points wanted = code_points(text);
  std::vector<std::pair<std::size_t, std::size_t>> order(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    order[i] = {edit_distance(wanted, code_points(names[i])), i};
  std::stable_sort(order.begin(), order.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  return order;
}

// What a mistyped name most likely meant, by the rule did_you_mean states.
std::vector<std::size_t> likely_names(std::string_view text, std::span<const std::string_view> names) {
  std::vector<std::size_t> likely;
  const auto order = by_distance(text, names);
  for (const auto &[distance, index] : order) {
    if (distance != order.front().first) break;
    // A third of a long name's length may be typos; of a short one, two
    // letters (three would make "csv" of "xml"). A text no edit away differs
    // in case alone: from an option's name, or from names that differ only in
    // case, and is what it meant.
    const std::size_t allowed = std::max<std::size_t>(2, code_points(names[index]).size / 3);
    if (distance > allowed) continue;
    likely.push_back(index);
  }
  return likely;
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

namespace {

// from_chars takes base 10 only (no "0x", no octal "010") and no "+" or blanks.
template <class Int> std::optional<Int> ascii_int(std::string_view text) {
  Int value = 0;
  const char *end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

template <class Int> std::optional<Int> parse_whole(std::string_view text) {
  // Most texts are plain ASCII digits, read as they stand without a copy.
  if (std::none_of(text.begin(), text.end(),
                   [](char c) { return c == ',' || static_cast<unsigned char>(c) >= 0x80; }))
    return ascii_int<Int>(text);
  // The text as from_chars takes it: each fullwidth digit as its ASCII digit,
  // the fullwidth hyphen-minus and the minus sign as '-', and the grouping
  // commas dropped. A phone's Korean or Japanese keyboard types the fullwidth
  // forms, and a number copied from a page comes grouped as "8,000"; Korean
  // writing never uses the comma as a decimal mark, so a comma can only group.
  // The groups are checked (three digits after each comma), so a slip such as
  // "80,00" is refused rather than guessed at.
  std::string plain;
  plain.reserve(text.size());
  std::size_t digits_since_comma = 0;
  bool grouped = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> point = decode_utf8(text, pos);
    if (!point) return std::nullopt;
    char32_t c = *point;
    if (c >= 0xFF10 && c <= 0xFF19)
      c = U'0' + (c - 0xFF10);
    else if (c == 0xFF0D || c == 0x2212)
      c = U'-';
    else if (c == 0xFF0C)
      c = U',';
    if (c == U',') {
      // A comma follows one to three digits at first, then exactly three.
      if (digits_since_comma == 0 || digits_since_comma > 3 || (grouped && digits_since_comma != 3))
        return std::nullopt;
      grouped = true;
      digits_since_comma = 0;
      continue;
    }
    if (c >= U'0' && c <= U'9')
      ++digits_since_comma;
    else if (c != U'-' || !plain.empty())
      return std::nullopt; // a sign only at the start
    plain += static_cast<char>(c);
  }
  if (grouped && digits_since_comma != 3) return std::nullopt;
  return ascii_int<Int>(plain);
}

} // namespace

std::optional<std::int32_t> parse_int32(std::string_view text) { return parse_whole<std::int32_t>(text); }
std::optional<std::int64_t> parse_int64(std::string_view text) { return parse_whole<std::int64_t>(text); }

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

std::optional<std::size_t> find_name(std::string_view text, std::span<const std::string_view> names) {
  std::optional<std::size_t> folded_match;
  bool ambiguous = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return i;
    if (!equal_folded(names[i], text)) continue;
    ambiguous |= folded_match.has_value();
    folded_match = i;
  }
  if (ambiguous) return std::nullopt;
  return folded_match;
}

std::vector<std::size_t> nearest_names(std::string_view text, std::span<const std::string_view> names,
                                       std::size_t count) {
  std::vector<std::size_t> nearest;
  for (const auto &[distance, index] : by_distance(text, names)) {
    if (nearest.size() == count) break;
    nearest.push_back(index);
  }
  return nearest;
}

std::string did_you_mean(std::string_view text, std::span<const std::string_view> names) {
  const std::vector<std::size_t> likely = likely_names(text, names);
  if (likely.empty()) return {};
  std::string phrase = " (did you mean ";
  for (std::size_t i = 0; i < likely.size(); ++i)
    phrase += std::string(i == 0                   ? ""
                          : i + 1 == likely.size() ? " or "
                                                   : ", ") +
              std::string(names[likely[i]]);
  return phrase + "?)";
}

} // namespace veltrane
