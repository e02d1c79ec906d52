// Comparing two setups, the exact whole numbers that say how far apart they
// are, and the advice on which step up to take next.
#include "../shown_values.h"
#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/rank_scale.h"
#include "model/advice.h"
#include "model/compare.h"
#include "model/plan.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"
#include "model/whole.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace veltrane {
namespace {

using testing::worked_example_input;

// Both operands are first cut to their shown whole numbers and then subtracted as Whole. The first
// case needs 2^80 + 1, which has more significant bits than a double can hold, so the result is
// checked as text.
TEST(Whole, DifferencesAreExactWhereDoublesAreNot) {
  struct Case {
    double b, a;
    const char *text, *signed_text;
    // Tells whether the difference lies within 2^53 either way, the range in which a double holds
    // every whole number. Beyond it a reader that parses JSON numbers as doubles could change the
    // last digits.
    bool json_integer;
    const char *why;
  };
  const Case cases[] = {
      {1208925819614629174706176.0, -1.0, "1208925819614629174706177", "+1208925819614629174706177", false,
       "2^80 - (-1): a double would round it back to 2^80"},
      {9007199254740992.0, 0.0, "9007199254740992", "+9007199254740992", true,
       "2^53 is the last JSON integer"},
      {9007199254740994.0, 0.0, "9007199254740994", "+9007199254740994", false, "2^53 + 2 is a string"},
      {-9007199254740994.0, 0.0, "-9007199254740994", "-9007199254740994", false, "and so is its negative"},
      {-5.0, 7.0, "-12", "-12", true, "a loss keeps its sign"},
      {7.9, 7.2, "0", "0", true, "shown numbers are truncated before they are subtracted"},
      {-0.5, 0.0, "0", "0", true, "no -0"},
  };
  for (const Case &c : cases) {
    // Truncating before subtracting makes 7.9 and 7.2 differ by 7 - 7 = 0, which agrees with the
    // two numbers a player sees.
    const Whole d = Whole::of(to_display_int(c.b)) - Whole::of(to_display_int(c.a));
    EXPECT_EQ(d.text().view(), c.text) << c.why;
    EXPECT_EQ(d.signed_text().view(), c.signed_text) << c.why;
    EXPECT_EQ(d.fits_json_integer(), c.json_integer) << c.why;
    // The same limit is checked for a plain double, here on the first operand rather than on the
    // difference.
    EXPECT_EQ(fits_json_integer(to_display_int(c.b).value()), std::fabs(c.b) <= 9007199254740992.0) << c.why;
  }
}

// The worked example's shown numbers, typed from the players' tables, say what
// the comparison of the two weapons must report.
TEST(Compare, SwordAgainstSpearOnTheRowsTheyShareInTheSpearsOrder) {
  // The name is qualified because a TEST body is a member of a class derived from testing::Test,
  // which has a private member called Setup that would be found first.
  const veltrane::Setup sword{worked_example_input(Weapon::DualSword), false};
  const veltrane::Setup spear{worked_example_input(Weapon::DualSpear), false};
  const Comparison c = compare(sword, spear);

  std::vector<std::string> labels;
  for (const Compared_Row &row : c.rows())
    labels.emplace_back(row.label);
  // The expected order is the whole spear table, followed by the eleven rows that the sword alone
  // has. Comparing complete label lists also catches a row that is doubled or dropped.
  std::vector<std::string> expected;
  for (const Attack_Row &row : Spear_Table)
    expected.emplace_back(row.label);
  for (const char *only_sword :
       {"니들 :", "0 스매시 :", "2 추가타 :", "4 스매시(니들0) :", "4 스매시(니들1) :", "4 스매시(니들2) :",
        "4 스매시(니들3) :", "4 스매시(니들4) :", "4 스매시(니들5) :", "4 추가타 :", "더블 크레센트 :"})
    expected.emplace_back(only_sword);
  EXPECT_EQ(labels, expected);

  for (const Compared_Row &row : c.rows()) {
    SCOPED_TRACE(std::string(row.label));
    for (std::size_t k = 0; k < value_kinds.size(); ++k) {
      const Compared_Value &v = row.values[k];
      // Looks up the typed number for a row. Row numbers count from 1, and 0 means that the
      // setup's weapon has no such row, which gives an empty value instead of an index of -1.
      const auto typed = [&](const auto &table, std::int32_t number) -> std::optional<std::int64_t> {
        if (number == 0) return std::nullopt;
        return table[static_cast<std::size_t>(number - 1)][k];
      };
      const auto a = typed(shown::Sword, row.row_a), b = typed(shown::Spear, row.row_b);
      // A mismatch ends the test here, because the lines below dereference both values.
      ASSERT_EQ(v.a.has_value(), a.has_value());
      ASSERT_EQ(v.b.has_value(), b.has_value());
      if (a) {
        EXPECT_EQ(v.a->to_int64(), *a);
      }
      if (b) {
        EXPECT_EQ(v.b->to_int64(), *b);
      }
      ASSERT_EQ(v.delta.has_value(), a && b) << "a difference exactly where both have the number";
      if (a && b) {
        EXPECT_EQ(v.delta->to_int64(), *b - *a);
      }
    }
  }
  // Smash 1: the spear's agility factor lifts it by 22 / 34 / 28 / 43.
  const Compared_Row &smash1 = c.rows()[6];
  // Index 6 is the seventh row in the spear's order, while row_a 9 is the number of the same
  // attack in the sword's table: the two numberings differ, so a row number has to be read with
  // its own table.
  EXPECT_EQ(smash1.label, "1 스매시 :");
  EXPECT_EQ(smash1.row_a, 9);
  EXPECT_EQ(smash1.values[3].delta->signed_text().view(), "+43");
}

// The first setup has Liberate off and the second has it on, so each difference is the liberated
// number minus the ordinary one.
TEST(Compare, LiberateOnAgainstOff) {
  const veltrane::Setup off{worked_example_input(Weapon::DualSpear), false};
  const veltrane::Setup on{off.input, true};
  const Comparison c = compare(off, on);
  // With the spear on both sides the comparison has exactly the spear's rows. The row index of the
  // typed liberated table can therefore be used both on the comparison and on the typed spear
  // table.
  ASSERT_EQ(c.rows().size(), Spear_Table.size());
  for (const shown::Liberated_Row &liberated : shown::Spear_Liberated) {
    const Compared_Row &row = c.rows()[liberated.row];
    for (std::size_t k = 0; k < value_kinds.size(); ++k) {
      // A number left out of the liberated table must have no difference at all, rather than a
      // difference of 0.
      if (!liberated.values[k]) {
        EXPECT_FALSE(row.values[k].delta) << row.label;
        continue;
      }
      EXPECT_EQ(row.values[k].delta->to_int64(), *liberated.values[k] - *shown::Spear[liberated.row][k])
          << row.label << " " << value_name(value_kinds[k]);
    }
  }
  // The Dual Sword has no Liberate: the state is ignored for it.
  const veltrane::Setup sword{worked_example_input(Weapon::DualSword), false};
  // Held by name: rows() is a view into the comparison, which a temporary would
  // take with it before the loop runs.
  const Comparison sword_on_off = compare(sword, veltrane::Setup{sword.input, true});
  // Differences are still present for the sword, but each must be 0, since switching the state on
  // may not move any of its numbers.
  for (const Compared_Row &row : sword_on_off.rows())
    for (const Compared_Value &v : row.values)
      if (v.delta) {
        EXPECT_EQ(v.delta->to_int64(), 0) << row.label;
      }
}

// The figure, computed here from the tables without the advice code: the mean
// (or one row's) percent change of the unrounded normal maximum.
double expected_figure(const Damage_Input &before, const Damage_Input &after, std::int32_t row) {
  // Evaluates the weapon's table into an array sized for the longest table. A shorter table leaves
  // entries at the end that hold no row, so the loop below stops at the table's own size.
  const auto values = [](const Damage_Input &in) {
    std::array<Row_Values, max_table_rows> v;
    evaluate_table(attack_table(in.weapon), in, compute_base_damage(in, normal_base_offset), v);
    return v;
  };
  const auto a = values(before), b = values(after);
  const std::size_t rows = attack_table(before.weapon).size();
  double sum = 0;
  int count = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    // A row of 0 asks for the mean over the table; any other value picks one row, counted from 1.
    if (row != 0 && i + 1 != static_cast<std::size_t>(row)) continue;
    // A row whose number was 0 has no percent change. It is left out of the count as well as the
    // sum, so it does not pull the mean down.
    if (a[i].normal_max == 0) continue;
    // Dividing by the absolute value keeps the sign honest for negative damage: from -100 to -50
    // is 50 / 100 x 100 = +50, a gain. The order of the operations matters too, because callers
    // compare the result with the advice for exact equality.
    sum = sum + ((b[i].normal_max - a[i].normal_max) / std::fabs(a[i].normal_max)) * 100.0;
    ++count;
  }
  return count == 0 ? 0 : sum / count;
}

