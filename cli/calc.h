// veltrane-calc as a function: the whole program short of its entry point, so
// tests can run it in-process on every platform.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace veltrane::cli {

enum Exit_Status : int {
  exit_done = 0,
  exit_refused = 2,       // the calculator refuses the input, as the desktop program does
  exit_usage = 64,        // the command line is not usable; nothing was computed
  exit_data = 65,         // a setup file is no setup, or --batch: a line was not computed
  exit_no_input = 66,     // a setup file cannot be read (missing, a directory, a failed read)
  exit_cannot_write = 74, // the output could not be written
  exit_cannot_read = 74,  // --batch: standard input could not be read
};

// What a batch reads its lines from.
class Batch_Source {
public:
  virtual ~Batch_Source() = default;
  // Up to `size` bytes into `to`: how many, 0 at the end of the input, or -1
  // when the read failed (the input did not end; it could not be read on).
  virtual std::ptrdiff_t read(char *to, std::size_t size) = 0;
};

// Runs with the given arguments (UTF-8, without the program name), reading a
// batch (or a file "-") from in, writing the results to out and any error to
// err. Text tables fit `width` terminal columns; 0 when no width is known,
// and the tables are written whole. Returns the exit status.
int run(std::span<const std::string> args, Batch_Source &in, std::ostream &out, std::ostream &err,
        std::size_t width = 0);

// The same with a batch read from a stream (a stream gone bad is a failed read).
int run(std::span<const std::string> args, std::istream &in, std::ostream &out, std::ostream &err,
        std::size_t width = 0);

// The same with nothing to read.
int run(std::span<const std::string> args, std::ostream &out, std::ostream &err);

} // namespace veltrane::cli
