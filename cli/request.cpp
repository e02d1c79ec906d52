/*
 * Turns the command line of veltrane-calc into a request to run, the help or version text, or a
 * usage error. A table of options, built on first use, drives the syntax check, the reading of the
 * setup's parts and the option lists in the help. The parser first collects every option as plain
 * text by name, and only then interprets the texts: mode, setup parts, ranks, format, row, steps
 * and file names. The first problem met ends the parse. Files are only named here, not opened, so
 * a setup that relies on one is not checked for missing parts.
 */
#include "request.h"

#include "version.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace veltrane::cli {
namespace {

// One row of the option table. An empty value placeholder decides the syntax: such an option
// refuses a value after an equals sign and leaves the next word alone. The placeholder also
// appears in messages about a missing or unreadable value, so it must read well there.
struct Option {
  std::string name;
  std::string value; // its placeholder; empty for a flag
  std::string help;
  bool repeatable = false;
  // When the value is left out, an empty string is stored for the option and its name stays out of
  // Given::valued.
  bool value_optional = false;
  std::optional<Part> part;  // the setup's part it gives
  bool second_value = false; // takes an optional second value: --plan FILE [ROW]
};

// The setup's parts as options, in the parts' order, then what to do and how.
// A skill's rank is given as --rank SKILL=RANK, so the skills share one option.
std::vector<Option> make_options() {
  std::vector<Option> list;
  for (int i = 0; i < index_of(Part::FirstSkill); ++i) {
    const Part part = part_at(i);
    Option option{
        "--" + std::string(part_key(part)), "", std::string(part_description(part)), false, false, part};
    switch (part_kind(part)) {
    case Part_Kind::Weapon:
      // Joined with bars, the weapon names serve both as the placeholder in the help and as the
      // list of choices in the message for an unreadable weapon.
      for (const Weapon weapon : weapons)
        option.value += (option.value.empty() ? "" : "|") + std::string(weapon_name(weapon));
      break;
    case Part_Kind::Statistic: option.value = "N"; break;
    case Part_Kind::Target:
      option.value = "POSITION|LABEL";
      option.help += ", 0 to " + std::to_string(target_count - 1);
      break;
    case Part_Kind::Switch: break; // a flag
    case Part_Kind::Rank: break;
    }
    option.help += " (" + std::string(part_label(part)) + ")";
    list.push_back(std::move(option));
  }
  // Options added here carry no part, so the loops that read the setup's parts, look for missing
  // ones and write the usage words pass over them. Each needs its own handling in parse_arguments.
  const auto add = [&](std::string name, std::string value, std::string help, bool repeatable = false,
                       bool value_optional = false, bool second_value = false) {
    list.push_back({std::move(name), std::move(value), std::move(help), repeatable, value_optional,
                    std::nullopt, second_value});
  };
  add("--ranks", "max", "the highest rank of every skill");
  add("--rank", "SKILL=RANK", "one skill's rank, as in smash-mastery=6 or gut-stinger=A; once per skill",
      true);
  add("--setup", "FILE", "read the setup from a JSON file; the options above override its values");
  add("--build", "NAME", "the build to read from a file of builds (once per such file, in order)", true);
  add("--all-targets", "", "evaluate against every target, in list order");
  add("--format", "text|json|csv", "output format (default text)");
  add("--explain", "ROW", "write how one row's numbers are made (rows from 1), as text or json");
  add("--compare", "FILE", "compare this setup (A) with the setup in FILE (B)");
  add("--advise", "[ROW]", "every single step up, ranked by the mean change of all rows or of ROW", false,
      true);
  add("--step", "STAT=N", "the step of a statistic for --advise; once per statistic", true);
  // The placeholder names both values, but only FILE is stored as the option's value; ROW is kept
  // in Given::seconds.
  add("--plan", "FILE [ROW]",
      "the way from this setup to the goal in FILE, by the mean change of all rows or of ROW", false, false,
      true);
  add("--batch", "", "setups as JSON Lines on standard input, one JSON result per line");
  add("--version", "", "the program's version");
  add("--help", "", "this text");
  return list;
}

// The list lives until the program ends and must not change after it is built: the maps in Given
// use views of these names as keys, and the parser holds pointers to the rows.
const std::vector<Option> &options() {
  static const std::vector<Option> list = make_options();
  return list;
}

// Matches the whole name, dashes included, so a shortened option is unknown. Returns null when
// nothing matches.
const Option *option_named(std::string_view name) {
  for (const Option &option : options())
    if (option.name == name) return &option;
  return nullptr;
}

std::string in_quotes(std::string_view text) { return quoted_text(text, std::string_view::npos); }

// Lists the short names from position 0, the highest rank, downwards. The help and the message for
// a bad rank both use it.
std::string rank_choices(Skill skill) {
  std::string list;
  for (std::int32_t position = 0; position < rank_scale(skill).size(); ++position) {
    if (!list.empty()) list += ", ";
    list += rank_short_name(skill, position);
  }
  return list;
}

// Every refusal in parse_arguments is made here and returned at once; the outcome's request keeps
// its defaults.
Parse_Outcome usage_error(std::string message) {
  Parse_Outcome outcome;
  outcome.kind = Parse_Outcome::Kind::UsageError;
  outcome.text = std::move(message);
  return outcome;
}

// The options as given, by name, in the order given; nothing interpreted yet.
struct Given {
  // An entry is created only together with its first string, which is empty for a flag. So once
  // has() is true, one() can take the front element.
  std::map<std::string_view, std::vector<std::string>> values;
  std::map<std::string_view, std::string> seconds; // an option's second value
  // The options whose (optional) value was given, "" included: "--advise" asks
  // for the mean, "--advise ''" for a row that is no row.
  std::set<std::string_view> valued;
  bool has(std::string_view name) const { return values.contains(name); }
  // Throws std::out_of_range for an option that was not given, so ask has() or look in valued
  // first.
  const std::string &one(std::string_view name) const { return values.at(name).front(); }
};

std::string last_target() { return std::to_string(target_count - 1); }

std::string not_whole(std::string_view option, std::string_view text) {
  return std::string(option) + ": " + in_quotes(text) +
         " is not a whole number from -2147483648 to 2147483647";
}

// The parts the calculator refuses a setup without, whichever the weapon: what
// the command line must give when no setup file does.
Part_Set required_parts() {
  Part_Set required;
  // Added by hand because each input tried below already has its weapon and so cannot show it as
  // missing.
  required.add(Part::Weapon);
  for (const Weapon weapon : weapons) {
    // An input with nothing but its weapon set is asked what it lacks, and the answers for all
    // weapons are merged. A part that just one weapon needs is therefore required with the other
    // as well. Ranks that end up in the set have no effect on the callers, since no option row
    // stands for a single skill.
    Damage_Input blank;
    blank.weapon = weapon;
    for (const Part part : missing_parts(blank).in_check_order())
      required.add(part);
  }
  return required;
}

std::string unknown_target(std::string_view text) {
  std::string message = "--target: " + in_quotes(text) + " is neither a target label nor a position";
  // Suggests up to three labels. The first opens the bracket and the others follow after commas;
  // with no near label the message ends without a bracket.
  const std::vector<std::string_view> near = nearest_target_labels(text, 3);
  for (std::size_t i = 0; i < near.size(); ++i)
    message += (i == 0 ? " (nearest: " : ", ") + in_quotes(near[i]);
  if (!near.empty()) message += ")";
  return message;
}

// The options that choose what to do; at most one may be given.
constexpr auto mode_options =
    std::to_array<std::string_view>({"--explain", "--compare", "--advise", "--plan", "--batch"});

// The usage lines: the setup's options (the ones the calculator can do
// without in brackets), then the rest.
std::string usage_text() {
  const Part_Set required = required_parts();
  std::vector<std::string> words;
  for (const Option &option : options()) {
    // Options without a part are skipped because the groups below are written by hand, to show
    // which ones exclude each other. A new mode has to be added to that text as well as to
    // mode_options.
    if (!option.part) continue;
    std::string word = option.name + (option.value.empty() ? "" : " " + option.value);
    if (*option.part == Part::Target) word += " | --all-targets";
    words.push_back(required.has(*option.part) ? word : "[" + word + "]");
  }
  for (const char *word :
       {"(--ranks max | --rank SKILL=RANK ...)", "[--setup FILE]", "[--format text|json|csv]",
        "[--explain ROW | --compare FILE | --advise [ROW] | --plan FILE [ROW] | --batch]",
        "[--build NAME ...]"})
    words.emplace_back(word);
  std::string text = "Usage: veltrane-calc";
  std::size_t column = text.size();
  for (const std::string &word : words) {
    // An option and its value are kept together on one line. The 1 counts the blank before the
    // word, and a line may fill exactly 100 columns: at column 90 a word of 9 characters still
    // fits, while one of 10 moves to the next line.
    if (column + 1 + word.size() > 100) {
      text += "\n                    ";
      // The length of "Usage: veltrane-calc" and also of the blanks just written, so the words of
      // every line start in the same column.
      column = 20;
    }
    text += " " + word;
    column += 1 + word.size();
  }
  return text + "\n";
}

} // namespace

