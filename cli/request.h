// What one run of veltrane-calc was asked to do, read from its command line.
#pragma once

#include "model/advice.h"
#include "model/setup.h"
#include "model/setup_json.h"
#include "model/text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::cli {

enum class Format { Text, Json, Csv };

enum class Mode {
  Results, // every row's numbers
  Explain, // each rounded step of one row
  Compare, // this setup (A) against one to four setup files (B, C, ...)
  Advise,  // every step up, ranked
  Plan,    // the way from this setup to a goal setup (a file), step by step
  Batch,   // JSON Lines of setups on standard input, one result each
};

struct Request {
  Mode mode = Mode::Results;
  // The parts of the setup given on the command line; they override a setup
  // file's (and, in a batch, every line's).
  Setup_Fields given;
  std::optional<std::string> setup_file;
  // --link: a share link (either form, with or without the address and '#')
  // that gives the setup, as --setup's file does.
  std::optional<std::string> link;
  std::vector<std::string> compare_files; // Mode::Compare, in order
  std::optional<std::string> plan_file;   // Mode::Plan: the goal
  // --build: the build to take from each file of builds, in the order the
  // files are read (--setup's, then each of --compare's in order, or --plan's).
  std::vector<std::string> builds;
  bool all_targets = false;
  // --write-link: the setup's short link (with --compare, the set's) rather
  // than its results.
  bool write_link = false;
  Format format = Format::Text;
  // Explain: the row (from 1). Advise and Plan: the row to rank by, 0 for the
  // mean. The row is checked against the weapon's table once the weapon is known.
  std::int32_t row = 0;
  // The row as given, for the error message; nullopt when none was given (an
  // empty text is a row given, and not a row number).
  std::optional<std::string> row_text;
  Statistic_Steps steps;
};

struct Parse_Outcome {
  enum class Kind {
    Run,
    Help,
    Version,
    Usage,      // no arguments at all: the short usage, as a usage error
    UsageError, // one line saying what is wrong
  };
  Kind kind = Kind::UsageError;
  Request request;  // for Run
  std::string text; // the help text, the short usage, or the one-line error
};

// Reads the arguments (UTF-8, without the program name). Nothing else is
// looked at: the outcome depends on the arguments alone.
Parse_Outcome parse_arguments(std::span<const std::string> args);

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
