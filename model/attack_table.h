// One attack of a weapon, the one rule that evaluates a row of either weapon's
// table, and the two tables.
#pragma once

#include "base_damage.h"
#include "damage_input.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace veltrane {

// How a row's multiplier is made from the selected ranks: none, one skill's
// multiplier, or (first + second) - 1.
struct Row_Multiplier {
  // trace_row computes a multiplier only for a count of 1 or 2 and uses the coefficient alone only
  // for 0. With any other count the multiplier stays 0, and so do all four values of the row.
  int skills = 0;
  // The defaults here and in second only fill the fields: trace_row reads first when skills is 1
  // or 2, and second only when it is 2.
  Skill first = Skill::GutStinger;
  Skill second = Skill::GutStinger;
};
// A count of 0 makes the product the coefficient itself. It does not multiply by the trace's
// multiplier, which stays 0 for such a row.
constexpr Row_Multiplier no_multiplier() { return {}; }
// Both fields name s, so second never holds an unrelated default skill, although trace_row reads
// only first here.
constexpr Row_Multiplier multiplier_of(Skill s) { return {1, s, s}; }
// Adds the two skills' bonuses instead of compounding them: multipliers 1.5 and 1.2 give (1.5 +
// 1.2) - 1 = 1.7, not 1.8. Swapping x and y leaves the sum the same, but the 1 has to come off
// after the addition to keep the rounding.
constexpr Row_Multiplier sum_less_one(Skill x, Skill y) { return {2, x, y}; }

// A type of its own, apart from Max_Base, so a table row with its minimum and maximum columns
// swapped does not compile.
enum class Min_Base { WithExtra, WithoutExtra };
enum class Max_Base { WithExtra, WithoutExtra };
// trace_row switches over these without a default. A new enumerator needs its own case there, or
// factored stays 0 and every value of the row becomes 0.
enum class Agility_Factor { None, Fury, Spear };

// The tables fill this by position, so a change in the order of the fields has to be made in every
// table row as well.
struct Attack_Row {
  // Also the key by which comparisons match rows across the two tables. The match is exact,
  // including the space and colon at the end, so an attack both weapons have must be spelled alike
  // in both, and a label must not repeat within one table.
  std::string_view label;
  double coefficient;
  Row_Multiplier row_multiplier;
  Min_Base min_base;
  Max_Base max_base;
  Agility_Factor agility_factor;
  // When false, the critical values stay at their initial 0, which then means "no such value" and
  // not a computed result.
  bool has_critical;
};

// The per-calculation factors, one value throughout an evaluation.
struct Row_Factors {
  // The Critical Hit rank's multiplier plus will x 0.03 / 200: a will of 1000 adds 0.15, so 1.5
  // becomes 1.65.
  double crit_multiplier;
  // 1 + agility x 0.01 / 38, so an agility of 1900 gives 1.5.
  double fury_agility_factor;
  // 1 + agility x 0.01 x 0.03125, so an agility of 1600 gives 1.5. It grows faster than the fury
  // factor for the same agility.
  double spear_agility_factor;
};

// Reads the Critical Hit rank, will and agility of an accepted input.
Row_Factors row_factors(const Damage_Input &input);

// Every intermediate double of one row's evaluation, in the order it is made.
// A step the row does not have carries the previous step's value through.
struct Row_Trace {
  // Stays 0 in rows with one skill or none; the 1 is taken off in the next step.
  double multiplier_sum = 0; // first + second (two-skill rows)
  double multiplier = 0;     // m; 0 when the row has none
  double product = 0;        // p = m x c, or c alone
  double factored = 0;       // p x agility factor, or p alone
  double normal_min = 0;     // factored x min base
  double critical_min = 0;   // normal_min x crit_multiplier (rows with critical values)
  double normal_max = 0;
  double critical_max = 0;
};

// The four values of a row; the critical ones are 0 where the row has none.
struct Row_Values {
  // evaluate_row fills these four by position, and all are doubles: reordering them would swap
  // values without a compile error.
  double normal_min = 0;
  double critical_min = 0;
  double normal_max = 0;
  double critical_max = 0;
};

// The base and the factors must come from the same input as the ranks, which is not checked. For a
// fury row with coefficient 0.122, skill multipliers 1.5 and 1.2, fury factor 1.5 and a maximum
// base of 1000: 1.7 x 0.122 = 0.2074, x 1.5 = 0.3111, x 1000 = 311.1 as the normal maximum.
Row_Trace trace_row(const Attack_Row &row, const Damage_Input &input, const Base_Damage &base,
                    const Row_Factors &factors);
// Runs trace_row and keeps its last four results, so a row's values and its step-by-step trace
// cannot disagree.
Row_Values evaluate_row(const Attack_Row &row, const Damage_Input &input, const Base_Damage &base,
                        const Row_Factors &factors);

// N is deduced from the table, so the result has one entry for each row and index i means the same
// attack in both. The caller supplies the base, computed from this same input.
template <std::size_t N>
std::array<Row_Values, N> evaluate_table(const std::array<Attack_Row, N> &table, const Damage_Input &input,
                                         const Base_Damage &base) {
  // Computed once before the loop, because the factors depend on the input and not on the row.
  const Row_Factors factors = row_factors(input);
  std::array<Row_Values, N> values;
  for (std::size_t i = 0; i < N; ++i)
    values[i] = evaluate_row(table[i], input, base, factors);
  return values;
}

namespace rows {
using enum Skill;
// Plain leaves out the extra damage term and extra includes it. With an attack term of 1000 and
// extra damage of 40, the plain maximum base is 1000 and the extra one is 1000 + 40 x 6.25 = 1250.
inline constexpr Min_Base min_plain = Min_Base::WithoutExtra;
inline constexpr Max_Base max_plain = Max_Base::WithoutExtra;
inline constexpr Min_Base min_extra = Min_Base::WithExtra;
inline constexpr Max_Base max_extra = Max_Base::WithExtra;
inline constexpr Agility_Factor none = Agility_Factor::None;
inline constexpr Agility_Factor fury = Agility_Factor::Fury;
inline constexpr Agility_Factor spear = Agility_Factor::Spear;
} // namespace rows

// clang-format off
inline constexpr std::array<Attack_Row, 24> Sword_Table{{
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
}};

// A row's number is its position from 1, so inserting or moving a row renumbers those after it. A
// label shared with Sword_Table does not promise the same rule: "2 스매시 :" is 0.064 with Smash
// Mastery alone and the spear factor here, but 0.068 with two skills and no agility factor there.
// The fury rows use the fury factor in both tables.
inline constexpr std::array<Attack_Row, 16> Spear_Table{{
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
}};
// clang-format on

} // namespace veltrane