// The options, skills, weapons, statistics and targets are listed from their tables, so a new
// entry appears by itself. The prose about formats, setup files and exit statuses is fixed text
// and has to be changed together with the behaviour it describes.
std::string help_text() {
  std::string text =
      "veltrane-calc: every attack's damage for the Dual Sword or the Dual Spear, to the last digit.\n"
      "\n" +
      usage_text() +
      "\n"
      "Options:\n";
  for (const Option &option : options()) {
    std::string head = "  " + std::string(option.name);
    if (!option.value.empty()) head += " " + std::string(option.value);
    // Pad to a column by code points: the option texts are ASCII.
    head.resize(std::max<std::size_t>(head.size() + 2, 30), ' ');
    text += head + std::string(option.help) + "\n";
  }
  text += "\n"
          "Numbers are whole numbers in the signed 32-bit range, written in decimal. Each option\n"
          "is given once, but --rank and --step once per skill or statistic.\n"
          "\n"
          "SKILL (for --rank SKILL=RANK) and its ranks, highest first:\n";
  for (int i = 0; i < skill_count; ++i) {
    const auto skill = static_cast<Skill>(i);
    const std::string_view name = skill_name(skill);
    // Skill names may have at most 18 characters. The subtraction is unsigned, so a longer name
    // would wrap round to an enormous count of blanks; a name of 13 characters gets 5.
    text += "  " + std::string(name) + std::string(18 - name.size(), ' ') + rank_choices(skill) + "  (" +
            std::string(skill_label(skill)) + ")\n";
  }
  text += "A RANK may also be written with its suffix, as in 6랭크 or A랭크. --ranks max selects the\n"
          "highest rank of every skill; a --rank changes one skill. A skill the weapon uses\n"
          "must have a rank. What each weapon does not read, and ignores:\n";
  for (const Weapon weapon : weapons) {
    std::string ignored;
    for (int i = 0; i < part_count; ++i)
      if (!weapon_reads(weapon, part_at(i)))
        ignored += (ignored.empty() ? "" : ", ") + std::string(part_key(part_at(i)));
    text += "  " + std::string(weapon_name(weapon)) + ": " + ignored + "\n";
  }
  std::string stats;
  for (const Statistic statistic : statistics)
    stats += (stats.empty() ? "" : ", ") + std::string(statistic_name(statistic));
  text += "\n"
          "STAT (for --step STAT=N) is one of " +
          stats +
          "; N from 1 up.\n"
          "\n"
          "POSITION and LABEL of the targets (defence in brackets):\n";
  // A position below 10 gets an extra blank so that one-digit and two-digit positions line up.
  for (std::size_t i = 0; i < Target_Table.size(); ++i)
    text += "  " + std::string(i < 10 ? " " : "") + std::to_string(i) + "  " +
            std::string(Target_Table[i].label) + " (" + std::to_string(Target_Table[i].defence) + ")\n";
  text += "\n"
          "A setup file (--setup, --compare, and each line of --batch) is one JSON object:\n"
          "  {\"weapon\": \"sword\", \"attack\": 6128, \"balance\": 100, \"will\": 300, \"agility\": 200,\n"
          "   \"extra\": 0, \"target\": 4, \"ranks\": {\"gut-stinger\": \"A\", \"smash-mastery\": \"6\"},\n"
          "   \"liberate\": false}\n"
          "with the option names as keys; target a position or a label; extra and liberate may\n"
          "be left out, and so may a skill the weapon does not read. A saved JSON result is a\n"
          "setup file too: its \"input\" is the setup it was computed from.\n"
          "\n"
          "Output: text is a table aligned for a terminal (base damages to two decimals); json is\n"
          "one object (an array with --all-targets) with the base damages as exact doubles and\n"
          "the shown numbers as integers, null where a row has no critical hit; csv has a header\n"
          "line and one line per target and row, empty where a row has no critical hit. Shown\n"
          "numbers are the damages truncated toward zero. In JSON a shown number or difference\n"
          "from -2^53 to 2^53 is an integer and beyond that a string of its digits, so that every\n"
          "reader, JavaScript's included, gets it exactly.\n"
          "\n"
          "Exit status: 0 done; 2 the calculator refuses the input (the same message as the\n"
          "desktop program, and a line saying what is missing or zero); 64 the command line or a\n"
          "setup file is not usable (nothing is computed); 65 --batch: some line was not\n"
          "computed; 74 the output could not be written, or --batch's standard input could not\n"
          "be read.";
  return text;
}

