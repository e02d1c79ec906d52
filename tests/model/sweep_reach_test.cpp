// Sweeps (every point is the setup's own evaluation) and reaches (the least
// value that shows N, exact at its edge, and the cases where no least value
// is the answer).
#include "bits.h"
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/evaluation.h"
#include "core/target_table.h"
#include "model/json_writer.h"
#include "model/reach.h"
#include "model/result_json.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"
#include "model/sweep.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace veltrane {
namespace {

using testing::bits;
using testing::worked_example_input;

// Limits in both widths, because statistics are 32-bit while axis ends, steps and goals are
// 64-bit.
constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

// The worked example's input with Liberate beside it. Literal results further down, such as 444
// against defence 2028, rest on this input and move if it changes.
veltrane::Setup example(Weapon weapon, bool liberate = false) {
  return {worked_example_input(weapon), liberate};
}

// The ends and the step are 64-bit so that the fault cases can pass -2147483649 or 2147483648 and
// see them refused; a 32-bit parameter would change the value before the sweep could check it.
Sweep_Axis statistic_axis(Statistic statistic, std::int64_t from, std::int64_t to, std::int64_t step = 1) {
  Sweep_Axis axis;
  axis.kind = Axis_Kind::Statistic;
  axis.statistic = statistic;
  axis.from = from;
  axis.to = to;
  axis.step = step;
  return axis;
}

// The reference value of the reach tests: a full evaluation, then one cell turned into its
// displayed whole number. Rows count from 1, so row 24 is index 23, and row 0 would wrap to a huge
// index. Callers keep to values the calculator accepts, which is why the scan below skips 0 for
// some statistics.
Display_Int shown(const veltrane::Setup &setup, std::int32_t row, Value_Kind kind) {
  const Evaluation evaluation = evaluate(setup);
  return to_display_int(value_of(evaluation.rows()[static_cast<std::size_t>(row - 1)], kind));
}

// Takes the setup by value and returns the changed copy, so the caller's own stays as it was and
// can be the baseline of the next call.
veltrane::Setup with(veltrane::Setup setup, Statistic statistic, std::int32_t value) {
  statistic_of(setup.input, statistic) = value;
  return setup;
}

// Holds each sweep entry against a separate evaluation, cell by cell and as bits, so a difference
// in the last place fails. at_point builds the separate setup from the axis and the point's value,
// which lets statistic, rank, target and Liberate axes share one loop.
TEST(Sweep, EveryPointIsTheSetupsOwnEvaluationBitForBit) {
  Sweep_Axis rank_axis;
  rank_axis.kind = Axis_Kind::Rank;
  rank_axis.skill = Skill::SmashMastery;
  Sweep_Axis target_axis;
  target_axis.kind = Axis_Kind::Target;
  Sweep_Axis liberate_axis;
  liberate_axis.kind = Axis_Kind::Liberate;
  // Agility from -50 in steps of 9 goes from -5 to 4 and so passes over 0, which the calculator
  // refuses; a point there would have no evaluation and stop the test. Extra's four points end at
  // the largest 32-bit value, where stepping once more in 32 bits would overflow.
  const Sweep_Axis axes[] = {statistic_axis(Statistic::Attack, 1000, 1300, 7),
                             statistic_axis(Statistic::Agility, -50, 50, 9),
                             statistic_axis(Statistic::Extra, int32_max - 3, int32_max),
                             rank_axis,
                             target_axis,
                             liberate_axis};
  const veltrane::Setup setups[] = {example(Weapon::DualSword), example(Weapon::DualSpear)};
  for (const Sweep_Axis &axis : axes) {
    auto made = sweep(setups, axis, 0);
    ASSERT_TRUE(std::holds_alternative<Sweep>(made)) << part_key(axis_part(axis));
    const Sweep &result = std::get<Sweep>(made);
    for (const Sweep_Point &point : result.points) {
      // One entry for each setup, in the order given: entry s is compared with setups[s] below.
      ASSERT_EQ(point.entries.size(), 2u);
      for (std::size_t s = 0; s < 2; ++s) {
        const veltrane::Setup alone = at_point(setups[s], axis, point.value);
        const Sweep_Entry &entry = point.entries[s];
        ASSERT_TRUE(entry.evaluation.has_value()) << part_key(axis_part(axis)) << " " << point.value;
        const Evaluation expected = evaluate(alone);
        for (std::size_t r = 0; r < expected.table.size(); ++r)
          for (const Value_Kind kind : value_kinds)
            ASSERT_EQ(bits(value_of(entry.evaluation->rows()[r], kind)),
                      bits(value_of(expected.rows()[r], kind)))
                << part_key(axis_part(axis)) << " " << point.value << " row " << r + 1;
      }
    }
  }
}

// The first point is FROM, and STEP is added while the result stays at or below TO. From 100 by 3,
// TO = 109 is hit after three steps; TO = 110 also ends on 109, and last_is_to is then false.
TEST(Sweep, ThePointsOfEachAxis) {
  struct Case {
    Sweep_Axis axis;
    std::vector<std::int32_t> values;
    bool last_is_to;
    const char *why;
  };
  // In the widest case -2147483648 + 2147483647 = -1, and once more gives 2147483646. A further
  // step would leave the 32-bit range, so the end has to be found without a 32-bit sum.
  const Case cases[] = {
      {statistic_axis(Statistic::Attack, 100, 109, 3), {100, 103, 106, 109}, true, "a step that lands on TO"},
      {statistic_axis(Statistic::Attack, 100, 110, 3), {100, 103, 106, 109}, false, "the last one before TO"},
      {statistic_axis(Statistic::Will, -2, -2), {-2}, true, "FROM = TO is one point"},
      {statistic_axis(Statistic::Extra, int32_max - 1, int32_max, 5),
       {int32_max - 1},
       false,
       "a step past the 32-bit end stops before it"},
      {statistic_axis(Statistic::Balance, int32_min, int32_max, 2147483647),
       {int32_min, -1, int32_max - 1},
       false,
       "the whole range in three steps, without overflow, short of TO by 1"},
  };
  for (const Case &c : cases) {
    auto values = axis_values(c.axis);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::int32_t>>(values)) << c.why;
    EXPECT_EQ(std::get<std::vector<std::int32_t>>(values), c.values) << c.why;
    const veltrane::Setup one[] = {example(Weapon::DualSword)};
    // std::get throws if the sweep was refused, so a fault ends the test here instead of going
    // unseen.
    EXPECT_EQ(std::get<Sweep>(sweep(one, c.axis, 0)).last_is_to, c.last_is_to) << c.why;
  }

