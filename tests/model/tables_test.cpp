// The constant tables (rank scales, targets, attack rows) and the order of
// operations that decides the last digit of a shown number.
#include "bits.h"
#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/setup.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace veltrane {
namespace {

using testing::bits;

// Several tests below loop over this list, so a skill left out of it gets no check of its labels
// or of which weapon reads it, and the random inputs leave its rank at the default.
constexpr Skill all_skills[] = {Skill::GutStinger,   Skill::BearBlower,     Skill::ThousandNeedle,
                                Skill::MoonSplitter, Skill::DoubleCrescent, Skill::CombatMastery,
                                Skill::SmashMastery, Skill::CriticalHit,    Skill::Windmill,
                                Skill::GlidingFury,  Skill::LightningFury,  Skill::SpFuryNo7};

TEST(RankScale, LabelsInListOrder) {
  const std::vector<std::string> ten{"6랭크", "7랭크", "8랭크", "9랭크", "A랭크",
                                     "B랭크", "C랭크", "D랭크", "E랭크", "F랭크"};
  const std::vector<std::string> six{"A랭크", "B랭크", "C랭크", "D랭크", "E랭크", "F랭크"};
  for (Skill s : all_skills) {
    // These three skills start at rank A and have six positions; the others start at rank 6 and
    // have ten. Position 5 is therefore rank F on a short scale but rank B on a long one.
    const bool short_scale = s == Skill::GutStinger || s == Skill::MoonSplitter || s == Skill::SpFuryNo7;
    const Rank_Scale scale = rank_scale(s);
    // A rank position indexes labels and multipliers alike, so the two must have equal length. A
    // mismatch ends the test here, before the multipliers are looked at.
    ASSERT_EQ(scale.labels.size(), scale.multipliers.size()) << skill_label(s);
    EXPECT_EQ(std::vector<std::string>(scale.labels.begin(), scale.labels.end()), short_scale ? six : ten)
        << skill_label(s);
    // The highest rank has the largest multiplier.
    for (double m : scale.multipliers)
      EXPECT_LE(m, scale.multipliers[0]) << skill_label(s);
  }
}

// Spot checks at the ends of the scales, where position 0 is the highest rank and the last
// position is rank F. The comparison is exact, without tolerance, because a multiplier one bit
// away can change a shown number.
TEST(RankScale, Multipliers) {
  struct Case {
    Skill skill;
    int position;
    double multiplier;
    const char *why;
  };
  const Case cases[] = {
      {Skill::CombatMastery, 0, 1.48, "highest rank"},
      {Skill::CriticalHit, 0, 1.5, "highest rank"},
      {Skill::BearBlower, 0, 1.5, "only rank 6 raises bear blower"},
      {Skill::BearBlower, 1, 1.0, "rank 7 is exactly 1"},
      {Skill::BearBlower, 9, 1.0, "rank F is exactly 1"},
      {Skill::CombatMastery, 9, 1.08, "combat mastery never falls to 1"},
      {Skill::GutStinger, 5, 1.02, "rank F"},
      {Skill::ThousandNeedle, 9, 1.02, "rank F"},
      {Skill::MoonSplitter, 0, 1.12, "rank A"},
      {Skill::SpFuryNo7, 5, 1.0, "rank F"},
      {Skill::DoubleCrescent, 9, 1.0, "rank F"},
      {Skill::Windmill, 0, 1.33, "rank 6"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(rank_multiplier(c.skill, c.position), c.multiplier) << c.why;

  // The two fury skills must agree at all ten positions, and below, gut stinger and moon splitter
  // at all six. A change to one scale of a pair has to be made to the other too.
  for (int p = 0; p < 10; ++p)
    EXPECT_EQ(rank_multiplier(Skill::GlidingFury, p), rank_multiplier(Skill::LightningFury, p));
  for (int p = 0; p < 6; ++p)
    EXPECT_EQ(rank_multiplier(Skill::GutStinger, p), rank_multiplier(Skill::MoonSplitter, p));
}

// Combat mastery rank 8 is one unit in the last place below the double nearest
// 1.36; 75 x it shows 101 where 1.36 would show 102.
TEST(RankScale, CombatMasteryRank8IsBelow136) {
  // Position 2 counts down from rank 6 at position 0, so it is rank 8.
  const double m = rank_multiplier(Skill::CombatMastery, 2);
  EXPECT_EQ(bits(m), 0x3ff5c28f5c28f5c2u);
  EXPECT_EQ(bits(m), bits(1.36) - 1);
  // 75 x m lands just under 102, and the display drops the fraction instead of rounding to the
  // nearest integer, so one unit in the last place of the multiplier becomes a whole point on
  // screen.
  EXPECT_EQ(to_display_int(75.0 * m).to_int64(), 101);
  EXPECT_EQ(to_display_int(75.0 * 1.36).to_int64(), 102);
}

// Decodes UTF-8 to UTF-16 so that labels can be compared by 16-bit code units. It does not
// validate: the input must be well-formed, which the table's labels are expected to be.
std::u16string utf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int extra;
    // The lead byte tells the length of the sequence and holds the top bits of the code point. For
    // 콜 the bytes are EC BD 9C: EC is below F0, so cp starts as 0xC and two more bytes follow.
    if (c < 0x80)
      cp = c, extra = 0;
    else if (c < 0xE0)
      cp = c & 0x1F, extra = 1;
    else if (c < 0xF0)
      cp = c & 0x0F, extra = 2;
    else
      cp = c & 0x07, extra = 3;
    // Each continuation byte adds its low six bits. For 콜, 0xC becomes 0x33D after BD and 0xCF5C
    // after 9C, which is its code point.
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    out.push_back(static_cast<char16_t>(cp)); // every label is in the basic plane
  }
  return out;
}

TEST(TargetTable, SortedUniqueAndAddedOnce) {
  // The size is asserted first because the lines below index up to position 58.
  ASSERT_EQ(Target_Table.size(), 59u);
  // A strict less-than between neighbours proves both order and uniqueness for the whole table,
  // since equal labels would fail it as well.
  for (std::size_t i = 1; i < Target_Table.size(); ++i)
    EXPECT_LT(utf16(Target_Table[i - 1].label), utf16(Target_Table[i].label))
        << "positions " << i - 1 << " and " << i << " are not in UTF-16 order or repeat a label";

  // The adding order holds positions in the sorted table, not labels. A position listed twice
  // would leave the set with fewer than 59 members.
  const auto order = target_adding_order();
  EXPECT_EQ(std::set<std::int32_t>(order.begin(), order.end()).size(), 59u) << "each label added once";
  // Going through the table turns a position back into its label. The first one added is the entry
  // that the sorted table keeps at position 7.
  EXPECT_EQ(Target_Table[static_cast<std::size_t>(order[0])].label, "에피소드1 잡몹 최소");
  EXPECT_EQ(Target_Table[static_cast<std::size_t>(order[58])].label, "라이노토스");
}

TEST(TargetTable, Entries) {
  struct Case {
    int position;
    std::string_view label;
    std::int32_t defence;
  };
  // Positions are what an input stores as its target, so an entry inserted into the sorted table
  // shifts those after it and changes which target a stored number means. These rows pin position,
  // label and defence together.
  const Case cases[] = {
      {0, "글라스기브넨", 7205},
      {4, "에피소드1 보스 최대", 2028},
      {7, "에피소드1 잡몹 최소", 117},
      {47, "에피소드8 잡몹 최소", 4197},
      {50, "콜루", 7205},
      {51, "퀸 히어로", 13222},
      {58, "힐더숲 히어로 보스 최소", 11104},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Target_Table[static_cast<std::size_t>(c.position)].label, c.label);
    EXPECT_EQ(Target_Table[static_cast<std::size_t>(c.position)].defence, c.defence) << c.label;
  }
  // Within a group the maximum entry's defence is at least the minimum's: labels
  // ending in 최대 are directly followed by the same label ending in 최소.
  for (std::size_t i = 0; i + 1 < Target_Table.size(); ++i) {
    // 대 (U+B300) sorts before 소 (U+C18C), which is why the maximum comes first in a pair. Stopping
    // one short of the end loses no pair, because position 58 ends in 최소. Labels with neither
    // ending, such as 콜루, are passed over.
    const std::string_view label = Target_Table[i].label;
    if (label.ends_with("최대")) {
      EXPECT_GE(Target_Table[i].defence, Target_Table[i + 1].defence) << label;
    }
  }
}