// The kind decides which field names the step: the skill for a rank step, the statistic otherwise.
std::string step_name(const Advice_Step &s) {
  return std::string(s.kind == Advice_Step::Kind::Rank ? skill_name(s.skill) : statistic_name(s.statistic));
}

// Rebuilds the input after each proposed step and works out its figure independently, then checks
// the order of the list. A lower rank position is a higher rank, so a step up goes from 3 to 2.
TEST(Advice, EveryStepUpRankedByTheMeanChange) {
  Damage_Input input = worked_example_input(Weapon::DualSword);
  input.rank_position.fill(3); // "9랭크" or "D랭크": room to rise everywhere
  const veltrane::Setup setup{input, false};
  const Advice advice = advise(setup, Statistic_Steps{}, 0);

  // Eleven sword skills (not moon splitter) and the five statistics.
  ASSERT_EQ(advice.steps().size(), 16u);
  std::map<std::string, double> figures;
  for (std::size_t i = 0; i < advice.steps().size(); ++i) {
    const Advice_Step &step = advice.steps()[i];
    SCOPED_TRACE(step_name(step));
    Damage_Input after = input;
    if (step.kind == Advice_Step::Kind::Rank) {
      EXPECT_NE(step.skill, Skill::MoonSplitter);
      EXPECT_EQ(step.from, 3);
      EXPECT_EQ(step.to, 2);
      after.rank(step.skill) = 2;
    } else {
      // The default steps are 1 for balance and 10 for the other four statistics.
      const std::int32_t size = step.statistic == Statistic::Balance ? 1 : 10;
      EXPECT_EQ(step.to - step.from, size);
      statistic_of(after, step.statistic) = step.to;
    }
    EXPECT_EQ(step.percent, expected_figure(input, after, 0));
    if (i > 0) {
      // Equal figures are allowed here; how ties are ordered is checked after the loop.
      EXPECT_GE(advice.steps()[i - 1].percent, step.percent) << "largest figure first";
    }
    figures[step_name(step)] = step.percent;
  }
  // Critical hit and will move only critical numbers, balance only minimums: a
  // figure of 0 each, and as equals they keep the order ranks first, then
  // statistics in their order.
  std::vector<std::string> last;
  // The size was asserted to be 16, so this reads entries 13 to 15 and the unsigned subtraction
  // cannot wrap.
  for (std::size_t i = advice.steps().size() - 3; i < advice.steps().size(); ++i)
    last.push_back(step_name(advice.steps()[i]));
  EXPECT_EQ(last, (std::vector<std::string>{"critical-hit", "balance", "will"}));
  for (const char *name : {"critical-hit", "balance", "will"})
    EXPECT_EQ(figures[name], 0) << name;
  EXPECT_GT(figures["attack"], 0);
}