  // A rank axis needs no FROM, TO or STEP: its points are the indexes of the skill's whole scale.
  Sweep_Axis rank_axis;
  rank_axis.kind = Axis_Kind::Rank;
  rank_axis.skill = Skill::SpFuryNo7;
  EXPECT_EQ(std::get<std::vector<std::int32_t>>(axis_values(rank_axis)),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));

  // The targets by defence, weakest first; equal defences in list order.
  Sweep_Axis target_axis;
  target_axis.kind = Axis_Kind::Target;
  // The points are positions in Target_Table, not defences. The size check comes first because
  // front, back and the pairwise loop rely on a filled list.
  const auto targets = std::get<std::vector<std::int32_t>>(axis_values(target_axis));
  ASSERT_EQ(targets.size(), Target_Table.size());
  EXPECT_EQ(targets.front(), 7); // 117, the smallest
  EXPECT_EQ(targets.back(), 51); // 13222, the largest
  // Each neighbouring pair must rise in defence or, on a tie, in position. No position can then
  // appear twice, so together with the size check the list holds every target once.
  for (std::size_t i = 1; i < targets.size(); ++i) {
    const auto &a = Target_Table[static_cast<std::size_t>(targets[i - 1])];
    const auto &b = Target_Table[static_cast<std::size_t>(targets[i])];
    ASSERT_TRUE(a.defence < b.defence || (a.defence == b.defence && targets[i - 1] < targets[i])) << i;
  }
}

