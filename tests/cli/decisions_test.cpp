// veltrane-calc beyond one setup's numbers: setup files and saved results,
// comparison, advice, batches of setups, the JSON number rule, the version and
// output that cannot be written.
#include "run_helpers.h"
#include "temp_files.h"

#include "cli/text_width.h"
#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/advice.h"
#include "model/compare.h"
#include "model/json_writer.h"
#include "model/plan.h"
#include "model/setup.h"
#include "model/setup_json.h"
#include "model/text.h"
#include "model/whole.h"

#include "tests/shown_values.h"
#include "version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <streambuf>

namespace veltrane::cli {
namespace {

using testing::lines_of;
using testing::run_calc;
using testing::worked_example;
using Json = nlohmann::json;

// A folder of setup files for one test, removed afterwards.
class Files : public testing::Temp_Files {};

constexpr const char *worked_sword =
    R"({"weapon": "sword", "attack": 8000, "balance": 80, "will": 300, "agility": 200, "extra": 40, "target": 4,
        "ranks": {"gut-stinger": "A", "bear-blower": "6", "thousand-needle": "6", "double-crescent": "6랭크",
                  "combat-mastery": "6", "smash-mastery": "6", "critical-hit": "6", "windmill": "6",
                  "gliding-fury": "6", "lightning-fury": "6", "sp-fury-no7": "a"}})";

TEST_F(Files, ASetupFileGivesTheSameResultsAsTheCommandLineAndOptionsOverrideIt) {
  const std::string setup = file("sword.json", worked_sword);
  const auto from_line = run_calc(worked_example("sword", {"--target", "4", "--format", "json"}));
  const auto from_file = run_calc({"--setup", setup, "--format", "json"});
  ASSERT_EQ(from_file.status, 0) << from_file.err;
  EXPECT_EQ(from_file.out, from_line.out);

  // An option on the command line wins over the file's value.
  const auto overridden = run_calc({"--setup", setup, "--target", "에피소드1 잡몹 최소", "--attack", "9000",
                                    "--rank", "smash-mastery=F", "--format", "json"});
  const auto direct = run_calc({"--weapon", "sword", "--attack",  "9000", "--balance", "80",
                                "--will",   "300",   "--agility", "200",  "--extra",   "40",
                                "--ranks",  "max",   "--target",  "7",    "--rank",    "smash-mastery=F",
                                "--format", "json"});
  ASSERT_EQ(overridden.status, 0) << overridden.err;
  EXPECT_EQ(overridden.out, direct.out);
}

