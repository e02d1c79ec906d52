// Writes veltrane-calc's manual page or bash completion to a file, at build
// time: veltrane-calc-docs man|completion FILE.
#include "docs.h"

#include <cstdio>
#include <fstream>
#include <string_view>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fputs("usage: veltrane-calc-docs man|completion FILE\n", stderr);
    return 64;
  }
  const std::string_view what = argv[1];
  if (what != "man" && what != "completion") {
    std::fputs("veltrane-calc-docs: man or completion\n", stderr);
    return 64;
  }
  std::ofstream file(argv[2], std::ios::binary);
  file << (what == "man" ? veltrane::cli::man_page_text() : veltrane::cli::bash_completion_text());
  file.close();
  if (!file) {
    std::fprintf(stderr, "veltrane-calc-docs: %s could not be written\n", argv[2]);
    return 74;
  }
  return 0;
}
