#include "attack_table.h"

#include "rank_scale.h"

#include <utility>

namespace veltrane {
namespace {

// What the rows of one evaluation read besides their own data, gathered once:
// looking a multiplier up per row costs more than the row's arithmetic. The
// factors and bases are indexed by the row's enums, so a row is evaluated
// without a branch.
struct Row_Inputs {
  std::array<double, skill_count> multipliers; // at the input's positions; 0 where nothing is selected
  std::array<double, 3> agility;               // by Agility_Factor: 1 (none), fury, spear
  std::array<double, 2> min_base;              // by Min_Base
  std::array<double, 2> max_base;              // by Max_Base
  double crit_multiplier;
};

Row_Inputs gather(const Damage_Input &input, const Base_Damage &base, const Row_Factors &factors) {
  Row_Inputs in;
  for (int s = 0; s < skill_count; ++s) {
    const auto skill = static_cast<Skill>(s);
    const std::int32_t position = input.rank(skill);
    // A skill the weapon does not read may have no selection; nothing reads it then.
    in.multipliers[static_cast<std::size_t>(s)] =
        position >= 0 && position < rank_scale(skill).size() ? rank_multiplier(skill, position) : 0.0;
  }
  in.agility[static_cast<std::size_t>(Agility_Factor::None)] = 1.0;
  in.agility[static_cast<std::size_t>(Agility_Factor::Fury)] = factors.fury_agility_factor;
  in.agility[static_cast<std::size_t>(Agility_Factor::Spear)] = factors.spear_agility_factor;
  in.min_base[static_cast<std::size_t>(Min_Base::WithExtra)] = base.min_with_extra;
  in.min_base[static_cast<std::size_t>(Min_Base::WithoutExtra)] = base.min_without_extra;
  in.max_base[static_cast<std::size_t>(Max_Base::WithExtra)] = base.max_with_extra;
  in.max_base[static_cast<std::size_t>(Max_Base::WithoutExtra)] = base.max_without_extra;
  in.crit_multiplier = factors.crit_multiplier;
  return in;
}

// The one evaluation rule of every row of both weapons. Each line is one rounded
// double operation; the grouping is fixed: ((m x c) x f) x B, with (X + Y) - 1
// for m, and the critical value from the unrounded normal value. Regrouping any
// of it changes shown numbers.
//
// A row without a multiplier or without an agility factor is multiplied by 1.0
// in that step: x times 1.0 is exactly x in doubles, so p is c and p x f is p as
// the rule has them, and every row takes the same straight path.
//
// With Traced the operands and steps are also recorded; without, that code is
// compiled away.
template <bool Traced>
inline Row_Values evaluate(const Attack_Row &row, const Row_Inputs &in, Row_Trace *trace) {
  const Row_Multiplier rule = row.row_multiplier;
  const double x = in.multipliers[static_cast<std::size_t>(rule.first)];
  const double y = in.multipliers[static_cast<std::size_t>(rule.second)];
  const double sum = x + y;
  const double m = rule.rule == Multiplier_Rule::Sum_Less_One ? sum - 1.0
                   : rule.rule == Multiplier_Rule::One_Skill  ? x
                                                              : 1.0;
  const double p = m * row.coefficient;
  const double f = in.agility[static_cast<std::size_t>(row.agility_factor)];
  const double factored = p * f;
  const double min_base = in.min_base[static_cast<std::size_t>(row.min_base)];
  const double max_base = in.max_base[static_cast<std::size_t>(row.max_base)];
  Row_Values v;
  v.normal_min = factored * min_base;
  v.normal_max = factored * max_base;
  const double critical_min = v.normal_min * in.crit_multiplier;
  const double critical_max = v.normal_max * in.crit_multiplier;
  v.critical_min = row.has_critical ? critical_min : 0.0;
  v.critical_max = row.has_critical ? critical_max : 0.0;

  if constexpr (Traced) {
    // Only what the row has; a step it lacks shows as 0.
    const bool one = rule.rule != Multiplier_Rule::None;
    const bool two = rule.rule == Multiplier_Rule::Sum_Less_One;
    const bool agile = row.agility_factor != Agility_Factor::None;
    *trace = {rule,
              one ? x : 0.0,
              two ? y : 0.0,
              row.coefficient,
              row.agility_factor,
              agile ? f : 0.0,
              row.min_base,
              row.max_base,
              min_base,
              max_base,
              row.has_critical,
              row.has_critical ? in.crit_multiplier : 0.0,
              two ? sum : 0.0,
              one ? m : 0.0,
              p,
              factored,
              v.normal_min,
              v.critical_min,
              v.normal_max,
              v.critical_max};
  }
  return v;
}

// A whole weapon table with every row's data known to the compiler: the row's
// rule, factor and bases are folded in, leaving only its multiplications. The
// same rule as any other span of rows, just unrolled.
template <const auto &Table> void evaluate_known(const Row_Inputs &in, std::span<Row_Values> values) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((values[I] = evaluate<false>(Table[I], in, nullptr)), ...);
  }
  (std::make_index_sequence<Table.size()>{});
}

} // namespace

Row_Factors row_factors(const Damage_Input &input) {
  return {crit_multiplier(rank_multiplier(Skill::CriticalHit, input.rank(Skill::CriticalHit)), input.will),
          fury_agility_factor(input.agility), spear_agility_factor(input.agility)};
}

Row_Trace trace_row(const Attack_Row &row, const Damage_Input &input, const Base_Damage &base,
                    const Row_Factors &factors) {
  Row_Trace t;
  evaluate<true>(row, gather(input, base, factors), &t);
  return t;
}

Row_Values evaluate_row(const Attack_Row &row, const Damage_Input &input, const Base_Damage &base,
                        const Row_Factors &factors) {
  return evaluate<false>(row, gather(input, base, factors), nullptr);
}

void evaluate_table(std::span<const Attack_Row> table, const Damage_Input &input, const Base_Damage &base,
                    std::span<Row_Values> values) {
  const Row_Inputs in = gather(input, base, row_factors(input));
  if (table.data() == Sword_Table.data() && table.size() == Sword_Table.size())
    return evaluate_known<Sword_Table>(in, values);
  if (table.data() == Spear_Table.data() && table.size() == Spear_Table.size())
    return evaluate_known<Spear_Table>(in, values);
  for (std::size_t i = 0; i < table.size(); ++i)
    values[i] = evaluate<false>(table[i], in, nullptr);
}

} // namespace veltrane
