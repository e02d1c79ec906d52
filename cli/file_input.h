// Reading what veltrane-calc is given to read: a setup file by its path, and
// standard input for a batch. Neither can make the program hold more than a
// set amount of memory, and a failure is told, never thrown past the caller.
#pragma once

#include "status.h"

#include <cstddef>
#include <string>

namespace veltrane::cli {

struct File_Read {
  enum class Status {
    Read,      // text holds the whole file
    Missing,   // no such file, or it cannot be opened
    Directory, // a directory, not a file
    Failed,    // opened, but a read failed: reason says why
    TooLarge,  // larger than the limit; not read past it
  };
  Status status = Status::Missing;
  std::string text;
  std::string reason;
};

// Reads a whole file by its UTF-8 path (on Windows too), at most `limit`
// bytes: a larger file is refused by its size before it is read, or, where the
// size is not known beforehand (a device, a pipe), as soon as it passes the limit.
File_Read read_file(const std::string &utf8_path, std::size_t limit);

// The whole of an input (standard input given as the file "-"), at most
// `limit` bytes: read only to the limit, so an endless one is refused too.
File_Read read_all(Batch_Source &in, std::size_t limit);

// Standard input, read with the platform's own call, so that a read that fails
// (standard input a directory, a device error) is told apart from the end.
class Standard_Input : public Batch_Source {
public:
  std::ptrdiff_t read(char *to, std::size_t size) override;
};

} // namespace veltrane::cli
