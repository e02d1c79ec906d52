// What one run of veltrane-calc was asked to do, read from its command line.
#pragma once

#include "model/advice.h"
#include "model/setup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrane::cli {

enum class Format { Text, Json, Csv };

enum class Mode {
  Results, // every row's numbers
  Explain, // each rounded step of one row
  Compare, // this setup (A) against a setup file (B)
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
  std::optional<std::string> compare_file; // Mode::Compare
  std::optional<std::string> plan_file;    // Mode::Plan: the goal
  // --build: the build to take from each file of builds, in the order the
  // files are read (--setup's, then --compare's or --plan's).
  std::vector<std::string> builds;
  bool all_targets = false;
  Format format = Format::Text;
  // Explain: the row (from 1). Advise and Plan: the row to rank by, 0 for the
  // mean. The row is checked against the weapon's table once the weapon is known.
  std::int32_t row = 0;
  // The row as given, for the error message; nullopt when none was given (an
  // empty text is a row given, and not a row number).
  std::optional<std::string> row_text;
  Statistic_Steps steps;
};

} // namespace veltrane::cli
