// One attack of a weapon, the one rule that evaluates a row of either weapon's
// table, and the two tables.
#pragma once

#include "base_damage.h"
#include "damage_input.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace veltrane {

// How a row's multiplier is made from the selected ranks.
enum class Multiplier_Rule {
  None,         // the row has no multiplier: p = c
  One_Skill,    // m = the skill's multiplier
  Sum_Less_One, // m = (first + second) - 1, the sum rounded before the subtraction
};

struct Row_Multiplier {
  Multiplier_Rule rule = Multiplier_Rule::None;
  Skill first = Skill::GutStinger;  // read by One_Skill and Sum_Less_One
  Skill second = Skill::GutStinger; // read by Sum_Less_One only
};
constexpr Row_Multiplier no_multiplier() { return {}; }
constexpr Row_Multiplier multiplier_of(Skill s) { return {Multiplier_Rule::One_Skill, s, s}; }
constexpr Row_Multiplier sum_less_one(Skill x, Skill y) { return {Multiplier_Rule::Sum_Less_One, x, y}; }

enum class Min_Base { WithExtra, WithoutExtra };
enum class Max_Base { WithExtra, WithoutExtra };
enum class Agility_Factor { None, Fury, Spear };

// The steps that make the bases and factors, and their names as the
// explanations write them.
constexpr Step base_step(Min_Base kind) {
  return kind == Min_Base::WithExtra ? Step::Min_With_Extra : Step::Min_Without_Extra;
}
constexpr Step base_step(Max_Base kind) {
  return kind == Max_Base::WithExtra ? Step::Max_With_Extra : Step::Max_Without_Extra;
}
constexpr std::string_view base_name(Min_Base kind) { return step_name(base_step(kind)); }
constexpr std::string_view base_name(Max_Base kind) { return step_name(base_step(kind)); }
// The step that makes a row's agility factor, for a row that has one.
constexpr Step factor_step(Agility_Factor factor) {
  return factor == Agility_Factor::Spear ? Step::Spear_Agility_Factor : Step::Fury_Agility_Factor;
}

struct Attack_Row {
  std::string_view label;
  double coefficient;
  Row_Multiplier row_multiplier;
  Min_Base min_base;
  Max_Base max_base;
  Agility_Factor agility_factor;
  bool has_critical;
};

// The per-calculation factors, one value throughout an evaluation.
struct Row_Factors {
  double crit_multiplier;
  double fury_agility_factor;
  double spear_agility_factor;
};

// Reads the Critical Hit rank, will and agility of an accepted input.
Row_Factors row_factors(const Damage_Input &input);

// One row's evaluation step by step: the operands it read and every
// intermediate double, in the order they are made. A step the row does not have
// carries the previous step's value through.
struct Row_Trace {
  // Operands.
  Row_Multiplier rule;
  double first_multiplier = 0;  // the rank multiplier of rule.first (rules with skills)
  double second_multiplier = 0; // the rank multiplier of rule.second (Sum_Less_One)
  double coefficient = 0;       // c
  Agility_Factor agility = Agility_Factor::None;
  double agility_factor = 0; // f; 0 when the row has none
  Min_Base min_base = Min_Base::WithExtra;
  Max_Base max_base = Max_Base::WithExtra;
  double min_base_value = 0;
  double max_base_value = 0;
  bool has_critical = false;
  double crit_multiplier = 0; // rows with critical values

  // Steps.
  double multiplier_sum = 0; // first + second (Sum_Less_One)
  double multiplier = 0;     // m; 0 when the row has none
  double product = 0;        // p = m x c, or c alone
  double factored = 0;       // p x f, or p alone
  double normal_min = 0;     // factored x min base
  double critical_min = 0;   // normal_min x crit_multiplier (rows with critical values)
  double normal_max = 0;
  double critical_max = 0;
};

// The four values of a row; the critical ones are 0 where the row has none.
// No default values: an evaluation writes every field, so zeroing a table's
// worth before each one would be work thrown away, and not little of it
// (docs/benchmarks.md).
struct Row_Values {
  double normal_min;
  double critical_min;
  double normal_max;
  double critical_max;
};

