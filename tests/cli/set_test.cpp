// veltrane-calc with several setups: --compare of up to four files beside the
// setup, and share links read (--link) and written (--write-link).
#include "run_helpers.h"
#include "temp_files.h"

#include "cli/text_width.h"
#include "model/text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace veltrane::cli {
namespace {

using testing::lines_of;
using testing::run_calc;
using testing::worked_example;
using Json = nlohmann::json;

// The files a comparison of a set reads, in a folder of their own.
class Set : public testing::Temp_Files {
protected:
  // The base's SetUp runs first, because the file() calls below go through the base. The base is
  // spelled out, since this override hides the name and a plain SetUp() would call itself.
  void SetUp() override {
    Temp_Files::SetUp();
    // One setup at the top level of the file, so --compare and --setup take it without a --build.
    // It shares target 4 with the builds file and the options of three(), so the columns differ by
    // weapon, attack and ranks, not by defence.
    spear_ = file("spear.json", R"({"weapon": "spear", "attack": 8000, "balance": 80, "will": 300,
        "agility": 200, "extra": 40, "target": 4, "ranks": {"moon-splitter": "A", "combat-mastery": "6",
        "smash-mastery": "6", "critical-hit": "6", "windmill": "6", "gliding-fury": "6",
        "lightning-fury": "6", "sp-fury-no7": "A"}})");
    // The worked example's sword at attack 8600, the second of a file of builds.
    builds_ = file("builds.json", R"({"builds": [{"name": "other", "setup": {"weapon": "spear"}},
        {"name": "8600", "setup": {"weapon": "sword", "attack": 8600, "balance": 80, "will": 300,
        "agility": 200, "extra": 40, "target": 4, "ranks": {"gut-stinger": "A", "bear-blower": "6",
        "thousand-needle": "6", "double-crescent": "6", "combat-mastery": "6", "smash-mastery": "6",
        "critical-hit": "6", "windmill": "6", "gliding-fury": "6", "lightning-fury": "6",
        "sp-fury-no7": "A"}}}]})");
  }
  // The worked example's sword (A), the spear (B) and the sword at 8600 (C).
  std::vector<std::string> three(std::initializer_list<std::string> more) const {
    // The options describe the first setup and the --compare files follow in the order given,
    // which fixes the letters A, B and C. builds_ holds two setups, so it needs the --build;
    // spear_ holds one and takes none. worked_example() gives no target, hence the --target here.
    std::vector<std::string> args =
        worked_example("sword", {"--target", "4", "--compare", spear_, builds_, "--build", "8600"});
    // Additions go last, so a second --build passed in more comes after the 8600 that builds_
    // takes.
    args.insert(args.end(), more);
    return args;
  }

  // Paths as file() returned them, set anew for each test by SetUp and handed to --compare and
  // --setup.
  std::string spear_, builds_;
};

// Runs the overload of run() that also takes an input stream and a terminal width; the input is
// empty here. The width test takes the output at 0 as the unfitted table. A failing status is
// recorded with the error text, but the output is still returned.
std::string run_width(const std::vector<std::string> &args, std::size_t width) {
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(run(args, in, out, err, width), 0) << err.str();
  return out.str();
}

// A row's words after its label.
std::vector<std::string> cells_after_label(const std::string &text, const std::string &label) {
  // The label is sought with two blanks before it, so "1 스매시 :" is not found inside a longer "11
  // 스매시 :". The first matching line wins.
  for (const std::string &line : lines_of(text)) {
    const std::size_t at = line.find("  " + label);
    if (at == std::string::npos) continue;
    // Skips the two blanks and the label, then splits at white space, so the padding of the
    // columns does not matter to a caller.
    std::istringstream cells(line.substr(at + 2 + label.size()));
    std::vector<std::string> words;
    for (std::string word; cells >> word;)
      words.push_back(word);
    return words;
  }
  // The failure is recorded without ending the test, and the empty list then fails the caller's
  // comparison too.
  ADD_FAILURE() << label << " not in\n" << text;
  return {};
}

