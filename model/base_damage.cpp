#include "base_damage.h"

#include "target_table.h"

namespace veltrane {

std::int64_t attack_term(std::int32_t attack, std::int32_t defence, std::int32_t base_offset) {
  return std::int64_t{attack} - defence + base_offset;
}

Base_Damage compute_base_damage(std::int32_t attack, std::int32_t balance, std::int32_t extra_damage,
                                std::int32_t defence, std::int32_t base_offset) {
  const double term = static_cast<double>(attack_term(attack, defence, base_offset));
  const double extra_term = static_cast<double>(extra_damage) * 6.25;
  // Divide first: balance / 100 is rounded on its own, and e.g. 100 x 0.29 then
  // gives 28.999999999999996, which must show as 28.
  const double balance_factor = static_cast<double>(balance) / 100.0;
  const double sum = term + extra_term;
  Base_Damage base;
  base.min_with_extra = sum * balance_factor;
  base.min_without_extra = term * balance_factor;
  base.max_with_extra = sum;
  base.max_without_extra = term;
  return base;
}

Base_Damage compute_base_damage(const Damage_Input &input, std::int32_t base_offset) {
  const std::int32_t defence = Target_Table[static_cast<std::size_t>(input.target_position)].defence;
  return compute_base_damage(input.attack, input.balance, input.extra_damage, defence, base_offset);
}

// Each factor is written one rounded step at a time; merging the steps (e.g.
// will x 0.00015, or agility / 3800) changes the last bit.
double crit_multiplier(double critical_hit_multiplier, std::int32_t will) {
  double t = static_cast<double>(will) * 0.03;
  t = t / 200.0;
  return critical_hit_multiplier + t;
}

double fury_agility_factor(std::int32_t agility) {
  double t = static_cast<double>(agility) * 0.01;
  t = t / 38.0;
  return t + 1.0;
}

double spear_agility_factor(std::int32_t agility) {
  double t = static_cast<double>(agility) * 0.01;
  t = t * 0.03125;
  return t + 1.0;
}

} // namespace veltrane