// An input whose four bases are all exactly 5000.
Damage_Input five_thousand(Weapon weapon) {
  // Will, agility and the ranks stay as the worked example has them. With the four bases equal, it
  // does not matter which of them a row reads, so a test sees only the rounding of the
  // multipliers.
  Damage_Input input = testing::worked_example_input(weapon);
  input.attack = 6128;
  input.balance = 100;
  input.extra_damage = 0;
  input.target_position = 4; // defence 2028
  return input;
}

TEST(OrderOfOperations, Cases) {
  // Floating-point multiplication is not associative, so the grouping of the factors is part of
  // the rule. The cases were picked where another grouping crosses an integer and changes the
  // number shown.
  struct Case {
    Weapon weapon;
    std::size_t row;
    int rank_skill_position; // CombatMastery position, or BearBlower position for smash rows
    Skill skill;
    double normal;
    std::int64_t shown;
    const char *why;
  };
  const Case cases[] = {
      {Weapon::DualSword, 9, 0, Skill::BearBlower, 612.0, 612,
       "(1.7999999999999998 x 0.068) x 5000; the regrouped product shows 611"},
      {Weapon::DualSword, 9, 1, Skill::BearBlower, 441.99999999999994, 441,
       "(1.0 + 1.3) - 1 is 1.2999999999999998, not 1.3 (which shows 442)"},
      {Weapon::DualSword, 0, 6, Skill::CombatMastery, 95.99999999999999, 95,
       "(1.2 x 0.016) x 5000; 1.2 x (0.016 x 5000) gives 96"},
      {Weapon::DualSpear, 3, 1, Skill::CombatMastery, 279.99999999999994, 279,
       "(1.4 x 0.04) x 5000; the exact product is 280"},
  };
  for (const Case &c : cases) {
    Damage_Input input = five_thousand(c.weapon);
    // Only this one rank is changed per case. For combat mastery, position 6 is rank C with 1.2
    // and position 1 is rank 7 with 1.4; for bear blower, position 1 is 1.0, to which smash
    // mastery's 1.3 is added.
    input.rank(c.skill) = c.rank_skill_position;
    const Base_Damage base = compute_base_damage(input, normal_base_offset);
    // The expected values hold only for a base of exactly 5000. If the base formula changes, the
    // test stops here instead of reporting a fault in the row arithmetic.
    ASSERT_EQ(base.min_with_extra, 5000.0);
    const auto &table_row = c.weapon == Weapon::DualSword ? Sword_Table[c.row] : Spear_Table[c.row];
    const Row_Values v = evaluate_row(table_row, input, base, row_factors(input));
    // The bits are compared so that a neighbouring double fails even where the shown integer would
    // come out the same.
    EXPECT_EQ(bits(v.normal_min), bits(c.normal)) << c.why << ": " << v.normal_min;
    EXPECT_EQ(v.normal_min, v.normal_max) << c.why;
    EXPECT_EQ(to_display_int(v.normal_min).to_int64(), c.shown) << c.why;
  }

  // Smash 2 with bear blower 1.5: critical from the unrounded 612 with crit 1.545.
  const Damage_Input input = five_thousand(Weapon::DualSword);
  const Base_Damage base = compute_base_damage(input, normal_base_offset);
  // The trace exposes the combined multiplier, which the plain row values do not carry, so the
  // grouping can be checked directly.
  const Row_Trace t = trace_row(Sword_Table[9], input, base, row_factors(input));
  EXPECT_EQ(bits(t.multiplier), bits(1.7999999999999998));
  EXPECT_NE(bits(t.multiplier), bits(1.5 + (1.3 - 1.0))) << "the sum comes first";
  // 612 x 1.545 is 945.54, shown as 945.
  EXPECT_EQ(to_display_int(t.critical_min).to_int64(), 945);
}

