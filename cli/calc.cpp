#include "calc.h"

#include "file_input.h"
#include "report.h"
#include "request.h"

#include <algorithm>
#include <deque>
#include <future>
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

// The names --build gave, taken one by one by the files of builds as they are read.
struct Build_Names {
  const std::vector<std::string> &names;
  std::size_t next = 0;

  // Once every file is read: a name left over is a mistake on the command line.
  std::optional<Failure> unused() const {
    if (next == names.size()) return std::nullopt;
    return Failure{exit_usage, "--build: " + quoted_text(names[next]) + " names a build in no file of builds",
                   ""};
  }
};

// A count with its thousands set apart, as a message writes it: "9,997".
std::string counted(std::size_t count) {
  std::string digits = std::to_string(count);
  for (std::size_t at = digits.size(); at > 3; at -= 3)
    digits.insert(at - 3, 1, ',');
  return digits;
}

// The names of a file of builds as a message lists them: all of a few, or the
// first three and how many more, so that a file of thousands of builds still
// gives a line one can read.
constexpr std::size_t all_names_up_to = 5, first_names = 3;
std::string listed_names(const std::vector<std::string> &names, std::size_t count) {
  const std::size_t shown = count <= all_names_up_to ? count : first_names;
  std::string listed;
  for (std::size_t i = 0; i < shown; ++i)
    listed += (i == 0 ? "" : ", ") + quoted_text(names[i]);
  if (shown < count) listed += " and " + counted(count - shown) + " more";
  return listed;
}

// The setup file's parts, or why it cannot be used: one line that names the
// file (escaped, as every text from outside in a message) and the fault. A file
// of builds gives the build the next --build names.
std::variant<Setup_Fields, Failure> read_setup_file(const std::string &path, Build_Names &builds) {
  const std::string name = escaped_text(path);
  const auto failure = [&](std::string what) { return Failure{exit_usage, name + ": " + what, ""}; };
  File_Read file = read_file(path, max_setup_size);
  switch (file.status) {
  case File_Read::Status::Read: break;
  case File_Read::Status::Missing: return failure("cannot be read (missing or not readable)");
  case File_Read::Status::Directory: return failure("is a directory, not a setup file");
  case File_Read::Status::Failed: return failure("cannot be read (" + escaped_text(file.reason) + ")");
  case File_Read::Status::TooLarge: return failure(too_large_error().message);
  }
  if (is_builds_json(file.text)) {
    // Only the build asked for is kept, and the first names for a message.
    const std::string *wanted = builds.next < builds.names.size() ? &builds.names[builds.next++] : nullptr;
    std::vector<std::string> names;
    std::size_t count = 0;
    std::optional<Setup_Fields> found;
    const auto error = read_builds_json(file.text, [&](Build &&build) {
      if (count++ < all_names_up_to) names.push_back(build.name);
      if (wanted && build.name == *wanted) found = build.fields;
    });
    if (error) return failure(error->message);
    if (count == 0) return failure("a file of builds with no build in it");
    if (!wanted)
      return failure("a file of builds: choose one with --build NAME (" + listed_names(names, count) + ")");
    if (found) return *found;
    return failure("no build named " + quoted_text(*wanted) + " (" + listed_names(names, count) + ")");
  }
  Setup_Read read = read_setup_json(file.text);
  if (const auto *error = std::get_if<Setup_Error>(&read)) return failure(error->message);
  return std::get<Setup_Fields>(std::move(read));
}

// The setup made of its parts, judged as the desktop program judges it. A
// setup for every target is judged with the first (the check does not depend
// on which target is chosen). For the messages, `name` prefixes what is missing
// ("FILE: " for a compared file).
Setup_Or_Failure accepted_setup(const Setup_Fields &fields, bool all_targets, std::string_view name) {
  veltrane::Setup setup = complete_setup(fields);
  Damage_Input checked = setup.input;
  if (all_targets) checked.target_position = 0;
  const Input_Check check = check_input(checked);
  if (check != Input_Check::Accepted)
    return Failure{exit_refused, std::string(refusal_message(check)),
                   std::string(name) + missing_text(missing_parts(checked))};
  return setup;
}

