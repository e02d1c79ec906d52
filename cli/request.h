// What one run of veltrane-calc was asked to do, read from its command line.
#pragma once

#include "core/target_table.h"
#include "model/advice.h"
#include "model/compare.h"
#include "model/plan.h"
#include "model/reach.h"
#include "model/setup.h"
#include "model/setup_json.h"
#include "model/sweep.h"
#include "model/text.h"

#include <cstdint>
#include <optional>
#include <string>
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
  Sweep,   // the setup at every point of one axis
  Reach,   // the least value of a statistic, or the targets, at which a row shows N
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
  // Sweep: the axis (its rows with --row, in row and row_text).
  Sweep_Axis sweep_axis;
  // Reach: the row's value to reach (its text, for the error message, in
  // row_text), and the statistic varied (the target when none).
  Reach_Goal reach_goal;
  std::optional<Statistic> vary;
};

// The part of the setup a sweep or a reach varies, which the command line
// need not give: each point replaces it.
std::optional<Part> varied_part(const Request &request);

} // namespace veltrane::cli