// The steps in the words every front end shows (veltrane-calc --advise, the
// page): the README's example, Smash Mastery 8 -> 7 first.
TEST(Advice, StepsAreShownAsTheReadmeShowsThem) {
  Damage_Input input = worked_example_input(Weapon::DualSword);
  // Finds the position of a rank by its short name, so that the test need not spell out positions.
  // An unknown name records a failure and returns 0, because a fatal assertion cannot be used in a
  // function that returns a value.
  const auto rank_at = [](Skill skill, std::string_view name) {
    for (std::int32_t p = 0; p < rank_scale(skill).size(); ++p)
      if (rank_short_name(skill, p) == name) return p;
    ADD_FAILURE() << name;
    return 0;
  };
  input.rank(Skill::ThousandNeedle) = rank_at(Skill::ThousandNeedle, "9");
  input.rank(Skill::SmashMastery) = rank_at(Skill::SmashMastery, "8");
  input.rank(Skill::CriticalHit) = rank_at(Skill::CriticalHit, "7");
  const veltrane::Setup setup{input, false};
  struct Step {
    const char *change, *label, *from, *to, *percent, *gain;
    int row;
  };
  // The list is ordered by the mean percent, not by the gain: extra damage has the larger single
  // gain, +77 in row 24, yet its mean of +0.69 puts it below smash mastery with +1.31 and +42.
  // Where nothing moves, both texts are a bare 0 and the row named is the first.
  const Step by_mean[] = {
      {"smash-mastery", "스매시 마스터리", "8랭크", "7랭크", "+1.31", "+42", 18},
      {"extra", "추가 피해", "40", "50", "+0.69", "+77", 24},
      {"thousand-needle", "사우전드 니들", "9랭크", "8랭크", "+0.62", "+42", 18},
      {"attack", "공격력", "8000", "8010", "+0.14", "+12", 24},
      {"agility", "민 첩", "200", "210", "+0.03", "+22", 24},
      {"critical-hit", "크리티컬 히트", "7랭크", "6랭크", "0", "0", 1},
      {"balance", "밸런스", "80", "81", "0", "0", 1},
      {"will", "의 지", "300", "310", "0", "0", 1},
  };
  const Advice advice = advise(setup, Statistic_Steps{}, 0);
  // Three lowered ranks and five statistics make eight steps; the skills left at their highest
  // rank offer none. The size is asserted because the loop indexes both lists.
  ASSERT_EQ(advice.steps().size(), std::size(by_mean));
  for (std::size_t i = 0; i < std::size(by_mean); ++i) {
    const Step &s = by_mean[i];
    const Advice_Step &step = advice.steps()[i];
    const Advice_Step_Texts texts = step_texts(step);
    EXPECT_EQ(step_name(step), s.change) << i;
    EXPECT_EQ(texts.label, s.label) << i;
    EXPECT_EQ(texts.from, s.from) << i;
    EXPECT_EQ(texts.to, s.to) << i;
    EXPECT_EQ(texts.percent, s.percent) << i;
    EXPECT_EQ(texts.gain, s.gain) << i;
    EXPECT_EQ(step.best_row, s.row) << i;
  }
  // By row 10, "2 스매시 :": attack overtakes Thousand Needle, which moves no smash 2.
  const Advice by_row = advise(setup, Statistic_Steps{}, 10);
  // The percent is now the change of row 10 alone, so the figures differ from those in the table
  // above.
  EXPECT_EQ(step_texts(by_row.steps()[0]).percent, "+1.72");
  EXPECT_EQ(step_name(by_row.steps()[2]), "attack");
}