// Checks a row number against the weapon's table.
std::optional<Failure> check_row(const Request &request, Weapon weapon) {
  if (!request.row_text) return std::nullopt;
  const auto fault = row_fault(weapon, request.row);
  if (!fault) return std::nullopt;
  const std::string_view option = request.mode == Mode::Explain  ? "--explain"
                                  : request.mode == Mode::Advise ? "--advise"
                                                                 : "--plan";
  return Failure{exit_usage, std::string(option) + ": " + quoted_text(*request.row_text) + " " + *fault, ""};
}

std::variant<std::monostate, Failure> run_one(const Request &request, std::ostream &out) {
  Build_Names builds{request.builds};
  Setup_Fields fields = request.given;
  if (request.setup_file) {
    auto file = read_setup_file(*request.setup_file, builds);
    if (auto *failure = std::get_if<Failure>(&file)) return std::move(*failure);
    fields = overlay(std::get<Setup_Fields>(file), request.given);
  }
  const bool second_file = request.mode == Mode::Compare || request.mode == Mode::Plan;
  if (!second_file)
    if (auto failure = builds.unused()) return std::move(*failure);
  Setup_Or_Failure made = accepted_setup(fields, request.all_targets, "");
  if (auto *failure = std::get_if<Failure>(&made)) return std::move(*failure);
  const veltrane::Setup &setup = std::get<veltrane::Setup>(made);

  switch (request.mode) {
  case Mode::Results: write_results(calculate(setup, request.all_targets), request.format, out); break;
  case Mode::Explain:
    if (auto failure = check_row(request, setup.input.weapon)) return std::move(*failure);
    write_explanation(setup, request.row, request.format, out);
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
    auto file = read_setup_file(*request.compare_file, builds);
    if (auto *failure = std::get_if<Failure>(&file)) return std::move(*failure);
    if (auto failure = builds.unused()) return std::move(*failure);
    Setup_Or_Failure b = accepted_setup(std::get<Setup_Fields>(file), request.all_targets,
                                        escaped_text(*request.compare_file) + ": ");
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
  case Mode::Plan: {
    auto file = read_setup_file(*request.plan_file, builds);
    if (auto *failure = std::get_if<Failure>(&file)) return std::move(*failure);
    if (auto failure = builds.unused()) return std::move(*failure);
    const std::string name = escaped_text(*request.plan_file);
    const Setup_Fields goal_fields = plan_goal(fields, std::get<Setup_Fields>(file));
    // The other weapon first: what a goal lacks depends on its weapon.
    const Weapon goal_weapon = goal_fields.weapon.value_or(Weapon::NoWeapon);
    if (plan_refusal(setup.input.weapon, goal_weapon) == Plan_Refusal::OtherWeapon)
      return Failure{exit_usage,
                     name + ": the goal is a " + std::string(weapon_name(goal_weapon)) +
                         " setup and this one a " + std::string(weapon_name(setup.input.weapon)) +
                         " setup: a plan keeps the weapon",
                     ""};
    Setup_Or_Failure goal = accepted_setup(goal_fields, request.all_targets, name + ": ");
    if (auto *failure = std::get_if<Failure>(&goal)) return std::move(*failure);
    if (auto failure = check_row(request, setup.input.weapon)) return std::move(*failure);
    std::vector<Plan> plans;
    // plan_refusal passed above: the goal is of this weapon.
    for (const Target_Result &result : calculate(setup, request.all_targets))
      plans.push_back(std::get<Plan>(plan(result.setup, std::get<veltrane::Setup>(goal), request.row)));
    write_plans(plans, request.format, out);
    break;
  }
  case Mode::Batch: break;
  }
  return std::monostate{};
}

// What every line of a batch is laid over, and what is laid over every line:
// the setup file's parts, then the line's, then the command line's.
struct Batch_Setup {
  const Setup_Fields &under;
  const Setup_Fields &over;
};

void write_batch_error(std::int64_t number, std::string_view error, Json_Writer &json) {
  json.begin_object();
  json.key("line");
  json.integer(number);
  json.key("error");
  json.string(error);
  json.end_object();
  json.end_line();
}