// The JSON of the set is checked first, against separate runs of two setups. It then serves as the
// reference for the text and the CSV, so an early failure here can explain the later ones.
TEST_F(Set, ThreeSetupsInEachFormatAreThePairwiseComparisons) {
  const auto json = run_calc(three({"--format", "json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const Json set = Json::parse(json.out);
  // Fatal, because the at() calls below would throw on a shorter array.
  ASSERT_EQ(set.at("setups").size(), 3u);
  EXPECT_EQ(set.at("setups").at(1).at("weapon"), "spear");
  // A comes from options and B from a file of one setup, so both have a null build; C carries the
  // name its --build chose.
  EXPECT_EQ(set.at("builds"), Json::parse(R"([null, null, "8600"])"));
  const Json &rows = set.at("rows");
  // The sword table has 24 rows. With 11 of them missing from the spear, 13 are shared and 3 of
  // the spear's 16 are its own: 13 + 3 + 11 = 27.
  ASSERT_EQ(rows.size(), 27u) << "the spear's 16 rows, then the 11 only the swords have";

  // Each column against A is the comparison of those two alone.
  const auto pair_a_b = Json::parse(
      run_calc(worked_example("sword", {"--target", "4", "--compare", spear_, "--format", "json"})).out);
  const auto pair_a_c = Json::parse(run_calc(worked_example("sword", {"--target", "4", "--compare", builds_,
                                                                      "--build", "8600", "--format", "json"}))
                                        .out);
  const char *keys[] = {"normal_min", "critical_min", "normal_max", "critical_max"};
  for (const Json &row : rows) {
    SCOPED_TRACE(row.at("label").get<std::string>());
    // B is column 1 and C column 2 of the set, but in its own pair either one is the "b" side and
    // A is the "a" side.
    for (const auto &[pair, column] : {std::pair{&pair_a_b, 1}, std::pair{&pair_a_c, 2}}) {
      const Json *same = nullptr;
      // Rows are matched by label, not by place, because the tables number them differently: Smash
      // 1 is row 9 for a sword and row 7 for the spear.
      for (const Json &p : pair->at("rows"))
        if (p.at("label") == row.at("label")) same = &p;
      // A label absent from the pair must be null in this setup's column. The spear's own rows do
      // this when the pair is the two swords.
      if (same == nullptr) {
        EXPECT_TRUE(row.at("rows").at(column).is_null());
        continue;
      }
      EXPECT_EQ(row.at("rows").at(0), same->at("row_a"));
      EXPECT_EQ(row.at("rows").at(column), same->at("row_b"));
      for (const char *key : keys) {
        EXPECT_EQ(row.at(key).at("values").at(0), same->at(key).at("a")) << key;
        EXPECT_EQ(row.at(key).at("values").at(column), same->at(key).at("b")) << key;
        // The delta is checked both as a value and as the text shown, since rounding or a sign
        // could go wrong in one and not in the other.
        EXPECT_EQ(row.at(key).at("deltas").at(column), same->at(key).at("delta")) << key;
        EXPECT_EQ(row.at(key).at("shown").at("deltas").at(column), same->at(key).at("shown").at("delta"))
            << key;
      }
    }
  }

  // Smash 1 (row 9 of a sword, 7 of the spear): A 355, B 377 (+22), C as A against C says.
  const Json &smash1 = rows.at(6);
  // Index 6 is the seventh row, because the set lists the spear's rows first. The label is
  // asserted so that a changed order stops the test here instead of comparing another row.
  ASSERT_EQ(smash1.at("label"), "1 스매시 :");
  std::vector<std::string> expected;
  for (const char *key : keys) {
    const Json &shown = smash1.at(key).at("shown");
    // A is the base and has no delta, so a key adds five words: A, B, B's delta, C, C's delta.
    // Four keys make the 20 words of the text row.
    for (std::size_t s = 0; s < 3; ++s) {
      expected.push_back(shown.at("values").at(s).get<std::string>());
      if (s > 0) expected.push_back(shown.at("deltas").at(s).get<std::string>());
    }
  }
  // Fixed numbers for the normal minimum, 377 - 355 = 22. Without them the text and the JSON could
  // agree on a wrong result.
  EXPECT_EQ(expected[0], "355");
  EXPECT_EQ(expected[1], "377");
  EXPECT_EQ(expected[2], "+22");
  const auto text = run_calc(three({}));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(cells_after_label(text.out, "1 스매시 :"), expected);
  EXPECT_EQ(text.out.substr(0, 3), "A: ");
  EXPECT_NE(text.out.find("\nC: 듀얼소드\n"), std::string::npos) << text.out;
  // A row the spear (B) lacks is numbered by C's table, which has it first.
  EXPECT_NE(text.out.find("\n C5  니들 :"), std::string::npos);

  const auto csv = run_calc(three({"--format", "csv"}));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = lines_of(csv.out);
  // A header line, then one line for each of the 27 rows.
  ASSERT_EQ(lines.size(), 1u + 27u);
  EXPECT_EQ(lines[0],
            "a_target,b_target,c_target,row_a,row_b,row_c,label,"
            "normal_min_a,normal_min_b,normal_min_b_delta,normal_min_c,normal_min_c_delta,"
            "critical_min_a,critical_min_b,critical_min_b_delta,critical_min_c,critical_min_c_delta,"
            "normal_max_a,normal_max_b,normal_max_b_delta,normal_max_c,normal_max_c_delta,"
            "critical_max_a,critical_max_b,critical_max_b_delta,critical_max_c,critical_max_c_delta");
  // Three targets, then the row's number in the tables of A, B and C, then the label.
  std::string smash_line = "4,4,4,9,7,9,1 스매시 :";
  for (const char *key : keys)
    for (std::size_t s = 0; s < 3; ++s) {
      // Appended piece by piece: g++ 12 warns wrongly of an overlap in "," + dump().
      smash_line += ',';
      // The CSV has the values as JSON writes them, not the shown texts with their plus sign.
      smash_line += smash1.at(key).at("values").at(s).dump();
      if (s > 0) {
        smash_line += ',';
        smash_line += smash1.at(key).at("deltas").at(s).dump();
      }
    }
  EXPECT_EQ(lines[7], smash_line);
}

TEST_F(Set, TheWiderTableFitsTheTerminal) {
  const std::string whole = run_width(three({}), 0);
  for (const std::size_t width : {std::size_t{80}, std::size_t{40}, std::size_t{24}}) {
    SCOPED_TRACE(width);
    const std::string fitted = run_width(three({}), width);
    bool in_table = false;
    for (const std::string &line : lines_of(fitted)) {
      // A cell is never cut: only the stacked layout's label lines may overrun.
      if (in_table && width > 24) {
        // Measured in display columns, not with size(): a Hangul syllable is three bytes in UTF-8,
        // so a byte count would reject lines that fit.
        EXPECT_LE(display_width(line), width) << line;
      }
      // Set after the check, so neither the lines up to the first empty one nor that line itself
      // is measured. Once set it stays set, and later empty lines change nothing.
      in_table |= line.empty();
    }
    EXPECT_NE(fitted, whole);
  }
  // With room to spare, fitting must leave the table exactly as it is without a width.
  EXPECT_EQ(run_width(three({}), 1000), whole);
}

TEST_F(Set, FaultsNameTheFileAndPlace) {
  const std::string zero = file("zero.json", R"({"builds": [{"name": "no attack", "setup": {"weapon": "sword",
      "attack": 0, "balance": 80, "will": 300, "agility": 200, "target": 4, "ranks": {}}}]})");
  // Each file of builds takes the next --build, in the order given.
  const auto refused = run_calc(worked_example("sword", {"--target", "4", "--compare", spear_, builds_, zero,
                                                         "--build", "8600", "--build", "no attack"}));
  // The tests tell three failures apart: 2 for a setup the calculator refuses, 64 for wrong usage
  // and 65 for a link that cannot be read.
  EXPECT_EQ(refused.status, 2);
  // The options count as the first setup, so zero.json is the 4th. The message lists its zero
  // attack and all eleven sword ranks, but not the extra damage, which the file leaves out too:
  // that one may be absent.
  EXPECT_EQ(refused.err,
            "입력값이 정확치 않습니다\n" + std::string(escaped_text(zero)) +
                ": 4th setup (build \"no attack\"): missing or zero: attack, rank of gut-stinger, "
                "rank of bear-blower, rank of thousand-needle, rank of double-crescent, rank of "
                "combat-mastery, rank of smash-mastery, rank of critical-hit, rank of windmill, "
                "rank of gliding-fury, rank of lightning-fury, rank of sp-fury-no7\n");
  EXPECT_EQ(refused.out, "");

  // sixth.json is not created by the test, so the expected message also shows that the setups are
  // counted before a missing file is reported.
  const auto six = run_calc(
      worked_example("sword", {"--target", "4", "--compare", spear_, spear_, spear_, spear_, "sixth.json"}));
  EXPECT_EQ(six.status, 64);
  EXPECT_EQ(six.err, "veltrane-calc: --compare: sixth.json is a 6th setup: from 2 to 5 setups side by side "
                     "(see --help)\n");
  // Five is the upper limit and must still pass. Repeating a file is allowed, and the last setup
  // gets the letter E.
  const auto five =
      run_calc(worked_example("sword", {"--target", "4", "--compare", spear_, spear_, spear_, spear_}));
  EXPECT_EQ(five.status, 0) << five.err;
  EXPECT_NE(five.out.find("\nE: 듀얼스피어"), std::string::npos);

  // builds_ takes "8600", the first --build, which leaves "extra" with no file to name a build in.
  const auto unused = run_calc(three({"--build", "extra"}));
  EXPECT_EQ(unused.status, 64);
  EXPECT_NE(unused.err.find("--build: \"extra\" names a build in no file of builds"), std::string::npos);
  // A dash stands for standard input, which can be read through just once, so a second dash is a
  // usage error.
  const auto twice_stdin =
      run_calc(worked_example("sword", {"--target", "4", "--compare", "-", spear_, "-"}));
  EXPECT_EQ(twice_stdin.status, 64);
}