TEST_F(Files, ASavedResultIsASetupFile) {
  for (const char *weapon : {"sword", "spear"}) {
    SCOPED_TRACE(weapon);
    std::vector<std::string> args = worked_example(weapon, {"--target", "12", "--format", "json"});
    if (std::string(weapon) == "spear") args.push_back("--liberate");
    const auto first = run_calc(args);
    ASSERT_EQ(first.status, 0) << first.err;
    const Json input = Json::parse(first.out).at("input");
    EXPECT_EQ(input.at("target"), 12) << "the target as a position";
    EXPECT_EQ(input.at("weapon"), weapon);
    const auto again = run_calc({"--setup", file("saved.json", first.out), "--format", "json"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
  }
}

TEST_F(Files, EveryKindOfBadSetupFileIsOneLineNamingTheFileAndKey) {
  struct Case {
    std::string text; // empty: no such file
    const char *message;
    const char *why;
  };
  const Case cases[] = {
      {"", "cannot be read", "a missing file"},
      {"{\"weapon\": \"sword\",", "", "not JSON"},
      {"[1, 2]", "", "not an object"},
      {R"({"weapon": "sword", "speed": 3})", "speed", "an unknown key"},
      {R"({"attack": "8000"})", "attack", "a number written as a string"},
      {R"({"attack": 8000.0})", "attack", "a fraction where a whole number belongs"},
      {R"({"will": 2147483648})", "will", "a number beyond 32 bits"},
      {R"({"weapon": "pike"})", "weapon", "an unknown weapon"},
      {R"({"ranks": {"moonwalk": "6"}})", "moonwalk", "an unknown skill"},
      {R"({"ranks": {"gut-stinger": "6"}})", "gut-stinger", "a rank the skill lacks"},
      {R"({"target": "에피소드9 보스 최대"})", "target", "an unknown target"},
      {R"({"target": 59})", "target", "a target past the list"},
      {R"({"liberate": "yes"})", "liberate", "a flag that is not true or false"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    const std::string setup = c.text.empty() ? path("missing.json") : file("bad.json", c.text);
    const auto result = run_calc({"--setup", setup, "--format", "json"});
    // A file that cannot be read is no input (66); one that is no setup, bad data (65).
    EXPECT_EQ(result.status, c.text.empty() ? 66 : 65);
    EXPECT_EQ(result.out, "");
    ASSERT_EQ(lines_of(result.err).size(), 1u) << result.err;
    EXPECT_TRUE(result.err.starts_with("veltrane-calc: " + setup + ": ")) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // A readable but incomplete setup is the calculator's refusal, with what is missing.
  const auto refused = run_calc({"--setup", file("partial.json", R"({"weapon": "spear", "attack": 8000})")});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "입력값이 정확치 않습니다\nmissing or zero: balance, will, agility, rank of moon-splitter, "
            "rank of combat-mastery, rank of smash-mastery, rank of critical-hit, rank of windmill, "
            "rank of gliding-fury, rank of lightning-fury, rank of sp-fury-no7, target\n");
}

// "-" is standard input wherever a setup file is read: each gives what the same
// text as a file gives, and a fault names standard input.
TEST_F(Files, TheFileDashIsStandardInput) {
  std::string goal_text(worked_sword);
  goal_text.replace(goal_text.find("\"attack\": 8000"), 14, "\"attack\": 9000");
  const std::string sword = file("sword.json", worked_sword), goal = file("goal.json", goal_text);
  struct Case {
    std::vector<std::string> from_file; // "-" in from_stdin stands where FILE is here
    std::vector<std::string> from_stdin;
    std::string input;
    const char *why;
  };
  const Case cases[] = {
      {{"--setup", sword, "--format", "json"},
       {"--setup", "-", "--format", "json"},
       worked_sword,
       "--setup -"},
      {{"--setup", sword, "--compare", goal}, {"--setup", sword, "--compare", "-"}, goal_text, "--compare -"},
      {{"--setup", goal, "--compare", sword},
       {"--setup", "-", "--compare", sword},
       goal_text,
       "A from stdin"},
      {{"--setup", sword, "--plan", goal, "3"},
       {"--setup", sword, "--plan", "-", "3"},
       goal_text,
       "--plan -"},
      {{"--setup", sword, "--"}, {"--setup", "-", "--"}, worked_sword, "-- with nothing after it"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    const auto expected = run_calc(c.from_file);
    ASSERT_EQ(expected.status, 0) << expected.err;
    std::istringstream in(c.input);
    std::ostringstream out, err;
    EXPECT_EQ(run(c.from_stdin, in, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), expected.out);
  }
  struct Fault {
    std::string input;
    int status;
    std::string message;
  };
  const Fault faults[] = {
      {"{\"weapon\": ", 65, "veltrane-calc: standard input: "},
      {"", 65, "veltrane-calc: standard input: "},
      {R"({"weapon": "sword", "attack": 0})", 2, "입력값이 정확치 않습니다\nmissing or zero: attack, "},
  };
  for (const Fault &f : faults) {
    std::istringstream in(f.input);
    std::ostringstream out, err;
    EXPECT_EQ(run(std::vector<std::string>{"--setup", "-"}, in, out, err), f.status) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(err.str().starts_with(f.message)) << err.str();
  }
  // A compared setup from standard input is named so in what it lacks.
  std::istringstream partial(R"({"weapon": "spear"})");
  std::ostringstream out, err;
  EXPECT_EQ(run(std::vector<std::string>{"--setup", sword, "--compare", "-"}, partial, out, err), 2);
  EXPECT_NE(err.str().find("\nstandard input: missing or zero: attack"), std::string::npos) << err.str();
}

// Liberate is the Dual Spear's: a Dual Sword setup that has it on (as the page
// writes one when the player turns it on and then picks the Dual Sword) is
// computed as with it off, from the command line, a file and a batch line alike.
// It used to be refused with status 64, so a file the page saved was refused.
TEST_F(Files, TheDualSwordReadsLiberateAsOff) {
  const std::string plain = file("sword.json", worked_sword);
  const auto off = run_calc({"--setup", plain, "--format", "json"});
  ASSERT_EQ(off.status, 0) << off.err;
  std::string with_liberate(worked_sword);
  with_liberate.replace(with_liberate.rfind('}'), 1, R"(, "liberate": true})");
  const std::string liberated = file("sword-lib.json", with_liberate);
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"--setup", plain, "--liberate", "--format", "json"},
        std::vector<std::string>{"--setup", liberated, "--format", "json"}}) {
    const auto on = run_calc(args);
    ASSERT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(on.out, off.out) << "the same numbers, and \"liberate\": false in the result and its input";
  }
  EXPECT_EQ(Json::parse(off.out).at("liberate"), false);

  std::istringstream line(Json::parse(with_liberate).dump() + "\n");
  std::ostringstream out, err;
  EXPECT_EQ(run(std::vector<std::string>{"--batch"}, line, out, err), 0) << out.str() << err.str();
  EXPECT_EQ(Json::parse(out.str()).at("base_damage"), Json::parse(off.out).at("base_damage"));
}

// What cannot be a setup file is one line naming the file, status 64, never an
// abort: a directory (as --setup and as --compare), a file larger than a setup
// may be (refused by its size), and a file whose read fails part way.
TEST_F(Files, UnreadableFilesAreOneLineNamingTheFile) {
  struct Case {
    std::vector<std::string> args;
    int status; // 66 what cannot be read, 65 what is read and is no setup
    std::string message;
    const char *why;
  };
  const std::string setup = file("sword.json", worked_sword);
  std::vector<Case> cases = {
      {{"--setup", dir_.string()},
       66,
       escaped_text(dir_.string()) + ": is a directory, not a setup file",
       "a directory"},
      {{"--setup", setup, "--compare", dir_.string()},
       66,
       escaped_text(dir_.string()) + ": is a directory, not a setup file",
       "a directory to compare with"},
      {{"--setup", file("big.json", std::string(max_setup_size + 1, ' '))},
       65,
       escaped_text(path("big.json")) +
           ": larger than 16 MiB: not a setup (a setup file takes a few kilobytes)",
       "too large"},
  };
#ifdef __linux__
  // Devices and files whose read fails, where the system has them.
  cases.push_back({{"--setup", "/dev/zero"},
                   65,
                   "/dev/zero: larger than 16 MiB: not a setup (a setup file takes a few kilobytes)",
                   "endless, and of no known size: read only to the limit"});
  cases.push_back(
      {{"--setup", "/proc/self/mem"}, 66, "/proc/self/mem: cannot be read (", "a read that fails"});
#endif
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    const auto result = run_calc(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("veltrane-calc: " + c.message)) << result.err;
    EXPECT_EQ(lines_of(result.err).size(), 1u) << result.err;
  }
}

// A path or a text from a file may hold anything; in a message its line breaks,
// escape characters and direction controls are escapes, so the message is one
// line and shows what was there.
TEST_F(Files, TextsFromOutsideAreEscapedInMessages) {
  // The name as UTF-8, as the program takes its arguments (a path's own narrow
  // text would go through the ANSI code page on Windows).
  const std::string folder = dir_.string() + static_cast<char>(std::filesystem::path::preferred_separator);
  const auto missing = run_calc({"--setup", folder + "a\nb\x1b[31m\u202E.json"});
  EXPECT_EQ(missing.status, 66);
  EXPECT_EQ(missing.err, "veltrane-calc: " + folder +
                             "a\\u000Ab\\u001B[31m\\u202E.json: cannot be read (missing or not readable)\n");
  const auto key = run_calc({"--setup", file("key.json", R"({"\u202Eattack\n": 1})")});
  EXPECT_EQ(key.status, 65);
  EXPECT_NE(key.err.find(R"(unknown key "\u202Eattack\u000A")"), std::string::npos) << key.err;
  EXPECT_EQ(lines_of(key.err).size(), 1u);
  const auto option = run_calc(worked_example("sword", {"--target", "4", "--format", "x\ny\u2066"}));
  EXPECT_EQ(option.err, "veltrane-calc: --format: x\\u000Ay\\u2066 is not text, json or csv (see --help)\n");
}

