// veltrane-calc's manual page and its bash completion, made from the same
// table of options and the same texts as --help, at build time, so neither
// can fall behind the program.
#pragma once

#include <string>

namespace veltrane::cli {

// The manual page (man(7) macros, UTF-8): the summary, the usage lines, every
// option with its help, the notes of --help, and the exit statuses.
std::string man_page_text();

// A bash script that completes veltrane-calc's options and their values:
// weapons, formats, max, skills and their ranks (SKILL=RANK), statistics,
// targets by position and label, and file names.
std::string bash_completion_text();

} // namespace veltrane::cli
