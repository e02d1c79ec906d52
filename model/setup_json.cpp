#include "setup_json.h"

#include "rank_scale.h"
#include "target_table.h"

#include <charconv>

namespace veltrane {
namespace {

// Deep enough for any saved result; shallow enough that the fixed stack of the
// skipper below covers it, so no text can make the reader recurse or allocate.
constexpr int max_depth = 64;

using Error = Setup_Error::Kind;

template <class Name> std::string listed(int count, Name name) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) list += ", ";
    list += name(i);
  }
  return list;
}

bool valid_target(std::int32_t position) { return position >= 0 && position < target_count; }

bool valid_rank(Skill skill, std::int32_t position) {
  return position >= 0 && position < rank_scale(skill).size();
}

// Text from the file as a message quotes it: a JSON string, so that quotes,
// control characters and line breaks cannot break the message's line or reach a
// terminal raw, and no longer than a message can carry.
std::string quoted(std::string_view text) {
  constexpr std::size_t shown = 40; // code points
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string out = "\"";
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    if (count == shown) {
      out += "…";
      break;
    }
    const std::size_t start = pos;
    // The reader lets no malformed byte through, but a message never echoes one.
    const char32_t point = decode_utf8(text, pos).value_or(U'\uFFFD');
    if (point == '"' || point == '\\') {
      out += '\\';
      out += static_cast<char>(point);
    } else if (point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(point >> shift) & 0xF];
    } else if (point == U'\uFFFD') {
      out += "\uFFFD";
    } else {
      out.append(text, start, pos - start);
    }
  }
  return out + '"';
}

// A number as written, shortened like quoted text.
std::string shortened(std::string_view number) {
  constexpr std::size_t shown = 40;
  return number.size() <= shown ? std::string(number) : std::string(number.substr(0, shown)) + "…";
}

// The bytes a string holds as they stand: printable ASCII but the quote and the
// backslash.
constexpr auto plain_ascii = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c)
    plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// Where the run of plain ASCII that starts at pos ends.
std::size_t plain_run_end(std::string_view text, std::size_t pos) {
  const char *p = text.data() + pos;
  const char *const end = text.data() + text.size();
  while (p != end && plain_ascii[static_cast<unsigned char>(*p)])
    ++p;
  return static_cast<std::size_t>(p - text.data());
}

enum class Kind { String, Number, Object, Array, True, False, Null };

// A value as the reader met it. Scalars are consumed; an object or array is
// not, so the caller reads or skips it.
struct Value {
  Kind kind = Kind::Null;
  std::string_view text;             // a string's contents (escapes decoded), a number as written
  bool whole = false;                // a number without fraction or exponent
  std::optional<std::int32_t> int32; // a whole number within the signed 32-bit range

  bool container() const { return kind == Kind::Object || kind == Kind::Array; }
};

std::string beyond_32_bits(const Value &value) {
  return shortened(value.text) + " is beyond the signed 32-bit range";
}

// What a value of the wrong type is, for "expected ..., found ...".
std::string found(const Value &value) {
  switch (value.kind) {
  case Kind::String: return quoted(value.text);
  case Kind::Number: return shortened(value.text);
  case Kind::Object: return "an object";
  case Kind::Array: return "an array";
  case Kind::True: return "true";
  case Kind::False: return "false";
  case Kind::Null: break;
  }
  return "null";
}

// One setup object being read: its parts, the first fault found in it, and the
// keys seen so far (a key given twice is a fault).
struct Setup_Object {
  Setup_Object(std::string_view path, int depth) : path(path), depth(depth) {}

  std::string_view path; // how messages name its keys: "" or "input."
  int depth;
  Setup_Fields fields;
  std::optional<Setup_Error> error;
  unsigned seen_keys = 0;
  unsigned seen_skills = 0;

