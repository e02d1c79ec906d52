// The four base damages of a calculation and the per-calculation factors of the
// attack rows.
#pragma once

#include "damage_input.h"
#include "target_table.h"

#include <cstdint>

namespace veltrane {

// The base offsets: 900 normally, 1800 while the Dual Spear's Liberate is on.
inline constexpr std::int32_t normal_base_offset = 900;
inline constexpr std::int32_t liberate_base_offset = 1800;

// The base offset of the Dual Spear's Liberate state (the Dual Sword is always off).
constexpr std::int32_t base_offset(bool liberate) {
  return liberate ? liberate_base_offset : normal_base_offset;
}

struct Base_Damage {
  double min_with_extra = 0;
  double min_without_extra = 0;
  double max_with_extra = 0;
  double max_without_extra = 0;
};

// attack - defence + base_offset, without wrapping: in 64 bits the sum of three
// 32-bit values is exact, and so is its conversion to double (|x| < 2^34).
inline std::int64_t attack_term(std::int32_t attack, std::int32_t defence, std::int32_t base_offset) {
  return std::int64_t{attack} - defence + base_offset;
}

inline Base_Damage compute_base_damage(std::int32_t attack, std::int32_t balance, std::int32_t extra_damage,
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

// Reads the defence at the input's target position, so the input must be accepted.
inline Base_Damage compute_base_damage(const Damage_Input &input, std::int32_t base_offset) {
  const std::int32_t defence = Target_Table[static_cast<std::size_t>(input.target_position)].defence;
  return compute_base_damage(input.attack, input.balance, input.extra_damage, defence, base_offset);
}

// Each factor is written one rounded step at a time; merging the steps (e.g.
// will x 0.00015, or agility / 3800) changes the last bit.
inline double crit_multiplier(double critical_hit_multiplier, std::int32_t will) {
  double t = static_cast<double>(will) * 0.03;
  t = t / 200.0;
  return critical_hit_multiplier + t;
}

inline double fury_agility_factor(std::int32_t agility) {
  double t = static_cast<double>(agility) * 0.01;
  t = t / 38.0;
  return t + 1.0;
}

inline double spear_agility_factor(std::int32_t agility) {
  double t = static_cast<double>(agility) * 0.01;
  t = t * 0.03125;
  return t + 1.0;
}

} // namespace veltrane
