#include "attack_table.h"

#include "rank_scale.h"

namespace veltrane {
namespace {

double min_base_value(Min_Base kind, const Base_Damage &base) {
  return kind == Min_Base::WithExtra ? base.min_with_extra : base.min_without_extra;
}

double max_base_value(Max_Base kind, const Base_Damage &base) {
  return kind == Max_Base::WithExtra ? base.max_with_extra : base.max_without_extra;
}

} // namespace

Row_Factors row_factors(const Damage_Input &input) {
  return {crit_multiplier(rank_multiplier(Skill::CriticalHit, input.rank(Skill::CriticalHit)), input.will),
          fury_agility_factor(input.agility), spear_agility_factor(input.agility)};
}

// Each line is one rounded double operation. The grouping is fixed: ((m x c) x f) x B,
// with (X + Y) - 1 for m; regrouping any of it changes shown numbers.
Row_Trace trace_row(const Attack_Row &row, const Damage_Input &input, const Base_Damage &base,
                    const Row_Factors &factors) {
  Row_Trace t;
  const Row_Multiplier &rule = row.row_multiplier;
  if (rule.skills == 2) {
    t.multiplier_sum = rank_multiplier(rule.first, input.rank(rule.first)) +
                       rank_multiplier(rule.second, input.rank(rule.second));
    t.multiplier = t.multiplier_sum - 1.0;
  } else if (rule.skills == 1) {
    t.multiplier = rank_multiplier(rule.first, input.rank(rule.first));
  }

  t.product = rule.skills == 0 ? row.coefficient : t.multiplier * row.coefficient;

  switch (row.agility_factor) {
  case Agility_Factor::Fury: t.factored = t.product * factors.fury_agility_factor; break;
  case Agility_Factor::Spear: t.factored = t.product * factors.spear_agility_factor; break;
  case Agility_Factor::None: t.factored = t.product; break;
  }

  t.normal_min = t.factored * min_base_value(row.min_base, base);
  t.normal_max = t.factored * max_base_value(row.max_base, base);
  if (row.has_critical) {
    // From the unrounded normal value, never from the whole number shown for it.
    t.critical_min = t.normal_min * factors.crit_multiplier;
    t.critical_max = t.normal_max * factors.crit_multiplier;
  }
  return t;
}

Row_Values evaluate_row(const Attack_Row &row, const Damage_Input &input, const Base_Damage &base,
                        const Row_Factors &factors) {
  const Row_Trace t = trace_row(row, input, base, factors);
  return {t.normal_min, t.critical_min, t.normal_max, t.critical_max};
}

} // namespace veltrane