// The four values of a row in the order they are shown, by their names in
// files and tables.
enum class Value_Kind { Normal_Min, Critical_Min, Normal_Max, Critical_Max };
inline constexpr std::array<Value_Kind, 4> value_kinds{Value_Kind::Normal_Min, Value_Kind::Critical_Min,
                                                       Value_Kind::Normal_Max, Value_Kind::Critical_Max};

constexpr Step value_step(Value_Kind kind) {
  switch (kind) {
  case Value_Kind::Normal_Min: return Step::Normal_Min;
  case Value_Kind::Critical_Min: return Step::Critical_Min;
  case Value_Kind::Normal_Max: return Step::Normal_Max;
  case Value_Kind::Critical_Max: break;
  }
  return Step::Critical_Max;
}
constexpr std::string_view value_name(Value_Kind kind) { return step_name(value_step(kind)); }

// Whether the row has the value: every row has its normal values, only some
// their critical ones.
constexpr bool row_has(const Attack_Row &row, Value_Kind kind) {
  return row.has_critical || kind == Value_Kind::Normal_Min || kind == Value_Kind::Normal_Max;
}

// The value of each kind, in Value_Kind's order: a value is read by a load
// from this table rather than by a switch, as every result reads each of its values.
inline constexpr std::array<double Row_Values::*, value_kinds.size()> value_members{
    &Row_Values::normal_min, &Row_Values::critical_min, &Row_Values::normal_max, &Row_Values::critical_max};

constexpr double value_of(const Row_Values &values, Value_Kind kind) {
  return values.*value_members[static_cast<std::size_t>(kind)];
}

Row_Trace trace_row(const Attack_Row &row, const Damage_Input &input, const Base_Damage &base,
                    const Row_Factors &factors);
Row_Values evaluate_row(const Attack_Row &row, const Damage_Input &input, const Base_Damage &base,
                        const Row_Factors &factors);

// Every row of a table (any span of rows) in order; `values` holds at least as
// many entries as `table`. No allocation: the multipliers of the input's ranks
// and the factors are read once for the whole span.
void evaluate_table(std::span<const Attack_Row> table, const Damage_Input &input, const Base_Damage &base,
                    std::span<Row_Values> values);

template <std::size_t N>
std::array<Row_Values, N> evaluate_table(const std::array<Attack_Row, N> &table, const Damage_Input &input,
                                         const Base_Damage &base) {
  std::array<Row_Values, N> values;
  evaluate_table(table, input, base, values);
  return values;
}

namespace rows {
using enum Skill;
inline constexpr Min_Base min_plain = Min_Base::WithoutExtra;
inline constexpr Max_Base max_plain = Max_Base::WithoutExtra;
inline constexpr Min_Base min_extra = Min_Base::WithExtra;
inline constexpr Max_Base max_extra = Max_Base::WithExtra;
inline constexpr Agility_Factor none = Agility_Factor::None;
inline constexpr Agility_Factor fury = Agility_Factor::Fury;
inline constexpr Agility_Factor spear = Agility_Factor::Spear;
} // namespace rows

