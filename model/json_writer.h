// The one JSON writer of every front end: it writes into a buffer of its own,
// pretty (two-space indents, one member a line), spaced (one line, a space
// after each ':' and ',') or compact (one line, no spaces), with the number
// rules every reader can rely on. It is veltrane-calc's batch mode's inner
// loop, so every piece goes into the buffer with one check for room.
//
// Where NDEBUG is not defined (debug builds, the sanitizers' build) it checks
// that it is used as JSON is written, as assert would, and stops the program
// with a message when it is not: a key only in an object and never twice in a
// row, a value in an object only after its key, every end matching its start,
// a line ended only after a whole value. A release build leaves the checks out
// (the batch's speed); VELTRANE_JSON_CHECKS set to 1 or 0 decides otherwise,
// for every file of a program alike.
#pragma once

#include "core/display.h"
#include "whole.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef VELTRANE_JSON_CHECKS
#ifdef NDEBUG
#define VELTRANE_JSON_CHECKS 0
#else
#define VELTRANE_JSON_CHECKS 1
#endif
#endif

namespace veltrane {

class Json_Template;

// A misuse of the JSON writer: the message on standard error, then abort.
[[noreturn]] void json_writer_misuse(const char *what);

// The batch's inner loop: a piece is a few instructions once inlined into the
// document's writer, where a call would cost more than the piece. Not where the
// build is for size (the page's WebAssembly), whose every writer would grow.
#if defined(__OPTIMIZE_SIZE__)
#define VELTRANE_INLINE inline
#else
#define VELTRANE_INLINE [[gnu::always_inline]] inline
#endif

class Json_Writer {
public:
  enum class Style { Compact, Spaced, Pretty };

  explicit Json_Writer(Style style) : style_(style) { frames_.reserve(usual_depth); }
  // Writes into the memory of a string handed back by take_text(): a batch
  // reuses its buffers, where fresh ones would cost a page fault every 4 KiB.
  Json_Writer(Style style, std::string space) : style_(style), buffer_(std::move(space)) {
    buffer_.resize(buffer_.capacity());
    frames_.reserve(usual_depth);
  }

  // What has been written since the last clear_text().
  std::string_view text() const { return {buffer_.data(), size_}; }
  // Empties the text, keeping the place in the document: a long document can be
  // handed out piece by piece.
  void clear_text() { size_ = 0; }
  // The text, handed over whole; the writer is left empty.
  std::string take_text() {
    buffer_.resize(size_);
    size_ = 0;
    return std::move(buffer_);
  }

  // The style from here on: a value of one style may stand in a document of another.
  Style style() const { return style_; }
  void set_style(Style style) { style_ = style; }

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  // The next member's name (inside an object): one of the program's own names,
  // which never need an escape.
  VELTRANE_INLINE void key(std::string_view name) {
    before_key();
    char *p = room(name.size() + 4);
    *p++ = '"';
    copy(p, name.data(), name.size());
    p += name.size();
    *p++ = '"';
    *p++ = ':';
    if (style_ != Style::Compact) *p++ = ' ';
    size_ = static_cast<std::size_t>(p - buffer_.data());
    after_key_ = true;
  }

  // A member's name from outside (a key a link gave), escaped as a string is.
  void outside_key(std::string_view name) {
    before_key();
    write_string(name);
    put(':');
    if (style_ != Style::Compact) put(' ');
    after_key_ = true;
  }