// One line's JSON: its result, or {"line": N, "error": "..."} when the line is
// not a usable setup. Returns whether it was computed.
bool write_batch_line(const Batch_Setup &batch, std::string_view line, std::int64_t number,
                      Json_Writer &json) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string error;
  Setup_Read read = read_setup_json(line);
  if (const auto *bad = std::get_if<Setup_Error>(&read)) {
    error = bad->message;
  } else {
    Setup_Or_Failure made =
        accepted_setup(overlay(overlay(batch.under, std::get<Setup_Fields>(read)), batch.over), false, "");
    if (const auto *failure = std::get_if<Failure>(&made)) {
      error = failure->message + (failure->detail.empty() ? "" : " (" + failure->detail + ")");
    } else {
      const veltrane::Setup &setup = std::get<veltrane::Setup>(made);
      write_result_json(setup, evaluate(setup), json);
    }
  }
  if (!error.empty()) {
    write_batch_error(number, error, json);
    return false;
  }
  json.end_line();
  return true;
}

// A run of consecutive lines, worked through apart from the others.
struct Batch_Block {
  std::int64_t first_number = 1;
  std::string text;      // whole lines, each ended by '\n'
  bool overlong = false; // one line longer than a setup may be, not kept: text is empty
};

struct Block_Output {
  std::string text;
  bool all_computed = true;
  std::string input_space; // the block's text, handed back for the next block to read into
};

// space: memory to write the results into (a buffer handed back before).
Block_Output run_block(const Batch_Setup &batch, Batch_Block block, std::string space) {
  Json_Writer json(Json_Writer::Style::Compact, std::move(space));
  if (block.overlong) {
    // A line is a setup: one longer than a setup file may be is refused as such a file is.
    write_batch_error(block.first_number, too_large_error().message, json);
    return {json.take_text(), false, std::move(block.text)};
  }
  bool all_computed = true;
  std::int64_t number = block.first_number;
  for (std::size_t from = 0; from < block.text.size(); ++number) {
    const std::size_t end = block.text.find('\n', from);
    all_computed &=
        write_batch_line(batch, std::string_view(block.text).substr(from, end - from), number, json);
    from = end + 1;
  }
  return {json.take_text(), all_computed, std::move(block.text)};
}

// Standard input in blocks of whole lines. No line is held longer than a setup
// may be: the rest of a longer one is read and dropped, so any input, endless
// or without line ends, is read in bounded memory.
class Batch_Input {
public:
  Batch_Input(Batch_Source &in, std::size_t block_size) : in_(in), block_size_(block_size) {}

  // The next block of about block_size bytes of whole lines (the input's last
  // line may lack its '\n'; it gets one), read into `space`; or an overlong
  // line's block. Empty at the end of the input, or when a read failed.
  Batch_Block next(std::int64_t first_number, std::string space) {
    Batch_Block block;
    block.first_number = first_number;
    if (skipping_) skip_rest_of_line();
    block.text = std::move(space);
    block.text.assign(carry_);
    carry_.clear();
    read_more(block.text);
    // The first line ends at the first '\n'; until it is found, read on.
    std::size_t first_end = block.text.find('\n');
    while (first_end == std::string::npos && !ended_ && block.text.size() <= max_setup_size) {
      const std::size_t from = block.text.size();
      read_more(block.text);
      first_end = block.text.find('\n', from);
    }
    const std::size_t first_length = first_end == std::string::npos ? block.text.size() : first_end;
    if (first_length > max_setup_size) {
      block.overlong = true;
      if (first_end == std::string::npos)
        skipping_ = !ended_; // its end is still to come
      else
        carry_.assign(block.text, first_end + 1);
      block.text.clear();
      return block;
    }
    if (block.text.empty()) return block;
    const std::size_t last = block.text.rfind('\n');
    if (last == std::string::npos || (ended_ && last + 1 != block.text.size())) {
      // The input's last line, without its '\n'; cut short if a read failed.
      if (!failed_)
        block.text += '\n';
      else
        block.text.resize(last == std::string::npos ? 0 : last + 1);
    } else {
      carry_.assign(block.text, last + 1);
      block.text.resize(last + 1);
    }
    return block;
  }

  bool failed() const { return failed_; }

private:
  // Appends up to block_size bytes; fewer where the input ends.
  void read_more(std::string &text) {
    const std::size_t have = text.size();
    text.resize(have + block_size_);
    std::size_t got = 0;
    while (!ended_ && got < block_size_) {
      const std::ptrdiff_t n = in_.read(text.data() + have + got, block_size_ - got);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else {
        ended_ = true;
        failed_ = n < 0;
      }
    }
    text.resize(have + got);
  }

