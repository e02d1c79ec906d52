// Every shown number of the worked example, for both weapons and both Liberate
// states, and the base values behind them.
#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "model/setup_evaluation.h"
#include "tests/shown_values.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

namespace veltrane {
namespace {

using testing::worked_example_input;

using Shown = shown::Row;

// Works out the base damage once for the given offset, evaluates the whole table from it and
// compares row by row. N is deduced from both arrays, so a table and a list of expected rows with
// different lengths do not compile.
template <std::size_t N>
void expect_shown(const std::array<Attack_Row, N> &table, const Damage_Input &input, int base_offset,
                  const std::array<Shown, N> &expected) {
  const auto values = evaluate_table(table, input, compute_base_damage(input, base_offset));
  for (std::size_t i = 0; i < N; ++i) {
    const Row_Values &v = values[i];
    // Same order as the columns of Shown, so k can index both.
    const std::array<double, 4> got{v.normal_min, v.critical_min, v.normal_max, v.critical_max};
    // A filled second column, the critical min, marks a row that has criticals; the table's own
    // flag must agree with it.
    EXPECT_EQ(table[i].has_critical, expected[i][1].has_value()) << "row " << i + 1;
    for (int k = 0; k < 4; ++k) {
      if (!expected[i][k]) continue;
      EXPECT_EQ(to_display_int(got[k]).to_int64(), *expected[i][k])
          << "row " << i + 1 << " (" << table[i].label << "), value " << k;
    }
  }
}

// The values are compared exactly, so even a reordering of the floating-point operations can fail
// here. Balance 80 shows in the figures: 7122.0 x 0.8 = 5697.6 and 6872.0 x 0.8 = 5497.6.
TEST(WorkedExample, BaseDamageAndFactors) {
  const Damage_Input input = worked_example_input(Weapon::DualSword);
  const Base_Damage base = compute_base_damage(input, normal_base_offset);
  EXPECT_EQ(base.min_with_extra, 5697.6);
  EXPECT_EQ(base.min_without_extra, 5497.6);
  EXPECT_EQ(base.max_with_extra, 7122.0);
  EXPECT_EQ(base.max_without_extra, 6872.0);
  const Row_Factors f = row_factors(input);
  EXPECT_EQ(f.crit_multiplier, 1.545);
  EXPECT_EQ(f.fury_agility_factor, 1.0526315789473684);
  EXPECT_EQ(f.spear_agility_factor, 1.0625);

  // The Liberate offset lifts both maxima by 900 and both minima by 720, which is 80 percent of
  // that.
  const Base_Damage liberated = compute_base_damage(input, liberate_base_offset);
  EXPECT_EQ(liberated.min_with_extra, 6417.6);
  EXPECT_EQ(liberated.min_without_extra, 6217.6);
  EXPECT_EQ(liberated.max_with_extra, 8022.0);
  EXPECT_EQ(liberated.max_without_extra, 7772.0);
}

// 18 rows with four values and 6 rows with two: 72 + 12 = 84.
TEST(WorkedExample, DualSwordAll84Values) {
  expect_shown(Sword_Table, worked_example_input(Weapon::DualSword), normal_base_offset, shown::Sword);
}

// 11 rows with four values and 5 rows with two: 44 + 10 = 54.
TEST(WorkedExample, DualSpearAll54Values) {
  expect_shown(Spear_Table, worked_example_input(Weapon::DualSpear), normal_base_offset, shown::Spear);
}

TEST(WorkedExample, DualSpearWithLiberate) {
  const Damage_Input input = worked_example_input(Weapon::DualSpear);
  const auto values = evaluate_table(Spear_Table, input, compute_base_damage(input, liberate_base_offset));
  for (const shown::Liberated_Row &expected : shown::Spear_Liberated) {
    // expected.row counts from zero, so the messages below add 1 to it.
    const Row_Values &v = values[expected.row];
    const std::array<double, 4> got{v.normal_min, v.critical_min, v.normal_max, v.critical_max};
    for (std::size_t k = 0; k < 4; ++k) {
      if (!expected.values[k]) continue;
      EXPECT_EQ(to_display_int(got[k]).to_int64(), *expected.values[k])
          << "row " << expected.row + 1 << ", value " << k;
    }
  }
}

// The critical value is built from the unrounded normal value: 355 x 1.545 would
// show 548 and 377 x 1.545 would show 582.
TEST(WorkedExample, CriticalFromUnroundedNormal) {
  const Damage_Input sword = worked_example_input(Weapon::DualSword);
  const auto s = evaluate_table(Sword_Table, sword, compute_base_damage(sword, normal_base_offset));
  EXPECT_EQ(s[8].normal_min, 355.53024000000005);
  EXPECT_EQ(s[8].critical_min, 549.2942208000001);

  const Damage_Input spear = worked_example_input(Weapon::DualSpear);
  const auto p = evaluate_table(Spear_Table, spear, compute_base_damage(spear, normal_base_offset));
  // Shown as 377, and the critical 583.625 as 583: the display drops the fraction and does not
  // round.
  EXPECT_EQ(p[6].normal_min, 377.75088);
  EXPECT_EQ(p[6].critical_min, 583.6251096);
}

} // namespace
} // namespace veltrane