// clang-format off
inline constexpr auto Sword_Table = std::to_array<Attack_Row>({
    // label                  coefficient  row_multiplier                               min_base        max_base        agility      critical
    {"1 평타 :",               0.016, multiplier_of(rows::CombatMastery),                   rows::min_plain, rows::max_plain, rows::none,  false},
    {"2 평타 :",               0.024, multiplier_of(rows::CombatMastery),                   rows::min_plain, rows::max_plain, rows::none,  false},
    {"3 평타 :",               0.032, multiplier_of(rows::CombatMastery),                   rows::min_plain, rows::max_plain, rows::none,  false},
    {"4 평타 :",               0.04,  multiplier_of(rows::CombatMastery),                   rows::min_plain, rows::max_plain, rows::none,  false},
    {"니들 :",                 0.004, no_multiplier(),                                      rows::min_plain, rows::max_plain, rows::none,  false},
    {"발차기 :",               0.024, no_multiplier(),                                      rows::min_extra, rows::max_extra, rows::none,  false},
    {"0 스매시 :",             0.024, sum_less_one(rows::GutStinger, rows::SmashMastery),     rows::min_extra, rows::max_extra, rows::none,  true},
    {"대시 스매시 :",          0.024, no_multiplier(),                                      rows::min_extra, rows::max_extra, rows::none,  true},
    {"1 스매시 :",             0.048, multiplier_of(rows::SmashMastery),                    rows::min_extra, rows::max_extra, rows::none,  true},
    {"2 스매시 :",             0.068, sum_less_one(rows::BearBlower, rows::SmashMastery),     rows::min_extra, rows::max_extra, rows::none,  true},
    {"2 추가타 :",             0.08,  sum_less_one(rows::BearBlower, rows::SmashMastery),     rows::min_extra, rows::max_extra, rows::none,  true},
    {"3 스매시 :",             0.096, multiplier_of(rows::SmashMastery),                    rows::min_extra, rows::max_extra, rows::none,  true},
    {"4 스매시(니들0) :",      0.064, sum_less_one(rows::ThousandNeedle, rows::SmashMastery), rows::min_extra, rows::max_extra, rows::none,  true},
    {"4 스매시(니들1) :",      0.08,  sum_less_one(rows::ThousandNeedle, rows::SmashMastery), rows::min_extra, rows::max_extra, rows::none,  true},
    {"4 스매시(니들2) :",      0.096, sum_less_one(rows::ThousandNeedle, rows::SmashMastery), rows::min_extra, rows::max_extra, rows::none,  true},
    {"4 스매시(니들3) :",      0.12,  sum_less_one(rows::ThousandNeedle, rows::SmashMastery), rows::min_extra, rows::max_extra, rows::none,  true},
    {"4 스매시(니들4) :",      0.16,  sum_less_one(rows::ThousandNeedle, rows::SmashMastery), rows::min_extra, rows::max_extra, rows::none,  true},
    {"4 스매시(니들5) :",      0.2,   sum_less_one(rows::ThousandNeedle, rows::SmashMastery), rows::min_extra, rows::max_extra, rows::none,  true},
    {"4 추가타 :",             0.072, sum_less_one(rows::ThousandNeedle, rows::SmashMastery), rows::min_extra, rows::max_extra, rows::none,  true},
    {"더블 크레센트 :",        0.08,  sum_less_one(rows::DoubleCrescent, rows::SmashMastery), rows::min_extra, rows::max_extra, rows::none,  true},
    {"글라이딩 퓨리 :",        0.122, sum_less_one(rows::GlidingFury, rows::SmashMastery),    rows::min_extra, rows::max_extra, rows::fury,  true},
    {"라이트닝 퓨리 :",        0.088, sum_less_one(rows::LightningFury, rows::SmashMastery),  rows::min_extra, rows::max_extra, rows::fury,  true},
    {"윈드밀 :",               0.004, multiplier_of(rows::Windmill),                        rows::min_extra, rows::max_extra, rows::none,  true},
    {"SP/ 퓨리 No.7 :",        1.064, multiplier_of(rows::SpFuryNo7),                       rows::min_extra, rows::max_extra, rows::fury,  true},
});