  VELTRANE_INLINE void string(std::string_view text) {
    before_value();
    // A short text with nothing to escape (a rank, a weapon's name) at once.
    if (text.size() <= 16) {
      bool plain = true;
      for (const char c : text)
        plain &= !escaped[static_cast<unsigned char>(c)];
      if (plain) {
        char *p = room(18);
        p[0] = '"';
        copy(p + 1, text.data(), text.size());
        p[text.size() + 1] = '"';
        size_ += text.size() + 2;
        return;
      }
    }
    write_string(text);
  }
  VELTRANE_INLINE void integer(std::int64_t value) {
    before_value();
    char *p = room(21);
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
      *p++ = '-';
      magnitude = 0 - magnitude;
    }
    size_ = static_cast<std::size_t>(write_decimal(p, magnitude) - buffer_.data());
  }
  VELTRANE_INLINE void boolean(bool value) {
    before_value();
    put(value ? std::string_view("true") : std::string_view("false"));
  }
  VELTRANE_INLINE void null() {
    before_value();
    put("null");
  }
  // A double as the shortest text that reads back as the same double.
  void number(double value);
  // A shown whole number, or a difference of two: a JSON integer within ±2^53,
  // beyond that a string of its digits, so that every reader gets it exactly.
  VELTRANE_INLINE void shown(Display_Int value) {
    if (fits_json_integer(value.value()))
      integer(static_cast<std::int64_t>(value.value()));
    else
      string(value.text().view());
  }
  // A computed damage as it is shown: shown(to_display_int(damage)), with
  // the usual damage, below 2^52 in magnitude, written at once as the integer
  // it converts to (to_display_int's whole number, and a JSON integer).
  VELTRANE_INLINE void shown_of(double damage) {
    constexpr double whole_from = 4503599627370496.0; // 2^52
    if (damage > -whole_from && damage < whole_from)
      integer(static_cast<std::int64_t>(damage));
    else
      shown(to_display_int(damage));
  }
  void whole(Whole value);
  // Ends a line of JSON Lines, after a complete value.
  void end_line() {
    check(frames_.empty() && !after_key_, "a line ended inside a value");
    put('\n');
  }

  // A value that is already JSON text (one line).
  void raw(std::string_view json) {
    before_value();
    put(json);
  }

  // A member's value that a Json_Template recorded by this writer leaves to
  // be filled in each time it is written.
  void placeholder() {
    check(after_key_, "a placeholder that is no member's value");
    before_value();
    put(placeholder_mark);
  }
  // A template as a value: its text, with fill(i) writing placeholder i's
  // value (i counts from 0) through this writer, as the value of its key.
  template <class Fill> void write_template(const Json_Template &recorded, Fill &&fill);

private:
  friend class Json_Template;
  // A placeholder in a recorded text: a control character, which no string
  // holds unescaped and JSON has nowhere else.
  static constexpr char placeholder_mark = '\x01';
  // The characters a JSON string must escape: the quote, the backslash and
  // the control characters. UTF-8 passes as it is.
  static constexpr std::array<bool, 256> escaped = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
      table[static_cast<std::size_t>(c)] = true;
    table['"'] = table['\\'] = true;
    return table;
  }();

  // Room for n more characters at the end of the text.
  VELTRANE_INLINE char *room(std::size_t n) {
    if (buffer_.size() - size_ < n) [[unlikely]]
      grow(n);
    return buffer_.data() + size_;
  }
  void grow(std::size_t n);
  void put(std::string_view s) {
    copy(room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  // Most pieces are a few bytes, a template's some dozens: those are copied
  // inline, in two overlapping fixed-size moves, rather than by a call to the
  // C library's memcpy, which costs several times more than the copy (under
  // Wine five times glibc's).
  template <std::size_t Size>
  VELTRANE_INLINE static void copy_overlapping(char *to, const char *from, std::size_t n) {
    char head[Size], tail[Size];
    __builtin_memcpy(head, from, Size);
    __builtin_memcpy(tail, from + n - Size, Size);
    __builtin_memcpy(to, head, Size);
    __builtin_memcpy(to + n - Size, tail, Size);
  }
  VELTRANE_INLINE static void copy(char *to, const char *from, std::size_t n) {
    if (n >= 8 && n <= 16) {
      copy_overlapping<8>(to, from, n);
    } else if (n < 8) {
      for (std::size_t i = 0; i < n; ++i)
        to[i] = from[i];
    } else if (n <= 32) {
      copy_overlapping<16>(to, from, n);
    } else {
      std::memcpy(to, from, n);
    }
  }
  // The digits of n at p; returns their end. Inline, two digits at a time
  // from a table, in 32 bits where the number fits: the library's to_chars is
  // a call that works out its base first, and a batch writes some 80 numbers
  // a result.
  VELTRANE_INLINE static char *write_decimal(char *p, std::uint64_t n) {
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr auto powers_of_ten = [] {
      std::array<std::uint64_t, 20> powers{};
      std::uint64_t power = 1;
      for (std::uint64_t &each : powers) {
        each = power;
        power *= 10;
      }
      return powers;
    }();
    // The number of digits: log10(2) is about 1233 / 4096, so this is the
    // count for the number's bit width, or one more where n reaches the next
    // power of ten.
    const int estimate = (std::bit_width(n | 1) * 1233) >> 12;
    char *const end = p + estimate + ((n | 1) >= powers_of_ten[static_cast<std::size_t>(estimate)] ? 1 : 0);
    char *q = end;
    for (; n > 0xFFFFFFFFu; n /= 100)
      __builtin_memcpy(q -= 2, pairs + 2 * (n % 100), 2);
    auto m = static_cast<std::uint32_t>(n);
    for (; m >= 100; m /= 100)
      __builtin_memcpy(q -= 2, pairs + 2 * (m % 100), 2);
    if (m >= 10)
      __builtin_memcpy(q - 2, pairs + 2 * m, 2);
    else
      q[-1] = static_cast<char>('0' + m);
    return end;
  }
  void put(char c) {
    *room(1) = c;
    ++size_;
  }
  // Stops the program when a check fails, where the checks are kept.
  static void check(bool kept, const char *misuse) {
    if constexpr (VELTRANE_JSON_CHECKS)
      if (!kept) json_writer_misuse(misuse);
  }
  // The comma before every member but an object's or array's first, and in
  // the pretty style its line.
  VELTRANE_INLINE void separate() {
    if (frames_.empty()) return;
    unsigned char &frame = frames_.back();
    if (frame & has_members) {
      put(',');
      if (style_ == Style::Spaced) put(' ');
    }
    frame |= has_members;
    if (style_ == Style::Pretty) newline();
  }
  VELTRANE_INLINE void before_value() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    check(frames_.empty() || !(frames_.back() & in_object), "a value in an object without its key");
    separate();
  }
  VELTRANE_INLINE void before_key() {
    check(!frames_.empty() && (frames_.back() & in_object), "a key outside an object");
    check(!after_key_, "a key where its value was due");
    separate();
  }
  void open(char bracket);
  void close(char bracket);
  void newline();

  Style style_;
  std::string buffer_; // the text, then room to spare
  std::size_t size_ = 0;
  void write_string(std::string_view text);

  // One entry per open object or array: which it is, and whether it holds a
  // member yet. The program's own documents nest six deep at the most; deeper
  // ones grow the stack.
  enum : unsigned char { has_members = 1, in_object = 2 };
  static constexpr std::size_t usual_depth = 16;
  std::vector<unsigned char> frames_;
  bool after_key_ = false;
};

