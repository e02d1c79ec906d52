// Base damage and the three factors: each step rounded once, in the written order.
#include "bits.h"
#include "core/base_damage.h"
#include "core/damage_input.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace veltrane {
namespace {

using testing::bits;

// The attack term is attack - defence + offset, so the first case has 1228 - 2028 + 900 = 100 to
// work with. Extra damage joins that term as extra x 6.25 before balance scales it: in the third
// case 8783 + 625 = 9408 is the maximum, and 80 percent of it, 7526.4, the minimum.
TEST(BaseDamage, Table) {
  struct Case {
    std::int32_t attack, balance, extra, defence, offset;
    double min_with, min_without, max_with, max_without;
    const char *why;
  };
  const Case cases[] = {
      {1228, 29, 0, 2028, 900, 28.999999999999996, 28.999999999999996, 100, 100,
       "balance divided by 100 first: 100 x 0.29 is just below 29"},
      {1228, 29, 0, 2028, 1800, 290, 290, 1000, 1000, "same input with the Liberate offset"},
      {8000, 80, 100, 117, 900, 7526.400000000001, 7026.400000000001, 9408, 8783,
       "extra damage x 6.25 added before the balance factor"},
      {6128, 100, 0, 2028, 900, 5000, 5000, 5000, 5000, "balance 100 makes minimum equal maximum"},
      {6128, 150, 0, 2028, 900, 7500, 7500, 5000, 5000, "balance 150 makes the minimum 1.5 x the maximum"},
      {1000, 100, 0, 6144, 900, -4244, -4244, -4244, -4244, "attack far below defence goes negative"},
      {100, 80, -40, 117, 900, 506.40000000000003, 706.4000000000001, 633, 883,
       "negative extra damage is not clamped"},
  };
  for (const Case &c : cases) {
    const Base_Damage b = compute_base_damage(c.attack, c.balance, c.extra, c.defence, c.offset);
    // The minimums carry the rounding of the balance factor, so they are compared by bit pattern:
    // 28.999999999999996 must not pass for 29. The maximums in the table are whole numbers that a
    // double holds exactly, so plain equality is enough for them.
    EXPECT_EQ(bits(b.min_with_extra), bits(c.min_with)) << c.why << ": " << b.min_with_extra;
    EXPECT_EQ(bits(b.min_without_extra), bits(c.min_without)) << c.why << ": " << b.min_without_extra;
    EXPECT_EQ(b.max_with_extra, c.max_with) << c.why;
    EXPECT_EQ(b.max_without_extra, c.max_without) << c.why;
  }
}

// attack - defence + offset must not wrap at 32 bits: a huge attack is a huge damage.
TEST(BaseDamage, AttackTermDoesNotWrap) {
  EXPECT_EQ(attack_term(2147483647, 117, 900), 2147484430);
  // The least 32-bit value is built by subtraction because the literal 2147483648 does not fit a
  // 32-bit int.
  EXPECT_EQ(attack_term(-2147483647 - 1, 13222, 900), -2147495970);
  const Base_Damage b = compute_base_damage(2147483647, 100, 0, 117, 900);
  EXPECT_EQ(b.max_without_extra, 2147484430.0);
  EXPECT_EQ(b.min_without_extra, 2147484430.0);
}

TEST(BaseDamage, ReadsTheDefenceAtTheTargetPosition) {
  Damage_Input input;
  input.attack = 5000;
  input.balance = 100;
  input.target_position = 47; // "에피소드8 잡몹 최소", defence 4197
  // 5000 - 4197 + 900 = 1703. The figure without extra damage is read, so the result rests on the
  // looked-up defence and the offset alone.
  EXPECT_EQ(compute_base_damage(input, normal_base_offset).max_without_extra, 1703.0);
}

TEST(Factors, EachStepRoundedOnce) {
  struct Case {
    double got, expected;
    const char *why;
  };
  const Case cases[] = {
      {fury_agility_factor(205), 1.0539473684210525, "(205 x 0.01) / 38 + 1; 205 / 3800 + 1 gives ...527"},
      {fury_agility_factor(200), 1.0526315789473684, "worked example"},
      {spear_agility_factor(200), 1.0625, "x 0.03125 is exact"},
      {crit_multiplier(1.5, 74), 1.5110999999999999, "(74 x 0.03) / 200 + 1.5 is not 1.5111"},
      {crit_multiplier(1.5, 150), 1.5225, "will 150"},
      {crit_multiplier(1.5, 300), 1.545, "worked example"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(bits(c.got), bits(c.expected)) << c.why << ": " << c.got;
  // These two checks guard the table itself: if the merged form gave the same bits for 205 or 74,
  // those cases could not tell a reordered calculation from the written one.
  EXPECT_NE(bits(fury_agility_factor(205)), bits(205.0 / 3800.0 + 1.0)) << "the merged form differs";
  EXPECT_NE(bits(crit_multiplier(1.5, 74)), bits(1.5111)) << "the merged form differs";
}

} // namespace
} // namespace veltrane
