// The way to a goal build, against a greedy order written out plainly here, for
// both weapons; and files of builds, read and written.
#include "bits.h"
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/rank_scale.h"
#include "model/advice.h"
#include "model/plan.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"
#include "model/setup_json.h"
#include "model/text.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>

namespace veltrane {
namespace {

using testing::bits;
using testing::worked_example_input;

// The figure of a change, as the plan is to rank it: the mean over the rows
// whose normal maximum before is not 0 of (after - before) / |before| x 100.
double mean_change(const Evaluation &before, const Evaluation &after) {
  double sum = 0;
  int count = 0;
  for (std::size_t i = 0; i < before.table.size(); ++i) {
    const double a = before.rows()[i].normal_max, b = after.rows()[i].normal_max;
    if (a == 0) continue;
    sum = sum + ((b - a) / std::fabs(a)) * 100.0;
    ++count;
  }
  return count == 0 ? 0.0 : sum / count;
}

// The greedy order, plainly: try every remaining part from the current setup,
// take the largest figure (the first of equals), repeat.
std::vector<Part> greedy_order(veltrane::Setup current, const veltrane::Setup &goal) {
  std::vector<Part> remaining;
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    const bool differs =
        part_statistic(part)
            ? statistic_of(current.input, *part_statistic(part)) !=
                  statistic_of(goal.input, *part_statistic(part))
            : part_skill(part) && weapon_reads(current.input.weapon, *part_skill(part)) &&
                  current.input.rank(*part_skill(part)) != goal.input.rank(*part_skill(part));
    if (differs) remaining.push_back(part);
  }
  std::vector<Part> order;
  while (!remaining.empty()) {
    const Evaluation now = evaluate(current);
    double best = -INFINITY;
    std::size_t at = 0;
    veltrane::Setup best_setup;
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      veltrane::Setup after = current;
      if (const auto s = part_statistic(remaining[i]))
        statistic_of(after.input, *s) = statistic_of(goal.input, *s);
      else
        after.input.rank(*part_skill(remaining[i])) = goal.input.rank(*part_skill(remaining[i]));
      const double figure = mean_change(now, evaluate(after));
      if (figure > best) {
        best = figure;
        at = i;
        best_setup = after;
      }
    }
    order.push_back(remaining[at]);
    current = best_setup;
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return order;
}

TEST(Plan, TheGreedyOrderForBothWeapons) {
  std::mt19937_64 random(7);
  for (const Weapon weapon : {Weapon::DualSword, Weapon::DualSpear}) {
    for (int n = 0; n < 30; ++n) {
      SCOPED_TRACE(std::string(weapon_name(weapon)) + " " + std::to_string(n));
      veltrane::Setup start, goal;
      start.input = goal.input = worked_example_input(weapon);
      for (const Statistic s : statistics) {
        statistic_of(start.input, s) = static_cast<std::int32_t>(random() % 9000) + 1;
        statistic_of(goal.input, s) =
            random() % 3 ? static_cast<std::int32_t>(random() % 9000) + 1 : statistic_of(start.input, s);
      }
      for (int s = 0; s < skill_count; ++s) {
        const auto size = static_cast<std::uint64_t>(rank_scale(static_cast<Skill>(s)).size());
        start.input.rank_position[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(random() % size);
        goal.input.rank_position[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(random() % size);
      }
      goal.input.target_position = 17; // the start's target and Liberate count
      start.liberate = weapon == Weapon::DualSpear;

      const Plan p = std::get<Plan>(plan(start, goal, 0));
      std::vector<Part> parts;
      for (const Plan_Step &step : p.steps)
        parts.push_back(step.part);
      ASSERT_EQ(parts, greedy_order(start, goal));

      // Each step's figures are against the state before it and against the
      // start; the last state is the goal's parts on the start's target.
      const Evaluation first = evaluate(start);
      Evaluation before = first;
      for (const Plan_Step &step : p.steps) {
        EXPECT_EQ(bits(step.percent), bits(mean_change(before, step.evaluation)));
        EXPECT_EQ(bits(step.total_percent), bits(mean_change(first, step.evaluation)));
        before = step.evaluation;
      }
      if (!p.steps.empty()) {
        const Damage_Input &last = p.steps.back().after.input;
        EXPECT_EQ(last.target_position, start.input.target_position);
        for (const Statistic s : statistics)
          EXPECT_EQ(statistic_of(last, s), statistic_of(goal.input, s));
        EXPECT_TRUE(p.steps.back().after.liberate == start.liberate);
      }
      EXPECT_EQ(p.goal.input.target_position, start.input.target_position);
      EXPECT_EQ(p.goal.liberate, start.liberate);
    }
  }
}

TEST(Plan, EqualFiguresGoInSetupKeyOrderAndOneRowRanks) {
  veltrane::Setup start;
  start.input = worked_example_input(Weapon::DualSword);
  veltrane::Setup goal = start;
  // Will and Critical Hit move no normal maximum: both figures are 0, so will
  // (a statistic) comes before critical-hit (a skill), and both after attack.
  goal.input.will = 500;
  goal.input.rank(Skill::CriticalHit) = 3;
  goal.input.attack = 8100;
  const Plan p = std::get<Plan>(plan(start, goal, 0));
  ASSERT_EQ(p.steps.size(), 3u);
  EXPECT_EQ(p.steps[0].part, Part::Attack);
  EXPECT_EQ(p.steps[1].part, Part::Will);
  EXPECT_EQ(p.steps[2].part, skill_part(Skill::CriticalHit));
  EXPECT_EQ(p.steps[1].percent, 0.0);

  // Ranked by one row, the row's own change decides: the kick reads no rank.
  goal = start;
  goal.input.rank(Skill::SmashMastery) = 9;
  goal.input.extra_damage = 400;
  const Plan by_kick = std::get<Plan>(plan(start, goal, 6));
  ASSERT_EQ(by_kick.steps.size(), 2u);
  EXPECT_EQ(by_kick.steps[0].part, Part::Extra);
  EXPECT_EQ(by_kick.steps[1].percent, 0.0);
  // Each step carries the kick's change of its shown normal maximum from the
  // state before it: the extra damage's, then none from a rank the kick does not read.
  const auto kick = [](const Evaluation &e) { return to_display_int(e.rows()[5].normal_max).to_int64(); };
  ASSERT_TRUE(by_kick.steps[0].row_gain && by_kick.steps[1].row_gain);
  EXPECT_EQ(by_kick.steps[0].row_gain->to_int64(), kick(by_kick.steps[0].evaluation) - kick(evaluate(start)));
  EXPECT_GT(by_kick.steps[0].row_gain->to_int64(), 0);
  EXPECT_EQ(by_kick.steps[1].row_gain->to_int64(), 0);
  EXPECT_EQ(step_texts(by_kick.steps[1]).row_gain, "0");
  EXPECT_FALSE(std::get<Plan>(plan(start, goal, 0)).steps[0].row_gain.has_value())
      << "the mean ranks by no row";
  EXPECT_EQ(step_texts(std::get<Plan>(plan(start, goal, 0)).steps[0]).row_gain, "");
  EXPECT_TRUE(std::get<Plan>(plan(start, start, 0)).steps.empty());
}

// A plan keeps the weapon and measures the goal as the start is measured: on
// the start's target, with its Liberate. Every front end takes these from here.
TEST(Plan, KeepsTheWeaponTheTargetAndLiberate) {
  veltrane::Setup start;
  start.input = worked_example_input(Weapon::DualSpear);
  start.liberate = true;
  veltrane::Setup other = start;
  other.input = worked_example_input(Weapon::DualSword);
  const auto refused = plan(start, other, 0);
  ASSERT_TRUE(std::holds_alternative<Plan_Refusal>(refused));
  EXPECT_EQ(std::get<Plan_Refusal>(refused), Plan_Refusal::OtherWeapon);
  EXPECT_EQ(plan_refusal(Weapon::DualSword, Weapon::DualSpear), Plan_Refusal::OtherWeapon);
  EXPECT_EQ(plan_refusal(Weapon::DualSword, Weapon::DualSword), std::nullopt);
  EXPECT_EQ(plan_refusal(Weapon::DualSword, Weapon::NoWeapon), std::nullopt) << "check_input refuses it";

  // A goal file with another target and Liberate off: planned on the start's.
  Setup_Fields goal_file = fields_of(start);
  goal_file.attack = 9000;
  goal_file.target = 0;
  goal_file.liberate = false;
  Setup_Fields start_fields = fields_of(start);
  const Setup_Fields taken = plan_goal(start_fields, goal_file);
  EXPECT_EQ(taken.target, start_fields.target);
  EXPECT_EQ(taken.liberate, true);
  EXPECT_EQ(taken.attack, 9000);
  start_fields.target.reset(); // every target: the goal names none either
  EXPECT_EQ(plan_goal(start_fields, goal_file).target, std::nullopt);

  veltrane::Setup goal = complete_setup(goal_file);
  const Plan p = std::get<Plan>(plan(start, goal, 0));
  ASSERT_EQ(p.steps.size(), 1u);
  goal.input.target_position = start.input.target_position;
  goal.liberate = true;
  const Evaluation reached = evaluate(goal);
  for (std::size_t i = 0; i < reached.table.size(); ++i)
    EXPECT_EQ(bits(p.steps[0].evaluation.rows()[i].normal_max), bits(reached.rows()[i].normal_max)) << i;
  EXPECT_EQ(read_fields(p.goal), read_fields(goal));
}

TEST(Builds, ReadAndWritten) {
  Setup_Fields mine = fields_of(veltrane::Setup{worked_example_input(Weapon::DualSword), false});
  Setup_Fields guide;
  guide.weapon = Weapon::DualSpear;
  guide.attack = 9000;
  const Builds builds{{"내 빌드", mine}, {"guide \"x\"", guide}};
  const std::string text = write_builds_json(builds);
  EXPECT_TRUE(is_builds_json(text));
  EXPECT_FALSE(is_builds_json(write_setup_json(mine)));
  EXPECT_FALSE(is_builds_json(R"({"builds": [], "input": {}})")) << "a saved result, which may hold any key";
  const auto read = read_builds_json(text);
  ASSERT_TRUE(std::holds_alternative<Builds>(read)) << std::get<Setup_Error>(read).message;
  EXPECT_EQ(std::get<Builds>(read), builds);

  struct Bad {
    std::string text;
    Setup_Error::Kind kind;
    std::string key;
    const char *why;
  };
  using Kind = Setup_Error::Kind;
  const Bad bad[] = {
      {R"({"builds": {}})", Kind::WrongType, "builds", "not a list"},
      {R"({"builds": [], "extra": 1})", Kind::UnknownKey, "extra", "a key a file of builds has not"},
      {R"({"builds": [{"name": "a"}]})", Kind::MissingKey, "builds[0].setup", "no setup"},
      {R"({"builds": [{"setup": {}}]})", Kind::MissingKey, "builds[0].name", "no name"},
      {R"({"builds": [{"name": "", "setup": {}}]})", Kind::WrongType, "builds[0].name", "an empty name"},
      {R"({"builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}]})", Kind::DuplicateKey,
       "builds[1].name", "two builds of one name"},
      {R"({"builds": [{"name": "a", "setup": {"attack": 1.5}}]})", Kind::WrongType, "attack",
       "a fault of a build's setup: its key is the setup's, as in a saved result"},
      {R"({"builds": [{"name": "a", "setup": {"ranks": {"windmill": "G"}}}]})", Kind::UnknownRank,
       "ranks.windmill", "a rank's key is the setup's own"},
      {R"({"builds": [{"name": "a", "setup": {}}, {"name": "\u0061", "setup": {}}]})", Kind::DuplicateKey,
       "builds[1].name", "the same name written another way"},
      // The first fault in the file's order, a repeated name among them.
      {R"({"builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}, {"name": "b", "setup": {"attack": 1.5}}]})",
       Kind::DuplicateKey, "builds[1].name", "a repeated name before a later build's fault"},
      {R"({"builds": [{"name": "a", "setup": {}}, {"name": "b", "setup": {"attack": 1.5}}, {"name": "a", "setup": {}}]})",
       Kind::WrongType, "attack", "a build's fault before a later repeated name"},
      {R"({"builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {"attack": 1.5}}]})",
       Kind::WrongType, "attack", "a build's own fault before its repeated name"},
      {R"({"builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}], "extra": 1})",
       Kind::DuplicateKey, "builds[1].name", "a repeated name before a key after the list"},
      {R"({"extra": 1, "builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}]})",
       Kind::UnknownKey, "extra", "a key before the list"},
      {R"({"builds": [1, {"name": "a", "setup": {}}, {"name": "a", "setup": {}}]})", Kind::WrongType,
       "builds[0]", "a build that is no object, before a repeated name"},
      {R"({"builds": [{"name": "a", "setup": {}}, {"name": "a", "setup": {}}, 1]})", Kind::DuplicateKey,
       "builds[1].name", "a repeated name before a build that is no object"},
      {R"({"builds": [1,]})", Kind::NotJson, "", "not JSON"},
      {R"([])", Kind::NotSetup, "", "no object"},
      {R"({"weapon": "sword", "attack": 8000})", Kind::SetupFile, "", "a setup file"},
      {R"({"rows": [], "input": {"weapon": "spear"}})", Kind::SetupFile, "", "a saved result"},
      {R"({"input": {"weapon": "spear"}, "builds": []})", Kind::SetupFile, "",
       "a saved result with a key builds, which a saved result may have"},
      {"\xEF\xBB\xBF{}", Kind::SetupFile, "", "an empty setup, after a byte order mark"},
      {R"({"hello": 1})", Kind::NotSetup, "", "an object that is neither"},
      {R"({"attack": 1.5})", Kind::NotSetup, "", "a setup file with a fault: no setup the reader takes"},
  };
  for (const Bad &b : bad) {
    const auto result = read_builds_json(b.text);
    const auto *error = std::get_if<Setup_Error>(&result);
    ASSERT_NE(error, nullptr) << b.why;
    if (b.key == "attack") {
      EXPECT_TRUE(error->message.starts_with("builds[") &&
                  error->message.find("].setup.attack: ") != std::string::npos)
          << error->message;
    }
    EXPECT_EQ(error->kind, b.kind) << b.why << ": " << error->message;
    EXPECT_EQ(error->key, b.key) << b.why << ": " << error->message;
  }
}

