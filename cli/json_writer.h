// Writes JSON straight into a string, pretty (two-space indents, one member a
// line) or compact (one line), with the number rules every reader can rely on.
#pragma once

#include "model/display.h"
#include "model/whole.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrane::cli {

class Json_Writer {
public:
  Json_Writer(std::string &out, bool pretty) : out_(out), pretty_(pretty) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The next member's name (inside an object): one of the program's own names,
  // which never need an escape.
  void key(std::string_view name) {
    before_value();
    out_ += '"';
    out_ += name;
    out_ += pretty_ ? "\": " : "\":";
    after_key_ = true;
  }

  void string(std::string_view text);
  void integer(std::int64_t value) {
    before_value();
    std::array<char, 24> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out_.append(buffer.data(), result.ptr);
  }
  void boolean(bool value);
  void null();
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
  // A value that is already JSON text (one line).
  void raw(std::string_view json);

private:
  void before_value() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (depth_ == 0) return;
    if (has_members_[depth_ - 1]) out_ += ',';
    has_members_[depth_ - 1] = true;
    if (pretty_) newline();
  }
  void open(char bracket);
  void newline();
  void close(char bracket);
  void write_quoted(std::string_view text);

  std::string &out_;
  bool pretty_;
  // One entry per open object or array: whether it holds a member yet. The
  // program's documents nest six deep at the most.
  std::array<bool, 16> has_members_{};
  std::size_t depth_ = 0;
  bool after_key_ = false;
};

// The shortest text that reads back as the same double.
std::string shortest_text(double value);

} // namespace veltrane::cli
