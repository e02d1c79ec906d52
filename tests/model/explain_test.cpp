// The explanation of a row: its steps are the model's own operations, so every
// operation is exactly its double, each step chains into the next, and the
// shown numbers and bases are those the model evaluates, for every row of both
// weapons and setups of every size.
#include "model/explain.h"

#include "bits.h"
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>

namespace veltrane {
namespace {

using testing::bits;
using testing::worked_example_input;

double apply(const Explained_Operation &o) {
  switch (o.op) {
  case '+': return o.left + o.right;
  case '-': return o.left - o.right;
  case '*': return o.left * o.right;
  }
  return o.left / o.right;
}

const Explained_Step *find(const Explanation &e, Step step) {
  for (const Explained_Step &s : e.steps)
    if (s.step == step) return &s;
  return nullptr;
}

TEST(Explain, EveryStepIsTheModelsOwnForEveryRow) {
  std::mt19937_64 random(20261217);
  const auto statistic = [&] {
    return random() % 4 == 0 ? static_cast<std::int32_t>(random())
                             : static_cast<std::int32_t>(random() % 20000) + 1;
  };
  for (int n = 0; n < 200; ++n) {
    veltrane::Setup setup;
    setup.input.weapon = n % 2 ? Weapon::DualSword : Weapon::DualSpear;
    Damage_Input &in = setup.input;
    in.attack = statistic();
    in.balance = statistic();
    in.will = statistic();
    in.agility = statistic();
    in.extra_damage = statistic();
    for (int s = 0; s < skill_count; ++s)
      in.rank_position[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(
          random() % static_cast<std::uint64_t>(rank_scale(static_cast<Skill>(s)).size()));
    in.target_position = static_cast<std::int32_t>(random() % target_count);
    setup.liberate = random() % 2 == 0;
    if (check_input(in) != Input_Check::Accepted) continue;
    const Evaluation evaluation = evaluate(setup);
    for (std::int32_t row = 1; row <= static_cast<std::int32_t>(evaluation.table.size()); ++row) {
      SCOPED_TRACE("setup " + std::to_string(n) + " row " + std::to_string(row));
      const Explanation e = explain(setup, row);
      const Attack_Row &attack = evaluation.table[static_cast<std::size_t>(row - 1)];
      for (const Explained_Step &s : e.steps) {
        // Each operation is exactly its double, and the step's value is its last.
        for (const Explained_Operation &o : s.operations)
          ASSERT_EQ(bits(apply(o)), bits(o.result)) << step_name(s.step);
        if (!s.operations.empty()) {
          ASSERT_EQ(bits(s.value), bits(s.operations.back().result)) << step_name(s.step);
        }
      }
      // The shown numbers and the bases are the evaluation's.
      for (const Value_Kind kind : value_kinds) {
        const Explained_Step *s = find(e, value_step(kind));
        ASSERT_EQ(s != nullptr, row_has(attack, kind)) << value_name(kind);
        if (!s) continue;
        const double value = value_of(evaluation.rows()[static_cast<std::size_t>(row - 1)], kind);
        ASSERT_EQ(bits(s->value), bits(value)) << value_name(kind);
        ASSERT_EQ(s->shown, to_display_int(value));
      }
      const Explained_Step *min = find(e, base_step(attack.min_base));
      const Explained_Step *max = find(e, base_step(attack.max_base));
      ASSERT_TRUE(min && max);
      ASSERT_EQ(bits(min->value),
                bits(attack.min_base == Min_Base::WithExtra ? evaluation.base.min_with_extra
                                                            : evaluation.base.min_without_extra));
      ASSERT_EQ(bits(max->value),
                bits(attack.max_base == Max_Base::WithExtra ? evaluation.base.max_with_extra
                                                            : evaluation.base.max_without_extra));
    }
  }
}

TEST(Explain, StepsChainInTheOrderTheyAreMade) {
  // Each step by its name, as JSON writes it.
  const struct {
    Weapon weapon;
    std::int32_t row;
    std::vector<std::string> names;
    const char *why;
  } rows[] = {
      {Weapon::DualSpear,
       7,
       {"attack_term", "extra_term", "balance_factor", "max_with_extra", "min_with_extra", "c", "m", "p", "f",
        "factored", "crit_multiplier", "normal_min", "critical_min", "normal_max", "critical_max"},
       "smash 1: the bases with extra, a spear factor and critical values"},
      {Weapon::DualSword,
       1,
       {"attack_term", "balance_factor", "min_without_extra", "max_without_extra", "c", "m", "p", "f",
        "normal_min", "normal_max"},
       "plain 1: the bases without extra, no factor, no critical values"},
  };
  for (const auto &row : rows) {
    veltrane::Setup setup;
    setup.input = worked_example_input(row.weapon);
    std::vector<std::string> names;
    for (const Explained_Step &s : explain(setup, row.row).steps)
      names.push_back(std::string(step_name(s.step)));
    EXPECT_EQ(names, row.names) << row.why;
  }
  veltrane::Setup setup;
  setup.input = worked_example_input(Weapon::DualSpear);
  const Explanation e = explain(setup, 7);
  // A value feeds the step after it as the same double.
  EXPECT_EQ(bits(find(e, Step::Product)->operations[0].left), bits(find(e, Step::Rank_Multiplier)->value));
  EXPECT_EQ(bits(find(e, Step::Factored)->operations[0].right), bits(find(e, Step::Agility)->value));
  EXPECT_EQ(bits(find(e, Step::Normal_Min)->operations[0].right), bits(find(e, Step::Min_With_Extra)->value));
  EXPECT_EQ(bits(find(e, Step::Critical_Min)->operations[0].left), bits(find(e, Step::Normal_Min)->value));

  // Its lines read as veltrane-calc writes them: the operation lines, a shown
  // number after its arrow.
  const std::vector<std::string> lines = explanation_lines(e);
  EXPECT_EQ(lines[0], "듀얼스피어 7행 \"1 스매시 :\"");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  0.0663 × 5697.6 = 377.75088 → 377"), lines.end());
  const char *const korean[] = {
      "대상체 4 에피소드1 보스 최대 (방어력 2028), 기본 보정값 900",
      "공격 항 = 공격력 - 방어력 + 기본 보정값",
      "  공격력 = 8000, 방어력 = 2028, 기본 보정값 = 900",
      "최소 기본 데미지 (추가 피해 포함) = 최대 기본 데미지 (추가 피해 포함) × 밸런스 비율",
      "계수 = 0.048",
      "민첩 보정 = 듀얼스피어의 민첩 보정 (민 첩 200) = 1.0625",
      "민첩 보정 적용 = 배율 적용 × 민첩 보정",
      "크리티컬 배율 = 크리티컬 히트 + 의 지 × 0.03 ÷ 200",
      "일반 최소 = (배율 적용 × 민첩 보정) × 최소 기본 데미지 (추가 피해 포함)",
      "크리티컬 최소 = 일반 최소 × 크리티컬 배율",
  };
  for (const char *line : korean)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "missing: " << line;
}

// The lines are the page's and veltrane-calc's words for players: every name
// of the model in them has its Korean word, in every row of both weapons and
// every way a row's multiplier is made.
TEST(Explain, LinesNameNothingInTheModelsOwnNames) {
  for (const Weapon weapon : {Weapon::DualSword, Weapon::DualSpear}) {
    veltrane::Setup setup;
    setup.input = worked_example_input(weapon);
    for (std::size_t row = 1; row <= attack_table(weapon).size(); ++row) {
      const std::vector<std::string> lines =
          explanation_lines(explain(setup, static_cast<std::int32_t>(row)));
      // The first line is the row's title, whose label is the game's own ("SP/ 퓨리 No.7 :").
      for (const std::string &line : std::span(lines).subspan(1)) {
        const bool latin = std::any_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        EXPECT_FALSE(latin) << weapon_name(weapon) << " row " << row << ": " << line;
      }
    }
  }
}

} // namespace
} // namespace veltrane