// --plan FILE [ROW]: the steps from this setup to the goal in FILE, with the
// shown numbers after each; the model's document as JSON, a line per step and
// row as CSV; a goal of the other weapon, or a refused one, is named.
TEST_F(Files, PlanToAGoalFile) {
  std::string goal_text(worked_sword);
  goal_text.replace(goal_text.find("\"attack\": 8000"), 14, "\"attack\": 9000");
  const std::string goal = file("goal.json", goal_text);
  const std::vector<std::string> start =
      worked_example("sword", {"--target", "4", "--rank", "smash-mastery=8"});
  auto with = [&](std::initializer_list<std::string> more) {
    std::vector<std::string> args = start;
    args.insert(args.end(), more);
    return args;
  };
  const auto json = run_calc(with({"--plan", goal, "--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const Json document = Json::parse(json.out);
  EXPECT_EQ(document.at("ranked_by"), "mean");
  EXPECT_EQ(document.at("goal").at("attack"), 9000);
  ASSERT_EQ(document.at("steps").size(), 2u);
  const Json &last = document.at("steps").at(1);
  // After the last step the numbers are the goal's own.
  const auto goal_result = run_calc({"--setup", goal, "--format", "json"});
  ASSERT_EQ(goal_result.status, 0) << goal_result.err;
  const Json goal_rows = Json::parse(goal_result.out).at("rows");
  for (std::size_t i = 0; i < goal_rows.size(); ++i)
    for (const char *value : {"normal_min", "critical_min", "normal_max", "critical_max"})
      EXPECT_EQ(last.at("rows").at(i).at(value), goal_rows.at(i).at(value)) << i << value;
  EXPECT_EQ(last.at("total_percent"), Json::parse(run_calc(with({"--plan", goal, "--format", "json"})).out)
                                          .at("steps")
                                          .at(1)
                                          .at("total_percent"));

  // Each step as the front ends show it, in the words of the text table.
  const Json &first = document.at("steps").at(0);
  EXPECT_EQ(first.at("label"), first.at("change") == "attack" ? "공격력" : "스매시 마스터리");
  const Json &smash = first.at("change") == "attack" ? last : first;
  EXPECT_EQ(smash.at("shown").at("from"), "8랭크");
  EXPECT_EQ(smash.at("shown").at("to"), "6랭크");
  EXPECT_EQ(last.at("shown").at("total_percent").get<std::string>().front(), '+');

  const auto text = run_calc(with({"--plan", goal, "18"}));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("순서 기준: 18행"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("기준 행 이득"), std::string::npos) << "ranked by a row, its gain: " << text.out;
  EXPECT_NE(text.out.find("스매시 마스터리 (smash-mastery)  8랭크  →  6랭크"), std::string::npos) << text.out;
  const auto csv = run_calc(with({"--plan", goal, "--format", "csv"}));
  EXPECT_EQ(lines_of(csv.out).size(), 1u + 2 * 24);

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
    const char *why;
  };
  const std::string spear = file("spear.json", R"({"weapon": "spear", "attack": 1})");
  const std::string refused = file("refused.json", R"({"weapon": "sword", "attack": 0})");
  const Case cases[] = {
      {with({"--plan", spear}), 64, "the goal is a spear setup and the start a sword setup",
       "the other weapon"},
      {with({"--plan", refused}), 2, refused + ": missing or zero: attack", "a refused goal, named"},
      {with({"--plan", goal, "25"}), 64, "--plan: \"25\" is not a row of the sword table",
       "a row past the table"},
  };
  for (const Case &c : cases) {
    const auto result = run_calc(c.args);
    EXPECT_EQ(result.status, c.status) << c.why;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.why << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.why;
  }
}

// A file of builds, as the page exports its saved builds: --build names the one
// to read, from --setup's file and then --plan's or --compare's.
TEST_F(Files, BuildsChosenByName) {
  const std::string builds = file("builds.json", R"({"builds": [
      {"name": "mine", "setup": )" + std::string(worked_sword) +
                                                     R"(},
      {"name": "guide", "setup": {"weapon": "sword", "attack": 9000}}]})");
  const auto mine = run_calc({"--setup", builds, "--build", "mine", "--format", "json"});
  ASSERT_EQ(mine.status, 0) << mine.err;
  const auto direct = run_calc({"--setup", file("mine.json", worked_sword), "--format", "json"});
  EXPECT_EQ(mine.out, direct.out);
  // mine to guide: guide's missing parts come from nowhere, so it is refused for them.
  const auto planned = run_calc({"--setup", builds, "--build", "mine", "--plan", builds, "--build", "mine"});
  EXPECT_EQ(planned.status, 0) << planned.err;
  EXPECT_NE(planned.out.find("이미 목표와 같습니다."), std::string::npos) << planned.out;

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--setup", builds}, "a file of builds: choose one with --build NAME (\"mine\", \"guide\")"},
      {{"--setup", builds, "--build", "theirs"}, "no build named \"theirs\" (\"mine\", \"guide\")"},
      {{"--setup", file("plain.json", worked_sword), "--build", "mine"},
       "--build: \"mine\" names a build in no file of builds"},
  };
  for (const Case &c : cases) {
    const auto result = run_calc(c.args);
    EXPECT_EQ(result.status, 64) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

// Without --build, or with a name it lacks, a file of builds is refused with
// its names: all of a few, else the first three and how many more, so that a
// file of 10,000 builds gives a line, not 100 KB. Each name escaped, as every
// text from outside.
TEST_F(Files, BuildsListedByAFewNames) {
  const auto builds_of = [&](int count) {
    std::string text = R"({"builds": [{"name": ")"
                       "\u202E"
                       R"(a", "setup": {}})";
    for (int i = 1; i < count; ++i)
      text += R"(,{"name": "b)" + std::to_string(i) + R"(", "setup": {}})";
    return file("many.json", text + "]}");
  };
  struct Case {
    int count;
    std::vector<std::string> more_args;
    std::string names;
    const char *why;
  };
  const Case cases[] = {
      {5, {}, R"(("\u202Ea", "b1", "b2", "b3", "b4"))", "five, every one, the first escaped"},
      {6, {}, R"(("\u202Ea", "b1", "b2" and 3 more))", "six: three and the rest counted"},
      {10000, {}, R"(("\u202Ea", "b1", "b2" and 9,997 more))", "ten thousand"},
      {10000,
       {"--build", "nobody"},
       R"(no build named "nobody" ("\u202Ea", "b1", "b2" and 9,997 more))",
       "a name the file lacks"},
      {300000, {}, R"(("\u202Ea", "b1", "b2" and 299,997 more))", "near the size limit"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args{"--setup", builds_of(c.count)};
    args.insert(args.end(), c.more_args.begin(), c.more_args.end());
    const auto result = run_calc(args);
    EXPECT_EQ(result.status, 64) << c.why;
    EXPECT_TRUE(result.err.ends_with(c.names + "\n") || result.err.ends_with(c.names + "\r\n"))
        << c.why << ": " << result.err.substr(0, 300);
    EXPECT_LT(result.err.size(), 300u) << c.why;
  }
  const auto empty = run_calc({"--setup", file("empty.json", R"({"builds": []})")});
  EXPECT_EQ(empty.status, 65) << "a file of builds without one is no setup";
  EXPECT_NE(empty.err.find("a file of builds with no build in it"), std::string::npos) << empty.err;
}

