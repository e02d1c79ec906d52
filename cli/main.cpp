// Entry point of veltrane-calc: hands the arguments, as UTF-8, to run().
#include "calc.h"
#include "file_input.h"
#include "terminal.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The C library may hold the last of the output until the process ends, where
// a failure to write it (a full disk, a closed standard output) would go
// unnoticed: so it is flushed here and a failure reported.
int finish(int status) {
  std::cout.flush();
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
    if (status != veltrane::cli::exit_cannot_write)
      std::cerr << "veltrane-calc: the output could not be written\n";
    return veltrane::cli::exit_cannot_write;
  }
  return status;
}

} // namespace

#ifdef _WIN32
#include "crlf_buffer.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

std::string to_utf8(const wchar_t *text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back(); // the terminating zero
  return utf8;
}

} // namespace

// The wide entry point: the narrow argv would hold the labels in the ANSI code
// page, where Hangul target labels do not survive.
int wmain(int argc, wchar_t **argv) {
  SetConsoleOutputCP(CP_UTF8);
  // The streams keep their own buffers: a batch reads and writes a line at a time.
  std::ios::sync_with_stdio(false);
  // A batch is read as the bytes it is: in text mode a Ctrl-Z byte would end it.
  _setmode(_fileno(stdin), _O_BINARY);
  // The output keeps Windows' line ends, put in by our own buffer rather than
  // by the C library's text mode, which is far slower.
  _setmode(_fileno(stdout), _O_BINARY);
  std::streambuf *const binary_out = std::cout.rdbuf();
  int status;
  {
    veltrane::cli::Crlf_Buffer crlf(*binary_out);
    std::cout.rdbuf(&crlf);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
      args.push_back(to_utf8(argv[i]));
    veltrane::cli::Standard_Input in;
    status = finish(veltrane::cli::run(args, in, std::cout, std::cerr, veltrane::cli::output_width()));
    std::cout.rdbuf(binary_out);
  }
  return status;
}

#else

#include <csignal>

int main(int argc, char **argv) {
  // A reader that stops early (a pipe into head) has all it wants: the program
  // ends quietly by SIGPIPE, as cat and grep do (status 141 in a shell), and a
  // batch stops reading. Set here, since a parent that ignores the signal
  // would hand that on, and a closed pipe would then read as a failed write.
  // Other failed writes (a full disk) stay status 74 with a message.
  std::signal(SIGPIPE, SIG_DFL);
  // The output goes through the C library's own buffer, as the streams'
  // default is: a batch writes its results a block at a time, and buffers of
  // the streams' own (sync_with_stdio(false)) would cost every run, however
  // short, an allocation at its start and the fresh pages it touches.
  std::vector<std::string> args(argv + 1, argv + argc);
  veltrane::cli::Standard_Input in;
  return finish(veltrane::cli::run(args, in, std::cout, std::cerr, veltrane::cli::output_width()));
}

#endif
