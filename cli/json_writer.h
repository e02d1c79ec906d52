// Writes JSON straight into a string, pretty (two-space indents, one member a
// line) or compact (one line), with the number rules every reader can rely on.
#pragma once

#include "model/display.h"
#include "model/whole.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::cli {

class Json_Writer {
public:
  Json_Writer(std::string &out, bool pretty) : out_(out), pretty_(pretty) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The next member's name (inside an object).
  void key(std::string_view name);

  void string(std::string_view text);
  void integer(std::int64_t value);
  void boolean(bool value);
  void null();
  // A double as the shortest text that reads back as the same double.
  void number(double value);
  // A shown whole number, or a difference of two: a JSON integer within ±2^53,
  // beyond that a string of its digits, so that every reader gets it exactly.
  void shown(Display_Int value);
  void whole(Whole value);
  // A value that is already JSON text (one line).
  void raw(std::string_view json);

private:
  void before_value();
  void newline();
  void close(char bracket);
  void write_quoted(std::string_view text);

  std::string &out_;
  bool pretty_;
  // One entry per open object or array: whether it holds a member yet.
  std::vector<bool> has_members_;
  bool after_key_ = false;
};

// The shortest text that reads back as the same double.
std::string shortest_text(double value);

} // namespace veltrane::cli
