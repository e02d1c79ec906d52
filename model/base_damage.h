// The four base damages of a calculation and the per-calculation factors of the
// attack rows.
#pragma once

#include "damage_input.h"

#include <cstdint>

namespace veltrane {

// The base offsets: 900 normally, 1800 while the Dual Spear's Liberate is on.
inline constexpr std::int32_t normal_base_offset = 900;
inline constexpr std::int32_t liberate_base_offset = 1800;

// The base offset of the Dual Spear's Liberate state (the Dual Sword is always off).
constexpr std::int32_t base_offset(bool liberate) { return liberate ? liberate_base_offset : normal_base_offset; }

struct Base_Damage {
  double min_with_extra = 0;
  double min_without_extra = 0;
  double max_with_extra = 0;
  double max_without_extra = 0;
};

// attack - defence + base_offset, without wrapping: in 64 bits the sum of three
// 32-bit values is exact, and so is its conversion to double (|x| < 2^34).
std::int64_t attack_term(std::int32_t attack, std::int32_t defence, std::int32_t base_offset);

Base_Damage compute_base_damage(std::int32_t attack, std::int32_t balance, std::int32_t extra_damage,
                                std::int32_t defence, std::int32_t base_offset);

// Reads the defence at the input's target position, so the input must be accepted.
Base_Damage compute_base_damage(const Damage_Input &input, std::int32_t base_offset);

double crit_multiplier(double critical_hit_multiplier, std::int32_t will);
double fury_agility_factor(std::int32_t agility);
double spear_agility_factor(std::int32_t agility);

} // namespace veltrane
