// Strict JSON (RFC 8259) read from untrusted UTF-8 text, a value at a time, for
// readers that apply rules of their own to what they find (setup files). It
// never recurses beyond a fixed depth, never allocates for what it skips, and
// reports the first syntax fault with its line and column, never by throwing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

class Json_Reader {
public:
  // Deep enough for any document of ours; shallow enough that the fixed stack
  // of skip_value covers it, so no text can make the reader recurse or allocate.
  static constexpr int max_depth = 64;

  // Script: a value JavaScript has and JSON lacks (NaN, Infinity, -Infinity,
  // undefined), read only where asked for, its text the bare word.
  enum class Kind { String, Number, Object, Array, True, False, Null, Script };

  // What the text may hold: strict JSON (every file), or that and the bare
  // words of Kind::Script, for a text the JavaScript module wrote from a
  // caller's object (whose values it marks so), so that a fault names the
  // value as the caller gave it rather than as JSON.stringify wrote it.
  enum class Values { Json, Script };

  // A value as the reader met it. Scalars are consumed; an object or array is
  // not, so the caller reads it (read_object) or skips it (finish).
  struct Value {
    Kind kind = Kind::Null;
    std::string_view text;             // a string's contents (escapes decoded), a number as written
    bool whole = false;                // a number without fraction or exponent
    std::optional<std::int32_t> int32; // a whole number within the signed 32-bit range

    bool container() const { return kind == Kind::Object || kind == Kind::Array; }
  };

  // A byte order mark is the caller's to pass over.
  explicit Json_Reader(std::string_view text, Values values = Values::Json) : text_(text), values_(values) {}

  // Each bool function returns false on a syntax fault, recorded for fault().
  // A string value's text stays valid until the next string is read.
  bool read_value(Value &value); // whitespace before the value is passed over
  // Reads the object whose '{' is next, at the given depth (the document's
  // value is at depth 1); member(key) reads each member's value and returns
  // false on a syntax fault. The key stays valid until the member's value is read.
  template <class Member> bool read_object(int depth, Member member);
  // Reads the array whose '[' is next, at the given depth; element() reads each
  // element (from read_value on) and returns false on a syntax fault.
  template <class Element> bool read_array(int depth, Element element);

  // The same a member or an element at a time, for a reader that stops between
  // two and goes on later: begin_object (or begin_array) opens the container
  // whose '{' (or '[') is next, at the given depth, and next_member (or
  // next_element) comes right after it and after each member's (element's)
  // value has been read, until it returns End, the container's '}' (']')
  // passed. A container opened inside a value is read to its end before the
  // outer one goes on, as read_object reads it.
  enum class Next { More, End, Fault };
  bool begin_object(int depth);
  bool begin_array(int depth);
  // More: the next member's key, which stays valid until its value is read.
  Next next_member(std::string_view &key);
  // More: an element's value starts next, for read_value.
  Next next_element();
  // Passes over the rest of a value read by read_value: an object's or an
  // array's members, checked but not kept.
  bool finish(const Value &value, int depth) { return value.container() ? skip_value(depth) : true; }
  // Passes over a whole value, whatever it is.
  bool skip_value(int depth);
  // Whitespace and then the end of the text.
  bool read_end();

  // The first syntax fault, in one line: "not JSON at line 3, column 7:
  // expected ',' or '}' after a value", "not JSON at line 1, column 13: not
  // UTF-8" (a malformed byte in a string); or, for nesting beyond max_depth,
  // "nested more than 64 deep at line 1, column 65".
  struct Fault {
    bool too_deep = false;
    bool not_utf8 = false;
    std::string message;
  };
  Fault fault() const;

private:
  bool fail(std::string_view what);
  bool fail_nesting();
  void skip_whitespace();
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool read_string(std::string_view &contents);
  bool read_escape();
  bool read_hex4(char32_t &unit);
  bool read_number(Value &value);
  bool read_literal(std::string_view literal, Kind kind, Value &value);
  bool read_key(std::string_view &key);
  bool begin(int depth);
  Next next(char closer, std::string_view after_value);

  bool read_script_value(Value &value);

  std::string_view text_;
  Values values_;
  std::size_t pos_ = 0;
  // Whether a container was just opened, so that its first member or element
  // comes without a ',' before it. Only the innermost open container can be
  // in that state: the next call reads its first member, or its end.
  bool opened_ = false;
  std::string_view fault_; // the first syntax fault, at fault_at_
  std::size_t fault_at_ = 0;
  bool too_deep_ = false;
  bool not_utf8_ = false;
  std::string unescaped_; // a string's contents when it has escapes
};

// Where a byte of a text stands, as an editor counts: "line 3, column 7", one
// column per character.
std::string line_and_column(std::string_view text, std::size_t at);

template <class Member> bool Json_Reader::read_object(int depth, Member member) {
  if (!begin_object(depth)) return false;
  for (;;) {
    std::string_view key;
    switch (next_member(key)) {
    case Next::More:
      if (!member(key)) return false;
      break;
    case Next::End: return true;
    case Next::Fault: return false;
    }
  }
}

template <class Element> bool Json_Reader::read_array(int depth, Element element) {
  if (!begin_array(depth)) return false;
  for (;;) {
    switch (next_element()) {
    case Next::More:
      if (!element()) return false;
      break;
    case Next::End: return true;
    case Next::Fault: return false;
    }
  }
}

} // namespace veltrane
