// The command line read into a request by the table of options (options.h).
#pragma once

#include "request.h"

#include <span>
#include <string>

namespace veltrane::cli {

struct Parse_Outcome {
  enum class Kind {
    Run,
    Help,
    Version,
    Usage,      // no arguments at all: the short usage, as a usage error
    UsageError, // one line saying what is wrong
  };
  Kind kind = Kind::UsageError;
  Request request;  // for Run
  std::string text; // the help text, the short usage, or the one-line error
};

// Reads the arguments (UTF-8, without the program name). Nothing else is
// looked at: the outcome depends on the arguments alone.
Parse_Outcome parse_arguments(std::span<const std::string> args);

} // namespace veltrane::cli