TEST_F(Set, LinksWrittenAreReadBackAsTheSameSetup) {
  // The option replaces the file's extra damage of 40 with the lowest 32-bit integer, so the link
  // has to carry the sign and the full range, besides the liberate flag.
  const std::vector<std::string> spear_setup{"--setup", spear_, "--liberate", "--extra", "-2147483648"};
  // Takes args by value, so spear_setup stays as it is for the second call.
  auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
  };
  const auto written = run_calc(with(spear_setup, {"--write-link"}));
  ASSERT_EQ(written.status, 0) << written.err;
  // Drops the last character, which the next check proves to be the newline; left in, it would
  // become part of every link built from code.
  const std::string code = written.out.substr(0, written.out.size() - 1);
  EXPECT_EQ(written.out.back(), '\n');
  EXPECT_TRUE(code.starts_with("v1")) << code;
  EXPECT_LE(code.size(), 64u);
  const auto direct = run_calc(with(spear_setup, {"--format", "json"}));
  // The bare code, the code after a # and a whole address must be read alike. Comparing the
  // complete JSON with the direct run catches any field the link loses.
  for (const std::string &link : {code, "#" + code, "https://example.org/veltrane/index.html#" + code}) {
    const auto read = run_calc({"--link", link, "--format", "json"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, direct.out) << link;
  }
  // Options over a link's values, as over a file's; a long link reads too.
  const auto over = run_calc({"--link", code, "--attack", "9000", "--format", "json"});
  EXPECT_EQ(Json::parse(over.out).at("input").at("attack"), 9000);
  const auto long_form = run_calc(with(worked_example("sword", {}), {"--target", "4"}));
  const auto long_read =
      run_calc({"--link", "#weapon=sword&attack=8000&balance=80&will=300&agility=200&extra=40&target=4",
                "--ranks", "max"});
  EXPECT_EQ(long_read.out, long_form.out) << long_read.err;

  const auto set = run_calc(three({"--write-link"}));
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_TRUE(set.out.starts_with("v1"));
  // The size includes the final newline, so the code itself has at most 320 characters.
  EXPECT_LE(set.out.size(), 321u);

  struct Case {
    std::string link;
    std::string message;
  };
  // The first four are made from links that work, so what differs is the damage named in the
  // message. The second keeps the full length and turns everything after v1 into A, so it cannot
  // be taken for a link cut short.
  const Case cases[] = {
      {code.substr(0, code.size() - 3), "--link: the link is cut short (copy all of it)"},
      {"v1" + std::string(code.size() - 2, 'A'), "--link: the link has a character changed"},
      {"v7" + code.substr(2), "--link: the link is of a format this version does not know"},
      {set.out.substr(0, set.out.size() - 1), "--link: a link of 3 setups; give the link of one"},
      {"#weapon=sword&attack=x", "--link: attack: \"x\" is not a value of it"},
      {"#builds", "--link: \"#builds\" holds no setup"},
  };
  for (const Case &c : cases) {
    const auto result = run_calc({"--link", c.link});
    EXPECT_EQ(result.status, 65) << c.link;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Both options supply the whole setup, so giving the two together is wrong usage, 64, although
  // the link itself reads well.
  const auto both = run_calc({"--link", code, "--setup", spear_});
  EXPECT_EQ(both.status, 64);
}

} // namespace
} // namespace veltrane::cli
