// veltrane-calc's usage and --help: the option list from the table of
// options, the skills, ranks and targets from the model's tables.
#include "help.h"

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/setup.h"
#include "options.h"
#include "request.h"
#include "status.h"

#include "model/text.h"

#include <algorithm>

namespace veltrane::cli {
namespace {

// Joins the skill's short rank names in the order of its rank scale, from position 0 up. The notes
// announce them as "highest first", which holds only while position 0 is the highest rank.
std::string rank_choices(Skill skill) {
  std::string list;
  for (std::int32_t position = 0; position < rank_scale(skill).size(); ++position)
    list += (list.empty() ? "" : ", ") + std::string(rank_short_name(skill, position));
  return list;
}

} // namespace

// Written out rather than made from the table: which options go together is
// what these lines are for, and no table says it as plainly. A test checks
// that every option of the table stands here as --help lists it, and that
// README.md shows these very lines.
std::string usage_text() {
  // The manual page sets these lines through preformatted(), so the line breaks and columns here
  // are the layout in both places.
  return "Usage: veltrane-calc SETUP [--all-targets] [--format text|json|csv]\n"
         "                     [--compare FILE [FILE]... | --advise [ROW] [--step STAT=N]...\n"
         "                      | --plan FILE [ROW]]\n"
         "       veltrane-calc SETUP [--compare FILE [FILE]...] --write-link\n"
         "       veltrane-calc SETUP --explain ROW [--format text|json]\n"
         "       veltrane-calc SETUP --sweep STAT=FROM:TO[:STEP]|SKILL|target|liberate [--row ROW]\n"
         "                     [--format text|json|csv]\n"
         "       veltrane-calc SETUP --reach ROW.VALUE=N --vary STAT|target [--format text|json]\n"
         "       veltrane-calc --batch [SETUP] [--format json] < LINES\n"
         "       veltrane-calc --help | --version\n"
         "SETUP is a setup's options, each given once but --rank:\n"
         "  --weapon sword|spear --attack N --balance N --will N --agility N [--extra N]\n"
         "  --target POSITION|LABEL [--liberate] (--ranks max [--rank SKILL=RANK]... | --rank "
         "SKILL=RANK...)\n"
         "or --setup FILE [--build NAME] or --link LINK, and any of them over its values; a batch\n"
         "takes any of them over each line's values. --all-targets stands for --target: every\n"
         "target in turn. --compare takes up to four FILEs (B to E) beside this setup (A). Each\n"
         "file of builds (--setup's, then each of --compare's in order, or --plan's) takes the\n"
         "next --build NAME.\n";
}

std::string short_usage_text() {
  return usage_text() + "\n--help lists every option, skill, rank and target.";
}

// A phrase without a capital or a full stop: help_text() sets it after "veltrane-calc: " and adds
// the full stop, and the manual page sets it after the dash of its NAME line.
std::string_view program_summary() {
  return "every attack's damage for the Dual Sword or the Dual Spear, to the last digit";
}

// Joins the pieces in the order summary, usage, options, notes, exit statuses. man_page_text()
// takes the same pieces one by one, so a change to one of them shows in both.
std::string help_text() {
  std::string text = "veltrane-calc: " + std::string(program_summary()) + ".\n\n" + usage_text() +
                     "\n"
                     "Options:\n";
  for (const Option &option : options()) {
    // The option's help starts after 30 bytes, or two blanks after a head too long for that: a
    // head of 20 bytes is padded to 30, one of 33 to 35.
    std::string head = "  " + option_usage(option);
    // Padding by bytes: the option texts are ASCII.
    head.resize(std::max<std::size_t>(head.size() + 2, 30), ' ');
    text += head + option.help + "\n";
  }
  text += '\n';
  text += help_notes();
  text += "\nExit status:\n";
  for (const Exit_Meaning &exit : exit_meanings()) {
    const std::string status = std::to_string(exit.status);
    // Sets the status flush right in five columns: a single digit gets four blanks, 141 gets two.
    // The subtraction is unsigned, so a status must not be longer than five characters.
    text.append(5 - status.size(), ' ').append(status).append("  ").append(exit.meaning).append("\n");
  }
  // Takes off the line end of the last status, so that the text ends without one, as
  // short_usage_text() does.
  text.pop_back();
  return text;
}

// Starts without a blank line and finishes with a line end: help_text() adds the blank lines
// around it, while the manual page sets it under its own DESCRIPTION heading.
std::string help_notes() {
  std::string text;
  text += "Numbers are whole numbers in the signed 32-bit range, written in decimal. Names (a\n"
          "weapon, a skill, a statistic, a format, max) are matched without regard to case;\n"
          "options are written as listed. A name or an option that is none gets the nearest\n"
          "ones suggested, as a mistyped target label does.\n"
          "\n"
          "SKILL (for --rank SKILL=RANK) and its ranks, highest first:\n";
  // Casting the index relies on the values of Skill running from 0 to skill_count - 1 without a
  // gap.
  for (int i = 0; i < skill_count; ++i) {
    const auto skill = static_cast<Skill>(i);
    const std::string_view name = skill_name(skill);
    // Pads the name to 18 columns so that the ranks line up: "gut-stinger", 11 characters, gets 7
    // blanks. A name must not be longer than 18, since the unsigned difference would wrap round to
    // a huge count.
    text += "  " + std::string(name) + std::string(18 - name.size(), ' ') + rank_choices(skill) + "  (" +
            std::string(skill_label(skill)) + ")\n";
  }
  text += "A RANK may also be written with its suffix, as in 6랭크 or A랭크. --ranks max selects the\n"
          "highest rank of every skill; a --rank changes one skill. A skill the weapon uses\n"
          "must have a rank. What each weapon does not read, and ignores:\n";
  // Goes through the parts of a setup by index and lists those that weapon_reads() denies for the
  // weapon, so the list follows that rule rather than a copy of it kept here.
  for (const Weapon weapon : weapons) {
    std::string ignored;
    for (int i = 0; i < part_count; ++i)
      if (!weapon_reads(weapon, part_at(i)))
        ignored += (ignored.empty() ? "" : ", ") + std::string(part_key(part_at(i)));
    text += "  " + std::string(weapon_name(weapon)) + ": " + ignored + "\n";
  }
  // Collected first because the list stands in the middle of a sentence. The names come from
  // statistic_name(), as do the words the bash completion offers for --step.
  std::string stats;
  for (const Statistic statistic : statistics)
    stats += (stats.empty() ? "" : ", ") + std::string(statistic_name(statistic));
  text += "\n"
          "STAT (for --step STAT=N) is one of " +
          stats +
          "; N from 1 up.\n"
          "\n"
          "POSITION and LABEL of the targets (defence in brackets):\n";
  // The position shown is the index into Target_Table, so reordering the table changes which
  // target a number names. Positions below 10 get one more blank, which lines up 4 with 12; a
  // third digit would shift its line.
  for (std::size_t i = 0; i < Target_Table.size(); ++i)
    text += "  " + std::string(i < 10 ? " " : "") + std::to_string(i) + "  " +
            std::string(Target_Table[i].label) + " (" + std::to_string(Target_Table[i].defence) + ")\n";
  // Fixed text, unlike the lists above: a change to the keys of a setup file, to the output
  // formats or to the 2^53 rule that Json_Writer applies has to be carried over here by hand.
  text += "\n"
          "A setup file (--setup, --compare, --plan, and each line of --batch) is one JSON object:\n"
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
          "A FILE of - is standard input (once a run; a batch reads its lines there). -- ends the\n"
          "options: veltrane-calc takes no other arguments, so any after it is refused. Text tables\n"
          "fit the terminal's width (COLUMNS, else the terminal's own); wider, a table is split\n"
          "into parts that fit, each with the rows' numbers and labels. To a file or a pipe, and\n"
          "without COLUMNS, they are written whole.\n";
  return text;
}

// The one table that help_text() and man_page_text() both go through. 141 stands as a bare number
// because the program does not return it: a shell reports 128 plus the signal's number, and
// SIGPIPE is 13.
std::span<const Exit_Meaning> exit_meanings() {
  // One line each, as --help lists them; README.md has the same table.
  static constexpr Exit_Meaning list[] = {
      {exit_done, "done"},
      {exit_refused, "the calculator refuses the setup (its message, and a line of what is missing or zero)"},
      {exit_usage, "the command line is not usable, or there is none (the usage is written)"},
      {exit_data, "a setup file is no setup (not JSON, a bad key or value); --batch: a line not computed"},
      {exit_no_input, "a setup file cannot be read (missing, unreadable, a directory)"},
      {exit_cannot_write,
       "the output could not be written (a full disk); --batch: standard input unreadable"},
      {141, "(POSIX) the output's reader went away, as a pipe into head: a quiet end by SIGPIPE"},
  };
  // The array is static, so the span stays valid after the return; with an ordinary local array it
  // would dangle.
  return list;
}

} // namespace veltrane::cli
