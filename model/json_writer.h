// The one JSON writer of every front end: it writes into a buffer of its own,
// pretty (two-space indents, one member a line), spaced (one line, a space
// after each ':' and ',') or compact (one line, no spaces), with the number
// rules every reader can rely on. Plain on purpose: the batch's speed lives in
// its own writer in cli/.
//
// Where NDEBUG is not defined (debug builds, the sanitizers' build) it checks
// that it is used as JSON is written, as assert would, and stops the program
// with a message when it is not: a key only in an object and never twice in a
// row, a value in an object only after its key, every end matching its start,
// a line ended only after a whole value. A release build leaves the checks out;
// VELTRANE_JSON_CHECKS set to 1 or 0 decides otherwise, for every file of a
// program alike.
#pragma once

#include "core/display.h"
#include "whole.h"

#include <cstdint>
#include <string>
#include <string_view>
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

class Json_Writer {
public:
  enum class Style { Compact, Spaced, Pretty };

  explicit Json_Writer(Style style) : style_(style) { frames_.reserve(usual_depth); }
  // Writes into the memory of a string, all of its capacity: a caller that
  // knows about how long its text will be gives the room at once.
  Json_Writer(Style style, std::string space);

  // What has been written since the last clear_text().
  std::string_view text() const { return {buffer_.data(), size_}; }
  // Empties the text, keeping the place in the document: a long document can be
  // handed out piece by piece.
  void clear_text() { size_ = 0; }
  // The text, handed over whole; the writer is left empty.
  std::string take_text();

  // The style from here on: a value of one style may stand in a document of another.
  Style style() const { return style_; }
  void set_style(Style style) { style_ = style; }

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  // The next member's name (inside an object): one of the program's own names,
  // which never need an escape.
  void key(std::string_view name);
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
  void integer(std::int64_t value);
  void boolean(bool value) {
    before_value();
    put(value ? std::string_view("true") : std::string_view("false"));
  }
  void null() {
    before_value();
    put("null");
  }
  // A double as the shortest text that reads back as the same double.
  void number(double value);
  // A shown whole number, or a difference of two: a JSON integer within ±2^53,
  // beyond that a string of its digits, so that every reader gets it exactly.
  void shown(Display_Int value) {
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
    if (buffer_.size() - size_ < n) grow(n);
    return buffer_.data() + size_;
  }
  void grow(std::size_t n);
  void put(std::string_view s);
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
  void separate() {
    if (frames_.empty()) return;
    unsigned char &frame = frames_.back();
    if (frame & has_members) {
      put(',');
      if (style_ == Style::Spaced) put(' ');
    }
    frame |= has_members;
    if (style_ == Style::Pretty) newline();
  }
  void before_value() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    check(frames_.empty() || !(frames_.back() & in_object), "a value in an object without its key");
    separate();
  }
  void before_key() {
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
