// Every shown number of the worked example, for both weapons and both Liberate
// states, and the base values behind them.
#include "worked_example.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

namespace veltrane {
namespace {

using testing::worked_example_input;

// normal min, critical min, normal max, critical max; nullopt where a row has none.
using Shown = std::array<std::optional<std::int64_t>, 4>;
constexpr std::nullopt_t no = std::nullopt;

template <std::size_t N>
void expect_shown(const std::array<Attack_Row, N> &table, const Damage_Input &input, int base_offset,
                  const std::array<Shown, N> &expected) {
  const auto values = evaluate_table(table, input, compute_base_damage(input, base_offset));
  for (std::size_t i = 0; i < N; ++i) {
    const Row_Values &v = values[i];
    const std::array<double, 4> got{v.normal_min, v.critical_min, v.normal_max, v.critical_max};
    EXPECT_EQ(table[i].has_critical, expected[i][1].has_value()) << "row " << i + 1;
    for (int k = 0; k < 4; ++k) {
      if (!expected[i][k]) continue;
      EXPECT_EQ(to_display_int(got[k]).to_int64(), *expected[i][k])
          << "row " << i + 1 << " (" << table[i].label << "), value " << k;
    }
  }
}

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

  const Base_Damage liberated = compute_base_damage(input, liberate_base_offset);
  EXPECT_EQ(liberated.min_with_extra, 6417.6);
  EXPECT_EQ(liberated.min_without_extra, 6217.6);
  EXPECT_EQ(liberated.max_with_extra, 8022.0);
  EXPECT_EQ(liberated.max_without_extra, 7772.0);
}

TEST(WorkedExample, DualSwordAll84Values) {
  // clang-format off
  constexpr std::array<Shown, 24> expected{{
      {130, no, 162, no},            // 1 normal attack 1
      {195, no, 244, no},            // 2 normal attack 2
      {260, no, 325, no},            // 3 normal attack 3
      {325, no, 406, no},            // 4 normal attack 4
      {21, no, 27, no},              // 5 needle
      {136, no, 170, no},            // 6 kick
      {194, 299, 242, 374},          // 7 smash 0
      {136, 211, 170, 264},          // 8 dash smash
      {355, 549, 444, 686},          // 9 smash 1
      {697, 1077, 871, 1346},        // 10 smash 2
      {820, 1267, 1025, 1584},       // 11 smash 2 additional hit
      {711, 1098, 888, 1373},        // 12 smash 3
      {572, 884, 715, 1105},         // 13 smash 4, needle 0
      {715, 1105, 894, 1382},        // 14 smash 4, needle 1
      {858, 1326, 1073, 1658},       // 15 smash 4, needle 2
      {1073, 1658, 1341, 2073},      // 16 smash 4, needle 3
      {1431, 2211, 1789, 2764},      // 17 smash 4, needle 4
      {1789, 2764, 2236, 3455},      // 18 smash 4, needle 5
      {644, 995, 805, 1243},         // 19 smash 4 additional hit
      {715, 1105, 894, 1382},        // 20 double crescent
      {1156, 1786, 1445, 2232},      // 21 gliding fury
      {833, 1288, 1042, 1610},       // 22 lightning fury
      {30, 46, 37, 58},              // 23 windmill
      {7019, 10845, 8774, 13556},    // 24 SP fury no.7
  }};
  // clang-format on
  expect_shown(Sword_Table, worked_example_input(Weapon::DualSword), normal_base_offset, expected);
}

TEST(WorkedExample, DualSpearAll54Values) {
  // clang-format off
  constexpr std::array<Shown, 16> expected{{
      {130, no, 162, no},            // 1 normal attack 1
      {195, no, 244, no},            // 2 normal attack 2
      {260, no, 325, no},            // 3 normal attack 3
      {325, no, 406, no},            // 4 normal attack 4
      {136, no, 170, no},            // 5 kick
      {136, 211, 170, 264},          // 6 dash smash
      {377, 583, 472, 729},          // 7 smash 1
      {503, 778, 629, 972},          // 8 smash 2
      {825, 1274, 1031, 1593},       // 9 smash 3
      {990, 1529, 1237, 1912},       // 10 smash 3 additional hit
      {616, 953, 771, 1191},         // 11 smash 4
      {308, 476, 385, 595},          // 12 smash 4 spin
      {1156, 1786, 1445, 2232},      // 13 gliding fury
      {833, 1288, 1042, 1610},       // 14 lightning fury
      {30, 46, 37, 58},              // 15 windmill
      {7019, 10845, 8774, 13556},    // 16 SP fury no.7
  }};
  // clang-format on
  expect_shown(Spear_Table, worked_example_input(Weapon::DualSpear), normal_base_offset, expected);
}

TEST(WorkedExample, DualSpearWithLiberate) {
  const Damage_Input input = worked_example_input(Weapon::DualSpear);
  const auto values = evaluate_table(Spear_Table, input, compute_base_damage(input, liberate_base_offset));
  struct Case {
    std::size_t row;
    std::array<std::int64_t, 4> shown; // critical 0 where the row has none
  };
  constexpr Case cases[] = {
      {0, {147, 0, 184, 0}},            // normal attack 1
      {6, {425, 657, 531, 821}},        // smash 1
      {15, {7906, 12215, 9883, 15269}}, // SP fury no.7
  };
  for (const Case &c : cases) {
    const Row_Values &v = values[c.row];
    EXPECT_EQ(to_display_int(v.normal_min).to_int64(), c.shown[0]) << "row " << c.row + 1;
    EXPECT_EQ(to_display_int(v.critical_min).to_int64(), c.shown[1]) << "row " << c.row + 1;
    EXPECT_EQ(to_display_int(v.normal_max).to_int64(), c.shown[2]) << "row " << c.row + 1;
    EXPECT_EQ(to_display_int(v.critical_max).to_int64(), c.shown[3]) << "row " << c.row + 1;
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
  EXPECT_EQ(p[6].normal_min, 377.75088);
  EXPECT_EQ(p[6].critical_min, 583.6251096);
}

} // namespace
} // namespace veltrane