  // Records a fault unless one is recorded already; only then is the message made.
  template <class Message> void report(Error kind, std::string_view key, Message message) {
    if (!error) error = Setup_Error{kind, std::string(key), message()};
  }
  std::string named(std::string_view key) const { return std::string(path) + std::string(key); }
};

class Reader {
public:
  explicit Reader(std::string_view text) : text_(text) {}

  Setup_Read read();

private:
  // JSON. Each bool function returns false on a syntax fault, recorded by fail().
  bool fail(std::string_view what);
  bool fail_nesting();
  void skip_whitespace();
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool read_value(Value &value);
  bool read_string(std::string_view &contents);
  bool read_escape();
  bool read_hex4(char32_t &unit);
  bool read_number(Value &value);
  bool read_literal(std::string_view literal, Kind kind, Value &value);
  bool read_key(std::string_view &key);
  bool skip_value(int depth);
  bool finish(const Value &value, int depth) { return value.container() ? skip_value(depth) : true; }
  template <class Member> bool read_object(int depth, Member member);

  // The setup.
  bool read_setup_member(Setup_Object &object, std::string_view key);
  void read_statistic(Setup_Object &object, Setup_Key key, std::optional<std::int32_t> &field,
                      const Value &value);
  void read_target(Setup_Object &object, const Value &value);
  bool read_ranks(Setup_Object &object);
  bool read_rank(Setup_Object &object, std::string_view key);

  Setup_Error syntax_error() const;

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view fault_; // the first syntax fault, at fault_at_
  std::size_t fault_at_ = 0;
  bool too_deep_ = false;
  std::string unescaped_; // a string's contents when it has escapes
};

bool Reader::fail(std::string_view what) {
  if (fault_.empty()) {
    fault_ = what;
    fault_at_ = pos_;
  }
  return false;
}

bool Reader::fail_nesting() {
  if (fault_.empty()) too_deep_ = true;
  return fail("nested too deeply");
}

void Reader::skip_whitespace() {
  while (pos_ < text_.size() &&
         (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
    ++pos_;
}

bool Reader::read_value(Value &value) {
  value = Value{};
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
  const char c = text_[pos_];
  if (c == '-' || (c >= '0' && c <= '9')) return read_number(value);
  return fail("expected a value");
}

bool Reader::read_literal(std::string_view literal, Kind kind, Value &value) {
  if (text_.substr(pos_, literal.size()) != literal) return fail("expected a value");
  pos_ += literal.size();
  value.kind = kind;
  return true;
}

bool Reader::read_number(Value &value) {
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
    if (error == std::errc{} && ptr == end) value.int32 = n;
  }
  return true;
}

bool Reader::read_string(std::string_view &contents) {
  ++pos_; // the opening quote
  const std::size_t start = pos_;
  bool escaped = false;
  while (pos_ < text_.size()) {
    // Most of a setup is plain ASCII: pass over a run of it at once.
    const std::size_t run = pos_;
    pos_ = plain_run_end(text_, pos_);
    if (escaped) unescaped_.append(text_, run, pos_ - run);
    if (pos_ == text_.size()) break;
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      contents = escaped ? std::string_view(unescaped_) : text_.substr(start, pos_ - start);
      ++pos_;
      return true;
    }
    if (c == '\\') {
      if (!escaped) unescaped_.assign(text_, start, pos_ - start);
      escaped = true;
      if (!read_escape()) return false;
      continue;
    }
    if (c < 0x20) return fail("a control character in a string must be written as an escape");
    const std::size_t from = pos_;
    if (c < 0x80) {
      ++pos_;
    } else if (!decode_utf8(text_, pos_)) {
      pos_ = from;
      return fail("not UTF-8");
    }
    if (escaped) unescaped_.append(text_, from, pos_ - from);
  }
  return fail("expected the closing quote of a string");
}