// With smash mastery 1.0, (X + 1.0) - 1.0 is X for every moon splitter
// multiplier but 1.2800000000000002 for a fury multiplier of 1.28.
TEST(OrderOfOperations, SumLessOneIsNotAlwaysTheSkill) {
  // Adding 1.0 and taking it away again can lose low bits: 1.28 + 1.0 is rounded to the coarser
  // spacing of doubles above 2, and the error stays after the subtraction. Code that skips the sum
  // when the mastery is 1.0 would therefore give a different double.
  Damage_Input input = testing::worked_example_input(Weapon::DualSpear);
  input.rank(Skill::SmashMastery) = 9; // 1.0
  const Base_Damage base = compute_base_damage(input, normal_base_offset);
  for (int p = 0; p < 6; ++p) {
    input.rank(Skill::MoonSplitter) = p;
    EXPECT_EQ(trace_row(Spear_Table[8], input, base, row_factors(input)).multiplier,
              rank_multiplier(Skill::MoonSplitter, p));
  }
  EXPECT_EQ(bits(trace_row(Spear_Table[12], input, base, row_factors(input)).multiplier),
            bits(1.2800000000000002));
}

TEST(AttackTables, WhatEachRowReads) {
  const Damage_Input sword = testing::worked_example_input(Weapon::DualSword);
  const Damage_Input spear = testing::worked_example_input(Weapon::DualSpear);
  // The input is taken by value and its base damage computed afresh, so a changed statistic
  // reaches the result through the base as well as through the row factors.
  const auto sword_values = [](Damage_Input in) {
    return evaluate_table(Sword_Table, in, compute_base_damage(in, normal_base_offset));
  };
  const auto spear_values = [](Damage_Input in) {
    return evaluate_table(Spear_Table, in, compute_base_damage(in, normal_base_offset));
  };
  // Looks at the normal minimum and the critical maximum only, bit for bit. Between them they
  // cover both ends of the damage range and the critical multiplier.
  const auto same = [](const auto &a, const auto &b) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (bits(a[i].normal_min) != bits(b[i].normal_min) ||
          bits(a[i].critical_max) != bits(b[i].critical_max))
        return false;
    return true;
  };

  Damage_Input changed = sword;
  changed.rank(Skill::MoonSplitter) = 5;
  EXPECT_TRUE(same(sword_values(sword), sword_values(changed))) << "the sword ignores moon splitter";

  changed = spear;
  // Position 5 is valid on both lengths of scale: it is the last one for gut stinger and a middle
  // one for the other three.
  for (Skill s : {Skill::GutStinger, Skill::BearBlower, Skill::ThousandNeedle, Skill::DoubleCrescent})
    changed.rank(s) = 5;
  EXPECT_TRUE(same(spear_values(spear), spear_values(changed))) << "the spear ignores the sword skills";

  // Extra damage moves every row but the normal attacks (and the sword's needle).
  changed = sword;
  changed.extra_damage = 400;
  const auto a = sword_values(sword), b = sword_values(changed);
  // The equality is itself compared with i < 5, so the check works both ways: rows 0 to 4 must
  // stay the same and rows from 5 on must change.
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(a[i].normal_max == b[i].normal_max, i < 5) << Sword_Table[i].label;

  // Ranks never change the needle, the kick or the dash smash; critical hit changes the dash smash's
  // critical.
  changed = sword;
  // Moves all ranks at once, critical hit included, which is why the loop below compares normal
  // values and the critical is checked separately.
  changed.rank_position.fill(5);
  const auto c = sword_values(changed);
  for (std::size_t row : {4u, 5u, 7u})
    EXPECT_EQ(a[row].normal_min, c[row].normal_min) << Sword_Table[row].label;
  EXPECT_NE(a[7].critical_min, c[7].critical_min);
}