// The typed worked-example tables of both weapons say what each difference must be.
// Text tables fit a known terminal width: split into parts, each with the rows'
// numbers and labels, no line wider than the width, and nothing lost; stacked
// a row at a time where not one column fits beside the labels. Without a width,
// or one the table fits, the bytes are those of the whole table.
TEST_F(Files, TablesFitTheTerminalWidth) {
  const std::string spear =
      file("spear.json", R"({"weapon": "spear", "attack": 8000, "balance": 80, "will": 300,
      "agility": 200, "extra": 40, "target": 4, "ranks": {"moon-splitter": "A", "combat-mastery": "6",
      "smash-mastery": "6", "critical-hit": "6", "windmill": "6", "gliding-fury": "6", "lightning-fury": "6",
      "sp-fury-no7": "A"}})");
  const auto run_width = [](const std::vector<std::string> &args, std::size_t width) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(run(args, in, out, err, width), 0) << err.str();
    return out.str();
  };
  // Each word of a text, counted: a layout moves words, never drops one.
  const auto words = [](const std::string &text) {
    std::map<std::string, int> count;
    std::istringstream in(text);
    for (std::string word; in >> word;)
      ++count[word];
    return count;
  };
  // The widest line of the table, which follows the heading's blank line (the
  // lines above it, the setup and its bases, are not a table).
  const auto widest = [](const std::string &text) {
    std::size_t most = 0;
    bool in_table = false;
    for (const std::string &line : lines_of(text)) {
      if (in_table) most = std::max(most, display_width(line));
      in_table |= line.empty();
    }
    return most;
  };
  struct Case {
    std::vector<std::string> args;
    std::ptrdiff_t width; // from the whole table's width where negative or 0
    std::size_t parts;    // the least number of parts (0: stacked)
    const char *why;
  };
  const auto compare = worked_example("sword", {"--target", "4", "--compare", spear});
  const auto results = worked_example("sword", {"--target", "4"});
  const auto advice = worked_example("sword", {"--target", "4", "--advise"});
  const Case cases[] = {
      {compare, 0, 1, "the comparison just fits"},
      {compare, -1, 2, "a column short"},
      {compare, 80, 2, "a usual terminal"},
      {compare, 40, 6, "a phone's: a column or two a part"},
      {compare, 30, 0, "not one column beside the labels"},
      {results, 80, 1, "the results fit 80 columns"},
      {results, 50, 2, "results split"},
      {advice, 60, 2, "the advice split"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " columns: " + c.why);
    const std::string whole = run_width(c.args, 0);
    const std::size_t width =
        c.width > 0 ? static_cast<std::size_t>(c.width) : widest(whole) - static_cast<std::size_t>(-c.width);
    const std::string fitted = run_width(c.args, width);
    const std::vector<std::string> lines = lines_of(fitted);
    // The first row's number (and label) stand once in each part of the table.
    const auto parts =
        static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string &line) {
          return line.find_first_not_of(' ') != std::string::npos &&
                 std::string_view(line).substr(line.find_first_not_of(' ')).starts_with("1  ");
        }));
    if (c.parts == 0) {
      EXPECT_NE(fitted.find("\n  일반 최소 A"), std::string::npos) << fitted;
      EXPECT_EQ(words(fitted).at("B"), 27 * 4) << "each row's values named on lines of their own";
    } else {
      EXPECT_GE(parts, c.parts) << fitted;
      EXPECT_LE(widest(fitted), width) << fitted;
      for (const auto &[word, count] : words(whole))
        EXPECT_GE(words(fitted)[word], count) << word;
    }
    if (c.parts == 1)
      EXPECT_EQ(fitted, whole) << "a table that fits is written as it was";
    else
      EXPECT_NE(fitted, whole);
  }
  EXPECT_EQ(run_width(compare, 1000), run_width(compare, 0));
  // JSON and CSV are the same at any width.
  for (const char *format : {"json", "csv"}) {
    auto args = compare;
    args.insert(args.end(), {"--format", format});
    EXPECT_EQ(run_width(args, 20), run_width(args, 0)) << format;
  }
}