bool Reader::read_hex4(char32_t &unit) {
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

bool Reader::read_escape() {
  const std::size_t backslash = pos_;
  ++pos_;
  if (pos_ == text_.size()) return fail("expected the closing quote of a string");
  const char c = text_[pos_++];
  constexpr std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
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
    if (!paired || !read_hex4(low) || low < 0xDC00 || low > 0xDFFF) {
      pos_ = backslash;
      return fail("a high surrogate escape without a low one after it");
    }
    point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
  }
  // UTF-8 of a code point up to U+10FFFF.
  if (point < 0x80) {
    unescaped_ += static_cast<char>(point);
  } else if (point < 0x800) {
    unescaped_ += static_cast<char>(0xC0 | point >> 6);
    unescaped_ += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    unescaped_ += static_cast<char>(0xE0 | point >> 12);
    unescaped_ += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    unescaped_ += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    unescaped_ += static_cast<char>(0xF0 | point >> 18);
    unescaped_ += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    unescaped_ += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    unescaped_ += static_cast<char>(0x80 | (point & 0x3F));
  }
  return true;
}

// A member's key and its colon; the value is next.
bool Reader::read_key(std::string_view &key) {
  if (!at('"')) return fail("expected a key in double quotes");
  if (!read_string(key)) return false;
  skip_whitespace();
  if (!at(':')) return fail("expected ':' after a key");
  ++pos_;
  skip_whitespace();
  return true;
}

// Reads an object whose '{' is next; member(key) reads each member's value.
template <class Member> bool Reader::read_object(int depth, Member member) {
  if (depth > max_depth) return fail_nesting();
  ++pos_;
  skip_whitespace();
  if (at('}')) {
    ++pos_;
    return true;
  }
  for (;;) {
    std::string_view key;
    if (!read_key(key) || !member(key)) return false;
    skip_whitespace();
    if (at('}')) {
      ++pos_;
      return true;
    }
    if (!at(',')) return fail("expected ',' or '}' after a value");
    ++pos_;
    skip_whitespace();
  }
}

// Checks and passes over any value, at the given depth if it is an object or an
// array. Iterative, with the open containers on a fixed stack.
bool Reader::skip_value(int depth) {
  std::array<char, max_depth> closers{}; // '}' or ']' of each open container, innermost last
  std::size_t open = 0;
  std::string_view key;
  for (;;) {
    // A value starts here.
    if (at('{') || at('[')) {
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
      break;
    }
  }
}