// Which skills a weapon reads is worked out from its table's rows. These are
// the sets the check has always asked for, and a skill is read exactly when
// its rank moves a number of the weapon's results.
TEST(AttackTables, TheSkillsEachWeaponReads) {
  using enum Skill;
  // The sword reads all skills but moon splitter; the spear reads all but the four sword skills. A
  // table row that starts or stops using a skill may need these sets changed.
  const std::set<Skill> sword{GutStinger,    BearBlower,    ThousandNeedle, DoubleCrescent,
                              CombatMastery, SmashMastery,  CriticalHit,    Windmill,
                              GlidingFury,   LightningFury, SpFuryNo7};
  const std::set<Skill> spear{MoonSplitter, CombatMastery, SmashMastery,  CriticalHit,
                              Windmill,     GlidingFury,   LightningFury, SpFuryNo7};
  for (const auto &[weapon, reads] :
       {std::pair{Weapon::DualSword, &sword}, std::pair{Weapon::DualSpear, &spear}}) {
    const Damage_Input input = testing::worked_example_input(weapon);
    const auto table = attack_table(weapon);
    // This form of evaluate_table writes into storage the caller provides, so both vectors are
    // sized to the table beforehand.
    std::vector<Row_Values> before(table.size()), after(table.size());
    evaluate_table(table, input, compute_base_damage(input, normal_base_offset), before);
    for (const Skill skill : all_skills) {
      const bool read = reads->count(skill) == 1;
      EXPECT_EQ(weapon_reads(weapon, skill), read) << weapon_name(weapon) << " " << skill_name(skill);
      EXPECT_FALSE(weapon_reads(Weapon::NoWeapon, skill));
      Damage_Input lowest = input; // every rank is at its highest: its lowest moves what reads it
      // Going from the highest rank to the lowest matters for bear blower, which has 1.5 at rank 6
      // and 1.0 at rank 7 and at rank F: a step between those two lower ranks would move nothing
      // and make the skill look unread.
      lowest.rank(skill) = rank_scale(skill).size() - 1;
      evaluate_table(table, lowest, compute_base_damage(lowest, normal_base_offset), after);
      bool moved = false;
      for (std::size_t i = 0; i < table.size(); ++i)
        for (const Value_Kind kind : value_kinds)
          moved = moved || bits(value_of(before[i], kind)) != bits(value_of(after[i], kind));
      // Checks the answer of weapon_reads against the numbers themselves, in both directions: a
      // skill said to be read must move some value, and one said to be unread must move none.
      EXPECT_EQ(moved, read) << weapon_name(weapon) << " " << skill_name(skill);
    }
  }
}