TEST_F(Files, CompareSwordWithSpearInEveryFormat) {
  const std::string spear =
      file("spear.json", R"({"weapon": "spear", "attack": 8000, "balance": 80, "will": 300,
      "agility": 200, "extra": 40, "target": 4, "ranks": {"moon-splitter": "A", "combat-mastery": "6",
      "smash-mastery": "6", "critical-hit": "6", "windmill": "6", "gliding-fury": "6", "lightning-fury": "6",
      "sp-fury-no7": "A"}})");
  const auto json =
      run_calc(worked_example("sword", {"--target", "4", "--compare", spear, "--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const Json document = Json::parse(json.out);
  EXPECT_EQ(document.at("a").at("weapon"), "sword");
  EXPECT_EQ(document.at("b").at("weapon"), "spear");
  const Json &rows = document.at("rows");
  ASSERT_EQ(rows.size(), 27u) << "the spear's 16 rows, then the 11 only the sword has";
  // Row 7 of the spear, smash 1, is row 9 of the sword.
  const Json &smash1 = rows.at(6);
  EXPECT_EQ(smash1.at("label"), "1 스매시 :");
  const char *keys[] = {"normal_min", "critical_min", "normal_max", "critical_max"};
  for (std::size_t k = 0; k < 4; ++k) {
    const Json &v = smash1.at(keys[k]);
    EXPECT_EQ(v.at("a"), *shown::Sword[8][k]);
    EXPECT_EQ(v.at("b"), *shown::Spear[6][k]);
    EXPECT_EQ(v.at("delta"), *shown::Spear[6][k] - *shown::Sword[8][k]);
  }
  // The kick has no critical hit; the needle only the sword has.
  EXPECT_TRUE(rows.at(4).at("critical_min").at("delta").is_null());
  EXPECT_EQ(rows.at(16).at("label"), "니들 :");
  EXPECT_TRUE(rows.at(16).at("normal_min").at("b").is_null());
  EXPECT_TRUE(rows.at(16).at("normal_min").at("delta").is_null());
  EXPECT_EQ(rows.at(16).at("normal_min").at("a"), 21);
  // Each row's place in both tables, and its numbers as a table shows them.
  EXPECT_EQ(smash1.at("row_a"), 9);
  EXPECT_EQ(smash1.at("row_b"), 7);
  EXPECT_EQ(smash1.at("normal_min").at("shown"), Json::parse(R"({"a": "355", "b": "377", "delta": "+22"})"));
  EXPECT_EQ(rows.at(0).at("normal_min").at("shown").at("delta"), "0");
  EXPECT_EQ(rows.at(16).at("row_a"), 5);
  EXPECT_TRUE(rows.at(16).at("row_b").is_null());
  EXPECT_EQ(rows.at(16).at("normal_min").at("shown"), Json::parse(R"({"a": "21", "b": "", "delta": ""})"));

  const auto text = run_calc(worked_example("sword", {"--target", "4", "--compare", spear}));
  ASSERT_EQ(text.status, 0) << text.err;
  // Smash 1: 355 → 377 (+22), 549 → 583 (+34), 444 → 472 (+28), 686 → 729 (+43).
  bool found = false;
  for (const std::string &line : lines_of(text.out)) {
    if (line.find("  1 스매시 :") == std::string::npos) continue;
    std::istringstream cells(line.substr(line.find(':') + 1));
    std::vector<std::string> words;
    for (std::string word; cells >> word;)
      words.push_back(word);
    EXPECT_EQ(words, (std::vector<std::string>{"355", "377", "+22", "549", "583", "+34", "444", "472", "+28",
                                               "686", "729", "+43"}));
    found = true;
  }
  EXPECT_TRUE(found) << text.out;

  const auto csv =
      run_calc(worked_example("sword", {"--all-targets", "--compare", spear, "--format", "csv"}));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = lines_of(csv.out);
  ASSERT_EQ(lines.size(), 1u + 59u * 27u) << "one comparison per target";
  EXPECT_EQ(lines[0], "a_target,b_target,row_a,row_b,label,normal_min_a,normal_min_b,normal_min_delta,"
                      "critical_min_a,critical_min_b,critical_min_delta,normal_max_a,normal_max_b,"
                      "normal_max_delta,critical_max_a,critical_max_b,critical_max_delta");
  EXPECT_EQ(lines[1 + 4 * 27 + 6], "4,4,9,7,1 스매시 :,355,377,22,549,583,34,444,472,28,686,729,43");
}

TEST(Advise, RanksEveryStepAndWritesEveryRowsChange) {
  // Every rank at "9랭크" or "D랭크", so each skill has one to go.
  std::vector<std::string> args{"--weapon", "spear",  "--attack", "8000",      "--balance",
                                "80",       "--will", "300",      "--agility", "200",
                                "--target", "4",      "--advise", "--format",  "json"};
  for (int s = 0; s < skill_count; ++s)
    args.insert(args.end(), {"--rank", std::string(skill_name(static_cast<Skill>(s))) + "=D"});
  const auto result = run_calc(args);
  ASSERT_EQ(result.status, 0) << result.err;
  const Json document = Json::parse(result.out);
  EXPECT_EQ(document.at("ranked_by"), "mean");
  EXPECT_EQ(document.at("input").at("weapon"), "spear");
  const Json &steps = document.at("steps");
  ASSERT_EQ(steps.size(), 8u + 5u) << "the spear's eight skills and five statistics";
  double last = 1e300;
  for (const Json &step : steps) {
    EXPECT_LE(step.at("percent").get<double>(), last) << step.at("change");
    last = step.at("percent").get<double>();
    ASSERT_EQ(step.at("rows").size(), Spear_Table.size());
    if (step.at("change") == "smash-mastery") {
      EXPECT_EQ(step.at("from"), "D");
      EXPECT_EQ(step.at("to"), "C");
    }
    if (step.at("change") == "attack") {
      EXPECT_EQ(step.at("from"), 8000);
      EXPECT_EQ(step.at("to"), 8010);
    }
  }
  // Ranked by row 16 with a bigger attack step: attack's change of SP Fury No.7's
  // normal maximum is what the model gives for 8000 → 8100.
  args.insert(args.end(), {"--step", "attack=100"});
  args[12] = "--advise=16";
  const auto by_row = run_calc(args);
  ASSERT_EQ(by_row.status, 0) << by_row.err;
  const Json ranked = Json::parse(by_row.out);
  EXPECT_EQ(ranked.at("ranked_by"), 16);
  Damage_Input before;
  before.weapon = Weapon::DualSpear;
  before.attack = 8000;
  before.balance = 80;
  before.will = 300;
  before.agility = 200;
  before.target_position = 4;
  for (int s = 0; s < skill_count; ++s)
    before.rank(static_cast<Skill>(s)) = *rank_position_named(static_cast<Skill>(s), "D");
  Damage_Input after = before;
  after.attack = 8100;
  const auto v0 = evaluate_table(Spear_Table, before, compute_base_damage(before, normal_base_offset));
  const auto v1 = evaluate_table(Spear_Table, after, compute_base_damage(after, normal_base_offset));
  for (const Json &step : ranked.at("steps")) {
    if (step.at("change") != "attack") continue;
    EXPECT_EQ(step.at("to"), 8100);
    EXPECT_EQ(step.at("percent").get<double>(),
              ((v1[15].normal_max - v0[15].normal_max) / v0[15].normal_max) * 100);
    EXPECT_EQ(step.at("rows").at(15).at("normal_max"),
              to_display_int(v1[15].normal_max).to_int64() - to_display_int(v0[15].normal_max).to_int64());
    // The row ranked by shows its own gain, beside the largest of any row.
    EXPECT_EQ(step.at("shown").at("row_gain"),
              "+" + std::to_string(to_display_int(v1[15].normal_max).to_int64() -
                                   to_display_int(v0[15].normal_max).to_int64()));
  }
  EXPECT_FALSE(steps.at(0).at("shown").contains("row_gain")) << "ranked by the mean, no row's gain";

  const auto text =
      run_calc(worked_example("sword", {"--target", "4", "--rank", "smash-mastery=7", "--advise"}));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("스매시 마스터리 (smash-mastery)  7랭크  →  6랭크"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("기준 행 이득"), std::string::npos) << "ranked by the mean: " << text.out;
  const auto by_row_text =
      run_calc(worked_example("sword", {"--target", "4", "--rank", "smash-mastery=7", "--advise", "5"}));
  ASSERT_EQ(by_row_text.status, 0) << by_row_text.err;
  EXPECT_NE(by_row_text.out.find("기준 행 이득"), std::string::npos) << by_row_text.out;
}

TEST(Batch, OneResultPerLineInOrderAndAnErrorInPlaceOfABadLine) {
  // One line each: the worked example, a refused one, broken JSON, and the
  // worked example again with the command line's target.
  std::string one_line;
  for (const char c : std::string(worked_sword))
    if (c != '\n') one_line += c;
  const std::string input =
      one_line + "\n" + R"({"weapon": "sword", "attack": 0})" + "\n{oops\n" + one_line + "\n";
  std::istringstream in(input);
  std::ostringstream out, err;
  const std::vector<std::string> args{"--batch", "--extra", "0"};
  const int status = run(args, in, out, err);
  EXPECT_EQ(status, 65) << err.str();
  const auto results = lines_of(out.str());
  ASSERT_EQ(results.size(), 4u) << out.str();
  const Json first = Json::parse(results[0]);
  EXPECT_EQ(first.at("input").at("extra"), 0) << "the command line applies to every line";
  // The batch's own writer numbers the rows as a single run's does.
  const auto &rows = first.at("rows");
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].at("row"), i + 1) << rows[i];
  EXPECT_EQ(Json::parse(results[3]), first);
  EXPECT_EQ(Json::parse(results[1]).at("line"), 2);
  EXPECT_NE(Json::parse(results[1]).at("error").get<std::string>().find("입력값이 정확치 않습니다"),
            std::string::npos);
  EXPECT_EQ(Json::parse(results[2]).at("line"), 3);
  // A batch where every line is computed ends with 0.
  std::istringstream good(one_line + "\n" + one_line + "\n");
  std::ostringstream out2;
  EXPECT_EQ(run(args, good, out2, err), 0);
  EXPECT_EQ(lines_of(out2.str()).size(), 2u);
}