Setup_Error Reader::syntax_error() const {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < fault_at_; ++i) {
    const auto c = static_cast<unsigned char>(text_[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if (c < 0x80 || c > 0xBF) { // one column per character, not per byte
      ++column;
    }
  }
  const std::string where = " at line " + std::to_string(line) + ", column " + std::to_string(column);
  if (too_deep_)
    return {Error::TooDeep, "", "nested more than " + std::to_string(max_depth) + " deep" + where};
  return {Error::NotJson, "",
          "not JSON" + where + (fault_at_ == text_.size() ? ": the text ends early; " : ": ") +
              std::string(fault_)};
}

bool Reader::read_setup_member(Setup_Object &object, std::string_view key) {
  const int value_depth = object.depth + 1;
  const std::optional<Setup_Key> known = setup_key_named(key);
  if (!known) {
    object.report(Error::UnknownKey, key, [&] {
      return "unknown key " + quoted(object.named(key)) + " (a setup's keys are " +
             listed(static_cast<int>(setup_key_names.size()),
                    [](int i) { return setup_key_names[static_cast<std::size_t>(i)]; }) +
             ")";
    });
    return skip_value(value_depth);
  }
  const std::string_view name = setup_key_name(*known);
  const unsigned bit = 1u << static_cast<int>(*known);
  if (object.seen_keys & bit) {
    object.report(Error::DuplicateKey, name, [&] { return "duplicate key " + quoted(object.named(name)); });
    return skip_value(value_depth);
  }
  object.seen_keys |= bit;
  if (*known == Setup_Key::Ranks) return read_ranks(object);

  Value value;
  if (!read_value(value)) return false;
  Setup_Fields &fields = object.fields;
  const auto wrong_type = [&](std::string_view expected) {
    object.report(Error::WrongType, name, [&] {
      return object.named(name) + ": expected " + std::string(expected) + ", found " + found(value);
    });
  };
  switch (*known) {
  case Setup_Key::Weapon:
    if (value.kind != Kind::String)
      wrong_type("\"sword\" or \"spear\"");
    else if (const auto weapon = weapon_named(value.text))
      fields.weapon = weapon;
    else
      object.report(Error::UnknownWeapon, name, [&] {
        return object.named(name) + ": unknown weapon " + quoted(value.text) + " (weapons are sword, spear)";
      });
    break;
  case Setup_Key::Attack: read_statistic(object, *known, fields.attack, value); break;
  case Setup_Key::Balance: read_statistic(object, *known, fields.balance, value); break;
  case Setup_Key::Will: read_statistic(object, *known, fields.will, value); break;
  case Setup_Key::Agility: read_statistic(object, *known, fields.agility, value); break;
  case Setup_Key::Extra: read_statistic(object, *known, fields.extra, value); break;
  case Setup_Key::Target: read_target(object, value); break;
  case Setup_Key::Liberate:
    if (value.kind == Kind::True || value.kind == Kind::False)
      fields.liberate = value.kind == Kind::True;
    else
      wrong_type("true or false");
    break;
  case Setup_Key::Ranks: break;
  }
  return finish(value, value_depth);
}

void Reader::read_statistic(Setup_Object &object, Setup_Key key, std::optional<std::int32_t> &field,
                            const Value &value) {
  const std::string_view name = setup_key_name(key);
  if (value.kind != Kind::Number || !value.whole)
    object.report(Error::WrongType, name,
                  [&] { return object.named(name) + ": expected a whole number, found " + found(value); });
  else if (!value.int32)
    object.report(Error::BeyondRange, name,
                  [&] { return object.named(name) + ": " + beyond_32_bits(value); });
  else
    field = value.int32;
}

void Reader::read_target(Setup_Object &object, const Value &value) {
  const auto no_target = [&](std::string position) {
    object.report(Error::UnknownTarget, "target", [&] {
      return object.named("target") + ": no target at position " + position + " (positions are 0 to " +
             std::to_string(target_count - 1) + ")";
    });
  };
  if (value.kind == Kind::Number && value.whole) {
    if (!value.int32)
      object.report(Error::BeyondRange, "target",
                    [&] { return object.named("target") + ": " + beyond_32_bits(value); });
    else if (!valid_target(*value.int32))
      no_target(shortened(value.text));
    else
      object.fields.target = value.int32;
  } else if (value.kind == Kind::String) {
    if (const auto position = target_named(value.text))
      object.fields.target = position;
    else if (parse_int32(value.text))
      no_target(quoted(value.text));
    else
      object.report(Error::UnknownTarget, "target", [&] {
        std::string nearest;
        for (const std::string_view label : nearest_target_labels(value.text, 3))
          nearest += (nearest.empty() ? "" : ", ") + quoted(label);
        return object.named("target") + ": unknown target " + quoted(value.text) + " (nearest: " + nearest +
               ")";
      });
  } else {
    object.report(Error::WrongType, "target", [&] {
      return object.named("target") + ": expected a position or a label, found " + found(value);
    });
  }
}

bool Reader::read_ranks(Setup_Object &object) {
  Value value;
  if (!read_value(value)) return false;
  if (value.kind != Kind::Object) {
    object.report(Error::WrongType, "ranks", [&] {
      return object.named("ranks") + ": expected an object of skills and ranks, found " + found(value);
    });
    return finish(value, object.depth + 1);
  }
  return read_object(object.depth + 1, [&](std::string_view key) { return read_rank(object, key); });
}

bool Reader::read_rank(Setup_Object &object, std::string_view key) {
  const int value_depth = object.depth + 2;
  const std::optional<Skill> skill = skill_named(key);
  if (!skill) {
    const std::string where = "ranks." + std::string(key);
    object.report(Error::UnknownSkill, where, [&] {
      return "unknown skill " + quoted(object.named(where)) + " (skills are " +
             listed(skill_count, [](int i) { return skill_name(static_cast<Skill>(i)); }) + ")";
    });
    return skip_value(value_depth);
  }
  // The key may have been unescaped into the buffer the value's string reuses:
  // from here on the skill's own name stands for it.
  const auto where = [&] { return "ranks." + std::string(skill_name(*skill)); };
  const unsigned bit = 1u << static_cast<int>(*skill);
  if (object.seen_skills & bit) {
    object.report(Error::DuplicateKey, where(),
                  [&] { return "duplicate key " + quoted(object.named(where())); });
    return skip_value(value_depth);
  }
  object.seen_skills |= bit;

  Value value;
  if (!read_value(value)) return false;
  if (value.kind != Kind::String) {
    object.report(Error::WrongType, where(), [&] {
      return object.named(where()) + ": expected a rank such as \"6\" or \"A\", found " + found(value);
    });
  } else if (const auto position = rank_position_named(*skill, value.text)) {
    object.fields.rank(*skill) = position;
  } else {
    object.report(Error::UnknownRank, where(), [&] {
      return object.named(where()) + ": unknown rank " + quoted(value.text) + " (ranks are " +
             listed(rank_scale(*skill).size(),
                    [&](int i) { return rank_short_name(*skill, static_cast<std::int32_t>(i)); }) +
             ")";
    });
  }
  return finish(value, value_depth);
}

Setup_Read Reader::read() {
  // Windows editors may start a UTF-8 file with a byte order mark.
  if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
  skip_whitespace();

  Setup_Object top("", 1);
  Setup_Object input("input.", 2);
  bool has_input = false;
  // A saved result is known by its "input" key, which may come after any of its
  // other keys: the top level is read as a setup all the same, and its faults
  // count only when there turns out to be no "input".
  const auto member = [&](std::string_view key) {
    if (key != "input") return read_setup_member(top, key);
    if (has_input) {
      input.report(Error::DuplicateKey, "input", [] { return std::string("duplicate key \"input\""); });
      return skip_value(2);
    }
    has_input = true;
    Value value;
    if (!read_value(value)) return false;
    if (value.kind != Kind::Object) {
      input.report(Error::WrongType, "input",
                   [&] { return "input: expected a setup object, found " + found(value); });
      return finish(value, 2);
    }
    return read_object(2, [&](std::string_view key) { return read_setup_member(input, key); });
  };

  Value value;
  bool well_formed = read_value(value);
  const bool object = value.kind == Kind::Object;
  if (well_formed) well_formed = object ? read_object(1, member) : finish(value, 1);
  if (well_formed) {
    skip_whitespace();
    if (pos_ != text_.size()) well_formed = fail("expected the end of the text after the value");
  }
  if (!well_formed) return syntax_error();
  if (!object)
    return Setup_Error{Error::NotSetup, "", "not a setup: expected a JSON object, found " + found(value)};

  Setup_Object &setup = has_input ? input : top;
  if (setup.error) return std::move(*setup.error);
  return setup.fields;
}

} // namespace

