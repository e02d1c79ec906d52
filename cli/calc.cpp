#include "calc.h"

#include "report.h"
#include "request.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>
#include <variant>
#include <vector>

namespace veltrane::cli {
namespace {

constexpr std::string_view program = "veltrane-calc: ";

// A failure that ends the run with a status and its message on stderr: one
// line, and for a refusal a second saying what is missing or zero.
struct Failure {
  int status;
  std::string message;
  std::string detail;
};

using Setup_Or_Failure = std::variant<veltrane::Setup, Failure>;

// The setup file's parts, or why it cannot be used.
std::variant<Setup_Fields, Failure> read_setup_file(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Failure{exit_usage, path + ": cannot be read (missing or not readable)", ""};
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return Failure{exit_usage, path + ": cannot be read", ""};
  Setup_Read read = read_setup_json(text);
  if (const auto *error = std::get_if<Setup_Error>(&read))
    return Failure{exit_usage, path + ": " + error->message, ""};
  return std::get<Setup_Fields>(std::move(read));
}

// What is missing or zero, for the line after the calculator's refusal.
std::string gaps_text(const Input_Gaps &gaps) {
  std::string list;
  const auto add = [&](std::string_view what) {
    if (!list.empty()) list += ", ";
    list += what;
  };
  if (gaps.weapon) add("weapon");
  if (gaps.attack) add("attack");
  if (gaps.balance) add("balance");
  if (gaps.will) add("will");
  if (gaps.agility) add("agility");
  for (int s = 0; s < skill_count; ++s)
    if (gaps.rank[static_cast<std::size_t>(s)])
      add("rank of " + std::string(skill_name(static_cast<Skill>(s))));
  if (gaps.target) add("target");
  return "missing or zero: " + list;
}

// The setup made of its parts, judged as the desktop program judges it. A
// setup for every target is judged with the first (the check does not depend
// on which target is chosen). For the messages, `name` prefixes what is missing
// ("FILE: " for a compared file) and `liberate_from` names where Liberate was
// asked for ("--" for the command line, "FILE: " for a file).
Setup_Or_Failure accepted_setup(const Setup_Fields &fields, bool all_targets, std::string_view name,
                                std::string_view liberate_from) {
  if (fields.liberate.value_or(false) && fields.weapon == Weapon::DualSword)
    return Failure{exit_usage, std::string(liberate_from) + "liberate: only the Dual Spear has Liberate", ""};
  veltrane::Setup setup = complete_setup(fields);
  Damage_Input checked = setup.input;
  if (all_targets) checked.target_position = 0;
  const Input_Check check = check_input(checked);
  if (check != Input_Check::Accepted)
    return Failure{exit_refused, std::string(refusal_message(check)),
                   std::string(name) + gaps_text(input_gaps(checked))};
  return setup;
}

// Checks a row number against the weapon's table.
std::optional<Failure> check_row(const Request &request, Weapon weapon) {
  const std::string_view option = request.mode == Mode::Explain ? "--explain" : "--advise";
  const std::size_t rows = attack_table(weapon).size();
  if (request.row_text.empty() || static_cast<std::size_t>(request.row) <= rows) return std::nullopt;
  return Failure{exit_usage,
                 std::string(option) + ": \"" + request.row_text + "\" is not a row of the " +
                     std::string(weapon_name(weapon)) + " table (1 to " + std::to_string(rows) + ")",
                 ""};
}

std::variant<std::monostate, Failure> run_one(const Request &request, std::ostream &out) {
  Setup_Fields fields = request.given;
  std::string liberate_from = "--";
  if (request.setup_file) {
    auto file = read_setup_file(*request.setup_file);
    if (auto *failure = std::get_if<Failure>(&file)) return std::move(*failure);
    fields = overlay(std::get<Setup_Fields>(file), request.given);
    if (!request.given.liberate) liberate_from = *request.setup_file + ": ";
  }
  Setup_Or_Failure made = accepted_setup(fields, request.all_targets, "", liberate_from);
  if (auto *failure = std::get_if<Failure>(&made)) return std::move(*failure);
  const veltrane::Setup &setup = std::get<veltrane::Setup>(made);

  switch (request.mode) {
  case Mode::Results: write_results(calculate(setup, request.all_targets), request.format, out); break;
  case Mode::Explain:
    if (auto failure = check_row(request, setup.input.weapon)) return std::move(*failure);
    write_explanation(setup, request.row, out);
    break;
  case Mode::Advise: {
    if (auto failure = check_row(request, setup.input.weapon)) return std::move(*failure);
    std::vector<Target_Advice> all;
    for (const Target_Result &result : calculate(setup, request.all_targets))
      all.push_back({result.setup, advise(result.setup, request.steps, request.row)});
    write_advice(all, request.format, out);
    break;
  }
  case Mode::Compare: {
    auto file = read_setup_file(*request.compare_file);
    if (auto *failure = std::get_if<Failure>(&file)) return std::move(*failure);
    Setup_Or_Failure b = accepted_setup(std::get<Setup_Fields>(file), request.all_targets,
                                        *request.compare_file + ": ", *request.compare_file + ": ");
    if (auto *failure = std::get_if<Failure>(&b)) return std::move(*failure);
    const std::vector<Target_Result> a_results = calculate(setup, request.all_targets);
    const std::vector<Target_Result> b_results = calculate(std::get<veltrane::Setup>(b), request.all_targets);
    std::vector<Target_Comparison> comparisons;
    comparisons.reserve(a_results.size());
    for (std::size_t i = 0; i < a_results.size(); ++i)
      comparisons.push_back({a_results[i], b_results[i], compare(a_results[i].setup, b_results[i].setup)});
    write_comparisons(comparisons, request.format, out);
    break;
  }
  case Mode::Batch: break;
  }
  return std::monostate{};
}

// One line's JSON: its result, or {"line": N, "error": "..."} when the line is
// not a usable setup. Returns whether it was computed.
bool write_batch_line(const Request &request, std::string_view line, std::int64_t number, Json_Writer &json) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string error;
  Setup_Read read = read_setup_json(line);
  if (const auto *bad = std::get_if<Setup_Error>(&read)) {
    error = bad->message;
  } else {
    Setup_Or_Failure made = accepted_setup(overlay(std::get<Setup_Fields>(read), request.given), false, "",
                                           request.given.liberate ? "--" : "");
    if (const auto *failure = std::get_if<Failure>(&made)) {
      error = failure->message + (failure->detail.empty() ? "" : " (" + failure->detail + ")");
    } else {
      const veltrane::Setup &setup = std::get<veltrane::Setup>(made);
      write_result_json({setup, evaluate(setup)}, json);
    }
  }
  if (!error.empty()) {
    json.begin_object();
    json.key("line");
    json.integer(number);
    json.key("error");
    json.string(error);
    json.end_object();
  }
  json.end_line();
  return error.empty();
}

// A run of consecutive lines, worked through apart from the others.
struct Batch_Block {
  std::int64_t first_number = 1;
  std::string text; // whole lines, each ended by '\n'
};

struct Block_Output {
  std::string text;
  bool all_computed = true;
  std::string input_space; // the block's text, handed back for the next block to read into
};

// space: memory to write the results into (a buffer handed back before).
Block_Output run_block(const Request &request, Batch_Block block, std::string space) {
  Json_Writer json(false, std::move(space));
  bool all_computed = true;
  std::int64_t number = block.first_number;
  for (std::size_t from = 0; from < block.text.size(); ++number) {
    const std::size_t end = block.text.find('\n', from);
    all_computed &=
        write_batch_line(request, std::string_view(block.text).substr(from, end - from), number, json);
    from = end + 1;
  }
  return {json.take_text(), all_computed, std::move(block.text)};
}

// Reads the next block of about `size` bytes of whole lines (the last line of
// the input may lack its '\n'; it gets one) into `space`. Empty at the end of
// the input.
Batch_Block next_block(std::istream &in, std::string &carry, std::int64_t first_number, std::size_t size,
                       std::string space) {
  Batch_Block block;
  block.first_number = first_number;
  block.text = std::move(space);
  block.text.assign(carry);
  carry.clear();
  std::size_t have = block.text.size();
  block.text.resize(std::max(have, size));
  in.read(block.text.data() + have, static_cast<std::streamsize>(block.text.size() - have));
  have += static_cast<std::size_t>(in.gcount());
  block.text.resize(have);
  if (block.text.empty()) return block;
  const std::size_t last = block.text.rfind('\n');
  if (!in) {
    if (block.text.back() != '\n') block.text += '\n';
  } else if (last == std::string::npos) {
    // A line longer than the block: read on until it ends.
    std::string rest;
    std::getline(in, rest);
    block.text += rest;
    block.text += '\n';
  } else {
    carry.assign(block.text, last + 1);
    block.text.resize(last + 1);
  }
  return block;
}

// One JSON result per line of setups, in the same order. The lines are worked
// through in blocks on every core, each block's results written out in turn.
// The blocks' buffers go round again rather than back to the allocator.
int run_batch(const Request &request, std::istream &in, std::ostream &out) {
  constexpr std::size_t block_size = 256 * 1024;
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  bool all_computed = true;
  std::deque<std::future<Block_Output>> pending;
  std::vector<std::string> spare_inputs;
  std::vector<std::string> spare_outputs;
  const auto spare = [](std::vector<std::string> &spares) {
    if (spares.empty()) return std::string();
    std::string space = std::move(spares.back());
    spares.pop_back();
    return space;
  };
  std::string carry;
  std::int64_t number = 1;
  const auto hand_out_oldest = [&] {
    Block_Output output = pending.front().get();
    pending.pop_front();
    all_computed &= output.all_computed;
    out << output.text;
    spare_outputs.push_back(std::move(output.text));
    spare_inputs.push_back(std::move(output.input_space));
    return static_cast<bool>(out);
  };
  for (;;) {
    Batch_Block block = next_block(in, carry, number, block_size, spare(spare_inputs));
    if (block.text.empty()) break;
    number += std::count(block.text.begin(), block.text.end(), '\n');
    pending.push_back(
        std::async(std::launch::async, run_block, std::cref(request), std::move(block), spare(spare_outputs)));
    if (pending.size() > workers && !hand_out_oldest()) return exit_cannot_write;
  }
  while (!pending.empty())
    if (!hand_out_oldest()) return exit_cannot_write;
  return all_computed ? exit_done : exit_data;
}

} // namespace