  // Reads and drops bytes up to and including the next '\n'.
  void skip_rest_of_line() {
    skipping_ = false;
    std::string chunk;
    while (!ended_) {
      chunk.clear();
      read_more(chunk);
      const std::size_t end = chunk.find('\n');
      if (end != std::string::npos) {
        carry_.assign(chunk, end + 1);
        return;
      }
    }
  }

  Batch_Source &in_;
  std::size_t block_size_;
  std::string carry_; // read, but not yet handed out
  bool ended_ = false;
  bool failed_ = false; // the input ended with a read that failed
  bool skipping_ = false;
};

// One JSON result per line of setups, in the same order. The lines are worked
// through in blocks on every core, each block's results written out in turn.
// The blocks' buffers go round again rather than back to the allocator.
int run_batch(const Request &request, Batch_Source &in, std::ostream &out, std::ostream &err) {
  // The setup file is read before any line: a missing one stops the batch at once.
  Setup_Fields under;
  Build_Names builds{request.builds};
  if (request.setup_file) {
    auto file = read_setup_file(*request.setup_file, builds);
    if (const auto *failure = std::get_if<Failure>(&file)) {
      err << program << failure->message << '\n';
      return failure->status;
    }
    under = std::get<Setup_Fields>(std::move(file));
  }
  if (auto failure = builds.unused()) {
    err << program << failure->message << '\n';
    return failure->status;
  }
  const Batch_Setup batch{under, request.given};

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
  // Said here: a failed read has the same status and a message of its own.
  const auto cannot_write = [&] {
    err << program << "the output could not be written\n";
    return exit_cannot_write;
  };
  const auto hand_out_oldest = [&] {
    Block_Output output = pending.front().get();
    pending.pop_front();
    all_computed &= output.all_computed;
    out << output.text;
    spare_outputs.push_back(std::move(output.text));
    spare_inputs.push_back(std::move(output.input_space));
    return static_cast<bool>(out);
  };
  Batch_Input input(in, block_size);
  std::int64_t number = 1;
  for (;;) {
    Batch_Block block = input.next(number, spare(spare_inputs));
    if (block.text.empty() && !block.overlong) break;
    const bool overlong = block.overlong;
    number += overlong ? 1 : std::count(block.text.begin(), block.text.end(), '\n');
    pending.push_back(
        std::async(std::launch::async, run_block, std::cref(batch), std::move(block), spare(spare_outputs)));
    // Before the rest of an overlong line is read (which may take long, or
    // never end), what came before it and its error are written.
    while (pending.size() > (overlong ? 0 : workers))
      if (!hand_out_oldest() || (overlong && !out.flush())) return cannot_write();
  }
  while (!pending.empty())
    if (!hand_out_oldest()) return cannot_write();
  if (input.failed()) {
    out.flush();
    err << program << "standard input could not be read; the results above are of the lines before\n";
    return exit_cannot_read;
  }
  return all_computed ? exit_done : exit_data;
}

} // namespace

int run(std::span<const std::string> args, Batch_Source &in, std::ostream &out, std::ostream &err) {
  const Parse_Outcome parsed = parse_arguments(args);
  int status = exit_done;
  switch (parsed.kind) {
  case Parse_Outcome::Kind::Help:
  case Parse_Outcome::Kind::Version: out << parsed.text << '\n'; break;
  case Parse_Outcome::Kind::UsageError: err << program << parsed.text << " (see --help)\n"; return exit_usage;
  case Parse_Outcome::Kind::Run:
    if (parsed.request.mode == Mode::Batch) {
      status = run_batch(parsed.request, in, out, err);
      if (status == exit_usage || status == exit_cannot_read) return status;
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

int run(std::span<const std::string> args, std::istream &in, std::ostream &out, std::ostream &err) {
  // A stream read as a batch's source: gone bad, it failed.
  class Stream_Source : public Batch_Source {
  public:
    explicit Stream_Source(std::istream &in) : in_(in) {}
    std::ptrdiff_t read(char *to, std::size_t size) override {
      in_.read(to, static_cast<std::streamsize>(size));
      if (in_.bad()) return -1;
      return static_cast<std::ptrdiff_t>(in_.gcount());
    }

  private:
    std::istream &in_;
  } source(in);
  return run(args, source, out, err);
}

int run(std::span<const std::string> args, std::ostream &out, std::ostream &err) {
  std::istringstream nothing;
  return run(args, nothing, out, err);
}

} // namespace veltrane::cli