std::optional<Setup_Key> setup_key_named(std::string_view name) {
  for (std::size_t i = 0; i < setup_key_names.size(); ++i)
    if (setup_key_names[i] == name) return static_cast<Setup_Key>(i);
  return std::nullopt;
}

Setup_Fields overlay(Setup_Fields under, const Setup_Fields &over) {
  const auto take = [](auto &part, const auto &other) {
    if (other) part = other;
  };
  take(under.weapon, over.weapon);
  take(under.attack, over.attack);
  take(under.balance, over.balance);
  take(under.will, over.will);
  take(under.agility, over.agility);
  take(under.extra, over.extra);
  take(under.target, over.target);
  for (std::size_t s = 0; s < under.ranks.size(); ++s)
    take(under.ranks[s], over.ranks[s]);
  take(under.liberate, over.liberate);
  return under;
}

Setup complete_setup(const Setup_Fields &fields) {
  Setup setup;
  Damage_Input &input = setup.input;
  input.weapon = fields.weapon.value_or(Weapon::NoWeapon);
  input.attack = fields.attack.value_or(0);
  input.balance = fields.balance.value_or(0);
  input.will = fields.will.value_or(0);
  input.agility = fields.agility.value_or(0);
  input.extra_damage = fields.extra.value_or(0);
  for (std::size_t s = 0; s < fields.ranks.size(); ++s)
    input.rank_position[s] = fields.ranks[s].value_or(no_selection);
  input.target_position = fields.target.value_or(no_selection);
  setup.liberate = fields.liberate.value_or(false);
  return setup;
}