int run(std::span<const std::string> args, std::istream &in, std::ostream &out, std::ostream &err) {
  const Parse_Outcome parsed = parse_arguments(args);
  int status = exit_done;
  switch (parsed.kind) {
  case Parse_Outcome::Kind::Help:
  case Parse_Outcome::Kind::Version: out << parsed.text << '\n'; break;
  case Parse_Outcome::Kind::UsageError: err << program << parsed.text << " (see --help)\n"; return exit_usage;
  case Parse_Outcome::Kind::Run:
    if (parsed.request.mode == Mode::Batch) {
      status = run_batch(parsed.request, in, out);
      break;
    }
    // run_one judges everything before it writes, so a failure leaves out empty.
    auto outcome = run_one(parsed.request, out);
    if (const auto *failure = std::get_if<Failure>(&outcome)) {
      err << (failure->status == exit_usage ? program : "") << failure->message << '\n';
      if (!failure->detail.empty()) err << failure->detail << '\n';
      return failure->status;
    }
    break;
  }
  out.flush();
  if (!out) {
    err << program << "the output could not be written\n";
    return exit_cannot_write;
  }
  return status;
}

int run(std::span<const std::string> args, std::ostream &out, std::ostream &err) {
  std::istringstream nothing;
  return run(args, nothing, out, err);
}

} // namespace veltrane::cli