// A fault comes back in place of the Sweep, so there are no partial results. sweep_fault_text
// needs the axis beside the fault because it puts the axis's numbers into the message; for
// Beyond_32_Bits it also names the end that is outside.
TEST(Sweep, FaultsRefuseTheWholeSweepAndSayWhich) {
  struct Case {
    Sweep_Axis axis;
    // The vector gets this many copies of one accepted setup, so just the axis or the count can be
    // the cause of the fault.
    std::size_t setups;
    Sweep_Fault fault;
    const char *text;
  };
  // The count is (TO - FROM) / STEP, rounded down, plus 1, as FROM is a point too: 0 to 2000 gives
  // 2001, one too many. The full range gives 4294967296, which does not fit in 32 bits, so the
  // count has to be worked out in a wider type.
  const Case cases[] = {
      {statistic_axis(Statistic::Attack, int32_min, int32_max), 1, Sweep_Fault::Too_Many_Points,
       "FROM -2147483648 to TO 2147483647 in steps of 1 is 4294967296 points, more than 2000"},
      {statistic_axis(Statistic::Attack, 0, 2000), 1, Sweep_Fault::Too_Many_Points,
       "FROM 0 to TO 2000 in steps of 1 is 2001 points, more than 2000"},
      {statistic_axis(Statistic::Attack, 10, 5), 1, Sweep_Fault::Reversed,
       "TO (5) is below FROM (10): no point at all"},
      {statistic_axis(Statistic::Attack, 1, 5, 0), 1, Sweep_Fault::Step_Not_Positive,
       "STEP (0) is not a whole number from 1 up"},
      {statistic_axis(Statistic::Attack, 1, 5, -1), 1, Sweep_Fault::Step_Not_Positive,
       "STEP (-1) is not a whole number from 1 up"},
      {statistic_axis(Statistic::Attack, -2147483649, 0), 1, Sweep_Fault::Beyond_32_Bits,
       "FROM (-2147483649) is outside -2147483648 to 2147483647"},
      {statistic_axis(Statistic::Attack, 0, 2147483648), 1, Sweep_Fault::Beyond_32_Bits,
       "TO (2147483648) is outside -2147483648 to 2147483647"},
      {statistic_axis(Statistic::Attack, 1, 5), 0, Sweep_Fault::No_Setups, "no setup to sweep"},
      {statistic_axis(Statistic::Attack, 1, 5), 6, Sweep_Fault::Too_Many_Setups,
       "more than 5 setups to sweep"},
  };
  for (const Case &c : cases) {
    const std::vector<veltrane::Setup> setups(c.setups, example(Weapon::DualSword));
    auto made = sweep(setups, c.axis, 0);
    ASSERT_TRUE(std::holds_alternative<Sweep_Fault>(made)) << c.text;
    EXPECT_EQ(std::get<Sweep_Fault>(made), c.fault) << c.text;
    EXPECT_EQ(sweep_fault_text(c.fault, c.axis), c.text);
  }
  // 2,000 points is the most, and taken.
  const veltrane::Setup one[] = {example(Weapon::DualSword)};
  EXPECT_EQ(std::get<Sweep>(sweep(one, statistic_axis(Statistic::Attack, 1, 2000), 0)).points.size(), 2000u);
  // Five setups are the most in the same way: six were refused above.
  const std::vector<veltrane::Setup> five(5, example(Weapon::DualSpear));
  EXPECT_TRUE(std::holds_alternative<Sweep>(sweep(five, statistic_axis(Statistic::Attack, 1, 2), 0)));
}

