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

#include "display.h"
#include "whole.h"

#include <array>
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

  void string(std::string_view text) {
    before_value();
    write_string(text);
  }
  VELTRANE_INLINE void integer(std::int64_t value) {
    before_value();
    char *p = room(24);
    size_ = static_cast<std::size_t>(std::to_chars(p, p + 24, value).ptr - buffer_.data());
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

private:
  // Room for n more characters at the end of the text.
  char *room(std::size_t n) {
    if (buffer_.size() - size_ < n) buffer_.resize(std::max(2 * buffer_.size(), size_ + n + 256));
    return buffer_.data() + size_;
  }
  void put(std::string_view s) {
    copy(room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  // Most pieces are a few bytes: those are copied inline, in two overlapping
  // fixed-size moves, rather than by a call to the C library's memcpy, which
  // costs several times more than the copy (under Wine five times glibc's).
  static void copy(char *to, const char *from, std::size_t n) {
    if (n >= 8 && n <= 16) {
      std::uint64_t head, tail;
      __builtin_memcpy(&head, from, 8);
      __builtin_memcpy(&tail, from + n - 8, 8);
      __builtin_memcpy(to, &head, 8);
      __builtin_memcpy(to + n - 8, &tail, 8);
    } else if (n < 8) {
      for (std::size_t i = 0; i < n; ++i)
        to[i] = from[i];
    } else {
      std::memcpy(to, from, n);
    }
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

} // namespace veltrane