// The rule written out once more, plainly, as the tables' formulas read: an
// oracle for the evaluation, which unrolls the two weapon tables and gathers
// the multipliers once per evaluation.
Row_Values reference_row(const Attack_Row &row, const Damage_Input &in, const Base_Damage &base) {
  const auto mult = [&](Skill s) { return rank_multiplier(s, in.rank(s)); };
  // The product grows in a fixed order: coefficient, row multiplier, agility factor, then base.
  // Reordering these steps for tidiness would change last bits, and the oracle would no longer
  // match the evaluation.
  double p = row.coefficient;
  if (row.row_multiplier.rule == Multiplier_Rule::One_Skill) p = mult(row.row_multiplier.first) * p;
  // The two multipliers are added before 1.0 is taken away. With 1.5 and 1.3 this gives
  // 1.7999999999999998, while 1.5 + (1.3 - 1.0) gives a different double.
  if (row.row_multiplier.rule == Multiplier_Rule::Sum_Less_One)
    p = ((mult(row.row_multiplier.first) + mult(row.row_multiplier.second)) - 1.0) * p;
  if (row.agility_factor == Agility_Factor::Fury) p = p * fury_agility_factor(in.agility);
  if (row.agility_factor == Agility_Factor::Spear) p = p * spear_agility_factor(in.agility);
  const double min = row.min_base == Min_Base::WithExtra ? base.min_with_extra : base.min_without_extra;
  const double max = row.max_base == Max_Base::WithExtra ? base.max_with_extra : base.max_without_extra;
  const double crit =
      crit_multiplier(rank_multiplier(Skill::CriticalHit, in.rank(Skill::CriticalHit)), in.will);
  // The fields run normal minimum, critical minimum, normal maximum, critical maximum. A row
  // without a critical keeps 0 in both critical fields.
  Row_Values v{p * min, 0, p * max, 0};
  if (row.has_critical) {
    // The critical is taken from the unrounded normal value; rounding to an integer happens only
    // for display.
    v.critical_min = v.normal_min * crit;
    v.critical_max = v.normal_max * crit;
  }
  return v;
}