// Unlike a fault in the axis, a refused value costs just its own point. From -1 to 1 the middle
// point, index 1, is balance 0: its entry carries the check and the missing parts but no
// evaluation, while both neighbours are evaluated.
TEST(Sweep, APointTheCalculatorRefusesIsThatPointsRefusal) {
  const veltrane::Setup one[] = {example(Weapon::DualSpear)};
  const Sweep result = std::get<Sweep>(sweep(one, statistic_axis(Statistic::Balance, -1, 1), 0));
  ASSERT_EQ(result.points.size(), 3u);
  const Sweep_Entry &zero = result.points[1].entries[0];
  EXPECT_EQ(zero.check, Input_Check::InputInvalid);
  EXPECT_FALSE(zero.evaluation.has_value());
  // A balance of 0 counts as not given, so Balance is listed as missing although the sweep itself
  // set it.
  EXPECT_EQ(zero.missing.in_check_order(), std::vector<Part>{Part::Balance});
  EXPECT_TRUE(result.points[0].entries[0].evaluation.has_value());
  EXPECT_TRUE(result.points[2].entries[0].evaluation.has_value());
}

// Searches the sweep's JSON for whole documents, so an entry must be the very text that
// write_result_json gives for that setup alone. The writers all use the same style, as a
// difference in spacing would fail the search.
TEST(Sweep, JsonPointsCarryEachSetupsOwnResultDocument) {
  const veltrane::Setup setups[] = {example(Weapon::DualSpear, true)};
  Sweep_Axis axis = statistic_axis(Statistic::Will, -1, 1);
  const Sweep result = std::get<Sweep>(sweep(setups, axis, 7));
  Json_Writer json(Json_Writer::Style::Compact);
  write_sweep_json(result, json);
  const std::string text(json.text());
  // 0 is left out because will 0 is refused; that point carries a refusal document, looked for
  // below.
  for (const std::int32_t will : {-1, 1}) {
    const veltrane::Setup alone = at_point(setups[0], axis, will);
    Json_Writer own(Json_Writer::Style::Compact);
    write_result_json(alone, evaluate(alone), own);
    EXPECT_NE(text.find(own.text()), std::string::npos) << will;
  }
  Json_Writer refusal(Json_Writer::Style::Compact);
  // Built from the fields, the check and the missing parts of the setup at will 0, which is what
  // the sweep has to write for its middle point.
  write_refusal_json(fields_of(at_point(setups[0], axis, 0)), Input_Check::InputInvalid,
                     missing_parts(at_point(setups[0], axis, 0).input), refusal);
  EXPECT_NE(text.find(refusal.text()), std::string::npos);
  // The 7 given to sweep comes back as "row". "last" is the value of the last point, here the same
  // as "to", so last_is_to is true.
  EXPECT_NE(
      text.find(
          R"("axis":{"part":"will","kind":"statistic","from":-1,"to":1,"step":1,"last":1,"last_is_to":true},"row":7)"),
      std::string::npos)
      << text.substr(0, 200);
}