// Recomputes the whole spear table before and after each step and compares every shown number,
// then checks the largest gain and the row it is credited to.
TEST(Advice, DeltasAreTheChangeOfEveryShownNumber) {
  const Damage_Input input = worked_example_input(Weapon::DualSpear);
  const Advice advice = advise(veltrane::Setup{input, false}, Statistic_Steps{}, 0);
  // Every rank is at its highest: only the statistics remain.
  ASSERT_EQ(advice.steps().size(), 5u);
  for (const Advice_Step &step : advice.steps()) {
    SCOPED_TRACE(step_name(step));
    Damage_Input after = input;
    statistic_of(after, step.statistic) = step.to;
    const auto before_values =
        evaluate_table(Spear_Table, input, compute_base_damage(input, normal_base_offset));
    const auto after_values =
        evaluate_table(Spear_Table, after, compute_base_damage(after, normal_base_offset));
    // Starting from the least value lets a negative change still become the best, if no row does
    // better.
    std::int64_t best = std::numeric_limits<std::int64_t>::min();
    for (std::size_t i = 0; i < Spear_Table.size(); ++i) {
      for (std::size_t k = 0; k < value_kinds.size(); ++k) {
        const Value_Kind kind = value_kinds[k];
        ASSERT_EQ(step.deltas[i][k].has_value(), row_has(Spear_Table[i], kind));
        if (!step.deltas[i][k]) continue;
        // The change is the difference of the two truncated numbers, not the truncated difference:
        // from 7.9 to 8.1 is shown as a gain of 1.
        const std::int64_t want = to_display_int(value_of(after_values[i], kind)).to_int64() -
                                  to_display_int(value_of(before_values[i], kind)).to_int64();
        EXPECT_EQ(step.deltas[i][k]->to_int64(), want) << Spear_Table[i].label;
        // Normal maximums alone compete for the best gain, though every kind of number has its
        // delta checked.
        if (kind == Value_Kind::Normal_Max && want > best) best = want;
      }
    }
    EXPECT_EQ(step.best_gain.to_int64(), best);
    // best_row counts from 1, and column 2 has to be the normal maximum's place in value_kinds.
    // The value is compared rather than the row number, so this check does not settle which of
    // several tied rows is named.
    EXPECT_EQ(step.deltas[static_cast<std::size_t>(step.best_row - 1)][2]->to_int64(), best);
  }
}

