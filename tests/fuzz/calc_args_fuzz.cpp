// Fuzz target of veltrane-calc's command line: the arguments are the input,
// split at NUL bytes ("--explain\0" is --explain with an empty value). No
// argument list may crash the program or reach undefined behaviour (the build
// adds the sanitizers); every run ends with one of the documented statuses,
// and a usage error is one printable line with nothing computed.
//
// Files: the target runs in an empty folder of its own and passes over any
// argument with a path separator, so a file option names no file that exists
// and no run depends on what the machine holds.
#include "cli/calc.h"
#include "model/text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fault(const char *what, const std::vector<std::string> &args, std::string_view detail) {
  std::fprintf(stderr, "calc_args_fuzz: %s\n", what);
  for (const std::string &arg : args)
    std::fprintf(stderr, "  [%s]\n", veltrane::escaped_text(arg).c_str());
  std::fprintf(stderr, "  %s\n", veltrane::escaped_text(detail).c_str());
  std::abort();
}

// Well-formed UTF-8 with no control character but the line feed.
bool printable(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> point = veltrane::decode_utf8(text, pos);
    if (!point || (*point < 0x20 && *point != '\n') || (*point >= 0x7F && *point <= 0x9F)) return false;
  }
  return true;
}

std::size_t lines(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text)
    count += c == '\n';
  return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "veltrane-calc-args-fuzz";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  if (input.find_first_of("/\\") != std::string_view::npos) return 0;
  std::vector<std::string> args;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    args.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::ostringstream out;
  std::ostringstream err;
  const int status = veltrane::cli::run(args, out, err);
  const std::string o = out.str();
  const std::string e = err.str();
  switch (status) {
  case 0:
    if (!e.empty()) fault("done, yet something on standard error", args, e);
    break;
  case 2:
    if (!o.empty()) fault("refused, yet something computed", args, o);
    if (lines(e) != 2) fault("a refusal is the message and what is missing", args, e);
    break;
  case 64: // the command line
  case 65: // a setup file that is no setup ("-", standard input, is empty here)
  case 66: // a setup file that cannot be read
    if (!o.empty()) fault("a usage or file error, yet something computed", args, o);
    if (lines(e) != 1 || !e.starts_with("veltrane-calc: ")) fault("a usage or file error is one line", args, e);
    break;
  default: fault("an exit status the program does not document", args, std::to_string(status));
  }
  if (!printable(e)) fault("standard error is not printable text", args, e);
  if (!printable(o)) fault("standard output is not printable text", args, o);
  return 0;
}