// Every statistic with every value kind, each against a plain scan of a range
// around where the value changes most (through 0 for the statistics the
// calculator refuses at 0, and where the bases cross 0 for attack): for each N
// the range shows, reach gives what the scan gives, and its edge holds.
TEST(Reach, AgreesWithAPlainScanOfEveryValueInARange) {
  struct Case {
    Weapon weapon;
    std::int32_t row;
    Statistic statistic;
    std::int32_t from, to;
    const char *why;
  };
  const Case cases[] = {
      {Weapon::DualSword, 21, Statistic::Attack, 1000, 1300, "bases cross 0 at attack 1128"},
      {Weapon::DualSpear, 16, Statistic::Balance, -120, 120, "balance 0 is refused"},
      {Weapon::DualSword, 24, Statistic::Will, -150, 150, "will 0 is refused; critical values only"},
      {Weapon::DualSpear, 7, Statistic::Agility, -150, 150, "agility 0 is refused; the spear's factor"},
      {Weapon::DualSword, 22, Statistic::Agility, -150, 150, "the fury factor"},
      {Weapon::DualSpear, 14, Statistic::Extra, -1000, 1000, "extra 0 is accepted"},
  };
  for (const Case &c : cases) {
    const veltrane::Setup setup = example(c.weapon);
    for (const Value_Kind kind : value_kinds) {
      // The goal of 0 serves to learn whether this cell reads the statistic at all; goals taken
      // from the scan follow further down.
      const Reach_Goal probe{c.row, kind, 0};
      // Filled in rising order of x. For a statistic refused at 0 the entry after -1 is 1, so
      // neighbours are not always one apart.
      std::vector<std::pair<std::int32_t, Display_Int>> scan;
      for (std::int32_t x = c.from; x <= c.to; ++x)
        if (x != 0 || c.statistic == Statistic::Extra)
          scan.push_back({x, shown(with(setup, c.statistic, x), c.row, kind)});
      const Statistic_Reach first = reach_statistic(setup, c.statistic, probe);
      if (first.outcome == Statistic_Reach::Outcome::Not_Read) {
        for (const auto &point : scan)
          ASSERT_EQ(point.second, scan.front().second) << c.why << ": not read, yet it changes";
        continue;
      }
      // In a flat range every goal would be met at the first scanned value, and the exact
      // comparison below would never be made.
      ASSERT_NE(scan.front().second, scan.back().second)
          << c.why << " " << value_name(kind) << ": reads it, yet flat here";
      // The plain search and the bound for a goal met at the range's start both rest on values
      // that never fall, so that is settled first.
      for (std::size_t i = 1; i < scan.size(); ++i)
        ASSERT_GE(scan[i].second.value(), scan[i - 1].second.value()) << c.why << " at " << scan[i].first;
      // Each goal is the value shown at a scan point, so it is known to be reachable.
      for (std::size_t i = 0; i < scan.size(); i += 7) {
        const double target = scan[i].second.value();
        const Reach_Goal goal{c.row, kind, static_cast<std::int64_t>(target)};
        // The plain search: the first value of the range that shows at least N.
        std::int32_t expected = 0;
        // Starts again from the front because earlier points may show the same whole number: if 10
        // and 11 both showed 500, the answer would be 10. It always finds one, since the target
        // came from this scan.
        for (const auto &point : scan)
          if (point.second.value() >= target) {
            expected = point.first;
            break;
          }
        const Statistic_Reach got = reach_statistic(setup, c.statistic, goal);
        const std::string where =
            std::string(c.why) + " " + std::string(value_name(kind)) + " N " + std::to_string(goal.at_least);
        ASSERT_EQ(got.outcome, Statistic_Reach::Outcome::Reached) << where;
        // Below the range's start every value shows less, the range being rising:
        // the answer is the scan's unless N is already met at its first value.
        if (expected != scan.front().first) {
          EXPECT_EQ(got.value, expected) << where;
        } else {
          EXPECT_LE(got.value, expected) << where;
        }
        // The edge: the answer shows at least N, the value below it does not (or is refused).
        EXPECT_TRUE(shows_at_least(shown(with(setup, c.statistic, got.value), c.row, kind), goal.at_least))
            << where;
        EXPECT_EQ(got.shown, shown(with(setup, c.statistic, got.value), c.row, kind)) << where;
        // below tells why the value just under the answer will not do: it shows less, or it is 0
        // and refused. In the second case the answer has to be 1, and the statistic cannot be
        // Extra, which accepts 0.
        if (got.below == Statistic_Reach::Below::Shows_Less) {
          EXPECT_FALSE(
              shows_at_least(shown(with(setup, c.statistic, got.value - 1), c.row, kind), goal.at_least))
              << where;
        } else {
          EXPECT_EQ(got.below, Statistic_Reach::Below::Refused) << where;
          EXPECT_EQ(got.value, 1) << where;
          EXPECT_NE(c.statistic, Statistic::Extra) << where;
        }
      }
    }
  }
}

