// veltrane-calc as a function: the whole program short of its entry point, so
// tests can run it in-process on every platform.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace veltrane::cli {

enum Exit_Status : int {
  exit_done = 0,
  exit_refused = 2, // the calculator refuses the input, as the desktop program does
  exit_usage = 64,  // the command line is not usable; nothing was computed
};

// Runs with the given arguments (UTF-8, without the program name), writing the
// results to out and any error to err. Returns the exit status.
int run(std::span<const std::string> args, std::ostream &out, std::ostream &err);

} // namespace veltrane::cli
