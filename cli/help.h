// veltrane-calc's usage and --help, made from the table of options and the
// model's tables; the manual page lays out the same pieces.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace veltrane::cli {

// The usage lines, as --help and README.md show them.
std::string usage_text();

// What a run with no arguments prints: the usage lines and where to read more.
std::string short_usage_text();

// The usage lines and the option list, then skills, targets, formats and statuses.
std::string help_text();

// Pieces of the help, which the manual page lays out too: what the program
// does, in a phrase; and all that --help says after the options and before the
// exit statuses (skills and ranks, targets, setup files, output, standard input).
std::string_view program_summary();
std::string help_notes();

// What each exit status means, as --help, the manual page and README.md list them.
struct Exit_Meaning {
  int status;
  std::string_view meaning;
};
std::span<const Exit_Meaning> exit_meanings();

} // namespace veltrane::cli
