// veltrane-calc as a function: the whole program short of its entry point, so
// tests can run it in-process on every platform.
#pragma once

#include "status.h"

#include <cstddef>
#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace veltrane::cli {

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
