// Entry point of veltrane-calc: hands the arguments, as UTF-8, to run().
#include "calc.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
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
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(to_utf8(argv[i]));
  const int status = veltrane::cli::run(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}

#else

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = veltrane::cli::run(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}

#endif
