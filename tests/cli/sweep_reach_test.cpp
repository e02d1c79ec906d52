// veltrane-calc --sweep and --reach run in-process: every point is what a run
// of that setup alone prints, a reach's answer holds at its edge in single
// runs, and every fault of a range, a row or a goal is a usage error.
#include "run_helpers.h"

#include "core/target_table.h"
#include "model/sweep.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace veltrane::cli {
namespace {

using testing::lines_of;
using testing::run_calc;
using Json = nlohmann::json;

// A setup's options, the worked example's unless overridden; an empty value
// leaves the option out, "" for a flag gives it alone.
std::vector<std::string> setup_args(std::map<std::string, std::string> parts,
                                    const std::vector<std::string> &more = {}) {
  // A map holds one value per option, so an override replaces the default instead of giving the
  // option twice.
  std::map<std::string, std::string> all{{"--weapon", "sword"}, {"--attack", "8000"}, {"--balance", "80"},
                                         {"--will", "300"},     {"--agility", "200"}, {"--extra", "40"},
                                         {"--target", "4"},     {"--ranks", "max"}};
  // Adds options that have no default as well, such as --liberate and --rank.
  for (const auto &[option, value] : parts)
    all[option] = value;
  std::vector<std::string> args;
  // Options come out in the map's sorted order, not the order written above. "--rank" therefore
  // precedes "--ranks max", and the smash-mastery case counts on the single rank holding all the
  // same.
  for (const auto &[option, value] : all) {
    // A value of "-" is what leaves an option out; an empty value gives the option with nothing
    // after it, as a flag needs.
    if (value == "-") continue;
    args.push_back(option);
    if (!value.empty()) args.push_back(value);
  }
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The status is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value. If a failed run wrote nothing, parse() throws on the empty text and the test ends there.
Json run_json(const std::vector<std::string> &args) {
  const auto run = run_calc(args);
  EXPECT_EQ(run.status, 0) << run.err;
  return Json::parse(run.out);
}

TEST(CalcSweep, EveryJsonPointIsTheResultOfThatSetupAlone) {
  struct Case {
    std::string weapon, axis;
    // The option a point's value is given with, and how.
    std::string option;
    // A plain function pointer is enough because the lambdas capture nothing. It is null for
    // liberate, whose branch below does not call it.
    std::string (*value)(const Json &point);
    std::size_t points;
  };
  const auto number = [](const Json &point) { return point.at("text").get<std::string>(); };
  // The counts follow from the ranges, both ends included: attack from 1120 in steps of 7 gives
  // 1120, 1127 and 1134, as 1141 would pass 1140; balance gives -1, 0 and 1.
  const Case cases[] = {
      {"sword", "attack=1120:1140:7", "--attack", number, 3},
      {"spear", "balance=-1:1", "--balance", number, 3},
      {"spear", "target", "--target", number, 59},
      {"sword", "smash-mastery", "--rank",
       [](const Json &point) { return "smash-mastery=" + point.at("text").get<std::string>(); }, 10},
      {"spear", "liberate", "--liberate", nullptr, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.axis);
    // The sweep is given target 4 and full ranks by setup_args(), and the single runs below get
    // the same, so the swept part is the one difference between points.
    const Json sweep =
        run_json(setup_args({{"--weapon", c.weapon}}, {"--sweep", c.axis, "--format", "json"}));
    // Fatal, since an empty list of points would let the loop below pass without checking
    // anything.
    ASSERT_EQ(sweep.at("points").size(), c.points);
    for (const Json &point : sweep.at("points")) {
      SCOPED_TRACE(point.at("label").get<std::string>());
      // One setup against one target gives one result per point.
      ASSERT_EQ(point.at("results").size(), 1u);
      const Json &result = point.at("results")[0];
      std::map<std::string, std::string> parts{{"--weapon", c.weapon}};
      // Liberate is a flag: the point with value 1 gives it, and the other leaves it out.
      if (c.option == "--liberate") {
        if (point.at("value") == 1) parts["--liberate"] = "";
      } else if (c.option == "--rank") {
        // --rank takes a skill and its rank in one value, so the case's lambda puts
        // "smash-mastery=" before the point's text.
        parts["--rank"] = c.value(point);
      } else {
        parts[c.option] = c.value(point);
      }
      const auto alone = run_calc(setup_args(parts, {"--format", "json"}));
      // Balance 0 counts as missing, so that point is refused while the sweep itself still ends
      // with status 0. The same setup run alone ends with 2.
      if (result.contains("refused")) {
        EXPECT_EQ(alone.status, 2);
        EXPECT_EQ(result.at("refused").at("missing"), Json::array({"balance"}));
      } else {
        ASSERT_EQ(alone.status, 0) << alone.err;
        // The whole document is compared, inputs included, so a point that kept a value from its
        // neighbour would show.
        EXPECT_EQ(result, Json::parse(alone.out));
      }
    }
  }
}

TEST(CalcSweep, TextAndCsvPointsAreTheSingleRunsNumbers) {
  // Every row as text: each point's heading, then exactly what a run of that setup prints.
  const auto text = run_calc(setup_args({{"--weapon", "spear"}}, {"--sweep", "liberate"}));
  ASSERT_EQ(text.status, 0) << text.err;
  const auto off = run_calc(setup_args({{"--weapon", "spear"}}));
  const auto on = run_calc(setup_args({{"--weapon", "spear"}, {"--liberate", ""}}));
  // The text sweep adds just the headings and one newline between the points; all else must match
  // the single runs byte for byte.
  EXPECT_EQ(text.out, "== 리버레이트 Off ==\n" + off.out + "\n== 리버레이트 On ==\n" + on.out);

  // One row as CSV: the axis's value, the row's four numbers as the run's CSV
  // line has them, and a refused point's message where it is refused.
  const auto csv = run_calc(setup_args({}, {"--sweep", "will=-1:1", "--row", "9", "--format", "csv"}));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = lines_of(csv.out);
  // A header and the points -1, 0 and 1. Naming one row is what brings a point down to a single
  // line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "will,normal_min,critical_min,normal_max,critical_max,refused");
  // A refused point keeps its place: the four numbers are empty, which makes five commas in a row,
  // and the message fills the last column.
  EXPECT_EQ(lines[2], "0,,,,,입력값이 정확치 않습니다 (missing or zero: will)");
  // Will may be negative; zero is the value that counts as missing.
  for (const std::string will : {"-1", "1"}) {
    const auto alone = run_calc(setup_args({{"--will", will}}, {"--format", "csv"}));
    const std::string row9 = lines_of(alone.out).at(9);
    // "sword,false,4,에피소드1 보스 최대,2028,9,1 스매시 :,N,N,N,N": the last four fields.
    std::string numbers = row9;
    // Each pass drops one leading field. Seven go, from the weapon to the label, and four of the
    // eleven remain. This holds because none of the dropped fields contains a comma.
    for (int commas = 0; commas < 7; ++commas)
      numbers = numbers.substr(numbers.find(',') + 1);
    EXPECT_EQ(lines[will == "-1" ? 1 : 3], will + "," + numbers + ",");
  }
}

TEST(CalcSweep, TheSweptPartNeedNotBeGiven) {
  // The "-" takes --attack out of the arguments, so the sweep is its sole source.
  EXPECT_EQ(run_calc(setup_args({{"--attack", "-"}}, {"--sweep", "attack=1:3"})).status, 0);
  EXPECT_EQ(run_calc(setup_args({{"--target", "-"}}, {"--sweep", "target", "--row", "1"})).status, 0);
  // A given value of the swept part, even one the calculator refuses, is replaced.
  EXPECT_EQ(run_calc(setup_args({{"--agility", "0"}}, {"--sweep", "agility=1:3"})).status, 0);
  // What the sweep holds is judged as ever.
  EXPECT_EQ(run_calc(setup_args({{"--will", "0"}}, {"--sweep", "agility=1:3"})).status, 2);
}

TEST(CalcReach, AnswersHoldAtTheirEdgeInSingleRuns) {
  // Smash 1's critical maximum: the least attack that shows 1000.
  const Json reach =
      run_json(setup_args({}, {"--reach", "9.critical_max=1000", "--vary", "attack", "--format", "json"}));
  ASSERT_EQ(reach.at("outcome"), "reached");
  const std::int64_t at = reach.at("at").get<std::int64_t>();
  // Asks for the shown number by a separate run. JSON rows count from 0, so row 9 is index 8.
  const auto shown_at = [](std::int64_t attack) {
    const Json result = run_json(setup_args({{"--attack", std::to_string(attack)}}, {"--format", "json"}));
    return result.at("rows")[8].at("critical_max").get<std::int64_t>();
  };
  // The answer must meet the goal and one attack less must miss it, so an answer off by one in
  // either direction fails.
  EXPECT_GE(shown_at(at), 1000);
  EXPECT_LT(shown_at(at - 1), 1000);
  // The reach also reports the number just under the edge, which must be the single run's number
  // too.
  EXPECT_EQ(reach.at("below").at("shown"), shown_at(at - 1));

  // Against the targets: each one's number is the single run's, in defence order.
  const Json targets = run_json(setup_args(
      {{"--target", "-"}}, {"--reach", "9.normal_max=444", "--vary", "target", "--format", "json"}));
  ASSERT_EQ(targets.at("targets").size(), 59u);
  // Defences may repeat but not fall from one target to the next.
  std::int64_t previous_defence = 0;
  bool short_seen = false;
  for (const Json &target : targets.at("targets")) {
    // The position is the number --target takes. The list is sorted by defence, so it need not
    // match the place in the list.
    const std::int64_t position = target.at("position").get<std::int64_t>();
    EXPECT_GE(target.at("defence").get<std::int64_t>(), previous_defence);
    previous_defence = target.at("defence").get<std::int64_t>();
    const Json alone = run_json(setup_args({{"--target", std::to_string(position)}}, {"--format", "json"}));
    const std::int64_t shown = alone.at("rows")[8].at("normal_max").get<std::int64_t>();
    EXPECT_EQ(target.at("shown"), shown) << position;
    // A number equal to the goal counts as reached: 444 does, 443 does not.
    EXPECT_EQ(target.at("reached"), shown >= 444) << position;
    // first_short names the first target in defence order that misses the goal, by its position,
    // so it is compared once, at the first miss.
    if (shown < 444 && !short_seen) {
      short_seen = true;
      EXPECT_EQ(targets.at("first_short"), position);
    }
  }
  // If no target fell short, the first_short check above would have been passed over in silence.
  EXPECT_TRUE(short_seen);

  // As text: the model's lines.
  struct Case {
    std::vector<std::string> more;
    const char *starts;
    const char *why;
  };
  // The first goal is the largest signed 64-bit integer: it is still accepted as a number, and the
  // answer says that no attack reaches it. A value that does not depend on the varied part has an
  // answer of its own instead of an edge.
  const Case cases[] = {
      {{"--reach", "24.critical_max=9223372036854775807", "--vary", "attack"},
       "32비트 공격력 값 중 24행",
       "N beyond any shown value"},
      {{"--reach", "1.normal_max=5", "--vary", "extra"},
       "1행 \"1 평타 :\" 일반 최대: 추가 피해에 따라 변하지 않습니다",
       "a row that does not read extra damage"},
      {{"--reach", "9.critical_max=1000", "--vary", "attack"}, "공격력 ", "reached"},
      {{"--reach", "9.normal_max=444", "--vary", "target"}, "1행", "targets: the first short first"},
  };
  for (const Case &c : cases) {
    const auto run = run_calc(setup_args({}, c.more));
    ASSERT_EQ(run.status, 0) << c.why << ": " << run.err;
    // This case is picked out by its why text, because its output is checked for the full heading
    // and for its length.
    if (std::string(c.why) == "targets: the first short first") {
      EXPECT_TRUE(
          run.out.starts_with("9행 \"1 스매시 :\" 일반 최대 444 이상이 안 되는 첫 대상 (방어력 순): "))
          << run.out;
      // One heading and a line for each of the 59 targets.
      EXPECT_EQ(lines_of(run.out).size(), 60u);
      continue;
    }
    // Compared at the start alone, so the number found after "공격력 " is not fixed here; the JSON
    // test above checks that edge.
    EXPECT_TRUE(run.out.starts_with(c.starts)) << c.why << ": " << run.out;
  }
}

TEST(CalcSweepReach, FaultsAreUsageErrorsThatSayWhich) {
  struct Case {
    std::vector<std::string> more;
    const char *message;
  };
  // Cases sit right at the limits. Both ends of a range count, so 0:2000 is 2001 points, one too
  // many. The full 32-bit range is 2147483648 + 2147483647 + 1 = 4294967296 points, a count that
  // 32 bits cannot hold. Row 25 is one past the sword's 24, and 9223372036854775808 is one past
  // the largest goal accepted.
  const Case cases[] = {
      {{"--sweep", "attack=-2147483648:2147483647"},
       "--sweep: \"attack=-2147483648:2147483647\": FROM -2147483648 to TO 2147483647 in steps of 1 is "
       "4294967296 points, more than 2000"},
      {{"--sweep", "attack=0:2000"}, "is 2001 points, more than 2000"},
      {{"--sweep", "attack=10:5"}, "TO (5) is below FROM (10): no point at all"},
      {{"--sweep", "attack=1:5:0"}, "STEP (0) is not a whole number from 1 up"},
      {{"--sweep", "attack=1:5:-2"}, "STEP (-2) is not a whole number from 1 up"},
      {{"--sweep", "attack=1:2147483648"}, "TO (2147483648) is outside -2147483648 to 2147483647"},
      {{"--sweep", "attack=1:"}, "TO is empty"},
      {{"--sweep", "attack=:"}, "FROM is empty"},
      {{"--sweep", "attack=1:2:3:4"}, "is not STAT=FROM:TO[:STEP]"},
      {{"--sweep", "attack=1:x"}, "TO \"x\" is not a whole number"},
      {{"--sweep", "attack"}, "\"attack\" needs its range"},
      {{"--sweep", "atack=1:2"}, "names no statistic \"atack\" (did you mean attack?)"},
      {{"--sweep", "targets"}, "(did you mean target?)"},
      {{"--sweep", "target", "--row", "25"}, "--row: \"25\" is not a row of the sword table (1 to 24)"},
      {{"--row", "1"}, "--row: only with --sweep"},
      {{"--sweep", "attack=1:2", "--all-targets"}, "--sweep excludes --all-targets"},
      {{"--reach", "25.normal_max=3", "--vary", "attack"},
       "--reach: \"25.normal_max=3\" is not a row of the sword table (1 to 24)"},
      {{"--reach", "5.critical_min=3", "--vary", "attack"}, "row 5 has no critical values"},
      {{"--reach", "0.normal_max=3", "--vary", "attack"}, "\"0\" is not a row number (from 1)"},
      {{"--reach", "1.normal=3", "--vary", "attack"},
       "is not normal_min, critical_min, normal_max or critical_max"},
      {{"--reach", "1.normal_max=1.5", "--vary", "attack"}, "N \"1.5\" is not a whole number"},
      {{"--reach", "1.normal_max=9223372036854775808", "--vary", "attack"},
       "is not a whole number from -9223372036854775808"},
      {{"--reach", "1.normal_max", "--vary", "attack"}, "is not ROW.VALUE=N"},
      {{"--reach", "1.normal_max=3"}, "--reach: only with --vary"},
      {{"--vary", "attack"}, "--vary: only with --reach"},
      {{"--reach", "1.normal_max=3", "--vary", "speed"}, "--vary: \"speed\" is not a statistic or target"},
      {{"--reach", "1.normal_max=3", "--vary", "will", "--format", "csv"}, "--reach: writes text or json"},
      {{"--reach", "1.normal_max=3", "--vary", "will", "--sweep", "target"}, "--reach excludes --sweep"},
  };
  for (const Case &c : cases) {
    // --all-targets without --target, so that it meets nothing but the sweep.
    const bool all = std::find(c.more.begin(), c.more.end(), "--all-targets") != c.more.end();
    // The remaining cases keep target 4, even those that sweep the target, since a swept part may
    // also be given.
    const auto run = run_calc(setup_args({{"--target", all ? "-" : "4"}}, c.more));
    EXPECT_EQ(run.status, 64) << c.message;
    // A usage error must come before any result is written, so a reader of the output does not get
    // half a table.
    EXPECT_TRUE(run.out.empty()) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // One line per run: the first fault found is reported alone, with no usage text after it.
    EXPECT_EQ(lines_of(run.err).size(), 1u) << run.err;
  }
}

} // namespace
} // namespace veltrane::cli