// At the ends of the 32-bit range the answer may have no neighbour. Below int32_min there is no
// value, so below is None; and if even int32_max shows too little, the outcome is Unreachable and
// value holds int32_max.
TEST(Reach, AtThe32BitEdges) {
  const veltrane::Setup sword = example(Weapon::DualSword);
  struct Case {
    Statistic statistic;
    Reach_Goal goal;
    Statistic_Reach::Outcome outcome;
    std::int32_t value;
    // Compared for a Reached outcome alone, so the None in the Unreachable row is not checked.
    Statistic_Reach::Below below;
    const char *why;
  };
  using O = Statistic_Reach::Outcome;
  using B = Statistic_Reach::Below;
  const Case cases[] = {
      {Statistic::Attack,
       {24, Value_Kind::Critical_Max, int64_max},
       O::Unreachable,
       int32_max,
       B::None,
       "N beyond any shown value: no 32-bit value does"},
      {Statistic::Attack,
       {1, Value_Kind::Normal_Min, int64_min},
       O::Reached,
       int32_min,
       B::None,
       "every value shows the least N: the smallest 32-bit value, nothing below"},
      {Statistic::Extra,
       {6, Value_Kind::Normal_Max, int64_min},
       O::Reached,
       int32_min,
       B::None,
       "extra damage from its smallest value"},
      {Statistic::Agility,
       {21, Value_Kind::Normal_Max, int64_min},
       O::Reached,
       int32_min,
       B::None,
       "agility from its smallest value"},
  };
  for (const Case &c : cases) {
    const Statistic_Reach got = reach_statistic(sword, c.statistic, c.goal);
    EXPECT_EQ(got.outcome, c.outcome) << c.why;
    EXPECT_EQ(got.value, c.value) << c.why;
    if (c.outcome == O::Reached) {
      EXPECT_EQ(got.below, c.below) << c.why;
    }
  }
  // The most any 32-bit attack shows, and one more than it.
  const Display_Int most = shown(with(sword, Statistic::Attack, int32_max), 24, Value_Kind::Critical_Max);
  // The cast must give back the same whole number, or at_most and at_most + 1 would not lie on the
  // two sides of the edge: the first is shown at int32_max, the second by no 32-bit attack.
  const auto at_most = static_cast<std::int64_t>(most.value());
  EXPECT_EQ(reach_statistic(sword, Statistic::Attack, {24, Value_Kind::Critical_Max, at_most}).outcome,
            O::Reached);
  EXPECT_EQ(reach_statistic(sword, Statistic::Attack, {24, Value_Kind::Critical_Max, at_most + 1}).outcome,
            O::Unreachable);
}

