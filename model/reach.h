// What it takes for an attack to show a number: the least value of one
// statistic (the rest of the setup held) at which a row's value shows at least
// N, and the targets against which the setup shows it. Each answer is found
// with the model's own evaluation and is exact: at the answer the value shows
// at least N, one below it does not (docs/sweep-and-reach.md gives the proof).
#pragma once

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/target_table.h"
#include "json_writer.h"
#include "setup.h"
#include "setup_evaluation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// One value of one row, and the least it is to show.
struct Reach_Goal {
  std::int32_t row = 1; // from 1
  Value_Kind kind = Value_Kind::Normal_Max;
  std::int64_t at_least = 0;
};

// Why a goal names no value of the weapon's table, for a front end to refuse
// it: "is not a row of the sword table (1 to 24)", "row 5 has no critical
// values"; nothing when it does.
std::optional<std::string> reach_goal_fault(Weapon weapon, const Reach_Goal &goal);

// Whether a shown number is at least n, exactly (a shown number may lie far
// beyond 64 bits; n is compared as the whole number it is, not as a double).
bool shows_at_least(Display_Int shown, std::int64_t n);

// A factor that the statistic's value passes through on its way to the shown
// value and that the statistic does not change: its sign decides whether the
// value rises or falls with the statistic.
struct Held_Factor {
  std::string_view name; // the model's name: "balance_factor", "crit_multiplier", ...
  double value;
};

struct Statistic_Reach {
  enum class Outcome {
    Reached,     // value is the least that shows at least N
    Unreachable, // rising, but no 32-bit value shows N
    Not_Read,    // the row's value does not read the statistic
    Flat,        // a held factor is 0: the value is 0 whatever the statistic
    Falling,     // a negative held factor turns it downward as the statistic rises
  };
  Outcome outcome = Outcome::Not_Read;
  Statistic statistic = Statistic::Attack;
  Reach_Goal goal;
  // Reached: the least value and what it shows. Unreachable: the largest
  // 32-bit value and what it shows, the most any value does.
  std::int32_t value = 0;
  Display_Int shown;
  // Reached: the value below the answer and what that shows (less than N);
  // Below::Refused where that value is 0, which the calculator refuses for
  // this statistic; Below::None where the answer is the smallest 32-bit value.
  enum class Below { Shows_Less, Refused, None };
  Below below = Below::None;
  Display_Int shown_below;
  // Flat: the factor that is 0. Falling: the held factors that are negative
  // (an odd number of them).
  std::vector<Held_Factor> factors;
};

// The least value of the statistic, the rest of the setup held, at which the
// goal's value shows at least goal.at_least. The setup must be accepted with
// some value of the statistic (which one does not matter); the goal must name
// a value of its table (reach_goal_fault). A value the calculator refuses (0
// for attack, balance, will and agility) is never an answer.
Statistic_Reach reach_statistic(const Setup &setup, Statistic statistic, const Reach_Goal &goal);

// The setup against every target, in the order of their defence
// (targets_by_defence), and whether each shows at least N.
struct Target_Reach_Entry {
  std::int32_t position = 0;
  Display_Int shown;
  bool reached = false;
};
struct Target_Reach {
  Reach_Goal goal;
  std::array<Target_Reach_Entry, target_count> targets; // in defence order
  // The first target, in defence order, against which it does not show N.
  std::optional<std::int32_t> first_short;
};

// The setup must be accepted (any target) and the goal name a value of its table.
Target_Reach reach_targets(const Setup &setup, const Reach_Goal &goal);

// The answers as the command line's text writes them, in Korean:
// "공격력 11251부터 9행 "1 스매시 :" 크리티컬 최대 1000 이상 (11251: 1000, 11250: 999)".
std::vector<std::string> reach_lines(const Statistic_Reach &reach, std::span<const Attack_Row> table);
std::vector<std::string> reach_lines(const Target_Reach &reach, std::span<const Attack_Row> table);

// {"vary": the statistic's key, "row", "label", "value": the value's name,
//  "at_least": N, "outcome": "reached" | "unreachable" | "not-read" | "flat" |
//  "falling", "at": the answer (reached; unreachable: 2147483647) and "shown"
//  there, "below": {"at", "shown"} | {"at", "refused": true} | null (reached),
//  "factors": [{"name", "value"}] (flat, falling), "text": the lines above}.
void write_reach_json(const Statistic_Reach &reach, std::span<const Attack_Row> table, Json_Writer &json);
// {"vary": "target", "row", "label", "value", "at_least", "targets": [{"position",
//  "label", "defence", "shown", "reached"}] in defence order, "first_short":
//  that target's position or null, "text"}.
void write_reach_json(const Target_Reach &reach, std::span<const Attack_Row> table, Json_Writer &json);

} // namespace veltrane
