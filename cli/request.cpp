#include "request.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace veltrane::cli {
namespace {

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string rank_choices(Skill skill) {
  std::string list;
  for (std::int32_t position = 0; position < rank_scale(skill).size(); ++position) {
    if (!list.empty()) list += ", ";
    list += rank_short_name(skill, position);
  }
  return list;
}

std::string help_footer() {
  std::string text = "Numbers are whole numbers in the signed 32-bit range, written in decimal.\n"
                     "\n"
                     "SKILL (for --rank SKILL=RANK) and its ranks, highest first:\n";
  for (int i = 0; i < skill_count; ++i) {
    const auto skill = static_cast<Skill>(i);
    const std::string_view name = skill_name(skill);
    text += "  " + std::string(name) + std::string(18 - name.size(), ' ') + rank_choices(skill) + "  (" +
            std::string(skill_label(skill)) + ")\n";
  }
  text += "A RANK may also be written with its suffix, as in 6랭크 or A랭크. --ranks max selects the\n"
          "highest rank of every skill; a later --rank changes one skill. A skill the weapon uses\n"
          "must have a rank; the sword ignores moon-splitter, the spear gut-stinger, bear-blower,\n"
          "thousand-needle and double-crescent.\n"
          "\n"
          "POSITION and LABEL of the targets (defence in brackets):\n";
  for (std::size_t i = 0; i < Target_Table.size(); ++i)
    text += "  " + std::string(i < 10 ? " " : "") + std::to_string(i) + "  " +
            std::string(Target_Table[i].label) + " (" + std::to_string(Target_Table[i].defence) + ")\n";
  text += "\n"
          "Output: text is a table aligned for a terminal; json is one object (an array with\n"
          "--all-targets) with the base damages as doubles and the shown numbers as integers,\n"
          "null where a row has no critical hit; csv has a header line and one line per target\n"
          "and row, empty where a row has no critical hit. Shown numbers are the damages\n"
          "truncated toward zero. --explain ROW writes each rounded step of one row instead.\n"
          "\n"
          "Exit status: 0 done; 2 the calculator refuses the input (the same message as the\n"
          "desktop program, for a statistic of 0 or a missing rank); 64 the command line is not\n"
          "usable (nothing is computed).";
  return text;
}

Parse_Outcome usage_error(std::string message) {
  // One line, whatever the library's message looked like.
  for (char &c : message)
    if (c == '\n') c = ' ';
  while (!message.empty() && message.back() == ' ')
    message.pop_back();
  Parse_Outcome outcome;
  outcome.kind = Parse_Outcome::Kind::UsageError;
  outcome.text = std::move(message);
  return outcome;
}

struct Raw_Options {
  std::string weapon;
  std::string attack, balance, will, agility, extra = "0";
  std::string target;
  std::string ranks;
  std::vector<std::string> rank;
  bool liberate = false;
  bool all_targets = false;
  std::string format = "text";
  std::string explain;
};

} // namespace