// Blank lines (empty, or blanks only, with either line end) get no result, as
// JSON Lines readers skip them; an error after them still names its own line.
TEST(Batch, BlankLinesAreSkippedAndStillCounted) {
  std::string one_line;
  for (const char c : std::string(worked_sword))
    if (c != '\n') one_line += c;
  struct Case {
    std::string input;
    int status;
    std::vector<int> results; // per result line: 0 a result, else the error's line number
    const char *why;
  };
  const Case cases[] = {
      {"\n" + one_line + "\n\n", 0, {0}, "empty lines before and after"},
      {" \t \r\n" + one_line + "\r\n   \n{oops\n", 65, {0, 4}, "blanks only, and a CRLF line end"},
      {"\n\n\n", 0, {}, "nothing but blank lines"},
      {one_line + "\n \t", 0, {0}, "a last line of blanks without its line end"},
      {"\n\f\n", 65, {2}, "a form feed is not one of JSON's blanks"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    std::istringstream in(c.input);
    std::ostringstream out, err;
    EXPECT_EQ(run(std::vector<std::string>{"--batch"}, in, out, err), c.status) << err.str();
    const auto results = lines_of(out.str());
    ASSERT_EQ(results.size(), c.results.size()) << out.str();
    for (std::size_t i = 0; i < results.size(); ++i) {
      const Json result = Json::parse(results[i]);
      if (c.results[i] == 0)
        EXPECT_TRUE(result.contains("input")) << results[i];
      else
        EXPECT_EQ(result.at("line"), c.results[i]) << results[i];
    }
  }
}

// Thousands of lines go through in blocks on several threads: the results keep
// the order of the lines, and an error names its own line.
TEST(Batch, ManyLinesKeepTheirOrderAndNumbers) {
  std::string input;
  const int lines = 3000;
  for (int n = 1; n <= lines; ++n) {
    if (n % 700 == 0) {
      input += "not a setup\n";
      continue;
    }
    input += R"({"weapon": "spear", "attack": )" + std::to_string(5000 + n) +
             R"(, "balance": 80, "will": 300, "agility": 200, "target": 4})" + (n % 2 ? "\r\n" : "\n");
  }
  input.pop_back(); // the last line without its line end
  std::istringstream in(input);
  std::ostringstream out, err;
  const std::vector<std::string> args{"--batch", "--ranks", "max"};
  EXPECT_EQ(run(args, in, out, err), 65) << err.str();
  const auto results = lines_of(out.str());
  ASSERT_EQ(results.size(), static_cast<std::size_t>(lines));
  for (int n = 1; n <= lines; ++n) {
    const Json result = Json::parse(results[static_cast<std::size_t>(n - 1)]);
    if (n % 700 == 0)
      EXPECT_EQ(result.at("line"), n);
    else
      ASSERT_EQ(result.at("input").at("attack"), 5000 + n) << "line " << n;
  }
}

// A line longer than a block of input (JSON may hold any amount of blank
// space) is read on to its end, with or without a line end of its own.
TEST(Batch, ALineLongerThanABlockIsReadWhole) {
  const std::string setup =
      R"({"weapon": "spear", "attack": 8000, "balance": 80, "will": 300, "agility": 200, )"
      R"("target": 4})";
  const std::string padded = setup.substr(0, setup.size() - 1) + std::string(600 * 1024, ' ') + "}";
  const std::vector<std::string> args{"--batch", "--ranks", "max"};
  for (const std::string &input : {padded + "\n" + setup + "\n", setup + "\n" + padded}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    EXPECT_EQ(run(args, in, out, err), 0) << err.str();
    const auto results = lines_of(out.str());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(Json::parse(results[0]), Json::parse(results[1]));
  }
}

// A line longer than a setup may be is a bad line, reported as a setup file of
// that size is, and reading goes on at the next line; the line is never held
// whole (nor is an endless one: see the process test of --batch < /dev/zero).
TEST(Batch, ALineLongerThanASetupMayBeIsABadLine) {
  const std::string setup =
      R"({"weapon": "spear", "attack": 8000, "balance": 80, "will": 300, "agility": 200, )"
      R"("target": 4})";
  const std::string huge(max_setup_size + 300 * 1024, ' ');
  const std::vector<std::string> args{"--batch", "--ranks", "max"};
  for (const std::string &input : {setup + "\n" + huge + "\n" + setup + "\n", setup + "\n" + huge}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    EXPECT_EQ(run(args, in, out, err), 65) << err.str();
    const auto results = lines_of(out.str());
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(
        Json::parse(results[1]),
        Json::parse(
            R"x({"line": 2, "error": "larger than 16 MiB: not a setup (a setup file takes a few kilobytes)"})x"));
    EXPECT_EQ(Json::parse(results[0]).at("input").at("attack"), 8000);
    if (results.size() == 3) {
      EXPECT_EQ(Json::parse(results[2]), Json::parse(results[0])) << "read on at line 3";
    }
  }
}

// The text without the blank space between its tokens: a pretty document and a
// line of JSON Lines with the same tokens are then the same text.
std::string without_blanks(std::string_view json) {
  std::string tokens;
  bool in_string = false, escaped = false;
  for (const char c : json) {
    if (in_string) {
      in_string = escaped || c != '"';
      escaped = !escaped && c == '\\';
    } else if (c == ' ' || c == '\n') {
      continue;
    } else {
      in_string = c == '"';
    }
    tokens += c;
  }
  return tokens;
}

// A batch's results are written otherwise than one setup's (its labels and keys
// copied from a template of each weapon, Liberate state and target): token for
// token they are the same, on the same target and weapon again, on numbers past
// 2^53 and below the defence, and on the Dual Sword's Liberate read as off.
TEST_F(Files, ABatchLineIsTheResultOfItsSetupFile) {
  const std::string sword_ranks =
      R"("ranks": {"gut-stinger": "A", "bear-blower": "6", "thousand-needle": "6", "double-crescent": "6", )"
      R"("combat-mastery": "6", "smash-mastery": "6", "critical-hit": "6", "windmill": "6", "gliding-fury": "6", )"
      R"("lightning-fury": "6", "sp-fury-no7": "A"})";
  const std::string spear_ranks =
      R"("ranks": {"moon-splitter": "A", "combat-mastery": "6", "smash-mastery": "6", )"
      R"("critical-hit": "6", "windmill": "6", "gliding-fury": "6", "lightning-fury": "6", "sp-fury-no7": "A"})";
  const std::string worked = R"("attack": 8000, "balance": 80, "will": 300, "agility": 200, "extra": 40)";
  const auto line = [](std::string_view weapon, std::string_view statistics, std::string_view ranks,
                       std::string_view rest) {
    return "{\"weapon\": \"" + std::string(weapon) + "\", " + std::string(statistics) + ", " +
           std::string(ranks) + ", " + std::string(rest) + "}";
  };
  const std::vector<std::string> lines{
      line("sword", worked, sword_ranks, R"("target": 4)"),
      line("sword", worked, sword_ranks, R"("target": 20, "liberate": true)"),
      line("spear", worked, spear_ranks, R"("target": 0, "liberate": true)"),
      line("spear", worked, spear_ranks, R"("target": 58, "liberate": false)"),
      line("sword", R"("attack": 2147483647, "balance": 80, "will": 2147483647, "agility": 2147483647)",
           sword_ranks, R"("target": 4)"),
      line("sword", R"("attack": 1, "balance": 1, "will": 300, "agility": 200, "extra": -50000)", sword_ranks,
           R"("target": 58)"),
      line("sword", R"("attack": 9000, "balance": 80, "will": 300, "agility": 200)", sword_ranks,
           R"("target": 4)"),
  };
  std::string input;
  for (const std::string &line : lines)
    input += line + "\n";
  std::istringstream in(input);
  std::ostringstream out, err;
  ASSERT_EQ(run(std::vector<std::string>{"--batch"}, in, out, err), 0) << out.str();
  const auto results = lines_of(out.str());
  ASSERT_EQ(results.size(), lines.size()) << out.str();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto one = run_calc({"--setup", file("line.json", lines[i]), "--format", "json"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(without_blanks(results[i]), without_blanks(one.out)) << "line " << i + 1;
  }
  EXPECT_NE(results[4].find(R"("critical_max":")"), std::string::npos) << "numbers past 2^53 as strings";
  EXPECT_NE(results[5].find(R"("normal_min":-)"), std::string::npos) << "numbers below zero";
}

// With --setup (and any other part given on the command line) every line is
// laid over the file, and the options over both; a file that cannot be read
// stops the batch before any line.
TEST_F(Files, ABatchReadsItsLinesOverTheSetupFile) {
  const std::string setup = file("sword.json", worked_sword);
  std::istringstream in("{\"attack\": 9000}\n{}\n{\"weapon\": \"spear\", \"extra\": 7, \"ranks\": "
                        "{\"moon-splitter\": \"B\"}}\n");
  std::ostringstream out, err;
  EXPECT_EQ(run(std::vector<std::string>{"--batch", "--setup", setup, "--extra", "0"}, in, out, err), 0)
      << out.str() << err.str();
  const auto results = lines_of(out.str());
  ASSERT_EQ(results.size(), 3u) << out.str();
  const Json first = Json::parse(results[0]).at("input"), second = Json::parse(results[1]).at("input"),
             third = Json::parse(results[2]).at("input");
  EXPECT_EQ(first.at("attack"), 9000) << "the line over the file";
  EXPECT_EQ(second.at("attack"), 8000) << "the file's own";
  EXPECT_EQ(third.at("weapon"), "spear");
  EXPECT_EQ(third.at("ranks").at("moon-splitter"), "B") << "a line's rank beside the file's";
  EXPECT_EQ(third.at("ranks").at("windmill"), "6");
  for (const Json &input : {first, second, third})
    EXPECT_EQ(input.at("extra"), 0) << "the command line over every line";

  std::istringstream unread("{}\n");
  std::ostringstream none, why;
  EXPECT_EQ(run(std::vector<std::string>{"--setup", path("missing.json"), "--batch"}, unread, none, why),
            exit_no_input);
  EXPECT_EQ(none.str(), "");
  EXPECT_EQ(why.str(), "veltrane-calc: " + escaped_text(path("missing.json")) +
                           ": cannot be read (missing or not readable)\n");
}

// Input whose read fails part way, as standard input does for a directory: the
// lines before are computed, then a message and status 74, never a quiet end.
TEST(Batch, AReadThatFailsIsAnError) {
  // Hands out its text, then fails as the platform's read does.
  class Failing_Input : public Batch_Source {
  public:
    explicit Failing_Input(std::string text) : text_(std::move(text)) {}
    std::ptrdiff_t read(char *to, std::size_t size) override {
      if (given_ == text_.size()) return -1;
      const std::size_t n = std::min(size, text_.size() - given_);
      text_.copy(to, n, given_);
      given_ += n;
      return static_cast<std::ptrdiff_t>(n);
    }

  private:
    std::string text_;
    std::size_t given_ = 0;
  };
  std::string one_line;
  for (const char c : std::string(worked_sword))
    if (c != '\n') one_line += c;
  Failing_Input in(one_line + "\n{\"weapon\": \"sw");
  std::ostringstream out, err;
  EXPECT_EQ(run(std::vector<std::string>{"--batch"}, in, out, err), 74);
  EXPECT_EQ(lines_of(out.str()).size(), 1u) << "the line read whole, not the one cut short: " << out.str();
  EXPECT_EQ(err.str(),
            "veltrane-calc: standard input could not be read; the results above are of the lines before\n");
}

TEST(JsonNumbers, WholeNumbersPast2To53AreStrings) {
  struct Case {
    double value;
    const char *json;
  };
  const Case cases[] = {
      {9007199254740992.0, "9007199254740992"},     {-9007199254740992.0, "-9007199254740992"},
      {9007199254740994.0, "\"9007199254740994\""}, {-9007199254740994.0, "\"-9007199254740994\""},
      {1e29, "\"99999999999999991433150857216\""},  {-27.9, "-27"},
      {4503599627370495.5, "4503599627370495"},     {-4503599627370495.5, "-4503599627370495"},
      {4503599627370496.0, "4503599627370496"},     {-0.5, "0"},
  };
  for (const Case &c : cases) {
    Json_Writer json(Json_Writer::Style::Compact);
    json.shown(to_display_int(c.value));
    EXPECT_EQ(json.text(), c.json);
    json.clear_text();
    json.whole(Whole::of(to_display_int(c.value)));
    EXPECT_EQ(json.text(), c.json);
  }
}

TEST(JsonWriter, StringsAreEscapedAndDocumentsLaidOut) {
  Json_Writer compact(Json_Writer::Style::Compact);
  compact.begin_object();
  compact.key("text");
  compact.string("a\"b\\c\nd\te\x01 공격 →");
  compact.key("list");
  compact.begin_array();
  compact.integer(-3);
  compact.null();
  compact.boolean(true);
  compact.number(0.1);
  compact.end_array();
  compact.key("empty");
  compact.begin_object();
  compact.end_object();
  compact.end_object();
  EXPECT_EQ(compact.text(), R"({"text":"a\"b\\c\nd\te\u0001 공격 →","list":[-3,null,true,0.1],"empty":{}})");
  EXPECT_EQ(Json::parse(compact.text()).at("text"), "a\"b\\c\nd\te\x01 공격 →");

  Json_Writer pretty(Json_Writer::Style::Pretty);
  pretty.begin_object();
  pretty.key("a");
  pretty.begin_array();
  pretty.integer(1);
  pretty.end_array();
  pretty.end_object();
  EXPECT_EQ(pretty.text(), "{\n  \"a\": [\n    1\n  ]\n}");
}

TEST(Version, FromTheProjectsVersion) {
  const auto result = run_calc({"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "veltrane-calc " VELTRANE_VERSION "\n");
}

// A stream that refuses every byte, as a full disk or a closed output does.
class Refusing_Buffer : public std::streambuf {
protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char *, std::streamsize) override { return 0; }
};

TEST(Output, AFailedWriteIsStatus74WithAMessage) {
  for (const std::vector<std::string> &args :
       {worked_example("sword", {"--target", "4"}), std::vector<std::string>{"--help"}}) {
    Refusing_Buffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(run(args, out, err), 74);
    EXPECT_EQ(err.str(), "veltrane-calc: the output could not be written\n");
  }
}

} // namespace
} // namespace veltrane::cli