// Random inputs over the whole 32-bit range and every rank: the unrolled weapon
// tables, any other span of rows, one row alone and the trace all give the
// oracle's doubles, bit for bit.
TEST(AttackTables, EveryPathGivesTheSameDoubles) {
  // The fixed seed makes a failing round repeat on the next run. Adding or reordering draws below
  // changes all later inputs.
  std::mt19937_64 random(20261217);
  const auto any_int = [&] { return static_cast<std::int32_t>(static_cast<std::uint32_t>(random())); };
  for (int round = 0; round < 2000; ++round) {
    for (const Weapon weapon : {Weapon::DualSword, Weapon::DualSpear}) {
      Damage_Input in;
      in.weapon = weapon;
      in.attack = any_int();
      // Even rounds keep balance between 0 and 299, so values on both sides of 100 come up often;
      // odd rounds take the full range, where such values would hardly ever occur.
      in.balance = round % 2 ? any_int() : static_cast<std::int32_t>(random() % 300);
      in.will = any_int();
      in.agility = any_int();
      in.extra_damage = any_int();
      // The modulus is the skill's own scale length, 6 or 10, so the position is always valid for
      // it.
      for (Skill s : all_skills)
        in.rank(s) = static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(rank_scale(s).size()));
      in.target_position = static_cast<std::int32_t>(random() % Target_Table.size());
      // Rounds divisible by 3 use the liberate offset. As balance alternates by 2, six rounds in a
      // row meet both offsets with both kinds of balance.
      const Base_Damage base = compute_base_damage(in, round % 3 ? normal_base_offset : liberate_base_offset);

      const std::span<const Attack_Row> table = attack_table(weapon);
      // The arrays have room for the largest table; only the first table.size() entries are
      // compared.
      std::array<Row_Values, max_table_rows> unrolled, general;
      evaluate_table(table, in, base, unrolled);
      // The copy has equal rows in different storage, so it is a span other than the two weapon
      // tables.
      const std::vector<Attack_Row> copy(table.begin(), table.end());
      evaluate_table(copy, in, base, general);
      for (std::size_t i = 0; i < table.size(); ++i) {
        const Row_Values want = reference_row(table[i], in, base);
        const Row_Values single = evaluate_row(table[i], in, base, row_factors(in));
        const Row_Trace traced = trace_row(table[i], in, base, row_factors(in));
        const Row_Values from_trace{traced.normal_min, traced.critical_min, traced.normal_max,
                                    traced.critical_max};
        for (const Value_Kind kind : value_kinds) {
          // Comparing bits also tells 0.0 from -0.0, which == would treat as equal.
          const auto expected = bits(value_of(want, kind));
          ASSERT_EQ(bits(value_of(unrolled[i], kind)), expected) << table[i].label << " " << value_name(kind);
          ASSERT_EQ(bits(value_of(general[i], kind)), expected) << table[i].label << " " << value_name(kind);
          ASSERT_EQ(bits(value_of(single, kind)), expected) << table[i].label << " " << value_name(kind);
          ASSERT_EQ(bits(value_of(from_trace, kind)), expected) << table[i].label << " " << value_name(kind);
        }
      }
    }
  }
}

TEST(AttackTables, NegativeBasesGiveNegativeValues) {
  Damage_Input input = testing::worked_example_input(Weapon::DualSword);
  // Attack 100 against defence 13222 puts the bases below zero. Nothing may clamp them: the
  // negative value has to pass through the rows, and its sign must survive the conversion for
  // display.
  input.attack = 100;
  input.target_position = 51; // defence 13222
  const auto values = evaluate_table(Sword_Table, input, compute_base_damage(input, normal_base_offset));
  for (const Row_Values &v : values) {
    EXPECT_LT(v.normal_min, 0);
    EXPECT_TRUE(to_display_int(v.normal_max).negative());
  }
}

} // namespace
} // namespace veltrane
