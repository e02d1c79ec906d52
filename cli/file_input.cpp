/*
 * Turns a path or an open input into a File_Read: a status, with the bytes when it is Read and a
 * reason when it is Failed. Both readers grow the text by chunks of 64 KiB and give up as soon as
 * it passes the limit, so the text never exceeds the limit by more than one chunk. Standard_Input
 * is a source that read_all can draw on.
 */
#include "file_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace veltrane::cli {
namespace {

struct Close_File {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

std::filesystem::path path_of(const std::string &utf8) {
  // From char8_t the library converts UTF-8 to the platform's own encoding
  // (UTF-16 on Windows, where a narrow path would go through the ANSI code page).
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t *>(utf8.data()), utf8.size()));
}

} // namespace

File_Read read_file(const std::string &utf8_path, std::size_t limit) {
  File_Read read;
  const std::filesystem::path path = path_of(utf8_path);
  std::error_code error;
  // Asked before opening, since POSIX systems may open a directory for reading and fail only at
  // the read. With an error_code nothing is thrown: a path that cannot be examined goes on to the
  // open.
  if (std::filesystem::is_directory(path, error)) {
    read.status = File_Read::Status::Directory;
    return read;
  }
#ifdef _WIN32
  std::unique_ptr<std::FILE, Close_File> file(_wfopen(path.c_str(), L"rb"));
#else
  std::unique_ptr<std::FILE, Close_File> file(std::fopen(path.c_str(), "rb"));
#endif
  if (!file) {
    read.status = File_Read::Status::Missing;
    return read;
  }
  // A regular file larger than the limit is refused by its size, unread.
  struct stat about {};
  // A pipe, a device or a failed fstat goes on to the loop, which checks the limit itself; that
  // also catches a file that grows after this check.
  if (fstat(fileno(file.get()), &about) == 0 && S_ISREG(about.st_mode) &&
      static_cast<unsigned long long>(about.st_size) > limit) {
    read.status = File_Read::Status::TooLarge;
    return read;
  }
  constexpr std::size_t chunk = 64 * 1024;
  for (;;) {
    const std::size_t have = read.text.size();
    read.text.resize(have + chunk);
    const std::size_t got = std::fread(read.text.data() + have, 1, chunk, file.get());
    read.text.resize(have + got);
    if (read.text.size() > limit) {
      read.status = File_Read::Status::TooLarge;
      read.text.clear();
      return read;
    }
    // A short count from fread means the end or an error, and ferror below tells which. A file of
    // exactly 64 KiB takes a second pass that gets 0 bytes.
    if (got < chunk) break;
  }
  if (std::ferror(file.get())) {
    read.status = File_Read::Status::Failed;
    read.reason = std::strerror(errno);
    read.text.clear();
    return read;
  }
  read.status = File_Read::Status::Read;
  return read;
}

File_Read read_all(Batch_Source &in, std::size_t limit) {
  File_Read read;
  constexpr std::size_t chunk = 64 * 1024;
  for (;;) {
    const std::size_t have = read.text.size();
    read.text.resize(have + chunk);
    const std::ptrdiff_t got = in.read(read.text.data() + have, chunk);
    // A failed read's negative count becomes 0 first, since the cast would make a huge size of it.
    read.text.resize(have + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
    if (got < 0) {
      read.status = File_Read::Status::Failed;
      read.reason = "a read failed";
      read.text.clear();
      return read;
    }
    if (read.text.size() > limit) {
      read.status = File_Read::Status::TooLarge;
      read.text.clear();
      return read;
    }
    // A source may give less than a chunk before its end, as a pipe does, so only 0 ends the loop.
    if (got == 0) break;
  }
  read.status = File_Read::Status::Read;
  return read;
}

std::ptrdiff_t Standard_Input::read(char *to, std::size_t size) {
  for (;;) {
#ifdef _WIN32
    const int got = _read(0, to, static_cast<unsigned>(size));
#else
    const ssize_t got = ::read(0, to, size);
#endif
    if (got >= 0) return got;
    // A signal that interrupts the call before a byte has come is no failure: it reads again.
    if (errno != EINTR) return -1;
  }
}

} // namespace veltrane::cli
