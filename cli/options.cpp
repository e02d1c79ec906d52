/*
 * Builds the table of command-line options and holds the readers that turn each option's text into
 * fields of a Request. The table joins rows generated from the model's list of setup parts with a
 * handwritten list of the rest, and a row points to the reader of its value. A reader gets its
 * row, the text and the Reading shared by the whole command line, and returns nullopt or the line
 * of a message. What must be remembered between two values of one option lives in Reading, so the
 * readers keep no changing state. Several readers use the value without testing for it, so the
 * caller must follow the row's takes. Rules between options, such as excludes and needs, are plain
 * data here.
 */
#include "options.h"
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/plan.h"
#include "model/setup.h"
#include "model/text.h"

#include "model/reach.h"
#include "model/sweep.h"

#include "model/compare.h"

#include <algorithm>
#include <utility>

namespace veltrane::cli {
namespace {

using Error = std::optional<std::string>;

std::string in_quotes(std::string_view text) { return quoted_text(text, std::string_view::npos); }

// Lists a skill's ranks in scale order for the message of read_rank, so a refused rank is answered
// with the ones that exist.
std::string rank_choices(Skill skill) {
  std::string list;
  for (std::int32_t position = 0; position < rank_scale(skill).size(); ++position) {
    // The separator goes before each name but the first, so the list has no trailing comma.
    if (!list.empty()) list += ", ";
    list += rank_short_name(skill, position);
  }
  return list;
}

// The names of a list of things, for find_name and did_you_mean.
template <class Thing, std::size_t N, class Name>
std::array<std::string_view, N> names_of(const std::array<Thing, N> &things, Name name) {
  // These are views and not copies: the text that name returns must outlive the array. The callers
  // keep the array in a static, so name has to give text that lasts as long as the program.
  std::array<std::string_view, N> names;
  for (std::size_t i = 0; i < N; ++i)
    names[i] = name(things[i]);
  return names;
}

// An index into this list is the numeric value of the Skill, which lets callers cast what
// find_name returns straight back to a Skill. The list is built at the first call and then shared
// by reference.
const std::array<std::string_view, skill_count> &skill_names() {
  static const auto names = [] {
    std::array<std::string_view, skill_count> list;
    for (int i = 0; i < skill_count; ++i)
      list[static_cast<std::size_t>(i)] = skill_name(static_cast<Skill>(i));
    return list;
  }();
  return names;
}

// read_format looks a name up here and takes the Format at the same index. The names are also
// written out in its message and in the --format row, so a new format has to be added in those
// places too.
constexpr auto formats = std::to_array<std::pair<std::string_view, Format>>(
    {{"text", Format::Text}, {"json", Format::Json}, {"csv", Format::Csv}});

// A part's value. A chosen value (a weapon, a target's label) is first matched
// as a name, without regard to case; then read by the part's own rule.
Error read_part_value(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  // The part is read without a test, so only a row that has one may use this reader. make_options
  // sets part and read together for such rows.
  const Part part = *option.part;
  Setup_Fields &fields = reading.request.given;
  // Only switch rows take nothing, so a missing value can only come from a switch. The field is
  // set directly, whichever switch part the row names.
  if (!value) { // a switch given as a flag means on
    fields.liberate = true;
    return std::nullopt;
  }
  std::string text(*value);
  std::vector<std::string> choices;
  // A target is matched by its label alone, while other parts are matched by the choice's text.
  for (const Part_Choice &choice : part_choices(part))
    choices.push_back(part_kind(part) == Part_Kind::Target ? std::string(choice.label) : choice.text);
  // The views point into the strings of choices, so choices must be complete before this line and
  // stay unchanged after it. That is why the views are not gathered in the loop above.
  const std::vector<std::string_view> names(choices.begin(), choices.end());
  // A match replaces the text with the model's own spelling before read_part sees it. Text that
  // matches nothing goes on unchanged, which is how numbers and target positions get through.
  if (const auto found = find_name(text, names)) text = names[*found];
  if (read_part(fields, part, text)) return std::nullopt;
  // read_part says only whether it took the text, so the reason is worked out here from the kind
  // of part.
  switch (part_kind(part)) {
  case Part_Kind::Statistic:
    return option.name + ": " + in_quotes(text) + " is not a whole number from -2147483648 to 2147483647";
  case Part_Kind::Target: {
    // A number that was refused can only be a position out of range, so the message gives the
    // range. Other text is treated as a misspelt label and answered with near ones.
    if (parse_int32(text))
      return option.name + ": " + escaped_text(text) + " is not a target position (0 to " +
             std::to_string(target_count - 1) + ")";
    std::string message = option.name + ": " + in_quotes(text) + " is neither a target label nor a position";
    const std::vector<std::string_view> near = nearest_target_labels(text, 3);
    // The first label opens the parenthesis and later ones follow a comma. The return closes it
    // only if there was a label, so an empty list adds nothing to the message.
    for (std::size_t i = 0; i < near.size(); ++i)
      message += (i == 0 ? " (nearest: " : ", ") + in_quotes(near[i]);
    return near.empty() ? message : message + ")";
  }
  default:
    // For a weapon the placeholder is the list of names joined by bars, so the message shows the
    // valid choices without naming them here.
    return option.name + ": " + escaped_text(text) + " is not " + option.value + did_you_mean(text, names);
  }
}

// Takes the single word max and nothing else. An item with an equals sign whose left side is a
// known skill gets a hint to use --rank instead.
Error read_ranks(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  constexpr std::array<std::string_view, 1> max{"max"};
  if (!find_name(*value, max)) {
    // SKILL=RANK here is one skill's rank meant for --rank, a slip of one letter.
    const std::string_view item = *value;
    const std::size_t equals = item.find('=');
    if (equals != std::string_view::npos && find_name(item.substr(0, equals), skill_names()))
      return option.name + ": " + escaped_text(item) + " is not max (did you mean --rank " +
             escaped_text(item) + "?)";
    return option.name + ": " + escaped_text(*value) + " is not max" + did_you_mean(*value, max);
  }
  // Ranks are kept as positions in a skill's scale, and position 0 is the highest rank, so max is
  // 0 for each skill whatever the length of its scale.
  for (auto &rank : reading.request.given.ranks)
    rank = 0;
  return std::nullopt;
}

// SKILL=RANK: the skill by name, the rank as players write it.
Error read_rank(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  const std::string_view item = *value;
  const std::size_t equals = item.find('=');
  if (equals == std::string_view::npos) {
    // max here is every skill's rank, meant for --ranks.
    constexpr std::array<std::string_view, 1> max{"max"};
    return option.name + ": " + in_quotes(item) + " is not SKILL=RANK (as in smash-mastery=6)" +
           (find_name(item, max) ? " (did you mean --ranks " + escaped_text(item) + "?)" : "");
  }
  // The split is at the first equals sign: smash-mastery=6 gives the name smash-mastery and the
  // label 6, while a=b=c would give a and b=c.
  const std::string_view name = item.substr(0, equals), label = item.substr(equals + 1);
  const auto index = find_name(name, skill_names());
  if (!index)
    return option.name + ": " + in_quotes(item) + " names no skill " + in_quotes(name) +
           did_you_mean(name, skill_names());
  const auto skill = static_cast<Skill>(*index);
  // The exchange tests and marks in one step: the first mention of a skill gets false and passes,
  // the second gets true and is refused. The mark is kept in Reading because each --rank is a
  // separate call.
  if (std::exchange(reading.ranked[*index], true))
    return option.name + ": " + std::string(skill_name(skill)) + " given twice (one --rank per skill)";
  // The label is looked up in this skill's own scale, so the skill must be known first. What is
  // stored is the position in that scale and not the label.
  const auto position = rank_position_named(skill, label);
  if (!position)
    return option.name + ": " + in_quotes(item) + " has no rank " + in_quotes(label) + " of " +
           std::string(skill_name(skill)) + " (" + rank_choices(skill) + ")";
  reading.request.given.rank(skill) = *position;
  return std::nullopt;
}

// STAT=N: a statistic's step for --advise, from 1 up.
Error read_step(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  static const auto names = names_of(statistics, statistic_name);
  const std::string_view item = *value;
  const std::size_t equals = item.find('=');
  // Without an equals sign the whole text is looked up. A bare attack is therefore found, yet
  // still refused below for want of its N, and a misspelt name can still get a suggestion.
  const auto index = find_name(item.substr(0, std::min(equals, item.size())), names);
  if (equals == std::string_view::npos || !index)
    return option.name + ": " + in_quotes(item) + " is not STAT=N (as in attack=100)" +
           did_you_mean(item.substr(0, equals), names);
  const Statistic statistic = statistics[*index];
  // One step per statistic, marked the same way as the skills in read_rank. The mark is set before
  // N is read.
  if (std::exchange(reading.stepped[*index], true))
    return option.name + ": " + std::string(statistic_name(statistic)) + " given twice";
  // An equals sign at the very end is no danger to substr, which gives an empty text when it
  // starts at the end. Zero and negative numbers parse but are refused, as a step has to raise the
  // statistic.
  const auto size = parse_int32(item.substr(equals + 1));
  if (!size || *size < 1)
    return option.name + ": " + in_quotes(item) + ": N is not a whole number from 1 to 2147483647";
  reading.request.steps[statistic] = *size;
  return std::nullopt;
}

Error read_format(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  // names_of keeps the order of formats, so the index found among the names also picks the Format.
  static const auto names = names_of(formats, [](const auto &format) { return format.first; });
  const auto index = find_name(*value, names);
  if (!index)
    return option.name + ": " + escaped_text(*value) + " is not text, json or csv" +
           did_you_mean(*value, names);
  reading.request.format = formats[*index].second;
  return std::nullopt;
}

// A row to explain or to rank by, from 1; checked against the weapon's table
// once the weapon is known. An empty text is a row given, and no row.
Error read_row(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  if (!value) return std::nullopt; // --advise alone: the mean of every row
  Request &request = reading.request;
  // The text is stored as written and before it is checked. --explain, --advise, --row and the row
  // after --plan's file all end up in these same two fields, which works because the table's
  // excludes and needs let only one of them be given at a time.
  request.row_text = std::string(*value);
  const auto row = parse_int32(*value);
  if (!row || *row < 1) return option.name + ": " + in_quotes(*value) + " is not a row number (from 1)";
  request.row = *row;
  return std::nullopt;
}

// The member pointer chooses which field of the Request receives the name, one instance for
// --setup and one for --plan. It is a template parameter because a reader must fit the plain
// function pointer Read_Value. The file is not opened here.
template <std::optional<std::string> Request::*file>
Error read_file_name(const Option &, std::optional<std::string_view> value, Reading &reading) {
  reading.request.*file = std::string(*value);
  return std::nullopt;
}

// One file a value; a file past the last a set compares is refused in the
// model's words.
Error read_compare_file(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  std::vector<std::string> &files = reading.request.compare_files;
  // The setup itself is the first of the set, so the set's size is the number of files plus one.
  // For a set of five, the fifth file finds 4 + 1 == 5 and is refused. Equality is enough because
  // files are added here one at a time.
  if (files.size() + 1 == max_compared) {
    // The fault is filled in by hand as if the set had grown by one too many: its count and the
    // place of the refused file are both one past the limit.
    Set_Fault fault;
    fault.kind = Set_Fault::Kind::TooMany;
    fault.count = max_compared + 1;
    fault.place = max_compared + 1;
    return option.name + ": " + escaped_text(*value) + " is " + set_fault_message(fault);
  }
  files.emplace_back(*value);
  return std::nullopt;
}

// Stores the link exactly as given; it is neither decoded nor checked at this point.
Error read_link(const Option &, std::optional<std::string_view> value, Reading &reading) {
  reading.request.link = std::string(*value);
  return std::nullopt;
}

// A flag: being called at all is the information, so the value is ignored.
Error read_write_link(const Option &, std::optional<std::string_view>, Reading &reading) {
  reading.request.write_link = true;
  return std::nullopt;
}

// Names are appended and duplicates kept, because builds are matched to the files that need one by
// their order.
Error read_build(const Option &, std::optional<std::string_view> value, Reading &reading) {
  reading.request.builds.emplace_back(*value);
  return std::nullopt;
}

// Another flag without a value. The --target row names --all-targets as its or_else, so this also
// stands in for a required target.
Error read_all_targets(const Option &, std::optional<std::string_view>, Reading &reading) {
  reading.request.all_targets = true;
  return std::nullopt;
}

// Sweeps and reaches: what a --sweep, --reach and --vary value names.

// STAT=FROM:TO[:STEP], a skill, target or liberate. The numbers are read in 64
// bits, so that the model judges a range beyond 32 bits rather than the
// reader wrapping or refusing it as no number.
Error read_sweep(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  static const auto statistic_names = names_of(statistics, statistic_name);
  // The order matters: index 0 is taken as Target below and the other one as Liberate.
  constexpr std::array<std::string_view, 2> axis_names{"target", "liberate"};
  const std::string_view item = *value;
  // The axis is filled in place while the text is being read, so after an error it may be left
  // half set.
  Sweep_Axis &axis = reading.request.sweep_axis;
  const std::size_t equals = item.find('=');
  // Without an equals sign the text has to be the name of a whole axis. Statistics are looked up
  // too, but only to tell the user that they need a range.
  if (equals == std::string_view::npos) {
    if (const auto index = find_name(item, axis_names)) {
      axis.kind = *index == 0 ? Axis_Kind::Target : Axis_Kind::Liberate;
      return std::nullopt;
    }
    // A skill needs no range, since the axis runs over all of its ranks.
    if (const auto index = find_name(item, skill_names())) {
      axis.kind = Axis_Kind::Rank;
      axis.skill = static_cast<Skill>(*index);
      return std::nullopt;
    }
    if (find_name(item, statistic_names))
      return option.name + ": " + in_quotes(item) + " needs its range, as in " + escaped_text(item) +
             "=1000:2000";
    // The three groups of names are joined only for the suggestion, so that a misspelling of any
    // of them can be matched.
    std::vector<std::string_view> names(axis_names.begin(), axis_names.end());
    names.insert(names.end(), skill_names().begin(), skill_names().end());
    names.insert(names.end(), statistic_names.begin(), statistic_names.end());
    return option.name + ": " + in_quotes(item) + " is not STAT=FROM:TO[:STEP], a skill, target or liberate" +
           did_you_mean(item, names);
  }
  // With an equals sign only statistics are accepted, so a skill or target followed by a range is
  // refused here as no statistic.
  const auto index = find_name(item.substr(0, equals), statistic_names);
  if (!index)
    return option.name + ": " + in_quotes(item) + " names no statistic " + in_quotes(item.substr(0, equals)) +
           did_you_mean(item.substr(0, equals), statistic_names);
  axis.kind = Axis_Kind::Statistic;
  axis.statistic = statistics[*index];
  std::vector<std::string_view> pieces;
  // Cuts the range at each colon: 1000:2000:10 gives three pieces. The piece is stored before the
  // test for another colon, so the last one is kept even when empty, and 1000: gives 1000 and an
  // empty text.
  for (std::string_view rest = item.substr(equals + 1);;) {
    const std::size_t colon = rest.find(':');
    pieces.push_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  if (pieces.size() < 2 || pieces.size() > 3)
    return option.name + ": " + in_quotes(item) + " is not STAT=FROM:TO[:STEP] (as in attack=1000:2000:10)";
  constexpr std::array<std::string_view, 3> piece_names{"FROM", "TO", "STEP"};
  // The pointers stand in the same order as piece_names, so piece i is stored in field i and
  // reported under name i.
  std::array<std::int64_t *, 3> into{&axis.from, &axis.to, &axis.step};
  // Set before the loop because a range of two pieces never writes the step.
  axis.step = 1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Tested apart from the parse so that attack=1000: is answered with TO is empty rather than
    // with an empty quotation.
    if (pieces[i].empty())
      return option.name + ": " + in_quotes(item) + ": " + std::string(piece_names[i]) + " is empty";
    const auto number = parse_int64(pieces[i]);
    if (!number)
      return option.name + ": " + in_quotes(item) + ": " + std::string(piece_names[i]) + " " +
             in_quotes(pieces[i]) + " is not a whole number";
    *into[i] = *number;
  }
  // The model expands the axis only to judge it here: the values are dropped and a fault becomes
  // the message. This keeps the rules for a valid range in one place.
  const auto values = axis_values(axis);
  if (const auto *fault = std::get_if<Sweep_Fault>(&values))
    return option.name + ": " + in_quotes(item) + ": " + sweep_fault_text(*fault, axis);
  return std::nullopt;
}

// ROW.VALUE=N: the row from 1 (checked against the weapon's table once the
// weapon is known), a value's name, and N in 64 bits.
Error read_reach(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  static const auto kind_names = names_of(value_kinds, value_name);
  const std::string_view item = *value;
  Request &request = reading.request;
  // Both signs are needed and the dot must come first. In 9=critical_max.5 the equals sign is at 1
  // and the dot at 14, so it is refused, and the length taken below cannot go below zero.
  const std::size_t dot = item.find('.'), equals = item.find('=');
  if (dot == std::string_view::npos || equals == std::string_view::npos || equals < dot)
    return option.name + ": " + in_quotes(item) + " is not ROW.VALUE=N (as in 9.critical_max=1000)";
  const auto row = parse_int32(item.substr(0, dot));
  if (!row || *row < 1)
    return option.name + ": " + in_quotes(item) + ": " + in_quotes(item.substr(0, dot)) +
           " is not a row number (from 1)";
  // In 9.critical_max=1000 the dot is at 1 and the equals sign at 14, so the name is 14 - 1 - 1 =
  // 12 characters long.
  const std::string_view kind = item.substr(dot + 1, equals - dot - 1);
  const auto index = find_name(kind, kind_names);
  if (!index)
    return option.name + ": " + in_quotes(item) + ": " + in_quotes(kind) +
           " is not normal_min, critical_min, normal_max or critical_max" + did_you_mean(kind, kind_names);
  const auto n = parse_int64(item.substr(equals + 1));
  if (!n)
    return option.name + ": " + in_quotes(item) + ": N " + in_quotes(item.substr(equals + 1)) +
           " is not a whole number from -9223372036854775808 to 9223372036854775807";
  // The row goes into the goal and not into the request's row, which this reader leaves alone.
  // row_text keeps the whole value as it was typed.
  request.reach_goal = {*row, value_kinds[*index], *n};
  request.row_text = std::string(item);
  return std::nullopt;
}

// A statistic, or target.
Error read_vary(const Option &option, std::optional<std::string_view> value, Reading &reading) {
  // The statistics come first and target is last, so an index below the number of statistics is a
  // statistic and the one index left is target.
  static const auto names = [] {
    std::array<std::string_view, statistics.size() + 1> list;
    for (std::size_t i = 0; i < statistics.size(); ++i)
      list[i] = statistic_name(statistics[i]);
    list.back() = "target";
    return list;
  }();
  const auto index = find_name(*value, names);
  if (!index)
    return option.name + ": " + in_quotes(*value) + " is not a statistic or target" +
           did_you_mean(*value, names);
  // Choosing target writes nothing and leaves vary as it was.
  if (*index < statistics.size()) reading.request.vary = statistics[*index];
  return std::nullopt;
}

// The parts the calculator refuses a setup without, whichever the weapon: what
// the command line must give when nothing else gives the setup.
Part_Set required_parts() {
  Part_Set required;
  // Added by hand because the inputs tried below already have their weapon filled in.
  required.add(Part::Weapon);
  // Asks the model what is missing from an input that has nothing but its weapon, once per weapon.
  // The result is a union, so a part that just one weapon needs is in it as well.
  for (const Weapon weapon : weapons) {
    Damage_Input blank;
    blank.weapon = weapon;
    for (const Part part : missing_parts(blank).in_check_order())
      required.add(part);
  }
  return required;
}

// The setup's parts, from the model's table of them (a skill's rank is given
// with --rank, so the skills share one option); then the rest.
std::vector<Option> make_options() {
  std::vector<Option> list;
  const Part_Set required = required_parts();
  // Ends before the first skill, so only parts that stand ahead of the skills in the model's order
  // get an option of their own.
  for (int i = 0; i < index_of(Part::FirstSkill); ++i) {
    const Part part = part_at(i);
    Option option;
    option.name = "--" + std::string(part_key(part));
    option.help = std::string(part_description(part));
    option.part = part;
    option.required = required.has(part);
    option.read = read_part_value;
    switch (part_kind(part)) {
    case Part_Kind::Weapon:
      // Joins the weapon names with bars. The same text serves as the placeholder in the usage
      // line and as the list of choices in the message of read_part_value.
      for (const Weapon weapon : weapons)
        option.value += (option.value.empty() ? "" : "|") + std::string(weapon_name(weapon));
      break;
    case Part_Kind::Statistic: option.value = "N"; break;
    // A target is the one part that another option can replace, so it needs its own text for when
    // it is missing, naming both ways out.
    case Part_Kind::Target:
      option.value = "POSITION|LABEL";
      option.help += ", 0 to " + std::to_string(target_count - 1);
      option.or_else = "--all-targets";
      option.if_missing = option.name + " is required (a position 0 to " + std::to_string(target_count - 1) +
                          " or a label), or --all-targets";
      break;
    // The placeholder stays empty, and read_part_value is then called without a value, which it
    // takes as on.
    case Part_Kind::Switch: option.takes = Takes::Nothing; break;
    case Part_Kind::Rank: break;
    }
    // Added after the switch so that the label in parentheses follows the target's range.
    option.help += " (" + std::string(part_label(part)) + ")";
    list.push_back(std::move(option));
  }
  // Each row names only what it has; g++ 12 would warn of every member a
  // designated initializer leaves to its default.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
  // clang-format off
  const auto more = std::to_array<Option>({
      {.name = "--ranks", .value = "max", .help = "the highest rank of every skill",
       .required = true, .or_else = "--rank", .if_missing = "--ranks max or --rank SKILL=RANK is required",
       .read = read_ranks},
      {.name = "--rank", .value = "SKILL=RANK",
       .help = "one skill's rank, as in smash-mastery=6 or gut-stinger=A, over --ranks max; once per skill",
       .repeatable = true, .read = read_rank},
      {.name = "--setup", .value = "FILE",
       .help = "read the setup from a JSON file (- standard input); the options above override its values",
       .gives_setup = true, .reads_file = true, .excludes = {"--link"},
       .read = read_file_name<&Request::setup_file>},
      {.name = "--link", .value = "LINK",
       .help = "read the setup from a share link, long or short, with or without the page's address and #; "
               "the options above override its values",
       .gives_setup = true, .excludes = {"--batch"}, .read = read_link},
      {.name = "--build", .value = "NAME",
       .help = "the build to read from a file of builds (once per such file, in order: --setup's, then "
               "--compare's)",
       .repeatable = true, .needs = {"--setup", "--compare", "--plan"}, .read = read_build},
      {.name = "--all-targets", .help = "evaluate against every target, in list order",
       .takes = Takes::Nothing, .excludes = {"--target"}, .read = read_all_targets},
      {.name = "--format", .value = "text|json|csv", .help = "output format (default text)",
       .read = read_format},
      {.name = "--explain", .value = "ROW", .help = "write how one row's numbers are made (rows from 1)",
       .mode = Mode::Explain, .excludes = {"--compare", "--advise", "--plan", "--batch", "--all-targets"},
       .formats = {Format::Text, Format::Json}, .writes = "writes text or json", .read = read_row},
      {.name = "--compare", .value = "FILE",
       .help = "compare this setup (A) with the setups in up to four FILEs (B, C, D, E), side by side",
       .takes = Takes::Values, .mode = Mode::Compare, .reads_file = true,
       .excludes = {"--advise", "--plan", "--batch"}, .read = read_compare_file},
      {.name = "--advise", .value = "ROW",
       .help = "every single step up, ranked by the mean change of all rows or of ROW",
       .takes = Takes::Optional_Value, .mode = Mode::Advise, .excludes = {"--plan", "--batch"},
       .read = read_row},
      {.name = "--step", .value = "STAT=N", .help = "the step of a statistic for --advise; once per statistic",
       .repeatable = true, .needs = {"--advise"}, .read = read_step},
      {.name = "--plan", .value = "FILE",
       .help = "the way from this setup to the goal in FILE, by the mean change of all rows or of ROW",
       .takes = Takes::Value_Then_Row, .mode = Mode::Plan, .reads_file = true, .excludes = {"--batch"},
       .read = read_file_name<&Request::plan_file>, .read_row = read_row},
      {.name = "--batch", .help = "setups as JSON Lines on standard input, one JSON result per line",
       .takes = Takes::Nothing, .mode = Mode::Batch, .gives_setup = true, .excludes = {"--all-targets"},
       .formats = {Format::Json}, .writes = "writes JSON Lines only"},
      // Sweeps and reaches.
      {.name = "--sweep", .value = "STAT=FROM:TO[:STEP]|SKILL|target|liberate",
       .help = "the setup at every point of one axis: a statistic from FROM to TO in steps of STEP (default 1, "
               "at most 2000 points), every rank of SKILL, every target by defence, or Liberate off and on",
       .mode = Mode::Sweep,
       .excludes = {"--explain", "--compare", "--advise", "--plan", "--batch", "--all-targets"},
       .read = read_sweep},
      {.name = "--row", .value = "ROW", .help = "the one row a sweep shows (rows from 1; default every row)",
       .needs = {"--sweep"}, .read = read_row},
      {.name = "--reach", .value = "ROW.VALUE=N",
       .help = "what it takes for ROW's VALUE (normal_min, critical_min, normal_max or critical_max) to show "
               "at least N",
       .mode = Mode::Reach,
       .excludes = {"--explain", "--compare", "--advise", "--plan", "--batch", "--all-targets", "--sweep"},
       .needs = {"--vary"}, .formats = {Format::Text, Format::Json}, .writes = "writes text or json",
       .read = read_reach},
      {.name = "--vary", .value = "STAT|target",
       .help = "for --reach: the least value of STAT, the rest of the setup held; or every target, by defence",
       .needs = {"--reach"}, .read = read_vary},
      {.name = "--write-link", .help = "write the setup's short share link (with --compare, the set's) "
                                       "instead of its results",
       .takes = Takes::Nothing,
       .excludes = {"--all-targets", "--format", "--explain", "--advise", "--plan", "--batch"},
       .read = read_write_link},
      {.name = "--version", .help = "the program's version", .takes = Takes::Nothing},
      {.name = "--help", .help = "this text", .takes = Takes::Nothing},
  });
  // clang-format on
#pragma GCC diagnostic pop
  list.insert(list.end(), more.begin(), more.end());
  // The order is part of the contract, because values are read in it: --ranks stands before
  // --rank, so a single skill's rank replaces the 0 that --ranks max put there. --batch, --version
  // and --help have no reader, so read must be tested for null before it is called.
  return list;
}

} // namespace

// The table is made at the first call and not changed afterwards, so pointers, views and spans
// into it stay valid until the program ends. option_named and option_names depend on this.
std::span<const Option> options() {
  static const std::vector<Option> list = make_options();
  return list;
}

// Compares the full name exactly, dashes and case included, and returns nullptr when there is no
// such option.
const Option *option_named(std::string_view name) {
  for (const Option &option : options())
    if (option.name == name) return &option;
  return nullptr;
}

// A flag leaves the switch and gets its bare name, since adding its empty placeholder would leave
// a space at the end.
std::string option_usage(const Option &option) {
  switch (option.takes) {
  case Takes::Nothing: break;
  case Takes::Value: return option.name + " " + option.value;
  case Takes::Optional_Value: return option.name + " [" + option.value + "]";
  case Takes::Value_Then_Row: return option.name + " " + option.value + " [ROW]";
  case Takes::Values: return option.name + " " + option.value + " [" + option.value + "]...";
  }
  return option.name;
}

// The views point into the strings of the static table, so nothing is copied and the order is that
// of options.
std::span<const std::string_view> option_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const Option &option : options())
      list.push_back(option.name);
    return list;
  }();
  return names;
}

} // namespace veltrane::cli
