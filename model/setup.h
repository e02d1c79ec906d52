// A setup, the one table of its parts, and the one judgement of it.
//
// A setup is one calculation's input plus the Dual Spear's Liberate state. Its
// parts are the weapon, the five statistics, the target, Liberate and the
// twelve skills' ranks; each has a key (as files, links and the command line
// write it), a Korean label (as the input window shows it) and values with
// their texts. Every front end reads and writes setups through these, so a
// key, a rank or a target means the same thing on the command line, in a setup
// file, in a share link and on the page, and a new target, rank or label is one
// change here and in the model's tables.
#pragma once

#include "core/attack_table.h"
#include "core/damage_input.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

struct Setup {
  Damage_Input input;
  // Liberate is the Dual Spear's: the Dual Sword keeps whatever it says and
  // reads it as off (see liberate_on).
  bool liberate = false;
};

// Liberate as the results read it: on only for the Dual Spear. A setup of the
// Dual Sword with Liberate on is accepted, not refused: Liberate is a part the
// Dual Sword does not read, like the Dual Spear's Moon Splitter rank, so a page
// that keeps the switch while the player tries the other weapon writes files and
// links every front end takes.
constexpr bool weapon_has_liberate(Weapon weapon) { return weapon == Weapon::DualSpear; }
constexpr bool liberate_on(const Setup &setup) {
  return setup.liberate && weapon_has_liberate(setup.input.weapon);
}

// The five statistics, in the order of their fields.
enum class Statistic { Attack, Balance, Will, Agility, Extra };
inline constexpr std::array<Statistic, 5> statistics{Statistic::Attack, Statistic::Balance, Statistic::Will,
                                                     Statistic::Agility, Statistic::Extra};

std::int32_t &statistic_of(Damage_Input &input, Statistic statistic);
std::int32_t statistic_of(const Damage_Input &input, Statistic statistic);

// The parts of a setup, in the order a share link lists them; the skills last,
// in Skill order.
enum class Part : std::int32_t {
  Weapon,
  Attack,
  Balance,
  Will,
  Agility,
  Extra,
  Target,
  Liberate,
  FirstSkill
};
inline constexpr int part_count = static_cast<int>(Part::FirstSkill) + skill_count;

// What kind of value a part takes, and so how a form asks for it.
enum class Part_Kind {
  Weapon,    // one of the two weapons
  Statistic, // a whole number in the signed 32-bit range
  Target,    // a position in Target_Table
  Switch,    // on or off (Liberate)
  Rank,      // a position in the skill's rank scale
};

constexpr Part part_at(int index) { return static_cast<Part>(index); }
constexpr int index_of(Part part) { return static_cast<int>(part); }
constexpr Part skill_part(Skill skill) {
  return part_at(index_of(Part::FirstSkill) + static_cast<int>(skill));
}
constexpr Part statistic_part(Statistic statistic) {
  return part_at(index_of(Part::Attack) + static_cast<int>(statistic));
}
constexpr std::optional<Skill> part_skill(Part part) {
  if (index_of(part) < index_of(Part::FirstSkill) || index_of(part) >= part_count) return std::nullopt;
  return static_cast<Skill>(index_of(part) - index_of(Part::FirstSkill));
}
constexpr std::optional<Statistic> part_statistic(Part part) {
  if (part < Part::Attack || part > Part::Extra) return std::nullopt;
  return static_cast<Statistic>(index_of(part) - index_of(Part::Attack));
}
Part_Kind part_kind(Part part);

// "weapon", "attack", ..., "target", "liberate", "gut-stinger", ..., "sp-fury-no7".
std::string_view part_key(Part part);
std::optional<Part> part_named(std::string_view key);
// As the input window labels the part, without its " :": "공격력", "거트 스팅어".
std::string_view part_label(Part part);
// In English, for the command line's help: "balance in percent".
std::string_view part_description(Part part);