// Where the value does not rise with the statistic, the answer says why
// instead of a value; and a value said to fall does fall.
TEST(Reach, NotReadFlatAndFallingSayWhich) {
  struct Case {
    Weapon weapon;
    // Fixed at held_value while statistic is searched. In the rows where both are the same, such
    // as Balance and Balance, the values tried below overwrite the held one.
    Statistic held;
    std::int32_t held_value;
    Statistic statistic;
    Reach_Goal goal;
    Statistic_Reach::Outcome outcome;
    // What makes the value flat or falling, by name; empty in the rows that are Not_Read or
    // Reached.
    std::vector<std::string_view> factors;
    const char *why;
  };
  using O = Statistic_Reach::Outcome;
  // A product rises with one factor only while what it is multiplied by is positive: 0 gives Flat
  // and a negative number Falling. The factor named is the one held back, not the one searched:
  // attack 100 puts the base below 0, so raising agility multiplies it further down, and
  // max_with_extra is named.
  const Case cases[] = {
      {Weapon::DualSword,
       Statistic::Will,
       300,
       Statistic::Extra,
       {1, Value_Kind::Normal_Max, 0},
       O::Not_Read,
       {},
       "normal attacks are built without extra damage"},
      {Weapon::DualSword,
       Statistic::Will,
       300,
       Statistic::Will,
       {9, Value_Kind::Normal_Min, 0},
       O::Not_Read,
       {},
       "will reaches the critical values only"},
      {Weapon::DualSpear,
       Statistic::Will,
       300,
       Statistic::Balance,
       {7, Value_Kind::Critical_Max, 0},
       O::Not_Read,
       {},
       "balance reaches the minimums only"},
      {Weapon::DualSword,
       Statistic::Will,
       300,
       Statistic::Agility,
       {9, Value_Kind::Normal_Max, 0},
       O::Not_Read,
       {},
       "a row without an agility factor"},
      {Weapon::DualSword,
       Statistic::Will,
       -10000,
       Statistic::Attack,
       {24, Value_Kind::Critical_Min, 0},
       O::Flat,
       {"crit_multiplier"},
       "will -10000 with Critical Hit 1.5 makes the critical multiplier exactly 0"},
      {Weapon::DualSword,
       Statistic::Agility,
       -3800,
       Statistic::Extra,
       {21, Value_Kind::Normal_Max, 0},
       O::Flat,
       {"fury_agility_factor"},
       "agility -3800 makes the fury factor exactly 0"},
      {Weapon::DualSword,
       Statistic::Balance,
       -80,
       Statistic::Attack,
       {9, Value_Kind::Normal_Min, 0},
       O::Falling,
       {"balance_factor"},
       "a negative balance turns the minimums down"},
      {Weapon::DualSword,
       Statistic::Balance,
       -80,
       Statistic::Attack,
       {9, Value_Kind::Normal_Max, 0},
       O::Reached,
       {},
       "but not the maximums"},
      {Weapon::DualSword,
       Statistic::Will,
       -20000,
       Statistic::Extra,
       {9, Value_Kind::Critical_Max, 0},
       O::Falling,
       {"crit_multiplier"},
       "a negative critical multiplier"},
      {Weapon::DualSpear,
       Statistic::Agility,
       -5000,
       Statistic::Attack,
       {7, Value_Kind::Normal_Max, 0},
       O::Falling,
       {"spear_agility_factor"},
       "a negative agility factor"},
      {Weapon::DualSpear,
       Statistic::Attack,
       100,
       Statistic::Agility,
       {7, Value_Kind::Normal_Max, 0},
       O::Falling,
       {"max_with_extra"},
       "a base below 0 (attack far below the defence)"},
      {Weapon::DualSword,
       Statistic::Attack,
       100,
       Statistic::Will,
       {9, Value_Kind::Critical_Min, 0},
       O::Falling,
       {"normal_min"},
       "a negative normal value under a rising critical multiplier"},
      {Weapon::DualSword,
       Statistic::Attack,
       100,
       Statistic::Balance,
       {9, Value_Kind::Normal_Min, -100000},
       O::Falling,
       {"max_with_extra"},
       "balance over a negative base"},
      {Weapon::DualSword,
       Statistic::Balance,
       -80,
       Statistic::Extra,
       {9, Value_Kind::Critical_Min, 0},
       O::Falling,
       {"balance_factor"},
       "extra damage under a negative balance"},
      {Weapon::DualSword,
       Statistic::Balance,
       -80,
       Statistic::Balance,
       {9, Value_Kind::Critical_Min, 0},
       O::Reached,
       {},
       "balance itself, over a positive base"},
  };
  for (const Case &c : cases) {
    const veltrane::Setup setup = with(example(c.weapon), c.held, c.held_value);
    const Statistic_Reach got = reach_statistic(setup, c.statistic, c.goal);
    ASSERT_EQ(got.outcome, c.outcome) << c.why;
    std::vector<std::string_view> names;
    for (const Held_Factor &factor : got.factors)
      names.push_back(factor.name);
    // Compares the whole list in order, so a factor too many fails as well as one missing.
    EXPECT_EQ(names, c.factors) << c.why;
    // What the evaluation does over a few values far apart agrees.
    std::vector<double> values;
    // Values on both sides of 0 but not 0 itself, which the calculator refuses for balance, will
    // and agility.
    for (const std::int32_t x : {-2000000, -1000, -1, 1, 1000, 2000000})
      values.push_back(shown(with(setup, c.statistic, x), c.goal.row, c.goal.kind).value());
    for (std::size_t i = 1; i < values.size(); ++i) {
      // Not_Read and Flat share a check because in both the value must not move. Reached and
      // Unreachable share the rising one: they differ in whether N is met, not in direction.
      switch (c.outcome) {
      case O::Not_Read:
      case O::Flat: EXPECT_EQ(values[i], values[0]) << c.why; break;
      case O::Falling: EXPECT_LE(values[i], values[i - 1]) << c.why; break;
      case O::Reached:
      case O::Unreachable: EXPECT_GE(values[i], values[i - 1]) << c.why; break;
      }
    }
    // Neighbours may show the same whole number where a small step is lost in truncation, so a
    // strict fall is asked of the two far ends alone.
    if (c.outcome == O::Falling) {
      EXPECT_LT(values.back(), values.front()) << c.why;
    }
    // A flat value comes from a factor of exactly 0, so the constant is 0, whereas a value that
    // does not read the statistic may stay at any number.
    if (c.outcome == O::Flat) {
      EXPECT_EQ(values.front(), 0) << c.why;
    }
  }
}

