/*
 * A cursor, pos_, moves over the text; each reading function starts there and, when it succeeds,
 * leaves it just past what it read. A caller takes a value with read_value, which consumes a
 * scalar but leaves the cursor on the bracket of an object or array, to be walked with
 * begin_object and next_member (or the array pair) or passed over by skip_value. A syntax fault
 * goes through fail, which keeps the first one and its place, and false travels back to the
 * caller. A string without escapes is a view of the text itself; one with escapes is built in
 * unescaped_, which the next such string overwrites.
 */
#include "json_reader.h"

#include "text.h"

#include <charconv>

namespace veltrane {
namespace {

// The bytes a string holds as they stand: printable ASCII but the quote and the
// backslash.
constexpr auto plain_ascii = [] {
  std::array<bool, 256> plain{};
  // 0x7F and the bytes from 0x80 up stay false, so they end a run and read_string hands them to
  // decode_utf8.
  for (int c = 0x20; c < 0x7F; ++c)
    plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// Where the run of plain ASCII that starts at pos ends. Four bytes a step
// while four are left, so that the end is compared once for four: every line
// of a batch is mostly keys and names of a few bytes each.
std::size_t plain_run_end(std::string_view text, std::size_t pos) {
  // Unsigned, because a byte from 0x80 up held in a signed char would index the table below its
  // start.
  const auto *const begin = reinterpret_cast<const unsigned char *>(text.data());
  const auto *const end = begin + text.size();
  const auto *p = begin + pos;
  for (; end - p >= 4; p += 4)
    for (int i = 0; i < 4; ++i)
      if (!plain_ascii[p[i]]) return static_cast<std::size_t>(p + i - begin);
  // The tail of fewer than four bytes: of ten plain bytes, the loop above takes eight and this one
  // two.
  while (p != end && plain_ascii[*p])
    ++p;
  return static_cast<std::size_t>(p - begin);
}

// The UTF-8 of a code point up to U+10FFFF.
void append_utf8(std::string &out, char32_t point) {
  // U+AC00 takes the three-byte branch and becomes EA B0 80. A surrogate would be encoded here
  // unnoticed, so read_escape refuses a lone one before calling.
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | point >> 6);
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | point >> 12);
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | point >> 18);
    out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

} // namespace