// Whether a weapon's results read the part: every statistic and the target,
// the skills the weapon has (skill by skill as weapon_reads(Weapon, Skill)),
// and Liberate for the Dual Spear only.
bool weapon_reads(Weapon weapon, Part part);

// The names of the parts' values.
// "sword" and "spear"; empty for NoWeapon.
std::string_view weapon_name(Weapon weapon);
std::optional<Weapon> weapon_named(std::string_view name);
// "듀얼소드" and "듀얼스피어", as the radio buttons show them.
std::string_view weapon_label(Weapon weapon);
inline constexpr std::array<Weapon, 2> weapons{Weapon::DualSword, Weapon::DualSpear};

std::string_view skill_name(Skill skill); // the skill's part key
std::optional<Skill> skill_named(std::string_view name);
std::string_view skill_label(Skill skill); // the skill's part label

std::string_view statistic_name(Statistic statistic); // the statistic's part key
std::optional<Statistic> statistic_named(std::string_view name);
std::string_view statistic_label(Statistic statistic);

// A rank as players write it: the label ("6랭크", "A랭크") or the label without
// its "랭크" ("6", "A"); a Latin letter in either case.
std::optional<std::int32_t> rank_position_named(Skill skill, std::string_view text);
// The short text of a rank: "6", "A", ... (the label without "랭크").
std::string_view rank_short_name(Skill skill, std::int32_t position);

// A target as a position ("0" to "58") or its exact label.
std::optional<std::int32_t> target_named(std::string_view text);

// The target labels nearest to a text that names no target, nearest first (by
// nearest_names, ties in table order), at most count of them: the suggestion
// for a mistyped label.
std::vector<std::string_view> nearest_target_labels(std::string_view text, std::size_t count);

// Liberate's texts in a link: "1" on, "0" off; and as the page shows it.
inline constexpr std::string_view switch_on_text = "1";
inline constexpr std::string_view switch_off_text = "0";
constexpr std::string_view switch_label(bool on) { return on ? "On" : "Off"; }

// Every part of a setup, each present or absent: in a file, a line of a batch,
// a link or a form a part may be left out, so that a command line or a page can
// fill in or override it.
struct Setup_Fields {
  std::optional<Weapon> weapon; // DualSword or DualSpear
  std::optional<std::int32_t> attack, balance, will, agility, extra;
  std::optional<std::int32_t> target;                         // a position in Target_Table
  std::array<std::optional<std::int32_t>, skill_count> ranks; // list positions, indexed by Skill
  std::optional<bool> liberate;

  std::optional<std::int32_t> &rank(Skill s) { return ranks[static_cast<std::size_t>(s)]; }
  const std::optional<std::int32_t> &rank(Skill s) const { return ranks[static_cast<std::size_t>(s)]; }

  bool operator==(const Setup_Fields &) const = default;
};

// Calls visit with the optional that holds a part of the fields.
template <class Fields, class Visit> decltype(auto) visit_part(Fields &fields, Part part, Visit visit) {
  if (const auto skill = part_skill(part)) return visit(fields.rank(*skill));
  switch (part) {
  case Part::Weapon: return visit(fields.weapon);
  case Part::Attack: return visit(fields.attack);
  case Part::Balance: return visit(fields.balance);
  case Part::Will: return visit(fields.will);
  case Part::Agility: return visit(fields.agility);
  case Part::Extra: return visit(fields.extra);
  case Part::Target: return visit(fields.target);
  case Part::Liberate: break;
  case Part::FirstSkill: break;
  }
  return visit(fields.liberate);
}

bool has_part(const Setup_Fields &fields, Part part);

