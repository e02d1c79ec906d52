// The setups of a run: a setup file (or one build of a file of builds) read
// into its parts, and the parts made into a setup the calculator accepts; or
// why not, as the run's status and message. One run and a batch share them.
#pragma once

#include "model/setup.h"
#include "model/setup_json.h"
#include "status.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltrane::cli {

inline constexpr std::string_view program = "veltrane-calc: ";

// The file name that stands for standard input.
inline constexpr std::string_view standard_input_path = "-";

// A failure that ends the run with a status and its message on stderr: one
// line, and for a refusal a second saying what is missing or zero.
struct Failure {
  int status;
  std::string message;
  std::string detail;
};

using Setup_Or_Failure = std::variant<veltrane::Setup, Failure>;

// The names --build gave, taken one by one by the files of builds as they are read.
struct Build_Names {
  const std::vector<std::string> &names;
  std::size_t next = 0;

  // Once every file is read: a name left over is a mistake on the command line.
  std::optional<Failure> unused() const;
};

// The file a path names, as a message names it: escaped, as every text from
// outside; "-" is standard input.
std::string file_name(const std::string &path);

// The setup file's parts, or why it cannot be used: one line that names the
// file and the fault, with the status that says which (a file that cannot be
// read, one that is no setup). A file of builds gives the build the next
// --build names. The path "-" reads standard input from `in`.
std::variant<Setup_Fields, Failure> read_setup_file(const std::string &path, Build_Names &builds,
                                                    Batch_Source &in);

// The setup made of its parts, judged as the desktop program judges it. A
// setup for every target is judged with the first (the check does not depend
// on which target is chosen). For the messages, `name` prefixes what is missing
// ("FILE: " for a compared file).
Setup_Or_Failure accepted_setup(const Setup_Fields &fields, bool all_targets, std::string_view name);

} // namespace veltrane::cli
