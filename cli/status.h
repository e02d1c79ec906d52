// What the lowest files of veltrane-calc share: the exit statuses, and what a
// batch (or a file "-") reads standard input through.
#pragma once

#include <cstddef>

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

} // namespace veltrane::cli
