/*
 * Works out which single change to a setup improves its normal_max values most. advise evaluates
 * the setup once, then tries each change alone on a copy: a rank position one lower for a skill
 * the weapon reads, or one step added to a statistic. Each copy that passes check_input goes
 * through fill_step, which records the percentage and the displayed differences, and the steps are
 * then sorted by percentage. step_texts turns a finished step into strings.
 */
#include "advice.h"

#include "core/display.h"
#include "core/rank_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrane {
namespace {

// ((b - a) / |a|) x 100, one rounded step at a time; nothing for a = 0.
std::optional<double> percent_change(double a, double b) {
  if (a == 0) return std::nullopt;
  const double difference = b - a;
  // Dividing by |a| keeps the sign of the change when a is negative: -50 to -40 gives +20.
  const double ratio = difference / std::fabs(a);
  return ratio * 100.0;
}

} // namespace

// A nonzero ranked_by_row is a 1-based row and must lie in the table, as it is not checked here; 0
// asks for the mean. Rows that start at zero count in neither sum nor divisor: changes of 10 and
// 20 beside such a row average 15.
double ranking_figure(const Evaluation &before, const Evaluation &after, std::int32_t ranked_by_row) {
  const std::span<const Row_Values> a = before.rows(), b = after.rows();
  if (ranked_by_row != 0) {
    const auto i = static_cast<std::size_t>(ranked_by_row - 1);
    return percent_change(a[i].normal_max, b[i].normal_max).value_or(0.0);
  }
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (const auto change = percent_change(a[i].normal_max, b[i].normal_max)) {
      sum = sum + *change;
      ++count;
    }
  }
  return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

namespace {

void fill_step(Advice_Step &step, const Evaluation &before, const Setup &after_setup,
               std::int32_t ranked_by_row) {
  const Evaluation after = evaluate(after_setup);
  step.percent = ranking_figure(before, after, ranked_by_row);
  bool first = true;
  for (std::size_t i = 0; i < before.table.size(); ++i) {
    for (std::size_t k = 0; k < value_kinds.size(); ++k) {
      const Value_Kind kind = value_kinds[k];
      if (!row_has(before.table[i], kind)) {
        step.deltas[i][k].reset();
        continue;
      }
      // Subtracts the display integers, so the delta agrees with the two numbers shown, whereas
      // step.percent comes from the unconverted values.
      const Whole delta = Whole::of(to_display_int(value_of(after.rows()[i], kind))) -
                          Whole::of(to_display_int(value_of(before.rows()[i], kind)));
      step.deltas[i][k] = delta;
      // The first normal_max delta is taken even if negative; later ones must be strictly larger,
      // so ties keep the earlier row. Deltas of -3, -1, -1 choose row 2.
      if (kind == Value_Kind::Normal_Max && (first || (delta - step.best_gain).positive())) {
        step.best_row = static_cast<std::int32_t>(i + 1);
        step.best_gain = delta;
        first = false;
      }
    }
  }
  // When ranking by the mean no row is singled out, and step_texts gives an empty string for the
  // unset gain.
  if (ranked_by_row >= 1)
    step.row_gain = step.deltas[static_cast<std::size_t>(ranked_by_row - 1)]
                               [static_cast<std::size_t>(Value_Kind::Normal_Max)];
}

} // namespace

std::optional<std::string> row_fault(Weapon weapon, std::int32_t row) {
  const std::size_t rows = attack_table(weapon).size();
  // The size comparison alone would let row 0 through.
  if (row >= 1 && static_cast<std::size_t>(row) <= rows) return std::nullopt;
  return "is not a row of the " + std::string(weapon_name(weapon)) + " table (1 to " + std::to_string(rows) +
         ")";
}

Advice advise(const Setup &setup, const Statistic_Steps &steps, std::int32_t ranked_by_row) {
  Advice advice;
  const Evaluation before = evaluate(setup);
  advice.table = before.table;
  // A row outside the table ranks by nothing in particular: the mean.
  const bool in_table = ranked_by_row >= 1 && static_cast<std::size_t>(ranked_by_row) <= before.table.size();
  advice.ranked_by_row = in_table ? ranked_by_row : 0;
  // take captures this variable by reference, and fill_step indexes with it unchecked, so it must
  // be normalised before the first step.
  ranked_by_row = advice.ranked_by_row;

  const auto take = [&](Advice_Step step, const Setup &after) {
    // A refused change is dropped before it is stored, so step_count covers accepted steps only.
    if (check_input(after.input) != Input_Check::Accepted) return;
    fill_step(step, before, after, ranked_by_row);
    advice.step_storage[advice.step_count++] = step;
  };

  for (int s = 0; s < skill_count; ++s) {
    const auto skill = static_cast<Skill>(s);
    const std::int32_t position = setup.input.rank(skill);
    // Position 1 still yields a step to 0; from 0 there is nothing lower to try.
    if (!weapon_reads(setup.input.weapon, skill) || position <= 0) continue;
    Setup after = setup;
    after.input.rank(skill) = position - 1;
    Advice_Step step;
    step.kind = Advice_Step::Kind::Rank;
    step.skill = skill;
    step.from = position;
    step.to = position - 1;
    take(step, after);
  }

  for (const Statistic statistic : statistics) {
    const std::int64_t from = statistic_of(setup.input, statistic);
    // Added in 64 bits so that a result beyond 32 bits is skipped, not wrapped: 2147483647 plus 1
    // gives no step.
    const std::int64_t to = from + steps[statistic];
    if (to < std::numeric_limits<std::int32_t>::min() || to > std::numeric_limits<std::int32_t>::max())
      continue;
    Setup after = setup;
    statistic_of(after.input, statistic) = static_cast<std::int32_t>(to);
    Advice_Step step;
    step.kind = Advice_Step::Kind::Statistic;
    step.statistic = statistic;
    step.from = static_cast<std::int32_t>(from);
    step.to = static_cast<std::int32_t>(to);
    take(step, after);
  }

  // Sorts only the filled part of the storage; equal percentages keep the order tried, skills
  // before statistics.
  std::stable_sort(advice.step_storage.begin(), advice.step_storage.begin() + advice.step_count,
                   [](const Advice_Step &x, const Advice_Step &y) { return x.percent > y.percent; });
  return advice;
}

Advice_Step_Texts step_texts(const Advice_Step &step) {
  const bool rank = step.kind == Advice_Step::Kind::Rank;
  const Part part = rank ? skill_part(step.skill) : statistic_part(step.statistic);
  return {part_label(part),
          part_value_label(part, step.from),
          part_value_label(part, step.to),
          std::string(signed_two_decimal_text(step.percent).view()),
          std::string(step.best_gain.signed_text().view()),
          step.row_gain ? std::string(step.row_gain->signed_text().view()) : std::string()};
}

} // namespace veltrane
