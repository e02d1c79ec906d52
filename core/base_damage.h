// The four base damages of a calculation and the per-calculation factors of the
// attack rows.
#pragma once

#include "damage_input.h"
#include "target_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Each step of a calculation that an explanation shows: the bases and the
// factors (those a record below hears made), then a row's own steps.
enum class Step {
  Attack_Term,
  Extra_Term,
  Balance_Factor,
  Max_With_Extra,
  Min_With_Extra,
  Min_Without_Extra,
  Max_Without_Extra,
  Crit_Multiplier,
  Fury_Agility_Factor,
  Spear_Agility_Factor,
  Coefficient,     // c
  Rank_Multiplier, // m
  Product,         // p
  Agility,         // f
  Factored,
  Normal_Min,
  Critical_Min,
  Normal_Max,
  Critical_Max,
};

// Each step's name in the model's words, in Step's order: what explanations
// write, in JSON and in formulas.
// clang-format off
inline constexpr std::array<std::string_view, 19> step_names{
    "attack_term",
    "extra_term",
    "balance_factor",
    "max_with_extra",
    "min_with_extra",
    "min_without_extra",
    "max_without_extra",
    "crit_multiplier",
    "fury_agility_factor",
    "spear_agility_factor",
    "c",
    "m",
    "p",
    "f",
    "factored",
    "normal_min",
    "critical_min",
    "normal_max",
    "critical_max",
};
// clang-format on
static_assert(step_names.size() == static_cast<std::size_t>(Step::Critical_Max) + 1, "a name for every step");

constexpr std::string_view step_name(Step step) { return step_names[static_cast<std::size_t>(step)]; }

// Hears each operation of a calculation as it is made: the step it makes, its
// operands, the operator and the result. The explanation of a row listens;
// everyone else passes this, and the compiler leaves nothing of it.
struct No_Record {
  constexpr void operator()(Step, double, char, double, double) const {}
};

// attack - defence + base_offset, without wrapping: in 64 bits the sum of three
// 32-bit values is exact, and so is its conversion to double (|x| < 2^34).
template <class Record = No_Record>
inline std::int64_t attack_term(std::int32_t attack, std::int32_t defence, std::int32_t base_offset,
                                Record &&record = {}) {
  const std::int64_t difference = std::int64_t{attack} - defence;
  const std::int64_t term = difference + base_offset;
  record(Step::Attack_Term, attack, '-', defence, static_cast<double>(difference));
  record(Step::Attack_Term, static_cast<double>(difference), '+', base_offset, static_cast<double>(term));
  return term;
}

template <class Record = No_Record>
inline Base_Damage compute_base_damage(std::int32_t attack, std::int32_t balance, std::int32_t extra_damage,
                                       std::int32_t defence, std::int32_t base_offset, Record &&record = {}) {
  const double term = static_cast<double>(attack_term(attack, defence, base_offset, record));
  const double extra_term = static_cast<double>(extra_damage) * 6.25;
  record(Step::Extra_Term, extra_damage, '*', 6.25, extra_term);
  // Divide first: balance / 100 is rounded on its own, and e.g. 100 x 0.29 then
  // gives 28.999999999999996, which must show as 28.
  const double balance_factor = static_cast<double>(balance) / 100.0;
  record(Step::Balance_Factor, balance, '/', 100.0, balance_factor);
  const double sum = term + extra_term;
  record(Step::Max_With_Extra, term, '+', extra_term, sum);
  Base_Damage base;
  base.min_with_extra = sum * balance_factor;
  record(Step::Min_With_Extra, sum, '*', balance_factor, base.min_with_extra);
  base.min_without_extra = term * balance_factor;
  record(Step::Min_Without_Extra, term, '*', balance_factor, base.min_without_extra);
  base.max_with_extra = sum;
  base.max_without_extra = term;
  return base;
}

// Reads the defence at the input's target position, so the input must be accepted.
template <class Record = No_Record>
inline Base_Damage compute_base_damage(const Damage_Input &input, std::int32_t base_offset,
                                       Record &&record = {}) {
  const std::int32_t defence = Target_Table[static_cast<std::size_t>(input.target_position)].defence;
  return compute_base_damage(input.attack, input.balance, input.extra_damage, defence, base_offset, record);
}

// Each factor is written one rounded step at a time; merging the steps (e.g.
// will x 0.00015, or agility / 3800) changes the last bit.
template <class Record = No_Record>
inline double crit_multiplier(double critical_hit_multiplier, std::int32_t will, Record &&record = {}) {
  const double scaled = static_cast<double>(will) * 0.03;
  record(Step::Crit_Multiplier, will, '*', 0.03, scaled);
  const double share = scaled / 200.0;
  record(Step::Crit_Multiplier, scaled, '/', 200.0, share);
  const double result = critical_hit_multiplier + share;
  record(Step::Crit_Multiplier, critical_hit_multiplier, '+', share, result);
  return result;
}

template <class Record = No_Record>
inline double fury_agility_factor(std::int32_t agility, Record &&record = {}) {
  const double scaled = static_cast<double>(agility) * 0.01;
  record(Step::Fury_Agility_Factor, agility, '*', 0.01, scaled);
  const double share = scaled / 38.0;
  record(Step::Fury_Agility_Factor, scaled, '/', 38.0, share);
  const double result = share + 1.0;
  record(Step::Fury_Agility_Factor, share, '+', 1.0, result);
  return result;
}

template <class Record = No_Record>
inline double spear_agility_factor(std::int32_t agility, Record &&record = {}) {
  const double scaled = static_cast<double>(agility) * 0.01;
  record(Step::Spear_Agility_Factor, agility, '*', 0.01, scaled);
  const double share = scaled * 0.03125;
  record(Step::Spear_Agility_Factor, scaled, '*', 0.03125, share);
  const double result = share + 1.0;
  record(Step::Spear_Agility_Factor, share, '+', 1.0, result);
  return result;
}

} // namespace veltrane