// A value whose text is the same every time but for some members' values: a
// result's labels, keys and target are the same for every setup of its weapon
// and target, and only the numbers change. Recorded once by a writer (with
// placeholder() where a value changes), it is written as often as wanted by
// copying the text between the placeholders, rather than piece by piece. For
// the one-line styles only: a pretty text depends on how deep it stands.
class Json_Template {
public:
  // What a writer of a one-line style wrote: one value, placeholders and all.
  Json_Template(Json_Writer::Style style, std::string_view recorded);

  Json_Writer::Style style() const { return style_; }
  std::size_t placeholders() const { return pieces_.size() - 1; }

private:
  friend class Json_Writer;
  Json_Writer::Style style_;
  std::string text_; // the text between the placeholders, one piece after another
  struct Piece {
    std::uint32_t from, size;
  };
  std::vector<Piece> pieces_;
};

template <class Fill> void Json_Writer::write_template(const Json_Template &recorded, Fill &&fill) {
  check(recorded.style() == style_ && style_ != Style::Pretty, "a template written in another style");
  before_value();
  // The pieces held apart from the template: every byte written might
  // otherwise be the template's own, to be read again.
  const char *const text = recorded.text_.data();
  const Json_Template::Piece *const pieces = recorded.pieces_.data();
  const std::size_t last = recorded.pieces_.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    put(std::string_view(text + pieces[i].from, pieces[i].size));
    after_key_ = true;
    fill(i);
    check(!after_key_, "a template's placeholder left without its value");
  }
  put(std::string_view(text + pieces[last].from, pieces[last].size));
}

} // namespace veltrane