Setup_Fields fields_of(const Setup &setup) {
  const Damage_Input &input = setup.input;
  Setup_Fields fields;
  if (!weapon_name(input.weapon).empty()) fields.weapon = input.weapon;
  fields.attack = input.attack;
  fields.balance = input.balance;
  fields.will = input.will;
  fields.agility = input.agility;
  fields.extra = input.extra_damage;
  for (int s = 0; s < skill_count; ++s) {
    const auto skill = static_cast<Skill>(s);
    if (valid_rank(skill, input.rank(skill))) fields.rank(skill) = input.rank(skill);
  }
  if (valid_target(input.target_position)) fields.target = input.target_position;
  fields.liberate = setup.liberate;
  return fields;
}

Setup_Read read_setup_json(std::string_view text) { return Reader(text).read(); }

std::string write_setup_json(const Setup_Fields &fields) {
  std::string out;
  out.reserve(400); // a setup with every part takes about 370 bytes
  out += '{';
  const auto key = [&](Setup_Key k) {
    if (out.size() > 1) out += ", ";
    out += '"';
    out += setup_key_name(k);
    out += "\": ";
  };
  const auto number = [&](std::int32_t n) {
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
  };
  const auto text = [&](std::string_view s) {
    out += '"';
    out += s; // names and ranks need no escapes
    out += '"';
  };

  if (fields.weapon && !weapon_name(*fields.weapon).empty()) {
    key(Setup_Key::Weapon);
    text(weapon_name(*fields.weapon));
  }
  const std::pair<Setup_Key, const std::optional<std::int32_t> &> statistics[] = {
      {Setup_Key::Attack, fields.attack}, {Setup_Key::Balance, fields.balance},
      {Setup_Key::Will, fields.will},     {Setup_Key::Agility, fields.agility},
      {Setup_Key::Extra, fields.extra},
  };
  for (const auto &[k, value] : statistics)
    if (value) {
      key(k);
      number(*value);
    }
  if (fields.target && valid_target(*fields.target)) {
    key(Setup_Key::Target);
    number(*fields.target);
  }
  bool any_rank = false;
  for (int s = 0; s < skill_count; ++s) {
    const auto skill = static_cast<Skill>(s);
    const std::optional<std::int32_t> &rank = fields.rank(skill);
    if (!rank || !valid_rank(skill, *rank)) continue;
    if (any_rank) {
      out += ", ";
    } else {
      key(Setup_Key::Ranks);
      out += '{';
      any_rank = true;
    }
    text(skill_name(skill));
    out += ": ";
    text(rank_short_name(skill, *rank));
  }
  if (any_rank) out += '}';
  if (fields.liberate) {
    key(Setup_Key::Liberate);
    out += *fields.liberate ? "true" : "false";
  }
  return out + '}';
}

} // namespace veltrane