// Reads a part's value from its text as links and the command line write it
// (the weapon's name, a whole number, a target's position or label, "1" or "0"
// for Liberate, a rank as players write it). False when the text is no value of
// the part; the fields are then unchanged.
bool read_part(Setup_Fields &fields, Part part, std::string_view text);
// The text of a part's value as a link writes it ("" while absent): "sword",
// "8000", "4", "1", "A".
std::string part_text(const Setup_Fields &fields, Part part);
// The value as the page and the input window show it ("" while absent):
// "듀얼소드", "8000", "에피소드1 보스 최대", "On", "A랭크".
std::string part_value_label(const Setup_Fields &fields, Part part);
// The same for a statistic's value or a skill's rank position, as the changes
// of advice and plans show it: "8000", "A랭크".
std::string part_value_label(Part part, std::int32_t value);

// The values a part offers to choose from, in list order: each value's text (as
// part_text writes it) and its label. Empty for a statistic, which is typed.
struct Part_Choice {
  std::string text;
  std::string_view label;
};
std::vector<Part_Choice> part_choices(Part part);
// A weapon's place in part_choices(Part::Weapon); -1 for NoWeapon. (A rank's
// place there is its position.)
std::int32_t weapon_choice(Weapon weapon);

// The worked example players start from: attack 8000, balance 80, will 300,
// agility 200, extra damage 40 against "에피소드1 보스 최대", every skill at its
// highest rank, with the weapon given.
Setup_Fields worked_example(Weapon weapon);

// The parts of under, with each part that over has replaced by over's.
Setup_Fields overlay(Setup_Fields under, const Setup_Fields &over);

// A setup from its parts; an absent part is what an empty field or list is:
// no weapon, 0, no selection, Liberate off. check_input then refuses what is
// missing, and missing_parts says what that is.
Setup complete_setup(const Setup_Fields &fields);

// Every part of a setup; a weapon, rank or target without a valid selection is
// absent.
Setup_Fields fields_of(const Setup &setup);

// The parts the setup's results were computed from: fields_of without the
// ranks of the skills the weapon does not read, and with Liberate as the
// results read it (off for the Dual Sword). What a saved result records as its
// "input".
Setup_Fields read_fields(const Setup &setup);

// A set of parts.
class Part_Set {
public:
  constexpr void add(Part part) { bits_ |= std::uint32_t{1} << index_of(part); }
  constexpr void remove(Part part) { bits_ &= ~(std::uint32_t{1} << index_of(part)); }
  constexpr bool has(Part part) const { return (bits_ >> index_of(part)) & 1; }
  constexpr bool empty() const { return bits_ == 0; }
  // In the order check_input judges the parts, as a refusal lists them: the
  // weapon, the statistics, the skills, then the target.
  std::vector<Part> in_check_order() const;
  friend constexpr bool operator==(Part_Set, Part_Set) = default;

private:
  static_assert(part_count <= 32);
  std::uint32_t bits_ = 0;
};

enum class Input_Check { Accepted, WeaponMissing, InputInvalid };

// Judges an input; no side effects. Only a missing weapon, a zero in one of the
// four main statistics, or a missing rank or target that the weapon reads is
// refused: what missing_parts lists.
Input_Check check_input(const Damage_Input &input);

// The refusal texts (UTF-8), shown to the player as they stand.
inline constexpr std::string_view weapon_missing_message = "좌측 무기중 하나를 선택해 주세요";
inline constexpr std::string_view input_invalid_message = "입력값이 정확치 않습니다";

// The text for a refusal; empty for Accepted.
constexpr std::string_view refusal_message(Input_Check check) {
  switch (check) {
  case Input_Check::WeaponMissing: return weapon_missing_message;
  case Input_Check::InputInvalid: return input_invalid_message;
  case Input_Check::Accepted: break;
  }
  return {};
}

// What keeps an input from being accepted, part by part, so a front end can say
// what to fix; check_input's message alone does not. With no weapon, only the
// weapon; else each of attack, balance, will and agility that is 0, each skill
// the weapon reads without a rank, and the target when none is chosen.
Part_Set missing_parts(const Damage_Input &input);

// The line after a refusal that says what that is: "missing or zero: attack,
// rank of windmill, target".
std::string missing_text(Part_Set missing);

} // namespace veltrane
