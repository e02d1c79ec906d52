#include "request.h"

#include "version.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace veltrane::cli {
namespace {

struct Option {
  std::string_view name;
  std::string_view value; // its placeholder; empty for a flag
  std::string_view help;
  bool repeatable = false;
  bool value_optional = false;
};

constexpr auto options = std::to_array<Option>({
    {"--weapon", "sword|spear", "the weapon"},
    {"--attack", "N", "attack (공격력)"},
    {"--balance", "N", "balance in percent (밸런스)"},
    {"--will", "N", "will (의 지)"},
    {"--agility", "N", "agility (민 첩)"},
    {"--extra", "N", "extra damage (추가 피해), 0 when left out"},
    {"--target", "POSITION|LABEL", "the target: its position in the list (0 to 58) or its exact label"},
    {"--ranks", "max", "the highest rank of every skill"},
    {"--rank", "SKILL=RANK", "one skill's rank, as in smash-mastery=6 or gut-stinger=A; once per skill",
     true},
    {"--liberate", "", "Liberate on: base offset 1800 (Dual Spear only)"},
    {"--setup", "FILE", "read the setup from a JSON file; the options above override its values"},
    {"--all-targets", "", "evaluate against every target, in list order"},
    {"--format", "text|json|csv", "output format (default text)"},
    {"--explain", "ROW", "write how one row's numbers are made (rows from 1), as text"},
    {"--compare", "FILE", "compare this setup (A) with the setup in FILE (B)"},
    {"--advise", "[ROW]", "every single step up, ranked by the mean change of all rows or of ROW", false,
     true},
    {"--step", "STAT=N", "the step of a statistic for --advise; once per statistic", true},
    {"--batch", "", "setups as JSON Lines on standard input, one JSON result per line"},
    {"--version", "", "the program's version"},
    {"--help", "", "this text"},
});

const Option *option_named(std::string_view name) {
  for (const Option &option : options)
    if (option.name == name) return &option;
  return nullptr;
}

std::string in_quotes(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string rank_choices(Skill skill) {
  std::string list;
  for (std::int32_t position = 0; position < rank_scale(skill).size(); ++position) {
    if (!list.empty()) list += ", ";
    list += rank_short_name(skill, position);
  }
  return list;
}

Parse_Outcome usage_error(std::string message) {
  Parse_Outcome outcome;
  outcome.kind = Parse_Outcome::Kind::UsageError;
  outcome.text = std::move(message);
  return outcome;
}

// The options as given, by name, in the order given; nothing interpreted yet.
struct Given {
  std::map<std::string_view, std::vector<std::string>> values;
  bool has(std::string_view name) const { return values.contains(name); }
  const std::string &one(std::string_view name) const { return values.at(name).front(); }
};

// The number options and where each goes.
struct Number_Option {
  std::string_view option;
  std::optional<std::int32_t> Setup_Fields::*field;
};
constexpr auto number_options = std::to_array<Number_Option>({
    {"--attack", &Setup_Fields::attack},
    {"--balance", &Setup_Fields::balance},
    {"--will", &Setup_Fields::will},
    {"--agility", &Setup_Fields::agility},
    {"--extra", &Setup_Fields::extra},
});

std::string last_target() { return std::to_string(target_count - 1); }

std::string not_whole(std::string_view option, std::string_view text) {
  return std::string(option) + ": " + in_quotes(text) +
         " is not a whole number from -2147483648 to 2147483647";
}

std::string unknown_target(std::string_view text) {
  std::string message = "--target: " + in_quotes(text) + " is neither a target label nor a position";
  const std::vector<std::string_view> near = nearest_target_labels(text, 3);
  for (std::size_t i = 0; i < near.size(); ++i)
    message += (i == 0 ? " (nearest: " : ", ") + in_quotes(near[i]);
  if (!near.empty()) message += ")";
  return message;
}

// The options that choose what to do; at most one may be given.
constexpr auto mode_options =
    std::to_array<std::string_view>({"--explain", "--compare", "--advise", "--batch"});

} // namespace

std::string help_text() {
  std::string text =
      "veltrane-calc: every attack's damage for the Dual Sword or the Dual Spear, to the last digit.\n"
      "\n"
      "Usage: veltrane-calc --weapon sword|spear --attack N --balance N --will N --agility N\n"
      "                     [--extra N] --target POSITION|LABEL (--ranks max | --rank SKILL=RANK ...)\n"
      "                     [--liberate] [--setup FILE] [--all-targets] [--format text|json|csv]\n"
      "                     [--explain ROW | --compare FILE | --advise [ROW] | --batch]\n"
      "\n"
      "Options:\n";
  for (const Option &option : options) {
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
    text += "  " + std::string(name) + std::string(18 - name.size(), ' ') + rank_choices(skill) + "  (" +
            std::string(skill_label(skill)) + ")\n";
  }
  text += "A RANK may also be written with its suffix, as in 6랭크 or A랭크. --ranks max selects the\n"
          "highest rank of every skill; a --rank changes one skill. A skill the weapon uses\n"
          "must have a rank; the sword ignores moon-splitter, the spear gut-stinger, bear-blower,\n"
          "thousand-needle and double-crescent.\n"
          "\n"
          "STAT (for --step STAT=N) is attack, balance, will, agility or extra; N from 1 up.\n"
          "\n"
          "POSITION and LABEL of the targets (defence in brackets):\n";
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
          "computed; 74 the output could not be written.";
  return text;
}

Parse_Outcome parse_arguments(std::span<const std::string> args) {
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
  std::vector<std::string> extra;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (!arg.starts_with("--")) {
      extra.push_back(arg);
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const Option *option = option_named(name);
    if (option == nullptr) return usage_error(std::string(name) + ": unknown option");
    std::string value;
    if (equals != std::string::npos) {
      if (option->value.empty()) return usage_error(std::string(name) + ": takes no value");
      value = arg.substr(equals + 1);
    } else if (!option->value.empty()) {
      // A value never starts with "--" (a negative number starts with one "-").
      const bool next_is_value = i + 1 < args.size() && !args[i + 1].starts_with("--");
      if (next_is_value) {
        value = args[++i];
      } else if (!option->value_optional) {
        return usage_error(std::string(name) + ": value missing (" + std::string(option->value) + ")");
      }
    }
    auto &values = given.values[option->name];
    if (!values.empty() && !option->repeatable) return usage_error(std::string(name) + ": given twice");
    values.push_back(std::move(value));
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
  for (const std::string_view &m : mode_options) {
    if (!given.has(m)) continue;
    if (mode != nullptr) return usage_error(std::string(*mode) + " excludes " + std::string(m));
    mode = &m;
  }
  if (mode == nullptr)
    request.mode = Mode::Results;
  else if (*mode == "--explain")
    request.mode = Mode::Explain;
  else if (*mode == "--compare")
    request.mode = Mode::Compare;
  else if (*mode == "--advise")
    request.mode = Mode::Advise;
  else
    request.mode = Mode::Batch;

  request.all_targets = given.has("--all-targets");
  if (request.all_targets && given.has("--target")) return usage_error("--all-targets excludes --target");
  if (request.all_targets && (request.mode == Mode::Explain || request.mode == Mode::Batch))
    return usage_error(std::string(*mode) + " excludes --all-targets");

  // The setup's parts.
  Setup_Fields &fields = request.given;
  if (given.has("--weapon")) {
    const std::string &text = given.one("--weapon");
    fields.weapon = weapon_named(text);
    if (!fields.weapon) return usage_error("--weapon: " + text + " is not sword or spear");
  }
  for (const Number_Option &n : number_options) {
    if (!given.has(n.option)) continue;
    const std::string &text = given.one(n.option);
    fields.*n.field = parse_int32(text);
    if (!(fields.*n.field)) return usage_error(not_whole(n.option, text));
  }
  if (given.has("--target")) {
    const std::string &text = given.one("--target");
    fields.target = target_named(text);
    if (!fields.target) {
      if (parse_int32(text))
        return usage_error("--target: " + text + " is not a target position (0 to " + last_target() + ")");
      return usage_error(unknown_target(text));
    }
  }
  if (given.has("--ranks")) {
    if (given.one("--ranks") != "max") return usage_error("--ranks: " + given.one("--ranks") + " is not max");
    for (auto &rank : fields.ranks)
      rank = 0;
  }
  if (given.has("--rank")) {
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
      return usage_error("--format: " + format + " is not text, json or csv");
  }
  if (request.mode == Mode::Explain && request.format != Format::Text)
    return usage_error("--explain: writes text only, not --format " + given.one("--format"));
  if (request.mode == Mode::Batch && given.has("--format") && request.format != Format::Json)
    return usage_error("--batch: writes JSON Lines only, not --format " + given.one("--format"));

  if (request.mode == Mode::Explain || request.mode == Mode::Advise) {
    const std::string_view option = request.mode == Mode::Explain ? "--explain" : "--advise";
    request.row_text = given.one(option);
    if (!request.row_text.empty()) {
      const auto row = parse_int32(request.row_text);
      if (!row || *row < 1)
        return usage_error(std::string(option) + ": " + in_quotes(request.row_text) +
                           " is not a row number (from 1)");
      request.row = *row;
    }
  }
  if (given.has("--step")) {
    if (request.mode != Mode::Advise) return usage_error("--step: only with --advise");
    std::array<bool, statistics.size()> named{};
    for (const std::string &item : given.values.at("--step")) {
      const std::size_t equals = item.find('=');
      const auto statistic = statistic_named(std::string_view(item).substr(0, std::min(equals, item.size())));
      if (equals == std::string::npos || !statistic)
        return usage_error("--step: " + in_quotes(item) + " is not STAT=N (as in attack=100)");
      if (named[static_cast<std::size_t>(*statistic)])
        return usage_error("--step: " + std::string(statistic_name(*statistic)) + " given twice");
      named[static_cast<std::size_t>(*statistic)] = true;
      const auto size = parse_int32(std::string_view(item).substr(equals + 1));
      if (!size || *size < 1)
        return usage_error("--step: " + in_quotes(item) + ": N is not a whole number from 1 to 2147483647");
      request.steps[*statistic] = *size;
    }
  }
  if (given.has("--setup")) request.setup_file = given.one("--setup");
  if (given.has("--compare")) request.compare_file = given.one("--compare");

  // Without a setup file (or a batch's lines) the command line is the whole setup.
  if (!request.setup_file && request.mode != Mode::Batch) {
    if (!fields.weapon) return usage_error("--weapon is required");
    for (const Number_Option &n : number_options)
      if (n.option != "--extra" && !(fields.*n.field))
        return usage_error(std::string(n.option) + " is required");
    if (!fields.target && !request.all_targets)
      return usage_error("--target is required (a position 0 to " + last_target() +
                         " or a label), or --all-targets");
    if (!given.has("--ranks") && !given.has("--rank"))
      return usage_error("--ranks max or --rank SKILL=RANK is required");
  }

  Parse_Outcome outcome;
  outcome.kind = Parse_Outcome::Kind::Run;
  outcome.request = std::move(request);
  return outcome;
}

} // namespace veltrane::cli