// Evaluates the setup against each target in defence order and holds reach_targets to the same
// position, shown value and reached flag at every index. The first miss in that order is the
// weakest target against which the goal fails.
TEST(Reach, TargetsInDefenceOrderAndTheFirstShort) {
  const veltrane::Setup setup = example(Weapon::DualSword);
  // Smash 1's normal maximum is 444 against defence 2028 (the worked example).
  const Reach_Goal goal{9, Value_Kind::Normal_Max, 444};
  const Target_Reach got = reach_targets(setup, goal);
  const auto &order = targets_by_defence();
  std::optional<std::int32_t> first_short;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // A new copy for each target with nothing but the position changed, so the differences come
    // from the target alone.
    veltrane::Setup each = setup;
    each.input.target_position = order[i];
    const Display_Int expected = shown(each, goal.row, goal.kind);
    EXPECT_EQ(got.targets[i].position, order[i]);
    EXPECT_EQ(got.targets[i].shown, expected) << order[i];
    EXPECT_EQ(got.targets[i].reached, expected.value() >= 444) << order[i];
    // Keeps the first miss; later ones must not replace it.
    if (expected.value() < 444 && !first_short) first_short = order[i];
  }
  EXPECT_EQ(got.first_short, first_short);
  // Defence 2028 is met; the next stronger target, 2198, is the first short.
  ASSERT_TRUE(got.first_short.has_value());
  EXPECT_EQ(Target_Table[static_cast<std::size_t>(*got.first_short)].defence, 2198);
  // Every target meets the least possible N, so no target is short and first_short stays empty.
  EXPECT_FALSE(reach_targets(setup, {9, Value_Kind::Normal_Max, int64_min}).first_short.has_value());
}

TEST(Reach, GoalFaultsAndExactComparisons) {
  // The fault is a text, and nullopt means the goal can be asked. Spear row 5 is refused with a
  // critical kind while row 6 passes with the same one, so row and kind are judged together.
  EXPECT_EQ(reach_goal_fault(Weapon::DualSword, {25, Value_Kind::Normal_Max, 0}),
            "is not a row of the sword table (1 to 24)");
  EXPECT_EQ(reach_goal_fault(Weapon::DualSpear, {5, Value_Kind::Critical_Min, 0}),
            "row 5 has no critical values");
  EXPECT_EQ(reach_goal_fault(Weapon::DualSpear, {6, Value_Kind::Critical_Min, 0}), std::nullopt);

  struct Case {
    double damage;
    std::int64_t n;
    bool at_least;
    const char *why;
  };
  // Casting N to double would go wrong past 2^53, where not every whole number has a double of its
  // own, and casting the damage to int64 would overflow at 2^63. The small rows show truncation
  // towards 0: -0.5 becomes 0 and meets 0, while 999.999 becomes 999 and misses 1000.
  const Case cases[] = {
      {9223372036854775807.0, int64_max, true, "2^63 as a double is above every int64"},
      {9223372036854774784.0, int64_max, false, "the double below 2^63 is below INT64_MAX"},
      {-9223372036854775808.0, int64_min, true, "-2^63 is INT64_MIN"},
      {-1e30, int64_min, false, "below every int64"},
      {9007199254740992.0, 9007199254740993, false, "2^53 is below 2^53 + 1, which as a double is 2^53"},
      {-0.5, 0, true, "a fraction below 0 shows 0"},
      {999.999, 1000, false, "truncation"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(shows_at_least(to_display_int(c.damage), c.n), c.at_least) << c.why;
}

} // namespace
} // namespace veltrane