TEST(Advice, StepsThatWouldBeRefusedOrOverflowAreLeftOut) {
  Damage_Input input = worked_example_input(Weapon::DualSword);
  input.balance = -1;                                      // +1 makes 0: refused
  input.attack = std::numeric_limits<std::int32_t>::max(); // +10 leaves the 32-bit range
  Statistic_Steps steps;
  steps[Statistic::Extra] = 250; // a caller's own step
  const Advice advice = advise(veltrane::Setup{input, false}, steps, 0);
  std::vector<std::string> names;
  for (const Advice_Step &step : advice.steps())
    names.push_back(step_name(step));
  // Sorted by name because this test is about which steps remain, not how they rank. No rank step
  // is expected either, as the example has its ranks at their highest.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"agility", "extra", "will"}));
  for (const Advice_Step &step : advice.steps())
    if (step.statistic == Statistic::Extra) {
      // 40 in the example plus the caller's own step of 250.
      EXPECT_EQ(step.to, 290);
    }
}

TEST(Advice, RankedByOneRow) {
  Damage_Input input = worked_example_input(Weapon::DualSword);
  input.rank_position.fill(5);
  // Row 24 and row 5 react to different things: rank steps leave the needle in row 5 unmoved, so
  // the two rankings test different orders.
  for (const std::int32_t row : {24, 5}) {
    const Advice advice = advise(veltrane::Setup{input, false}, Statistic_Steps{}, row);
    EXPECT_EQ(advice.ranked_by_row, row);
    for (const Advice_Step &step : advice.steps()) {
      Damage_Input after = input;
      if (step.kind == Advice_Step::Kind::Rank)
        after.rank(step.skill) = step.to;
      else
        statistic_of(after, step.statistic) = step.to;
      EXPECT_EQ(step.percent, expected_figure(input, after, row)) << step_name(step) << " row " << row;
      // The row ranked by has its own gain, which the largest of any row need not be.
      ASSERT_TRUE(step.row_gain.has_value()) << step_name(step);
      // Gives the number a player would see for the ranked row, evaluated from scratch; the gain
      // of the row is the difference of two such numbers.
      const auto shown = [&](const Damage_Input &in) {
        const Evaluation evaluation = evaluate(veltrane::Setup{in, false});
        return to_display_int(evaluation.rows()[static_cast<std::size_t>(row - 1)].normal_max).to_int64();
      };
      EXPECT_EQ(step.row_gain->to_int64(), shown(after) - shown(input)) << step_name(step) << " row " << row;
      EXPECT_EQ(step_texts(step).row_gain, step.row_gain->signed_text().view()) << step_name(step);
    }
  }
  // The needle's gain is not the largest one: the mean ranking has no row gain.
  const Advice by_needle = advise(veltrane::Setup{input, false}, Statistic_Steps{}, 5);
  const auto attack_step =
      std::find_if(by_needle.steps().begin(), by_needle.steps().end(), [](const Advice_Step &s) {
        return s.kind == Advice_Step::Kind::Statistic && s.statistic == Statistic::Attack;
      });
  ASSERT_NE(attack_step, by_needle.steps().end());
  EXPECT_NE(attack_step->best_row, 5);
  // The best gain comes from another row, so it must be strictly larger than the gain of row 5.
  // This shows that the two fields are not copies of each other.
  EXPECT_TRUE((attack_step->best_gain - *attack_step->row_gain).positive());
  const Advice by_mean = advise(veltrane::Setup{input, false}, Statistic_Steps{}, 0);
  for (const Advice_Step &step : by_mean.steps()) {
    // Ranking by the mean singles out no row, so the row gain is absent and its text is empty
    // rather than 0.
    EXPECT_FALSE(step.row_gain.has_value()) << step_name(step);
    EXPECT_EQ(step_texts(step).row_gain, "") << step_name(step);
  }
  // Row 5, the needle, moves with no rank: every rank step ties at 0 and keeps Skill order.
  const Advice needle = advise(veltrane::Setup{input, false}, Statistic_Steps{}, 5);
  std::vector<Skill> zero_ranks;
  for (const Advice_Step &step : needle.steps())
    if (step.kind == Advice_Step::Kind::Rank && step.percent == 0) zero_ranks.push_back(step.skill);
  // All eleven skills that the sword reads are expected here, so a rank step that was dropped or
  // had a figure other than 0 would show up in the count before the order is checked.
  EXPECT_EQ(zero_ranks.size(), 11u);
  EXPECT_TRUE(std::is_sorted(zero_ranks.begin(), zero_ranks.end()));
}

} // namespace
} // namespace veltrane