// The order of the checks decides which message a command line with several mistakes gets: syntax
// comes before meaning, and conflicts between modes come before the values of the setup.
Parse_Outcome parse_arguments(std::span<const std::string> args) {
  // Help and version are looked for before anything else, so they work even beside an unknown
  // option or a missing value. If both are given, the first one wins.
  for (const std::string &arg : args) {
    if (arg == "--help" || arg == "-h") {
      Parse_Outcome outcome;
      outcome.kind = Parse_Outcome::Kind::Help;
      outcome.text = help_text();
      return outcome;
    }
    if (arg == "--version") {
      Parse_Outcome outcome;
      outcome.kind = Parse_Outcome::Kind::Version;
      outcome.text = "veltrane-calc " VELTRANE_VERSION;
      return outcome;
    }
  }

  // Syntax first, in the order given: each option known, with its value.
  Given given;
  // Words that are neither options nor values are gathered so that one message can name them all.
  // It is given after the loop, so a syntax error in a later option is reported first.
  std::vector<std::string> extra;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (!arg.starts_with("--")) {
      extra.push_back(arg);
      continue;
    }
    // Splits at the first equals sign, so "--rank=gut-stinger=A" gives the name "--rank" and the
    // value "gut-stinger=A". Without one, find returns npos and the name is the whole word.
    const std::size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const Option *option = option_named(name);
    if (option == nullptr) return usage_error(escaped_text(name) + ": unknown option");
    std::string value;
    if (equals != std::string::npos) {
      if (option->value.empty()) return usage_error(std::string(name) + ": takes no value");
      // Whatever follows the equals sign is the value, even nothing or a text that starts with two
      // dashes. "--advise=" therefore counts as having a value and is refused later as a row.
      value = arg.substr(equals + 1);
      given.valued.insert(option->name);
    } else if (!option->value.empty()) {
      // A value never starts with "--" (a negative number starts with one "-").
      const bool next_is_value = i + 1 < args.size() && !args[i + 1].starts_with("--");
      if (next_is_value) {
        // Steps over the word just taken, so that it is not read again as a stray argument.
        value = args[++i];
        given.valued.insert(option->name);
      } else if (!option->value_optional) {
        return usage_error(std::string(name) + ": value missing (" + std::string(option->value) + ")");
      }
    }
    auto &values = given.values[option->name];
    // A flag given twice is caught too, because its entry already holds one empty string.
    if (!values.empty() && !option->repeatable) return usage_error(std::string(name) + ": given twice");
    values.push_back(std::move(value));
    // The second value must be a word of its own, whichever way the first was written: both
    // "--plan FILE 3" and "--plan=FILE 3" give row 3.
    if (option->second_value && i + 1 < args.size() && !args[i + 1].starts_with("--"))
      given.seconds[option->name] = args[++i];
  }
  if (!extra.empty()) {
    std::string list;
    for (const std::string &e : extra) {
      if (!list.empty()) list += ' ';
      list += in_quotes(e);
    }
    return usage_error(std::string(extra.size() == 1 ? "unexpected argument: " : "unexpected arguments: ") +
                       list);
  }

  // What to do.
  Request request;
  const std::string_view *mode = nullptr;
  // The loop variable has to be a reference, since mode keeps its address after the loop. The
  // message follows the order of mode_options, not of the command line: "--batch --explain 1" is
  // told that --explain excludes --batch.
  for (const std::string_view &m : mode_options) {
    if (!given.has(m)) continue;
    if (mode != nullptr) return usage_error(std::string(*mode) + " excludes " + std::string(m));
    mode = &m;
  }
  // The last branch takes whatever is left, which is --batch, so a new mode needs a branch of its
  // own before it.
  if (mode == nullptr)
    request.mode = Mode::Results;
  else if (*mode == "--explain")
    request.mode = Mode::Explain;
  else if (*mode == "--compare")
    request.mode = Mode::Compare;
  else if (*mode == "--advise")
    request.mode = Mode::Advise;
  else if (*mode == "--plan")
    request.mode = Mode::Plan;
  else
    request.mode = Mode::Batch;

  request.all_targets = given.has("--all-targets");
  if (request.all_targets && given.has("--target")) return usage_error("--all-targets excludes --target");
  // The mode pointer can be used here: Explain and Batch are set only when their option was found.
  if (request.all_targets && (request.mode == Mode::Explain || request.mode == Mode::Batch))
    return usage_error(std::string(*mode) + " excludes --all-targets");

  // The setup's parts, each read by the part's own rule.
  Setup_Fields &fields = request.given;
  // Goes through the table rather than the arguments, so of several unreadable parts the first in
  // table order is reported.
  for (const Option &option : options()) {
    if (!option.part || !given.has(option.name)) continue;
    const Part part = *option.part;
    const std::string &text = given.one(option.name);
    if (part_kind(part) == Part_Kind::Switch) {
      fields.liberate = true; // a flag: given means on
      continue;
    }
    if (read_part(fields, part, text)) continue;
    // Reached only when read_part refused the text; the switch merely chooses the message.
    switch (part_kind(part)) {
    case Part_Kind::Statistic: return usage_error(not_whole(option.name, text));
    case Part_Kind::Target:
      // A text that parses as a number gets the range of positions; other text is taken for a
      // misspelt label and answered with the nearest ones.
      if (parse_int32(text))
        return usage_error(option.name + ": " + escaped_text(text) + " is not a target position (0 to " +
                           last_target() + ")");
      return usage_error(unknown_target(text));
    default: return usage_error(option.name + ": " + escaped_text(text) + " is not " + option.value);
    }
  }
  // Must come before --rank, which overwrites single entries. With "--rank gut-stinger=A --ranks
  // max", in either order, every skill gets its highest rank and then gut-stinger gets A.
  if (given.has("--ranks")) {
    if (given.one("--ranks") != "max")
      return usage_error("--ranks: " + escaped_text(given.one("--ranks")) + " is not max");
    // Position 0 is the highest rank on every skill's scale.
    for (auto &rank : fields.ranks)
      rank = 0;
  }
  if (given.has("--rank")) {
    // Marks the skills named by --rank itself, so that a rank already set by --ranks max does not
    // count as given twice.
    std::array<bool, skill_count> named{};
    for (const std::string &item : given.values.at("--rank")) {
      const std::size_t equals = item.find('=');
      if (equals == std::string::npos)
        return usage_error("--rank: " + in_quotes(item) + " is not SKILL=RANK (as in smash-mastery=6)");
      const std::string_view name = std::string_view(item).substr(0, equals);
      const std::string_view label = std::string_view(item).substr(equals + 1);
      const auto skill = skill_named(name);
      if (!skill) return usage_error("--rank: " + in_quotes(item) + " names no skill " + in_quotes(name));
      if (named[static_cast<std::size_t>(*skill)])
        return usage_error("--rank: " + std::string(name) + " given twice (one --rank per skill)");
      named[static_cast<std::size_t>(*skill)] = true;
      // Ranks are looked up on the skill's own scale, so the skill has to be known first.
      const auto position = rank_position_named(*skill, label);
      if (!position)
        return usage_error("--rank: " + in_quotes(item) + " has no rank " + in_quotes(label) + " of " +
                           std::string(name) + " (" + rank_choices(*skill) + ")");
      fields.rank(*skill) = *position;
    }
  }
  if (given.has("--liberate")) fields.liberate = true;

  if (given.has("--format")) {
    const std::string &format = given.one("--format");
    if (format == "text")
      request.format = Format::Text;
    else if (format == "json")
      request.format = Format::Json;
    else if (format == "csv")
      request.format = Format::Csv;
    else
      return usage_error("--format: " + escaped_text(format) + " is not text, json or csv");
  }
  if (request.mode == Mode::Explain && request.format == Format::Csv)
    return usage_error("--explain: writes text or json, not --format csv");
  // Asks whether --format was given, because without it the request keeps its default format in
  // batch mode too, and that must not be refused.
  if (request.mode == Mode::Batch && given.has("--format") && request.format != Format::Json)
    return usage_error("--batch: writes JSON Lines only, not --format " +
                       escaped_text(given.one("--format")));

  if (request.mode == Mode::Explain || request.mode == Mode::Advise || request.mode == Mode::Plan) {
    const std::string_view option = request.mode == Mode::Explain  ? "--explain"
                                    : request.mode == Mode::Advise ? "--advise"
                                                                   : "--plan";
    // The first value of --plan is its file, so its row comes from the second values. For
    // --explain and --advise the row is the value itself; a bare --advise leaves the row unset,
    // which asks for the mean of all rows.
    if (request.mode == Mode::Plan) {
      if (given.seconds.contains(option)) request.row_text = given.seconds.at(option);
    } else if (given.valued.contains(option)) {
      request.row_text = given.one(option);
    }
    if (request.row_text) {
      const auto row = parse_int32(*request.row_text);
      // Only the lower bound is checked at this point; a row beyond the last one passes.
      if (!row || *row < 1)
        return usage_error(std::string(option) + ": " + in_quotes(*request.row_text) +
                           " is not a row number (from 1)");
      request.row = *row;
    }
  }
  if (given.has("--step")) {
    if (request.mode != Mode::Advise) return usage_error("--step: only with --advise");
    std::array<bool, statistics.size()> named{};
    for (const std::string &item : given.values.at("--step")) {
      const std::size_t equals = item.find('=');
      // Without an equals sign the whole item is looked up, and the next check refuses it even if
      // it names a statistic, as in "--step attack".
      const auto statistic = statistic_named(std::string_view(item).substr(0, std::min(equals, item.size())));
      if (equals == std::string::npos || !statistic)
        return usage_error("--step: " + in_quotes(item) + " is not STAT=N (as in attack=100)");
      if (named[static_cast<std::size_t>(*statistic)])
        return usage_error("--step: " + std::string(statistic_name(*statistic)) + " given twice");
      named[static_cast<std::size_t>(*statistic)] = true;
      // An equals sign is certain by now, so the start is at most the item's length, which substr
      // allows: "attack=" yields an empty text rather than an exception.
      const auto size = parse_int32(std::string_view(item).substr(equals + 1));
      if (!size || *size < 1)
        return usage_error("--step: " + in_quotes(item) + ": N is not a whole number from 1 to 2147483647");
      request.steps[*statistic] = *size;
    }
  }
  if (given.has("--setup")) request.setup_file = given.one("--setup");
  if (given.has("--compare")) request.compare_file = given.one("--compare");
  if (given.has("--plan")) request.plan_file = given.one("--plan");
  // Keeps the order of the command line, which is how the names are matched to the files of
  // builds.
  if (given.has("--build")) request.builds = given.values.at("--build");

  // Without a setup file (or a batch's lines) the command line is the whole setup.
  if (!request.setup_file && request.mode != Mode::Batch) {
    // With a setup file or a batch this check is skipped, since parts missing here can still come
    // from there.
    const Part_Set required = required_parts();
    for (const Option &option : options()) {
      if (!option.part || !required.has(*option.part) || has_part(fields, *option.part)) continue;
      // With --all-targets every target is evaluated in turn, so none has to be chosen.
      if (*option.part == Part::Target && request.all_targets) continue;
      if (*option.part == Part::Target)
        return usage_error("--target is required (a position 0 to " + last_target() +
                           " or a label), or --all-targets");
      return usage_error(option.name + " is required");
    }
    // Ranks are not covered by the loop above, as the skills share one option without a part. Only
    // the presence of a rank option is checked: a single --rank is enough here, even if other
    // skills still have none.
    if (!given.has("--ranks") && !given.has("--rank"))
      return usage_error("--ranks max or --rank SKILL=RANK is required");
  }

  // Only this outcome carries a filled request; those for help, version and usage errors carry
  // text instead.
  Parse_Outcome outcome;
  outcome.kind = Parse_Outcome::Kind::Run;
  outcome.request = std::move(request);
  return outcome;
}

} // namespace veltrane::cli