// The split of a shelf into files of builds at and around the limit: each
// file is the one file its builds would make alone, within the limit, and
// reads back to them in order; a build too large for any file is left out,
// named, and the rest are written.
TEST(Builds, FilesSplitAtTheLimit) {
  const auto build = [](std::string name, std::int32_t attack) {
    Setup_Fields fields;
    fields.weapon = Weapon::DualSword;
    fields.attack = attack;
    return Build{std::move(name), fields};
  };
  const Build a = build("a", 1), b = build("비", 22), c = build("c \"3\"", 333);
  // A name of control characters, each written as a six-byte escape.
  const Build huge = build(std::string(200, '\x01'), 4);
  const std::size_t abc = write_builds_json({a, b, c}).size();
  struct Case {
    const char *why;
    Builds shelf;
    std::size_t limit;
    std::vector<Builds> files;
    std::vector<std::size_t> left_out;
  };
  const Case cases[] = {
      {"an empty shelf: one empty file", {}, 100, {{}}, {}},
      {"fits exactly: one file", {a, b, c}, abc, {{a, b, c}}, {}},
      {"one byte over: the last build starts a second file", {a, b, c}, abc - 1, {{a, b}, {c}}, {}},
      {"room for one build a file", {a, b, c}, write_builds_json({c}).size(), {{a}, {b}, {c}}, {}},
      {"a build alone over the limit is left out, the rest written", {a, huge, b, c}, abc, {{a, b, c}}, {1}},
      {"only a build over the limit: an empty file", {huge}, abc, {{}}, {0}},
      {"a build over the limit between two files", {a, b, huge, c}, abc - 1, {{a, b}, {c}}, {2}},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.why);
    Builds_Files writer(test.limit);
    std::vector<std::string> files;
    for (const Build &each : test.shelf) {
      Builds_Files::Added added = writer.add(each);
      ASSERT_FALSE(added.error) << added.error->message;
      if (added.file) files.push_back(std::move(*added.file));
    }
    if (auto last = writer.end()) files.push_back(std::move(*last));
    EXPECT_FALSE(writer.end()) << "ended once";
    ASSERT_EQ(files.size(), test.files.size());
    EXPECT_EQ(writer.files(), files.size());
    std::size_t written = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_LE(files[i].size(), test.limit) << "file " << i;
      EXPECT_EQ(files[i], write_builds_json(test.files[i])) << "file " << i;
      const auto read = read_builds_json(files[i]);
      ASSERT_TRUE(std::holds_alternative<Builds>(read)) << std::get<Setup_Error>(read).message;
      EXPECT_EQ(std::get<Builds>(read), test.files[i]) << "file " << i;
      written += test.files[i].size();
    }
    EXPECT_EQ(writer.written(), written);
    std::vector<std::size_t> left_out;
    for (const auto &each : writer.left_out()) {
      left_out.push_back(each.index);
      EXPECT_EQ(each.name, quoted_text(test.shelf[each.index].name));
      EXPECT_NE(each.message.find(each.name), std::string::npos) << each.message;
    }
    EXPECT_EQ(left_out, test.left_out);
  }
}

