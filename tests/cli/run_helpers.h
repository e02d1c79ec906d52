// Runs veltrane-calc in-process and keeps what it wrote.
#pragma once

#include "cli/calc.h"
#include "model/setup.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace veltrane::cli::testing {

struct Run_Result {
  int status = -1;
  std::string out;
  std::string err;
};

inline Run_Result run_calc(const std::vector<std::string> &args) {
  std::ostringstream out, err;
  Run_Result result;
  result.status = run(args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// The worked example's statistics: attack 8000, balance 80, will 300, agility
// 200, extra damage 40, every skill at its highest rank.
inline std::vector<std::string> worked_example(std::string weapon, std::initializer_list<std::string> more) {
  std::vector<std::string> args{"--weapon",  weapon, "--attack", "8000", "--balance", "80", "--will", "300",
                                "--agility", "200",  "--extra",  "40",   "--ranks",   "max"};
  args.insert(args.end(), more);
  return args;
}

// Every base damage is 5000 against defence 2028 (target 4): attack 6128,
// balance 100, extra damage 0.
inline std::vector<std::string> all_bases_5000(std::string weapon, std::initializer_list<std::string> more) {
  std::vector<std::string> args{"--weapon",  weapon, "--attack", "6128", "--balance", "100", "--will", "300",
                                "--agility", "200",  "--target", "4",    "--ranks",   "max"};
  args.insert(args.end(), more);
  return args;
}

inline std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

} // namespace veltrane::cli::testing