std::string line_and_column(std::string_view text, std::size_t at) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if (c < 0x80 || c > 0xBF) { // one column per character, not per byte
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Later calls change nothing, so a caller may fail again on the way out without hiding the cause.
// The place is pos_ as it stands, which is why some callers move it back first. fault_ is a view:
// pass only text that outlives the reader, such as a literal.
bool Json_Reader::fail(std::string_view what) {
  if (fault_.empty()) {
    fault_ = what;
    fault_at_ = pos_;
  }
  return false;
}

bool Json_Reader::fail_nesting() {
  // Set before fail, which fills fault_ and would make this test come out false.
  if (fault_.empty()) too_deep_ = true;
  return fail("nested too deeply");
}

Json_Reader::Fault Json_Reader::fault() const {
  const std::string where = " at " + line_and_column(text_, fault_at_);
  if (too_deep_) return {true, false, "nested more than " + std::to_string(max_depth) + " deep" + where};
  return {false, not_utf8_,
          "not JSON" + where + (fault_at_ == text_.size() ? ": the text ends early; " : ": ") +
              std::string(fault_)};
}

void Json_Reader::skip_whitespace() {
  while (pos_ < text_.size() &&
         (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
    ++pos_;
}

bool Json_Reader::read_end() {
  skip_whitespace();
  return pos_ == text_.size() || fail("expected the end of the text after the value");
}

bool Json_Reader::read_value(Value &value) {
  // Clears what an earlier value left, so that a reused Value keeps no old int32 or whole.
  value = Value{};
  skip_whitespace();
  if (pos_ == text_.size()) return fail("expected a value");
  switch (text_[pos_]) {
  case '"': value.kind = Kind::String; return read_string(value.text);
  case '{': value.kind = Kind::Object; return true;
  case '[': value.kind = Kind::Array; return true;
  case 't': return read_literal("true", Kind::True, value);
  case 'f': return read_literal("false", Kind::False, value);
  case 'n': return read_literal("null", Kind::Null, value);
  default: break;
  }
  // Tried before numbers, because "-Infinity" starts with a minus and read_number would fault on
  // it.
  if (values_ == Values::Script && read_script_value(value)) return true;
  const char c = text_[pos_];
  if (c == '-' || (c >= '0' && c <= '9')) return read_number(value);
  return fail("expected a value");
}

bool Json_Reader::read_script_value(Value &value) {
  // Only the word itself is compared: after "NaNx" the cursor stands on the x, and the next read
  // that expects a comma, a closer or the end faults there.
  for (const std::string_view word : {"NaN", "Infinity", "-Infinity", "undefined"})
    if (text_.substr(pos_, word.size()) == word) {
      pos_ += word.size();
      value.kind = Kind::Script;
      value.text = word;
      return true;
    }
  return false;
}

bool Json_Reader::read_literal(std::string_view literal, Kind kind, Value &value) {
  // substr stops at the end of the text, so a cut "tru" simply compares unequal. pos_ has not
  // moved, and the fault points at the first letter.
  if (text_.substr(pos_, literal.size()) != literal) return fail("expected a value");
  pos_ += literal.size();
  value.kind = kind;
  return true;
}

bool Json_Reader::read_number(Value &value) {
  const auto digit = [this] { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; };
  const auto digits = [&] {
    if (!digit()) return false;
    while (digit())
      ++pos_;
    return true;
  };
  const std::size_t start = pos_;
  if (at('-')) ++pos_;
  if (at('0')) {
    ++pos_;
    // pos_ is already past the zero, so "01" faults at the 1.
    if (digit()) return fail("a number has no leading zero");
  } else if (!digits()) {
    return fail("expected a digit");
  }
  value.whole = true;
  if (at('.')) {
    ++pos_;
    value.whole = false;
    if (!digits()) return fail("expected a digit after the decimal point");
  }
  if (at('e') || at('E')) {
    ++pos_;
    value.whole = false;
    if (at('+') || at('-')) ++pos_;
    if (!digits()) return fail("expected a digit in the exponent");
  }
  value.kind = Kind::Number;
  value.text = text_.substr(start, pos_ - start);
  if (value.whole) {
    // from_chars reports any number of digits beyond the range, and reads "-0" as 0.
    std::int32_t n = 0;
    const char *end = value.text.data() + value.text.size();
    const auto [ptr, error] = std::from_chars(value.text.data(), end, n);
    // 2147483648 is out of range, so it keeps whole and its text but gets no int32.
    if (error == std::errc{} && ptr == end) value.int32 = n;
  }
  return true;
}

bool Json_Reader::read_string(std::string_view &contents) {
  ++pos_; // the opening quote
  const std::size_t start = pos_;
  bool escaped = false;
  while (pos_ < text_.size()) {
    // Most of a setup is plain ASCII: pass over a run of it at once.
    const std::size_t run = pos_;
    pos_ = plain_run_end(text_, pos_);
    // Once an escape has been met, the contents no longer match the text byte for byte, and
    // everything after it must be copied too.
    if (escaped) unescaped_.append(text_, run, pos_ - run);
    if (pos_ == text_.size()) break;
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      contents = escaped ? std::string_view(unescaped_) : text_.substr(start, pos_ - start);
      ++pos_;
      return true;
    }
    if (c == '\\') {
      // At the first escape, what came before it is copied. For ab\ncd, "ab" is assigned here,
      // read_escape appends the newline, and the next turn of the loop appends "cd".
      if (!escaped) unescaped_.assign(text_, start, pos_ - start);
      escaped = true;
      if (!read_escape()) return false;
      continue;
    }
    if (c < 0x20) return fail("a control character in a string must be written as an escape");
    const std::size_t from = pos_;
    if (!decode_utf8(text_, pos_)) {
      pos_ = from;
      // Set before fail fills fault_, and only when this is the first fault, so the flag belongs
      // to the fault reported.
      not_utf8_ = fault_.empty();
      return fail("not UTF-8");
    }
    if (escaped) unescaped_.append(text_, from, pos_ - from);
  }
  return fail("expected the closing quote of a string");
}

// Builds the unit from the highest digit down: 00e9 gives 0xE9. On a fault pos_ stays at the
// character that is no hex digit.
bool Json_Reader::read_hex4(char32_t &unit) {
  unit = 0;
  for (int i = 0; i < 4; ++i, ++pos_) {
    if (pos_ == text_.size()) return fail("expected four hex digits after \\u");
    const char c = text_[pos_];
    int nibble = 0;
    if (c >= '0' && c <= '9')
      nibble = c - '0';
    else if (c >= 'a' && c <= 'f')
      nibble = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      nibble = c - 'A' + 10;
    else
      return fail("expected four hex digits after \\u");
    unit = unit << 4 | static_cast<char32_t>(nibble);
  }
  return true;
}

bool Json_Reader::read_escape() {
  const std::size_t backslash = pos_;
  ++pos_;
  if (pos_ == text_.size()) return fail("expected the closing quote of a string");
  const char c = text_[pos_++];
  constexpr std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
  // The two strings run in parallel: n is at index 5 of from, and index 5 of to is the newline.
  if (const auto simple = from.find(c); simple != std::string_view::npos) {
    unescaped_ += to[simple];
    return true;
  }
  if (c != 'u') {
    pos_ = backslash;
    return fail("unknown escape in a string");
  }
  char32_t point = 0;
  if (!read_hex4(point)) return false;
  if (point >= 0xDC00 && point <= 0xDFFF) {
    pos_ = backslash;
    return fail("a low surrogate escape without a high one before it");
  }
  if (point >= 0xD800 && point <= 0xDBFF) {
    char32_t low = 0;
    const bool paired = text_.substr(pos_, 2) == "\\u";
    if (paired) pos_ += 2;
    // If read_hex4 fails, it has recorded its own fault, and the fail below leaves that one
    // standing.
    if (!paired || !read_hex4(low) || low < 0xDC00 || low > 0xDFFF) {
      pos_ = backslash;
      return fail("a high surrogate escape without a low one after it");
    }
    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
  }
  append_utf8(unescaped_, point);
  return true;
}

bool Json_Reader::read_key(std::string_view &key) {
  if (!at('"')) return fail("expected a key in double quotes");
  if (!read_string(key)) return false;
  skip_whitespace();
  if (!at(':')) return fail("expected ':' after a key");
  ++pos_;
  // Needed by skip_value, which looks for a bracket right at pos_ after a key.
  skip_whitespace();
  return true;
}

// Steps over the bracket without looking at it, so the caller must know from read_value that one
// is there. Depth 64 is still accepted, 65 is not.
bool Json_Reader::begin(int depth) {
  if (depth > max_depth) return fail_nesting();
  ++pos_;
  skip_whitespace();
  opened_ = true;
  return true;
}

bool Json_Reader::begin_object(int depth) { return begin(depth); }
bool Json_Reader::begin_array(int depth) { return begin(depth); }

Json_Reader::Next Json_Reader::next(char closer, std::string_view after_value) {
  const bool first = opened_;
  // Cleared at once, so that when an inner container ends, the outer one asks for a comma again.
  opened_ = false;
  if (!first) skip_whitespace();
  if (at(closer)) {
    ++pos_;
    return Next::End;
  }
  if (!first) {
    if (!at(',')) {
      fail(after_value);
      return Next::Fault;
    }
    // The closer is not looked for after a comma: [1,] returns More, and reading the element then
    // faults at the bracket.
    ++pos_;
    skip_whitespace();
  }
  return Next::More;
}

Json_Reader::Next Json_Reader::next_member(std::string_view &key) {
  const Next next_one = next('}', "expected ',' or '}' after a value");
  if (next_one == Next::More && !read_key(key)) return Next::Fault;
  return next_one;
}

Json_Reader::Next Json_Reader::next_element() { return next(']', "expected ',' or ']' after a value"); }

// Iterative, with the open containers on a fixed stack.
bool Json_Reader::skip_value(int depth) {
  std::array<char, max_depth> closers{}; // '}' or ']' of each open container, innermost last
  std::size_t open = 0;
  std::string_view key;
  for (;;) {
    // A value starts here.
    if (at('{') || at('[')) {
      // From depth 1 the first test stops the 65th bracket; the second keeps the write inside
      // closers should a caller pass a depth below 1.
      if (depth + static_cast<int>(open) > max_depth || open == closers.size()) return fail_nesting();
      const char closer = at('{') ? '}' : ']';
      closers[open++] = closer;
      ++pos_;
      skip_whitespace();
      if (!at(closer)) {
        if (closer == '}' && !read_key(key)) return false;
        continue;
      }
      ++pos_;
      // An empty container is closed on the spot and counts as a value just read.
      --open;
    } else {
      Value scalar;
      if (!read_value(scalar)) return false;
    }
    // After a value: close what ends here, or go on to the next member or element.
    for (;;) {
      if (open == 0) return true;
      skip_whitespace();
      const char closer = closers[open - 1];
      if (at(closer)) {
        ++pos_;
        --open;
        continue;
      }
      if (!at(','))
        return fail(closer == '}' ? "expected ',' or '}' after a value"
                                  : "expected ',' or ']' after a value");
      ++pos_;
      skip_whitespace();
      if (closer == '}' && !read_key(key)) return false;
      // Leaves only the inner loop, so the outer one reads the next value.
      break;
    }
  }
}

} // namespace veltrane
