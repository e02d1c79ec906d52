// What one run of veltrane-calc was asked to do, read from its command line.
#pragma once

#include "model/model.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace veltrane::cli {

enum class Format { Text, Json, Csv };

struct Request {
  // Weapon, statistics and ranks as given; target_position is set unless
  // all_targets is.
  Damage_Input input;
  bool liberate = false;
  bool all_targets = false;
  Format format = Format::Text;
  // Row of the weapon's table to explain, from 1; 0 for none.
  std::int32_t explain_row = 0;
};

struct Parse_Outcome {
  enum class Kind { Run, Help, UsageError };
  Kind kind = Kind::UsageError;
  Request request;  // for Run
  std::string text; // the help text, or the one-line error
};

// Reads the arguments (UTF-8, without the program name). Nothing else is
// looked at: the outcome depends on the arguments alone.
Parse_Outcome parse_arguments(std::span<const std::string> args);

} // namespace veltrane::cli
