// veltrane-calc's options as data: what each takes, the part of a setup or the
// mode it gives, the options it excludes and needs, and how its value is read.
// parse_arguments and --help's list of options are made from this one table, so a new
// option or mode is one row here (and its reader).
//
// Declared the way CLI11 declares options (needs, excludes, a check per
// value), but our own: CLI11 (Debian's libcli11-dev) declaring these options
// would add a large part of veltrane-calc's size and more work to every run
// than this parser with the model's readers of each value, where a run is to
// stay near a bare process's start-up (docs/benchmarks.md has the
// measurements). Its messages, exit statuses and value rules (an optional row
// after --advise and after --plan's file, "-1" a value and not an option)
// would each have needed overriding to keep what the tests and scripts rely
// on.
#pragma once

#include "core/damage_input.h"
#include "model/setup.h"
#include "request.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::cli {

// What an option takes after its name.
enum class Takes {
  Nothing,        // a flag: --liberate
  Value,          // --attack N (or --attack=N)
  Optional_Value, // --advise [ROW]
  Value_Then_Row, // --plan FILE [ROW]
  Values,         // --compare FILE [FILE]...: one value, then each word up to the next option
};

// A request as its options are read into it, with what the readers must
// remember between the values of a repeated option.
struct Reading {
  Request request;
  std::array<bool, skill_count> ranked{};        // --rank: a skill already given
  std::array<bool, statistics.size()> stepped{}; // --step: a statistic already given
};

struct Option;

// Reads one value of an option into the request: nullopt when the option was
// given without one (a flag, --advise alone). An error is the message's line.
using Read_Value = std::optional<std::string> (*)(const Option &option, std::optional<std::string_view> value,
                                                  Reading &reading);

struct Option {
  std::string name;  // "--attack"
  std::string value; // its placeholder ("N", "sword|spear"); empty for a flag
  std::string help;
  Takes takes = Takes::Value;
  bool repeatable = false;
  std::optional<Part> part; // the setup's part it gives
  std::optional<Mode> mode; // the mode it chooses
  // The command line must give it when nothing else gives the setup (no
  // gives_setup option), unless it gives or_else instead; if_missing says so
  // when it does neither (by default "--NAME is required").
  bool required = false;
  std::string_view or_else;
  std::string if_missing;
  // It gives the setup, so the command line need not: --setup, --batch.
  bool gives_setup = false;
  // Its value is a file to read ("-" standard input): --setup, --compare, --plan.
  bool reads_file = false;
  // Given with any of these, the command line is refused ("A excludes B").
  std::vector<std::string_view> excludes;
  // Given without all of these, the command line is refused ("A: only with B").
  std::vector<std::string_view> needs;
  // A mode's formats, and the words for them in a message; empty: every format.
  std::vector<Format> formats;
  std::string_view writes;
  Read_Value read = nullptr;
  // Reads the row after the value (Takes::Value_Then_Row).
  Read_Value read_row = nullptr;
};

// Every option, in the order --help lists them and values are read: the
// setup's parts in the model's order, then how to read and write, then the
// modes.
std::span<const Option> options();

const Option *option_named(std::string_view name);

// The option as a usage line writes it: "--attack N", "--advise [ROW]",
// "--plan FILE [ROW]", "--compare FILE [FILE]...", "--liberate".
std::string option_usage(const Option &option);

// Every option's name, for "did you mean".
std::span<const std::string_view> option_names();

} // namespace veltrane::cli
