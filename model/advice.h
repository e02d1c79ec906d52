// What the next step up is worth: every single rank or statistic step a player
// could take from a setup, each applied alone, ranked by how much it raises the
// damage.
#pragma once

#include "setup_evaluation.h"
#include "whole.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veltrane {

// How far each statistic is raised by one step.
struct Statistic_Steps {
  std::array<std::int32_t, statistics.size()> by_statistic{10, 1, 10, 10, 10}; // by Statistic

  std::int32_t &operator[](Statistic s) { return by_statistic[static_cast<std::size_t>(s)]; }
  std::int32_t operator[](Statistic s) const { return by_statistic[static_cast<std::size_t>(s)]; }
};

struct Advice_Step {
  enum class Kind { Rank, Statistic };
  Kind kind = Kind::Rank;
  Skill skill = Skill::GutStinger;         // Kind::Rank
  Statistic statistic = Statistic::Attack; // Kind::Statistic
  std::int32_t from = 0;                   // a rank position, or the statistic's value
  std::int32_t to = 0;

  // The ranking figure, in percent: see advise.
  double percent = 0;
  // The change of every shown number, by row (in the table's order) and
  // Value_Kind; absent where the row has no such value.
  std::array<std::array<std::optional<Whole>, value_kinds.size()>, max_table_rows> deltas;
  // The row (from 1) whose shown normal maximum gains the most, the first of
  // equals, and that gain.
  std::int32_t best_row = 0;
  Whole best_gain;
  // Ranked by a row: that row's gain of its shown normal maximum, which the
  // largest gain of any row need not be.
  std::optional<Whole> row_gain;
};

struct Advice {
  std::span<const Attack_Row> table;
  std::int32_t ranked_by_row = 0; // 0: the mean over every row
  std::array<Advice_Step, skill_count + statistics.size()> step_storage;
  std::size_t step_count = 0;

  // Only of advice that is kept: a span of a temporary's steps would dangle.
  std::span<const Advice_Step> steps() const & { return std::span(step_storage).first(step_count); }
  std::span<const Advice_Step> steps() const && = delete;
};

// Every step up from an accepted setup, each applied alone: one rank higher (one
// list position toward 0) for every skill the weapon reads that is not at its
// highest rank, in Skill order, then each statistic raised by its step, in
// Statistic order. A step that would leave the 32-bit range or make the input
// refused is left out.
//
// A step's figure is the percent change of the unrounded normal maximum,
// ((b - a) / |a|) x 100, of the row `ranked_by_row` (from 1); with 0, or a row
// the table does not have, it is the mean of that change over every row of the
// weapon's table (summed in row order, then divided by the count), leaving out
// each row whose value was 0 (no row left: 0). Steps are listed from the
// largest figure down; equal figures keep the order above.
Advice advise(const Setup &setup, const Statistic_Steps &steps, std::int32_t ranked_by_row);

// The figure a step is ranked by: the percent change of the unrounded normal
// maximum, ((b - a) / |a|) x 100, of the row ranked_by_row (from 1, a row of
// the table); with 0, the mean of that change over every row (summed in row
// order, then divided by the count), leaving out each row whose value before was
// 0 (no row left: 0). Both evaluations are of the same weapon.
double ranking_figure(const Evaluation &before, const Evaluation &after, std::int32_t ranked_by_row);

// A step as the front ends show it, in the same words everywhere: the skill's or
// statistic's label ("스매시 마스터리", "공격력"), the values before and after
// (a rank's label, "8랭크", or the statistic's value), the figure signed to two
// decimals ("+1.31", "0"), the largest gain of a shown normal maximum ("+42")
// and, ranked by a row, that row's gain ("+17"; "" when ranked by the mean).
struct Advice_Step_Texts {
  std::string_view label;
  std::string from;
  std::string to;
  std::string percent;
  std::string gain;
  std::string row_gain;
};
Advice_Step_Texts step_texts(const Advice_Step &step);

// Why a row number (from 1) names no row of the weapon's table, for a front end
// that takes a row to rank by or explain: "is not a row of the sword table (1 to
// 24)"; nothing when it does.
std::optional<std::string> row_fault(Weapon weapon, std::int32_t row);

} // namespace veltrane
