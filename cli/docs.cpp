#include "docs.h"

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "help.h"
#include "model/setup.h"
#include "options.h"
#include "version.h"

#include "model/text.h"

#include <algorithm>
#include <sstream>

namespace veltrane::cli {
namespace {

// A text as roff sets it as it stands: a backslash and a hyphen escaped (an
// unescaped one may be set as a dash, which a reader copying an option cannot
// type), and a line's leading control character made plain.
std::string roff(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (const char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    line_start = c == '\n';
  }
  return out;
}

// A preformatted block: the help's lists keep their columns.
std::string preformatted(std::string_view text) {
  std::string out = ".nf\n";
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);)
    out += line.empty() ? ".sp\n" : roff(line) + "\n";
  return out + ".fi\n";
}

// A word onto a list, after a separator unless it is the first.
void add_word(std::string &list, std::string_view word, char separator) {
  if (!list.empty()) list += separator;
  list += word;
}

// Words for bash's compgen -W, one string: each quoted for the shell.
std::string shell_quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

} // namespace

std::string man_page_text() {
  std::string text = ".TH VELTRANE\\-CALC 1 \"\" \"veltrane\\-calc " VELTRANE_VERSION "\" \"User Commands\"\n"
                     ".SH NAME\n"
                     "veltrane\\-calc \\- " +
                     roff(program_summary()) +
                     "\n"
                     ".SH SYNOPSIS\n" +
                     preformatted(usage_text()) + ".SH OPTIONS\n";
  for (const Option &option : options())
    text += ".TP\n.B " + roff(option_usage(option)) + "\n" + roff(option.help) + "\n";
  text += ".SH DESCRIPTION\n" + preformatted(help_notes()) + ".SH \"EXIT STATUS\"\n";
  for (const Exit_Meaning &exit : exit_meanings())
    text += ".TP\n.B " + std::to_string(exit.status) + "\n" + roff(exit.meaning) + "\n";
  return text;
}

std::string bash_completion_text() {
  std::string option_words, skill_words, rank_cases, step_words, target_words;
  // Options whose value is a number or a name of the user's own: nothing to offer.
  constexpr std::string_view completed[] = {"--weapon", "--format", "--ranks", "--rank",
                                            "--step",   "--target", "--setup", "--compare",
                                            "--plan",   "--sweep",  "--vary"};
  std::string free_values;
  for (const Option &option : options()) {
    add_word(option_words, option.name, ' ');
    if (option.takes == Takes::Value &&
        std::find(std::begin(completed), std::end(completed), option.name) == std::end(completed))
      add_word(free_values, option.name, '|');
  }
  for (int i = 0; i < skill_count; ++i) {
    const auto skill = static_cast<Skill>(i);
    const std::string name(skill_name(skill));
    skill_words += name + "= ";
    std::string ranks;
    for (std::int32_t position = 0; position < rank_scale(skill).size(); ++position)
      add_word(ranks, rank_short_name(skill, position), ' ');
    rank_cases += "      " + name + ") ranks=" + shell_quoted(ranks) + " ;;\n";
  }
  for (const Statistic statistic : statistics)
    step_words += std::string(statistic_name(statistic)) + "= ";
  for (std::size_t i = 0; i < Target_Table.size(); ++i)
    target_words += std::to_string(i) + "\n" + std::string(Target_Table[i].label) + "\n";
  // A sweep's axes: a statistic's "STAT=" (its range is the user's), a skill, target, liberate;
  // what a reach varies: a statistic or target.
  std::string sweep_words = step_words + "target liberate", vary_words = "target";
  // Appended a piece at a time: g++ 12 warns wrongly of an overlap in " " + name.
  for (int i = 0; i < skill_count; ++i)
    (sweep_words += ' ') += skill_name(static_cast<Skill>(i));
  for (const Statistic statistic : statistics)
    (vary_words += ' ') += statistic_name(statistic);
  std::string weapon_words;
  for (const Weapon weapon : weapons)
    add_word(weapon_words, weapon_name(weapon), ' ');

  // bash splits "--rank smash-mastery=6" at the "=" (COMP_WORDBREAKS): the
  // option whose value is being completed is the word before, or, after an
  // "=", the word before that ("--format=j", "--rank smash-mastery=").
  return "# bash completion for veltrane-calc, made from its table of options.\n"
         "_veltrane_calc() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} at=$((COMP_CWORD - 1)) equals= skill= ranks=\n"
         "  if [[ $cur == = ]]; then\n"
         "    cur= equals=1\n"
         "  elif ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == = ]]; then\n"
         "    at=$((COMP_CWORD - 2)) equals=1\n"
         "  fi\n"
         "  local option=${COMP_WORDS[at]}\n"
         "  # SKILL=RANK: the word before the \"=\" is the skill, the one before it --rank.\n"
         "  if [[ -n $equals ]] && ((at > 0)) && [[ ${COMP_WORDS[at-1]} == --rank ]]; then\n"
         "    skill=$option option=--rank\n"
         "  fi\n"
         "  COMPREPLY=()\n"
         "  case $option in\n"
         "  --weapon) COMPREPLY=($(compgen -W " +
         shell_quoted(weapon_words) +
         " -- \"$cur\")) ;;\n"
         "  --format) COMPREPLY=($(compgen -W 'text json csv' -- \"$cur\")) ;;\n"
         "  --ranks) COMPREPLY=($(compgen -W 'max' -- \"$cur\")) ;;\n"
         "  --step) compopt -o nospace 2>/dev/null; COMPREPLY=($(compgen -W " +
         shell_quoted(step_words) +
         " -- \"$cur\")) ;;\n"
         "  --sweep) COMPREPLY=($(compgen -W " +
         shell_quoted(sweep_words) +
         " -- \"$cur\")); [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null ;;\n"
         "  --vary) COMPREPLY=($(compgen -W " +
         shell_quoted(vary_words) +
         " -- \"$cur\")) ;;\n"
         "  --rank)\n"
         "    if [[ -n $skill ]]; then\n"
         "      case $skill in\n" +
         rank_cases +
         "      esac\n"
         "      COMPREPLY=($(compgen -W \"$ranks\" -- \"$cur\"))\n"
         "    else\n"
         "      compopt -o nospace 2>/dev/null\n"
         "      COMPREPLY=($(compgen -W " +
         shell_quoted(skill_words) +
         " -- \"$cur\"))\n"
         "    fi ;;\n"
         "  --target)\n"
         "    # Positions and labels, a label's blanks escaped to stay one word.\n"
         "    local IFS=$'\\n' word\n"
         "    for word in $(compgen -W " +
         shell_quoted(target_words) +
         " -- \"$cur\"); do COMPREPLY+=(\"$(printf '%q' \"$word\")\"); done ;;\n"
         "  --setup|--compare|--plan) COMPREPLY=($(compgen -f -- \"$cur\")); [[ -z $cur ]] && COMPREPLY+=(-) "
         ";;\n"
         "  " +
         free_values +
         ") ;;\n"
         "  *)\n"
         "    if [[ $cur == -* || -z $cur ]]; then\n"
         "      COMPREPLY=($(compgen -W " +
         shell_quoted(option_words) +
         " -- \"$cur\"))\n"
         "    fi ;;\n"
         "  esac\n"
         "}\n"
         "complete -F _veltrane_calc veltrane-calc\n";
}

} // namespace veltrane::cli