// A name repeated in the file being written is refused, however it is
// written, and the writer goes on; in a later file it is no fault of any file.
TEST(Builds, FilesRefuseANameTheirFileHolds) {
  Builds_Files writer(write_builds_json({{"a", {}}, {"b", {}}}).size());
  EXPECT_FALSE(writer.add({"a", {}}).error);
  const auto again = writer.add({"a", {}});
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->kind, Setup_Error::Kind::DuplicateKey);
  EXPECT_EQ(again.error->key, "builds[1].name");
  EXPECT_FALSE(writer.add({"a (2)", {}}).error) << "a name that starts as another does";
  const auto next = writer.add({"a", {}});
  EXPECT_FALSE(next.error) << "the file of a and a (2) is full: a starts the next";
  EXPECT_TRUE(next.file);
  EXPECT_EQ(writer.written(), 3u);
}

TEST(Builds, NextName) {
  struct Case {
    std::string name, next;
    const char *why;
  };
  const Case cases[] = {
      {"x", "x (2)", "a first copy"},
      {"x (2)", "x (3)", "a copy of a copy counts on"},
      {"x (1)", "x (2)", "1 is a number of ours"},
      {"x (9)", "x (10)", "a carry"},
      {"x (199)", "x (200)", "carries"},
      {"x (9007199254740992)", "x (9007199254740993)", "past 2^53, where a double stops counting"},
      {"x (18446744073709551615)", "x (18446744073709551616)", "past 64 bits"},
      {"x (0)", "x (0) (2)", "0 is not how a copy is numbered"},
      {"x (007)", "x (007) (2)", "a leading zero is not how we write a number"},
      {"x ()", "x () (2)", "no digits"},
      {"x (-3)", "x (-3) (2)", "a sign"},
      {"x (3a)", "x (3a) (2)", "not only digits"},
      {"x (３)", "x (３) (2)", "a full-width digit is no digit of ours"},
      {"x(5)", "x(5) (2)", "no space before the number"},
      {"x (5) ", "x (5)  (2)", "something after the number"},
      {" (5)", " (6)", "a number alone, after a space"},
      {"(5)", "(5) (2)", "a number alone, no space"},
      {"x (5) (7)", "x (5) (8)", "only the last number counts"},
      {"x (a (5)", "x (a (6)", "the last \" (\" begins the number"},
      {")", ") (2)", "a bracket alone"},
      {"", " (2)", "even the empty text has a next name"},
      {"빌드 (99)", "빌드 (100)", "Hangul"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(next_build_name(c.name), c.next) << c.why;

  std::string long_number = "x (" + std::string(5000, '9') + ")";
  EXPECT_EQ(next_build_name(long_number), "x (1" + std::string(5000, '0') + ")");

  // From any name the names never repeat.
  for (const char *start : {"x", "x (0)", "x (98)", "x (2) (2)", ""}) {
    std::set<std::string> seen{start};
    std::string name = start;
    for (int i = 0; i < 1000; ++i) {
      name = next_build_name(name);
      ASSERT_TRUE(seen.insert(name).second) << start << " gave " << name << " twice";
    }
  }
}

// A file of many builds, as large as the size limit allows in the page's
// export: a repeated name is found however far apart the two are, the list
// read whole otherwise.
TEST(Builds, ManyBuildsAndARepeatedNameFarApart) {
  constexpr int count = 100000;
  std::string text = R"({"builds": [)";
  for (int i = 0; i < count; ++i)
    text +=
        R"({"name": "빌드 )" + std::to_string(i) + R"(", "setup": {"attack": )" + std::to_string(i) + "}},";
  const std::string tail = R"({"name": "빌드 0", "setup": {}}]})";
  std::string unique = text;
  unique.back() = ']';
  unique += '}';

  const auto read = read_builds_json(unique);
  ASSERT_TRUE(std::holds_alternative<Builds>(read)) << std::get<Setup_Error>(read).message;
  const Builds &builds = std::get<Builds>(read);
  ASSERT_EQ(builds.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(builds.back().name, "빌드 99999");
  EXPECT_EQ(builds.back().fields.attack, 99999);
  // Read build by build, the same builds in the same order.
  std::size_t visited = 0;
  const auto none = read_builds_json(unique, [&](Build &&build) {
    if (visited < builds.size()) {
      EXPECT_EQ(build, builds[visited]) << visited;
    }
    ++visited;
  });
  EXPECT_FALSE(none) << none->message;
  EXPECT_EQ(visited, builds.size());

  const auto repeated = read_builds_json(text + tail);
  const auto *error = std::get_if<Setup_Error>(&repeated);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, Setup_Error::Kind::DuplicateKey);
  EXPECT_EQ(error->key, "builds[100000].name");
  EXPECT_EQ(error->message, "builds[100000].name: a second build named \"빌드 0\"");
}

} // namespace
} // namespace veltrane
