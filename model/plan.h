// The way from a build to a goal build of the same weapon: the parts that
// differ, each one step that sets it to the goal's value, in the order that
// gains the most first.
#pragma once

#include "json_writer.h"
#include "setup_evaluation.h"
#include "whole.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltrane {

struct Plan_Step {
  Part part;         // a statistic or a skill's rank
  std::int32_t from; // the statistic's value, or the rank's position
  std::int32_t to;
  double percent;       // the step's figure against the state before it (ranking_figure)
  double total_percent; // the figure of the state after it against the start
  Setup after;
  Evaluation evaluation; // of `after`
  // Ranked by a row: that row's change of its shown normal maximum by this step.
  std::optional<Whole> row_gain;
};

struct Plan {
  Setup start;
  Setup goal;                     // with the start's target and Liberate
  std::int32_t ranked_by_row = 0; // 0: the mean over every row
  std::vector<Plan_Step> steps;
};

// Why no plan leads from a start to a goal: a plan keeps the weapon.
enum class Plan_Refusal { OtherWeapon };

// Whether a plan from a start of this weapon to a goal of that one is refused:
// it is for the other weapon. A goal without a weapon is not refused here:
// check_input refuses it, as it refuses any setup without one.
constexpr std::optional<Plan_Refusal> plan_refusal(Weapon start, Weapon goal) {
  if (goal != Weapon::NoWeapon && goal != start) return Plan_Refusal::OtherWeapon;
  return std::nullopt;
}

// The refusal in English, for the command line's message and the module's
// fault: "the goal is a spear setup and the start a sword setup: a plan keeps
// the weapon". A front end judges it before the goal's own check: what a goal
// lacks depends on its weapon.
std::string plan_refusal_text(Plan_Refusal refusal, Weapon start, Weapon goal);

// The goal's parts as a plan takes them: its weapon, statistics and ranks,
// with the start's target and Liberate. A plan changes what a player builds,
// not what it is measured against, so a goal is checked (check_input) and
// planned with these, and a goal file need not name a target.
Setup_Fields plan_goal(const Setup_Fields &start, Setup_Fields goal);

// Plans from an accepted start to an accepted goal; a goal of the other weapon
// is refused (plan_refusal). The steps are the parts that differ: each
// statistic whose goal value differs, and each rank the weapon reads whose goal
// rank differs; the target and Liberate stay the start's, the plan's goal
// included. Greedy: from the start, the step with the largest figure
// (ranking_figure, by ranked_by_row: 0 for the mean, else a row of the table)
// comes first and is applied, then the next from there, and so on; equal
// figures go to the earlier part in setup key order (the statistics, then the
// skills in Skill order).
std::variant<Plan, Plan_Refusal> plan(const Setup &start, const Setup &goal, std::int32_t ranked_by_row);

// A step as the front ends show it, in the same words everywhere: the part's
// label ("공격력", "윈드밀"), the values before and after (the statistic's
// value, a rank's label "A랭크") and both figures signed to two decimals
// ("+1.31", "0"), and, ranked by a row, that row's change of its shown normal
// maximum ("+17"; "" when ranked by the mean).
struct Plan_Step_Texts {
  std::string_view label;
  std::string from;
  std::string to;
  std::string percent;
  std::string total_percent;
  std::string row_gain;
};
Plan_Step_Texts step_texts(const Plan_Step &step);

// {"input": the start, "goal": the goal (each as a setup file writes it),
//  "ranked_by": "mean" or the row, "steps": [{"change": the part's key, "from",
//  "to" (a statistic's value, a rank's short name), "percent", "total_percent",
//  "label" and "shown": {"from", "to", "percent", "total_percent"}
//  (step_texts), "rows": [{"row", "label", the four shown numbers after the
//  step}]}]}.
void write_plan_json(const Plan &plan, Json_Writer &json);

// A step's from or to as the setup file writes that part: "8", "A", or the number.
std::string plan_value_text(const Plan_Step &step, std::int32_t value);

} // namespace veltrane