inline constexpr auto Spear_Table = std::to_array<Attack_Row>({
    // label                  coefficient  row_multiplier                               min_base        max_base        agility      critical
    {"1 평타 :",               0.016,  multiplier_of(rows::CombatMastery),                  rows::min_plain, rows::max_plain, rows::none,  false},
    {"2 평타 :",               0.024,  multiplier_of(rows::CombatMastery),                  rows::min_plain, rows::max_plain, rows::none,  false},
    {"3 평타 :",               0.032,  multiplier_of(rows::CombatMastery),                  rows::min_plain, rows::max_plain, rows::none,  false},
    {"4 평타 :",               0.04,   multiplier_of(rows::CombatMastery),                  rows::min_plain, rows::max_plain, rows::none,  false},
    {"발차기 :",               0.024,  no_multiplier(),                                     rows::min_extra, rows::max_extra, rows::none,  false},
    {"대시 스매시 :",          0.024,  no_multiplier(),                                     rows::min_extra, rows::max_extra, rows::none,  true},
    {"1 스매시 :",             0.048,  multiplier_of(rows::SmashMastery),                   rows::min_extra, rows::max_extra, rows::spear, true},
    {"2 스매시 :",             0.064,  multiplier_of(rows::SmashMastery),                   rows::min_extra, rows::max_extra, rows::spear, true},
    {"3 스매시 :",             0.096,  sum_less_one(rows::MoonSplitter, rows::SmashMastery),  rows::min_extra, rows::max_extra, rows::spear, true},
    {"3 추가타 :",             0.1152, sum_less_one(rows::MoonSplitter, rows::SmashMastery),  rows::min_extra, rows::max_extra, rows::spear, true},
    {"4 스매시 :",             0.0784, multiplier_of(rows::SmashMastery),                   rows::min_extra, rows::max_extra, rows::spear, true},
    {"4 스매시(회전) :",       0.0392, multiplier_of(rows::SmashMastery),                   rows::min_extra, rows::max_extra, rows::spear, true},
    {"글라이딩 퓨리 :",        0.122,  sum_less_one(rows::GlidingFury, rows::SmashMastery),   rows::min_extra, rows::max_extra, rows::fury,  true},
    {"라이트닝 퓨리 :",        0.088,  sum_less_one(rows::LightningFury, rows::SmashMastery), rows::min_extra, rows::max_extra, rows::fury,  true},
    {"윈드밀 :",               0.004,  multiplier_of(rows::Windmill),                       rows::min_extra, rows::max_extra, rows::none,  true},
    {"SP/ 퓨리 No.7 :",        1.064,  multiplier_of(rows::SpFuryNo7),                      rows::min_extra, rows::max_extra, rows::fury,  true},
});
// clang-format on

// The most rows a table has: room enough for either weapon's values.
inline constexpr std::size_t max_table_rows = std::max(Sword_Table.size(), Spear_Table.size());

// The table of a weapon; empty for NoWeapon.
constexpr std::span<const Attack_Row> attack_table(Weapon weapon) {
  switch (weapon) {
  case Weapon::DualSword: return Sword_Table;
  case Weapon::DualSpear: return Spear_Table;
  case Weapon::NoWeapon: break;
  }
  return {};
}

// Which skills a table reads, by Skill: those a row's multiplier is made from,
// and Critical Hit when a row has critical values (its rank makes the critical
// multiplier). The tables say it; no list beside them repeats it.
constexpr std::array<bool, skill_count> skills_read_by(std::span<const Attack_Row> table) {
  std::array<bool, skill_count> reads{};
  for (const Attack_Row &row : table) {
    const Row_Multiplier &m = row.row_multiplier;
    if (m.rule != Multiplier_Rule::None) reads[static_cast<std::size_t>(m.first)] = true;
    if (m.rule == Multiplier_Rule::Sum_Less_One) reads[static_cast<std::size_t>(m.second)] = true;
    if (row.has_critical) reads[static_cast<std::size_t>(Skill::CriticalHit)] = true;
  }
  return reads;
}

// Worked out once when compiling: the check asks for every skill of every setup.
inline constexpr auto Sword_Skills_Read = skills_read_by(Sword_Table);
inline constexpr auto Spear_Skills_Read = skills_read_by(Spear_Table);

// Whether the weapon's results read the skill's rank. A skill it reads must
// have a rank.
constexpr bool weapon_reads(Weapon weapon, Skill skill) {
  const auto s = static_cast<std::size_t>(skill);
  switch (weapon) {
  case Weapon::DualSword: return Sword_Skills_Read[s];
  case Weapon::DualSpear: return Spear_Skills_Read[s];
  case Weapon::NoWeapon: break;
  }
  return false;
}

} // namespace veltrane
