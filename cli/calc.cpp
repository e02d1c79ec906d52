/*
 * Turns a command line into written output and an exit status. The arguments are parsed first; a
 * batch goes to run_batch, and a run of one setup goes to run_one, which gathers the fields from a
 * file, a link and the options, has them judged, and then writes the answer or hands over to the
 * compare or plan steps. Those steps print no errors: they return a Failure as a value, and run
 * prints it and returns its status. A Build_Names is passed along by reference, and its next name
 * moves on as setup files are read, so the files must be read in order and unused() asked only
 * after the last one.
 */
#include "calc.h"

#include "arguments.h"
#include "batch.h"
#include "core/damage_input.h"
#include "help.h"
#include "model/advice.h"
#include "model/compare.h"
#include "model/plan.h"
#include "model/setup.h"
#include "model/text.h"
#include "report.h"
#include "request.h"
#include "setup_input.h"
#include "sweep_report.h"

#include "model/reach.h"
#include "model/sweep.h"

#include "model/setup_link.h"

#include <sstream>
#include <variant>
#include <vector>

namespace veltrane::cli {
namespace {

// Checks a row number against the weapon's table.
std::optional<Failure> check_row(const Request &request, Weapon weapon) {
  // With no row text there is nothing of the user's to quote or refuse, so request.row goes on as
  // it stands.
  if (!request.row_text) return std::nullopt;
  const auto fault = row_fault(weapon, request.row);
  if (!fault) return std::nullopt;
  // The message names the option the row came with. The last case stands for Mode::Plan: the
  // callers are the explain, advise, sweep and plan steps, while a reach has its row checked by
  // reach_goal_fault.
  const std::string_view option = request.mode == Mode::Explain  ? "--explain"
                                  : request.mode == Mode::Advise ? "--advise"
                                  : request.mode == Mode::Sweep  ? "--row"
                                                                 : "--plan";
  return Failure{exit_usage, std::string(option) + ": " + quoted_text(*request.row_text) + " " + *fault, ""};
}

// --link's setup: a short code's one setup, or a long link's parts, each
// with a value of its own.
std::variant<Setup_Fields, Failure> read_link_option(std::string_view text) {
  const auto failure = [](std::string what) { return Failure{exit_data, "--link: " + what, ""}; };
  // A whole link or its bare query will do: "page#abc" is read as "abc", and "abc" without a '#'
  // is read whole.
  const std::size_t hash = text.find('#');
  const std::string_view query = hash == std::string_view::npos ? text : text.substr(hash + 1);
  if (is_short_link(query)) {
    Short_Link_Read read = read_short_link(query);
    if (const auto *fault = std::get_if<Link_Fault>(&read))
      return failure(std::string(link_fault_message(*fault)));
    const std::vector<Setup_Fields> &setups = std::get<std::vector<Setup_Fields>>(read);
    // Anything but one setup is refused, an empty list too, so front() below has an element to
    // return.
    if (setups.size() != 1)
      return failure("a link of " + std::to_string(setups.size()) + " setups; give the link of one");
    return setups.front();
  }
  // The checks of a long link run from the general to the particular: no setup at all, then a key
  // that is unknown, then a part with a bad value. The first that applies is the one reported.
  const Link_Setup link = read_setup_link(query);
  if (!link.holds_setup()) return failure(quoted_text(text) + " holds no setup");
  if (!link.unknown.empty()) return failure(quoted_text(link.unknown.front().key) + " is no part of a setup");
  // The loop returns on its first pass: it is there to pick the first bad part in check order. A
  // part that is also in link.duplicate is reported as given twice, without quoting a value. With
  // no bad part the loop is skipped and the fields are returned.
  for (const Part part : link.bad.in_check_order())
    return failure(
        std::string(part_key(part)) + ": " +
        (link.duplicate.has(part)
             ? std::string("given twice")
             : quoted_text(link.texts[static_cast<std::size_t>(index_of(part))]) + " is not a value of it"));
  return link.fields;
}

// What a run of one setup ends in: done, or the failure to report.
using Run_Outcome = std::variant<std::monostate, Failure>;

// --compare with one file: A against B, as two setups have always been compared.
Run_Outcome run_compare_pair(const Request &request, const veltrane::Setup &setup, Build_Names &builds,
                             Batch_Source &in, std::ostream &out, std::size_t width) {
  const std::string &path = request.compare_files.front();
  auto file = read_setup_file(path, builds, in);
  if (auto *failure = std::get_if<Failure>(&file)) return std::move(*failure);
  // run_one leaves this check out for a comparison, because B's file could still use a build name.
  // No file is read after this one, so a name left over now is a failure.
  if (auto failure = builds.unused()) return std::move(*failure);
  // The file's name goes in front of the message, so that a refusal of B can be told from one of
  // A, which is judged with no prefix.
  Setup_Or_Failure b =
      accepted_setup(std::get<Setup_Fields>(file), request.all_targets, file_name(path) + ": ");
  if (auto *failure = std::get_if<Failure>(&b)) return std::move(*failure);
  // The two lists are matched by index below, with A's size as the bound, so both calls must be
  // given the same all_targets.
  const std::vector<Target_Result> a_results = calculate(setup, request.all_targets);
  const std::vector<Target_Result> b_results = calculate(std::get<veltrane::Setup>(b), request.all_targets);
  std::vector<Target_Comparison> comparisons;
  comparisons.reserve(a_results.size());
  for (std::size_t i = 0; i < a_results.size(); ++i)
    comparisons.push_back({a_results[i], b_results[i], compare(a_results[i].setup, b_results[i].setup)});
  write_comparisons(comparisons, request.format, width, out);
  return std::monostate{};
}

// --compare: one file against the setup, as ever; several as a set of up to five.
Run_Outcome run_compare(const Request &request, const Setup_Fields &fields, const veltrane::Setup &setup,
                        const std::string &first_build, Build_Names &builds, Batch_Source &in,
                        std::ostream &out, std::size_t width) {
  // One file with write_link set takes the longer way too, since run_compare_pair writes no link.
  if (request.compare_files.size() == 1 && !request.write_link)
    return run_compare_pair(request, setup, builds, in, out, width);
  std::vector<Setup_Fields> set_fields{fields};
  std::vector<veltrane::Setup> set{setup};
  std::vector<std::string> names{first_build};
  for (const std::string &path : request.compare_files) {
    // If reading the file moves builds.next on, the file used the name at the old position: going
    // from 1 to 2 means names[1]. Otherwise an empty string is stored, so that names stays in step
    // with set, entry for entry.
    const std::size_t before = builds.next;
    auto file = read_setup_file(path, builds, in);
    if (auto *failure = std::get_if<Failure>(&file)) return std::move(*failure);
    // The fields are kept beside the completed setups because write_short_link takes fields, while
    // judging and calculating take setups.
    set_fields.push_back(std::get<Setup_Fields>(file));
    set.push_back(complete_setup(set_fields.back()));
    names.push_back(builds.next != before ? builds.names[before] : std::string());
  }
  if (auto failure = builds.unused()) return std::move(*failure);
  // Judged as the calculator judges each: with --all-targets, against the first target.
  std::vector<veltrane::Setup> judged = set;
  // Only the copies are moved to target 0; set keeps its own target positions for the calculation
  // below.
  if (request.all_targets)
    for (veltrane::Setup &each : judged)
      each.input.target_position = 0;
  // Places count from 1 and A has the first, so place 2 is compare_files[0] and place 3 is
  // compare_files[1].
  if (const auto fault = judge_set(judged, names)) {
    // A is judged above: a fault is a compared file's.
    const std::string file = file_name(request.compare_files.at(fault->place - 2));
    return Failure{exit_refused, std::string(refusal_message(fault->check)),
                   file + ": " + set_fault_message(*fault)};
  }
  // The link is written only after the whole set has been judged, so a refused set gives no link.
  if (request.write_link) {
    out << write_short_link(set_fields) << '\n';
    return std::monostate{};
  }
  std::vector<std::vector<Target_Result>> results;
  for (const veltrane::Setup &each : set)
    results.push_back(calculate(each, request.all_targets));
  // Turns the results around, from one list per setup to one set per target: 3 setups against 4
  // targets are 3 lists of 4 before and 4 sets of 3 after. Each list is read at the same t, so all
  // must be as long as the first, which is there because set starts with A.
  std::vector<Target_Set> sets(results.front().size());
  for (std::size_t t = 0; t < sets.size(); ++t) {
    for (const std::vector<Target_Result> &of_setup : results)
      sets[t].setups.push_back(of_setup[t].setup);
    sets[t].builds = names;
    sets[t].comparison = compare_set(sets[t].setups);
  }
  write_set_comparisons(sets, request.format, width, out);
  return std::monostate{};
}

// --plan: the steps from the setup to the goal file's, against each target.
Run_Outcome run_plan(const Request &request, const Setup_Fields &fields, const veltrane::Setup &setup,
                     Build_Names &builds, Batch_Source &in, std::ostream &out, std::size_t width) {
  auto file = read_setup_file(*request.plan_file, builds, in);
  if (auto *failure = std::get_if<Failure>(&file)) return std::move(*failure);
  if (auto failure = builds.unused()) return std::move(*failure);
  const std::string name = file_name(*request.plan_file);
  // plan_goal is given the setup's fields as well as the file's, so the file alone does not settle
  // the goal. It needs the fields as they were gathered, not the completed setup.
  const Setup_Fields goal_fields = plan_goal(fields, std::get<Setup_Fields>(file));
  // A goal without a weapon is put to plan_refusal as NoWeapon, so it is answered there, before
  // accepted_setup judges the rest of the goal.
  const Weapon goal_weapon = goal_fields.weapon.value_or(Weapon::NoWeapon);
  if (const auto refusal = plan_refusal(setup.input.weapon, goal_weapon))
    return Failure{exit_usage, name + ": " + plan_refusal_text(*refusal, setup.input.weapon, goal_weapon),
                   ""};
  Setup_Or_Failure goal = accepted_setup(goal_fields, request.all_targets, name + ": ");
  if (auto *failure = std::get_if<Failure>(&goal)) return std::move(*failure);
  if (auto failure = check_row(request, setup.input.weapon)) return std::move(*failure);
  std::vector<Plan> plans;
  // plan_refusal passed above: the goal is of this weapon.
  for (const Target_Result &result : calculate(setup, request.all_targets))
    plans.push_back(std::get<Plan>(plan(result.setup, std::get<veltrane::Setup>(goal), request.row)));
  write_plans(plans, request.format, width, out);
  return std::monostate{};
}

// Reads the setup, judges it and writes the one answer the mode asks for. The file and the link
// are each overlaid with request.given from the start, so a file's fields do not carry over into a
// link's. What is written comes after the last check of its mode, and a failed check returns
// before it.
Run_Outcome run_one(const Request &request, Batch_Source &in, std::ostream &out, std::size_t width) {
  Build_Names builds{request.builds};
  Setup_Fields fields = request.given;
  std::string first_build; // the build --setup's file gave, if any
  if (request.setup_file) {
    auto file = read_setup_file(*request.setup_file, builds, in);
    if (auto *failure = std::get_if<Failure>(&file)) return std::move(*failure);
    // A next other than 0 means that the setup's file used the first build name. It is kept for a
    // comparison, where it becomes A's name.
    if (builds.next != 0) first_build = builds.names.front();
    fields = overlay(std::get<Setup_Fields>(file), request.given);
  }
  if (request.link) {
    auto link = read_link_option(*request.link);
    if (auto *failure = std::get_if<Failure>(&link)) return std::move(*failure);
    fields = overlay(std::get<Setup_Fields>(link), request.given);
  }
  // These two modes read further files that may use the remaining build names, so they ask
  // unused() themselves once those are read.
  const bool second_file = request.mode == Mode::Compare || request.mode == Mode::Plan;
  if (!second_file)
    if (auto failure = builds.unused()) return std::move(*failure);
  // A sweep or a reach replaces the part it varies: the setup is judged by
  // what it holds, and a point the calculator refuses is that point's answer.
  if (const auto varied = varied_part(request)) fields = held_fields(fields, *varied);
  Setup_Or_Failure made = accepted_setup(fields, request.all_targets, "");
  if (auto *failure = std::get_if<Failure>(&made)) return std::move(*failure);
  const veltrane::Setup &setup = std::get<veltrane::Setup>(made);

  // A link takes the place of the mode's own output. A comparison goes on, because its link holds
  // every setup of the set and the other files are still to be read.
  if (request.write_link && request.mode != Mode::Compare) {
    out << write_short_link(fields) << '\n';
    return std::monostate{};
  }
  switch (request.mode) {
  case Mode::Results: write_results(calculate(setup, request.all_targets), request.format, width, out); break;
  case Mode::Explain:
    if (auto failure = check_row(request, setup.input.weapon)) return std::move(*failure);
    write_explanation(setup, request.row, request.format, out);
    break;
  case Mode::Advise: {
    if (auto failure = check_row(request, setup.input.weapon)) return std::move(*failure);
    // Each piece of advice starts from its result's own setup, not from the one judged above, so
    // with all_targets each target gets advice of its own.
    std::vector<Target_Advice> all;
    for (const Target_Result &result : calculate(setup, request.all_targets))
      all.push_back({result.setup, advise(result.setup, request.steps, request.row)});
    write_advice(all, request.format, width, out);
    break;
  }
  case Mode::Compare: return run_compare(request, fields, setup, first_build, builds, in, out, width);
  case Mode::Plan: return run_plan(request, fields, setup, builds, in, out, width);
  case Mode::Sweep: {
    if (auto failure = check_row(request, setup.input.weapon)) return std::move(*failure);
    // sweep takes a range of setups; the single one is passed as a span of length 1, without a
    // copy.
    auto swept = sweep(std::span(&setup, 1), request.sweep_axis, request.row);
    if (const auto *fault = std::get_if<Sweep_Fault>(&swept))
      return Failure{exit_usage, "--sweep: " + sweep_fault_text(*fault, request.sweep_axis), ""};
    write_sweep(std::get<Sweep>(swept), request.format, width, out);
    break;
  }
  case Mode::Reach: {
    // The message quotes row_text, so it has to be set whenever the goal has a fault.
    if (const auto fault = reach_goal_fault(setup.input.weapon, request.reach_goal))
      return Failure{exit_usage, "--reach: " + quoted_text(*request.row_text) + " " + *fault, ""};
    const std::span<const Attack_Row> table = attack_table(setup.input.weapon);
    // With a statistic to vary, the reach is worked out along it; without one, over the targets.
    if (request.vary)
      write_reach(reach_statistic(setup, *request.vary, request.reach_goal), table, request.format, out);
    else
      write_reach(reach_targets(setup, request.reach_goal), table, request.format, out);
    break;
  }
  // run sends a batch to run_batch before it gets here, so this case only completes the switch.
  case Mode::Batch: break;
  }
  return std::monostate{};
}

} // namespace

int run(std::span<const std::string> args, Batch_Source &in, std::ostream &out, std::ostream &err,
        std::size_t width) {
  const Parse_Outcome parsed = parse_arguments(args);
  int status = exit_done;
  switch (parsed.kind) {
  case Parse_Outcome::Kind::Help:
  case Parse_Outcome::Kind::Version: out << parsed.text << '\n'; break;
  case Parse_Outcome::Kind::Usage: err << parsed.text << '\n'; return exit_usage;
  case Parse_Outcome::Kind::UsageError: err << program << parsed.text << " (see --help)\n"; return exit_usage;
  case Parse_Outcome::Kind::Run:
    if (parsed.request.mode == Mode::Batch) {
      status = run_batch(parsed.request, in, out, err);
      // exit_data goes on to the flush below just as exit_done does, so a failed write is still
      // noticed and its status takes the place of exit_data. Any other status is returned at once.
      if (status != exit_done && status != exit_data) return status;
      break;
    }
    // run_one judges everything before it writes, so a failure leaves out empty.
    auto outcome = run_one(parsed.request, in, out, width);
    if (const auto *failure = std::get_if<Failure>(&outcome)) {
      // The calculator's refusal is the desktop program's words, as they stand.
      err << (failure->status == exit_refused ? "" : program) << failure->message << '\n';
      if (!failure->detail.empty()) err << failure->detail << '\n';
      return failure->status;
    }
    break;
  }
  // Text may still sit in the stream's buffer, and a full disk may show only when it is written
  // out. The state is therefore tested after the flush; tested before it, lost output could end in
  // a status of success.
  out.flush();
  if (!out) {
    err << program << "the output could not be written\n";
    return exit_cannot_write;
  }
  return status;
}

int run(std::span<const std::string> args, std::istream &in, std::ostream &out, std::ostream &err,
        std::size_t width) {
  // A stream read as a batch's source: gone bad, it failed.
  class Stream_Source : public Batch_Source {
  public:
    explicit Stream_Source(std::istream &in) : in_(in) {}
    std::ptrdiff_t read(char *to, std::size_t size) override {
      // A read that meets the end sets eof and fail but not bad, so what was read still counts.
      // Ten bytes read eight at a time give 8, then 2, then 0.
      in_.read(to, static_cast<std::streamsize>(size));
      if (in_.bad()) return -1;
      return static_cast<std::ptrdiff_t>(in_.gcount());
    }

  private:
    std::istream &in_;
  } source(in);
  return run(args, source, out, err, width);
}

int run(std::span<const std::string> args, std::ostream &out, std::ostream &err) {
  // An empty stream gives 0 bytes on its first read, so a batch or a file "-" is simply empty
  // here.
  std::istringstream nothing;
  return run(args, nothing, out, err);
}

} // namespace veltrane::cli