Parse_Outcome parse_arguments(std::span<const std::string> args) {
  Raw_Options raw;
  CLI::App app{"veltrane-calc: every attack's damage for the Dual Sword or the Dual Spear, "
               "to the last digit.",
               "veltrane-calc"};
  app.footer(help_footer());
  app.add_option("--weapon", raw.weapon, "the weapon")
      ->required()
      ->type_name("sword|spear")
      ->check(CLI::IsMember({"sword", "spear"}).description(""));
  app.add_option("--attack", raw.attack, "attack (공격력)")->required()->type_name("N");
  app.add_option("--balance", raw.balance, "balance in percent (밸런스)")->required()->type_name("N");
  app.add_option("--will", raw.will, "will (의 지)")->required()->type_name("N");
  app.add_option("--agility", raw.agility, "agility (민 첩)")->required()->type_name("N");
  app.add_option("--extra", raw.extra, "extra damage (추가 피해), 0 when left out")->type_name("N");
  CLI::Option *target = app.add_option("--target", raw.target,
                                       "the target: its position in the list (0 to 58) or its exact label");
  target->type_name("POSITION|LABEL");
  app.add_option("--ranks", raw.ranks, "max: the highest rank of every skill")
      ->type_name("max")
      ->check(CLI::IsMember({"max"}).description(""));
  app.add_option("--rank", raw.rank, "one skill's rank, as in smash-mastery=6 or gut-stinger=A")
      ->type_name("SKILL=RANK");
  app.add_flag("--liberate", raw.liberate, "Liberate on: base offset 1800 (Dual Spear only)");
  CLI::Option *all =
      app.add_flag("--all-targets", raw.all_targets, "evaluate against every target, in list order");
  all->excludes(target);
  app.add_option("--format", raw.format, "output format (default text)")
      ->type_name("text|json|csv")
      ->check(CLI::IsMember({"text", "json", "csv"}).description(""));
  CLI::Option *explain =
      app.add_option("--explain", raw.explain, "write how one row's numbers are made (rows from 1)");
  explain->type_name("ROW");
  explain->excludes(all);

  try {
    // The library reads the arguments from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp &) {
    Parse_Outcome outcome;
    outcome.kind = Parse_Outcome::Kind::Help;
    outcome.text = app.help();
    return outcome;
  } catch (const CLI::ParseError &e) {
    return usage_error(e.what());
  }

  Request request;
  Damage_Input &input = request.input;
  input.weapon = *weapon_named(raw.weapon);

  const struct {
    std::string_view option;
    const std::string &text;
    std::int32_t &field;
  } numbers[] = {{"--attack", raw.attack, input.attack},
                 {"--balance", raw.balance, input.balance},
                 {"--will", raw.will, input.will},
                 {"--agility", raw.agility, input.agility},
                 {"--extra", raw.extra, input.extra_damage}};
  for (const auto &n : numbers) {
    const auto value = parse_int32(n.text);
    if (!value)
      return usage_error(std::string(n.option) + ": " + in_quotes(n.text) +
                         " is not a whole number from -2147483648 to 2147483647");
    n.field = *value;
  }

  request.liberate = raw.liberate;
  if (raw.liberate && input.weapon != Weapon::DualSpear)
    return usage_error("--liberate: only the Dual Spear has Liberate (--weapon spear)");

  request.all_targets = raw.all_targets;
  if (!raw.all_targets) {
    if (target->count() == 0)
      return usage_error("--target is required (a position 0 to 58 or a label), or --all-targets");
    if (const auto found = target_named(raw.target)) {
      input.target_position = *found;
    } else if (parse_int32(raw.target)) {
      return usage_error("--target: " + raw.target + " is not a target position (0 to 58)");
    } else {
      return usage_error("--target: " + in_quotes(raw.target) + " is neither a target label nor a position");
    }
  }

  if (raw.ranks.empty() && raw.rank.empty())
    return usage_error("--ranks max or --rank SKILL=RANK is required");
  if (raw.ranks == "max") input.rank_position.fill(0);
  for (const std::string &item : raw.rank) {
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos)
      return usage_error("--rank: " + in_quotes(item) + " is not SKILL=RANK (as in smash-mastery=6)");
    const std::string_view name = std::string_view(item).substr(0, equals);
    const std::string_view label = std::string_view(item).substr(equals + 1);
    const auto skill = skill_named(name);
    if (!skill) return usage_error("--rank: " + in_quotes(item) + " names no skill " + in_quotes(name) + "");
    const auto position = rank_position_named(*skill, label);
    if (!position)
      return usage_error("--rank: " + in_quotes(item) + " has no rank " + in_quotes(label) + " of " +
                         std::string(name) + " (" + rank_choices(*skill) + ")");
    input.rank(*skill) = *position;
  }

  request.format = raw.format == "json" ? Format::Json : raw.format == "csv" ? Format::Csv : Format::Text;

  if (explain->count() != 0) {
    const bool sword = input.weapon == Weapon::DualSword;
    const std::int32_t rows =
        sword ? static_cast<std::int32_t>(Sword_Table.size()) : static_cast<std::int32_t>(Spear_Table.size());
    const auto row = parse_int32(raw.explain);
    if (!row || *row < 1 || *row > rows)
      return usage_error("--explain: " + in_quotes(raw.explain) + " is not a row of the " +
                         (sword ? "sword" : "spear") + " table (1 to " + std::to_string(rows) + ")");
    if (request.format != Format::Text)
      return usage_error("--explain: writes text only, not --format " + raw.format);
    request.explain_row = *row;
  }

  Parse_Outcome outcome;
  outcome.kind = Parse_Outcome::Kind::Run;
  outcome.request = request;
  return outcome;
}

} // namespace veltrane::cli
