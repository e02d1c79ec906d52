// veltrane-calc run in-process: the worked examples in every format, the
// explanation of the order cases, every kind of command-line error, and the
// shape of the --all-targets and CSV output.
#include "run_helpers.h"

#include "cli/help.h"
#include "cli/options.h"
#include "cli/text_width.h"
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/advice.h"
#include "model/compare.h"
#include "model/explain.h"
#include "model/plan.h"
#include "model/setup.h"

#include "tests/shown_values.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <sstream>

namespace veltrane::cli {
namespace {

using testing::all_bases_5000;
using testing::lines_of;
using testing::run_calc;
using testing::worked_example;
using Json = nlohmann::json;

using Shown = shown::Row;
// References rather than copies, so the JSON tests and the text tests below compare the program's
// output with the same tables of expected numbers.
constexpr const auto &sword_worked_example = shown::Sword;
constexpr const auto &spear_worked_example = shown::Spear;

// The order matters: index k picks the key here and the expected number in shown[k]. If one order
// changed without the other, a minimum would be compared with a maximum.
constexpr std::array<const char *, 4> value_keys{"normal_min", "critical_min", "normal_max", "critical_max"};

// Json::parse throws on malformed text, so output that is not JSON ends the calling test with an
// exception. That is why the tests check the exit status first and print the error text, which
// says more than a parse error would.
Json parse_json(const std::string &text) { return Json::parse(text); }

// Compares the rows of one JSON object with the expected shown numbers, by row
// number from 1 (rows left out of the map are not checked).
void expect_rows(const Json &object, std::span<const Attack_Row> table,
                 const std::map<int, Shown> &expected) {
  // A failed ASSERT here returns from this helper, not from the test that called it. It stops the
  // comparison of rows when the table has the wrong size, but the caller goes on to its next case.
  ASSERT_EQ(object.at("rows").size(), table.size());
  for (const auto &[number, shown] : expected) {
    // Keys of the map count from 1 and both the JSON array and the table count from 0, hence the
    // two subtractions. A key of 0 would turn into a huge index, which at() refuses with an
    // exception before the table is indexed.
    const Json &row = object.at("rows").at(static_cast<std::size_t>(number - 1));
    EXPECT_EQ(row.at("row"), number) << "a row carries its number, as CSV's row column";
    EXPECT_EQ(row.at("label").get<std::string>(), table[static_cast<std::size_t>(number - 1)].label);
    for (std::size_t k = 0; k < 4; ++k) {
      const Json &value = row.at(value_keys[k]);
      // This asks whether a number is expected, not whether it is nonzero: an expected 0 is still
      // compared as a number. An empty entry stands for a value the row does not have, and the
      // JSON must then hold null rather than 0 or a missing key.
      if (shown[k]) {
        // The type is checked before the value because get<std::int64_t>() would quietly convert a
        // floating-point 612.5 to 612 and would throw on a string of digits. ASSERT leaves the
        // helper before either can happen.
        ASSERT_TRUE(value.is_number_integer()) << "row " << number << " " << value_keys[k] << ": " << value;
        EXPECT_EQ(value.get<std::int64_t>(), *shown[k]) << "row " << number << " " << value_keys[k];
      } else {
        EXPECT_TRUE(value.is_null()) << "row " << number << " " << value_keys[k] << ": " << value;
      }
    }
  }
}

// Gives a full table of expected rows the numbering expect_rows wants: element 0 becomes key 1,
// element 23 becomes key 24. As no row is left out of the map, a table passed through here has its
// whole length compared.
template <std::size_t N> std::map<int, Shown> all_rows(const std::array<Shown, N> &rows) {
  std::map<int, Shown> map;
  for (std::size_t i = 0; i < N; ++i)
    map[static_cast<int>(i + 1)] = rows[i];
  return map;
}

TEST(CalcJson, WorkedExamplesOfBothWeapons) {
  struct Case {
    const char *weapon;
    std::span<const Attack_Row> table;
    std::map<int, Shown> rows;
  };
  // Each weapon goes with its own row table and its own expected numbers. The base damages checked
  // in the loop are the same for both, because without Liberate the two worked examples come to
  // the same bases.
  const Case cases[] = {{"sword", Sword_Table, all_rows(sword_worked_example)},
                        {"spear", Spear_Table, all_rows(spear_worked_example)}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.weapon);
    const auto result = run_calc(worked_example(c.weapon, {"--target", "4", "--format", "json"}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const Json object = parse_json(result.out);
    EXPECT_EQ(object.at("weapon"), c.weapon);
    EXPECT_EQ(object.at("liberate"), false);
    // The object is compared as a whole, so a missing key, a changed value or an additional key
    // would fail. The order of the keys does not matter to this comparison.
    EXPECT_EQ(object.at("target"),
              Json({{"position", 4}, {"label", "에피소드1 보스 최대"}, {"defence", 2028}}));
    const Json &base = object.at("base_damage");
    // Exact equality of doubles is intended: the text must read back as the very double of the
    // literal. The numbers hang together: 8000 - 2028 + 900 = 6872 is the maximum without extra
    // damage, the extra 40 lifts it by 250 to 7122, and a balance of 80 makes the minimum 7122 x
    // 0.8 = 5697.6.
    EXPECT_EQ(base.at("min_with_extra").get<double>(), 5697.6);
    EXPECT_EQ(base.at("min_without_extra").get<double>(), 5497.6);
    EXPECT_EQ(base.at("max_with_extra").get<double>(), 7122.0);
    EXPECT_EQ(base.at("max_without_extra").get<double>(), 6872.0);
    expect_rows(object, c.table, c.rows);
  }
}

TEST(CalcJson, LiberateRaisesTheSpearBase) {
  const auto result = run_calc(worked_example("spear", {"--target", "4", "--liberate", "--format", "json"}));
  ASSERT_EQ(result.status, 0) << result.err;
  const Json object = parse_json(result.out);
  EXPECT_EQ(object.at("liberate"), true);
  const Json &base = object.at("base_damage");
  // Against the worked example without Liberate, both maxima rise by 900 (7122 to 8022, 6872 to
  // 7772). Both minima rise by 720, which is 900 x 0.8 at a balance of 80. The gap that the extra
  // damage makes stays as it was.
  EXPECT_EQ(base.at("min_with_extra").get<double>(), 6417.6);
  EXPECT_EQ(base.at("min_without_extra").get<double>(), 6217.6);
  EXPECT_EQ(base.at("max_with_extra").get<double>(), 8022.0);
  EXPECT_EQ(base.at("max_without_extra").get<double>(), 7772.0);
  std::map<int, Shown> rows; // keyed by row number, from 1
  // These expected rows carry their own row index, counted from 0, so 1 is added to reach the
  // numbering of expect_rows. Rows missing from this list are not compared.
  for (const shown::Liberated_Row &row : shown::Spear_Liberated)
    rows[static_cast<int>(row.row) + 1] = row.values;
  expect_rows(object, Spear_Table, rows);
}

TEST(CalcJson, BaseDamagesAreWrittenInTheirShortestRoundTripText) {
  struct Case {
    std::vector<std::string> args;
    const char *min_with_extra;
    const char *max_with_extra;
    const char *why;
  };
  // Both cases look at the written text, since a parser would hide the difference: 7122 and 7122.0
  // read as the same double. In the second, 4515 x 0.91 is 4108.65 on paper, but the model's
  // double is a close neighbour of that, and sixteen digits are the fewest that read back as it.
  const Case cases[] = {
      {worked_example("sword", {"--target", "4", "--format", "json"}), "5697.6", "7122",
       "a whole double has no \".0\""},
      // 4108.650000000001: Grisu2 would write 4108.6500000000005.
      {{"--weapon", "sword", "--attack", "5393", "--balance", "91", "--will", "1", "--agility", "1",
        "--extra", "40", "--target", "4", "--ranks", "max", "--format", "json"},
       "4108.650000000001",
       "4515",
       "seventeen digits where the shortest needs sixteen"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    const auto result = run_calc(c.args);
    ASSERT_EQ(result.status, 0) << result.err;
    // The key, the colon with its blank and the closing comma with its line break pin the number
    // at both ends, so a longer text such as 7122.0 or 4108.6500000000005 cannot pass by starting
    // with the right digits. The check therefore also depends on the layout of one key to a line.
    EXPECT_NE(result.out.find(std::string("\"min_with_extra\": ") + c.min_with_extra + ",\n"),
              std::string::npos)
        << result.out.substr(0, 400);
    EXPECT_NE(result.out.find(std::string("\"max_with_extra\": ") + c.max_with_extra + ",\n"),
              std::string::npos)
        << result.out.substr(0, 400);
    // And the text reads back as the model's double.
    const Json object = parse_json(result.out);
    // std::stod turns the expected text into a double in the same way a reader would, which ties
    // the text found above to the value parsed from the output.
    EXPECT_EQ(object.at("base_damage").at("min_with_extra").get<double>(), std::stod(c.min_with_extra));
  }
}

TEST(CalcJson, NumbersBeyond64BitsAreStringsOfDigitsAndNegativesStaySigned) {
  // Every statistic at the top of its range: SP Fury No.7's values pass 2^63.
  const std::string top = "2147483647";
  auto result = run_calc({"--weapon", "sword", "--attack", top, "--balance", top, "--will", top, "--agility",
                          top, "--extra", top, "--target", "0", "--ranks", "max", "--format", "json"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Index 23 is row 24, the last of the sword's table. It is copied out of the parsed document,
  // which is a temporary and is gone at the end of this statement.
  Json row = parse_json(result.out).at("rows").at(23);
  // Past 2^53 a reader that keeps numbers as doubles can no longer hold every integer, so the
  // value is written as a string of its digits instead of a JSON number.
  ASSERT_TRUE(row.at("normal_min").is_string()) << row;
  const std::string digits = row.at("normal_min").get<std::string>();
  // The largest signed 64-bit value, 9223372036854775807, has 19 digits, so 20 or more prove that
  // the number went past that range without wrapping. The next check rules out a sign, a decimal
  // point and an exponent, any of which could also make the text long.
  EXPECT_GT(digits.size(), 19u);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;

  // An attack far below the defence: negative bases, negative shown numbers.
  result = run_calc({"--weapon", "sword", "--attack", "-50", "--balance", "80", "--will", "300", "--agility",
                     "200", "--target", "4", "--ranks", "max", "--format", "json"});
  // This command line leaves out --extra, and the run must still succeed, so the option is not
  // needed for a result.
  ASSERT_EQ(result.status, 0) << result.err;
  row = parse_json(result.out).at("rows").at(0);
  // A small negative number stays a JSON number, unlike the string above. Multiplied out, 0.02368
  // x -1178 is about -27.895: cutting the fraction off gives -27, where rounding down or to the
  // nearest would give -28.
  ASSERT_TRUE(row.at("normal_max").is_number_integer()) << row;
  // (1.48 x 0.016) x (-50 - 2028 + 900) = -27.89..., truncated toward zero.
  EXPECT_EQ(row.at("normal_max").get<std::int64_t>(), -27);
}

// The cells of a text table line after the label: the four numbers or "-".
std::vector<std::string> trailing_cells(const std::string &line, std::size_t count) {
  // The cells are counted from the right because a label holds blanks of its own: "SP/ 퓨리 No.7 :"
  // alone is four words. Splitting at blanks also drops the padding, so this says nothing about
  // alignment, which is measured separately.
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;)
    words.push_back(word);
  // A line with too few words is returned as it is, and the caller's comparison fails on it.
  // Without this, words.end() minus count would point before the start of the vector.
  if (words.size() < count) return words;
  return {words.end() - static_cast<std::ptrdiff_t>(count), words.end()};
}

TEST(CalcText, WorkedExamplesAreCompleteAndAlignedForWideCharacters) {
  struct Case {
    const char *weapon;
    const char *first_line;
    std::span<const Attack_Row> table;
    std::span<const Shown> rows;
  };
  // The sword's first line is its name alone, while the spear's also states whether Liberate is
  // on, even when it is off.
  const Case cases[] = {{"sword", "듀얼소드", Sword_Table, sword_worked_example},
                        {"spear", "듀얼스피어 (리버레이트 Off)", Spear_Table, spear_worked_example}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.weapon);
    // Here the target is given by its label instead of its position. The output must still name
    // position 4, which shows that the label was looked up and not merely echoed.
    const auto result = run_calc(worked_example(c.weapon, {"--target", "에피소드1 보스 최대"}));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = lines_of(result.out);
    // Weapon, target, bases, a blank line, the heading, then the rows.
    ASSERT_EQ(lines.size(), 5u + c.table.size()) << result.out;
    EXPECT_EQ(lines[0], c.first_line);
    EXPECT_EQ(lines[1], "대상체 4 에피소드1 보스 최대 (방어력 2028)");
    EXPECT_EQ(lines[2], "기본 데미지 최소 5697.6 (추가 피해 없이 5497.6), 최대 7122 (추가 피해 없이 6872)");
    // The heading sets the width that the rows are held to. It is measured in terminal columns, in
    // which a Hangul syllable counts two and an ASCII letter one.
    const std::size_t width = display_width(lines[4]);
    for (std::size_t i = 0; i < c.table.size(); ++i) {
      const std::string &line = lines[5 + i];
      SCOPED_TRACE(line);
      // Padding counted in bytes or in code points would break this: the
      // labels mix two-column Hangul with one-column ASCII.
      EXPECT_EQ(display_width(line), width) << "row " << i + 1 << " is not aligned with the heading";
      // The offset is in bytes: the row number and its padding take the first four, and the label
      // follows directly. Those four are ASCII, so bytes and columns agree up to this point.
      EXPECT_EQ(line.find(std::string(c.table[i].label)), 4u) << "label after the row number";
      std::vector<std::string> expected;
      for (const auto &v : c.rows[i])
        expected.push_back(v ? std::to_string(*v) : "-");
      EXPECT_EQ(trailing_cells(line, 4), expected);
    }
  }
}

TEST(CalcText, LiberateIsNamedAndAllTargetsGivesOneBlockEach) {
  auto result = run_calc(worked_example("spear", {"--target", "4", "--liberate"}));
  ASSERT_EQ(result.status, 0) << result.err;
  auto lines = lines_of(result.out);
  EXPECT_EQ(lines.at(0), "듀얼스피어 (리버레이트 On)");
  // Five lines stand before the rows, so index 5 + 15 is row 16, the last of the spear's table.
  // The CSV test further down expects the same four numbers for this row with Liberate on.
  EXPECT_EQ(trailing_cells(lines.at(5 + 15), 4),
            (std::vector<std::string>{"7906", "12215", "9883", "15269"}));

  result = run_calc(worked_example("spear", {"--all-targets"}));
  ASSERT_EQ(result.status, 0) << result.err;
  lines = lines_of(result.out);
  // Each block: 5 lines and 16 rows, then a blank line between blocks.
  ASSERT_EQ(lines.size(), 59u * 21u + 58u);
  // A block's 21 lines and the blank line after it make a step of 22, and the target stands on the
  // second line of its block. Target 58 is thus at index 58 x 22 + 1 = 1277, within the 1297 lines
  // counted above.
  for (std::size_t k = 0; k < Target_Table.size(); ++k)
    EXPECT_EQ(lines[k * 22 + 1], "대상체 " + std::to_string(k) + " " + std::string(Target_Table[k].label) +
                                     " (방어력 " + std::to_string(Target_Table[k].defence) + ")");
}

TEST(CalcAllTargets, FiftyNineObjectsInListOrderEachAsItsOwnRun) {
  const auto all = run_calc(worked_example("sword", {"--all-targets", "--format", "json"}));
  ASSERT_EQ(all.status, 0) << all.err;
  const Json array = parse_json(all.out);
  ASSERT_TRUE(array.is_array());
  ASSERT_EQ(array.size(), 59u);
  for (std::size_t k = 0; k < array.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(array[k].at("target").at("position"), k);
    EXPECT_EQ(array[k].at("target").at("label").get<std::string>(), Target_Table[k].label);
    EXPECT_EQ(array[k].at("target").at("defence"), Target_Table[k].defence);
    // One separate run for each target gives the object to compare with. Whole objects are
    // compared, so a value carried over from one target to the next inside the single run would
    // show up here.
    const auto single =
        run_calc(worked_example("sword", {"--target", std::to_string(k), "--format", "json"}));
    EXPECT_EQ(array[k], parse_json(single.out));
  }
}

// Splits one CSV line; a quoted field may hold commas and doubled quotes.
std::vector<std::string> csv_fields(const std::string &line) {
  // Starting with one empty field makes the result one longer than the number of separating
  // commas: "a,,b" gives three fields, and a comma at the end of the line gives a last empty one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // The doubled quote has to be tested before the single one. Inside a quoted field it stands
    // for one quote character, so "a""b" in quotes reads as a"b; taken as two single quotes, it
    // would close and reopen the field and the character would be lost.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      // Steps over the second quote of the pair, which would otherwise be seen as the end of the
      // field.
      ++i;
    } else if (c == '"') {
      // A single quote switches between the two states and is not kept, so a comma is a separator
      // or plain text according to the quotes before it.
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST(CalcCsv, HeaderAndOneLinePerTargetAndRow) {
  const auto result = run_calc(worked_example("spear", {"--all-targets", "--liberate", "--format", "csv"}));
  ASSERT_EQ(result.status, 0) << result.err;
  const auto lines = lines_of(result.out);
  ASSERT_EQ(lines.size(), 1u + 59u * 16u);
  EXPECT_EQ(lines[0], "weapon,liberate,target_position,target_label,defence,row,label,"
                      "normal_min,critical_min,normal_max,critical_max");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto fields = csv_fields(lines[i]);
    ASSERT_EQ(fields.size(), 11u) << lines[i];
    const std::size_t target = (i - 1) / 16, row = (i - 1) % 16;
    EXPECT_EQ(fields[0], "spear");
    EXPECT_EQ(fields[1], "true");
    EXPECT_EQ(fields[2], std::to_string(target));
    EXPECT_EQ(fields[3], Target_Table[target].label) << lines[i];
    EXPECT_EQ(fields[5], std::to_string(row + 1));
    EXPECT_EQ(fields[6], Spear_Table[row].label);
    // Field 8 is critical_min. For a row without critical values CSV leaves the field empty, where
    // JSON writes null and the text table a dash.
    EXPECT_EQ(fields[8].empty(), !Spear_Table[row].has_critical) << lines[i];
  }
  // A label with a comma is quoted; the worked example's SP Fury No.7 with Liberate.
  EXPECT_TRUE(lines[1 + 3 * 16].starts_with("spear,true,3,\"아글란, 토르\",6930,1,")) << lines[1 + 3 * 16];
  EXPECT_EQ(lines[1 + 4 * 16 + 15],
            "spear,true,4,에피소드1 보스 최대,2028,16,SP/ 퓨리 No.7 :,7906,12215,9883,15269");
}

TEST(CalcExplain, OrderCasesShowEachRoundedStep) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> steps; // lines that must appear, in this order
    const char *why;
  };
  // Each case depends on the order of operations. In the second, 1.3 x 0.068 x 5000 is 442 on
  // paper, but the sum done first leaves 1.2999999999999998 and the row shows 441. In the last,
  // 377.75088 x 1.545 gives 583, where the already cut 377 x 1.545 = 582.465 would show 582.
  const Case cases[] = {
      {all_bases_5000("sword", {"--explain", "10"}),
       {"  1.5 + 1.3 = 2.8", "  2.8 - 1 = 1.7999999999999998", "  1.7999999999999998 × 0.068 = 0.1224",
        "  0.1224 × 5000 = 612 → 612", "  612 × 1.545 = 945.54 → 945"},
       "smash 2: (m x c) x B is exactly 612; m x (c x B) would show 611"},
      {all_bases_5000("sword", {"--rank", "bear-blower=7", "--explain", "10"}),
       {"  1 + 1.3 = 2.3", "  2.3 - 1 = 1.2999999999999998", "→ 441"},
       "the multiplier's sum comes first: (1.0 + 1.3) - 1 is not 1.3"},
      {all_bases_5000("spear", {"--rank", "combat-mastery=7", "--explain", "4"}),
       {"랭크 배율 = 컴뱃 마스터리 7랭크 = 1.4", "  1.4 × 0.04 = 0.055999999999999994",
        "  0.055999999999999994 × 5000 = 279.99999999999994 → 279"},
       "normal attack 4 shows 279 where the exact product is 280"},
      {worked_example("spear", {"--target", "4", "--explain", "7"}),
       {"  1.3 × 0.048 = 0.062400000000000004", "민첩 보정 = 듀얼스피어의 민첩 보정 (민 첩 200) = 1.0625",
        "  0.062400000000000004 × 1.0625 = 0.0663", "  0.0663 × 5697.6 = 377.75088 → 377",
        "  377.75088 × 1.545 = 583.6251096 → 583"},
       "the critical value comes from the unrounded normal value"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    const auto result = run_calc(c.args);
    ASSERT_EQ(result.status, 0) << result.err;
    // The search for a step begins where the step before it ended, so steps printed in another
    // order fail although their texts are present.
    std::size_t from = 0;
    for (const std::string &step : c.steps) {
      const std::size_t at = result.out.find(step, from);
      // ASSERT and not EXPECT: a step that is not found gives npos, and adding its length to that
      // would wrap to a small offset and make the later searches meaningless.
      ASSERT_NE(at, std::string::npos) << "missing or out of order: " << step << "\n" << result.out;
      from = at + step.size();
    }
  }
}

// As JSON, the explanation's steps carry the exact doubles, and its shown
// numbers are the results' own.
TEST(CalcExplain, JsonStepsEndInTheShownNumbers) {
  for (const char *weapon : {"sword", "spear"}) {
    SCOPED_TRACE(weapon);
    const auto results = run_calc(worked_example(weapon, {"--target", "4", "--format", "json"}));
    ASSERT_EQ(results.status, 0) << results.err;
    const Json rows = parse_json(results.out).at("rows");
    for (std::size_t row = 1; row <= rows.size(); ++row) {
      const auto explained = run_calc(
          worked_example(weapon, {"--target", "4", "--explain", std::to_string(row), "--format", "json"}));
      ASSERT_EQ(explained.status, 0) << explained.err;
      const Json e = parse_json(explained.out);
      EXPECT_EQ(e.at("row"), row);
      EXPECT_EQ(e.at("label"), rows.at(row - 1).at("label"));
      std::size_t shown = 0;
      for (const Json &step : e.at("steps")) {
        // A step carries "shown" when it ends in one of the row's displayed numbers. Steps on the
        // way there, such as a sum or a rank's multiplier, have no such key and are passed over.
        if (!step.contains("shown")) continue;
        ++shown;
        const Json &operation = step.at("operations").at(0);
        // "value" is the double before the fraction is cut off and must be the very result of the
        // step's operation, while "shown" is the whole number made from it.
        EXPECT_EQ(step.at("value"), operation.at("result"));
        // The step's name doubles as the key in the result row, for example normal_min. A name the
        // row does not have makes at() throw, so a renamed step cannot slip through.
        EXPECT_EQ(step.at("shown"), rows.at(row - 1).at(step.at("name").get<std::string>())) << row;
      }
      // Counting guards against an explanation that has no shown steps, for which the comparisons
      // in the loop would not run. A row without critical values has its two normal numbers, any
      // other row has four.
      EXPECT_EQ(shown, rows.at(row - 1).at("critical_min").is_null() ? 2u : 4u) << row;
    }
  }
  // An explanation has no CSV form: asking for one is refused with status 64, as a command line
  // that cannot be carried out.
  const auto csv = run_calc(worked_example("sword", {"--target", "4", "--explain", "1", "--format", "csv"}));
  EXPECT_EQ(csv.status, 64);
}

TEST(CalcErrors, EachKindIsOneLineWithStatusAndNothingComputed) {
  struct Case {
    std::vector<std::string> args;
    // 64 marks a command line that is refused as written. 2 marks one that could be read, but
    // whose input cannot be calculated with: a statistic of zero, or a skill the weapon reads
    // without a rank.
    int status;
    const char *message; // part of the error line
    const char *why;
  };
  const std::vector<std::string> stats{"--attack", "8000", "--balance", "80",
                                       "--will",   "300",  "--agility", "200"};
  // Puts the four statistics between a case's own words, so that a case spells out what it is
  // about. Since --will is among them, a case that adds its own --will gives it twice, and that
  // case looks for the option's name alone. Cases about the statistics themselves write out their
  // whole command line.
  auto with = [&](std::initializer_list<std::string> first, std::initializer_list<std::string> rest = {}) {
    std::vector<std::string> args(first);
    args.insert(args.end(), stats.begin(), stats.end());
    args.insert(args.end(), rest);
    return args;
  };
  const Case cases[] = {
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--bogus"}), 64, "--bogus",
       "unknown option"},
      {with({"--weapon", "pike"}, {"--target", "4", "--ranks", "max"}), 64, "--weapon: pike",
       "unknown weapon"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--extra", "1.5"}), 64,
       "--extra: \"1.5\" is not a whole number", "a fraction"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--will", "2147483648"}), 64, "--will",
       "one past the signed 32-bit range (and given twice)"},
      {{"--weapon", "sword", "--attack", "2147483648", "--balance", "80", "--will", "300", "--agility", "200",
        "--target", "4", "--ranks", "max"},
       64,
       "--attack: \"2147483648\" is not a whole number",
       "one past the signed 32-bit range"},
      {{"--weapon", "sword", "--attack", "0x10", "--balance", "80", "--will", "300", "--agility", "200",
        "--target", "4", "--ranks", "max"},
       64,
       "--attack: \"0x10\"",
       "decimal only"},
      {with({"--weapon", "sword"}, {"--target", "4", "--rank", "moonwalk=6"}), 64, "moonwalk",
       "unknown skill"},
      {with({"--weapon", "sword"}, {"--target", "4", "--rank", "gut-stinger=6"}), 64,
       "--rank: \"gut-stinger=6\" has no rank \"6\"", "a rank the skill's scale lacks"},
      {with({"--weapon", "sword"}, {"--target", "4", "--rank", "smash-mastery"}), 64, "is not SKILL=RANK",
       "no rank given"},
      {with({"--weapon", "sword"}, {"--target", "59", "--ranks", "max"}), 64, "--target: 59",
       "position past the list"},
      {with({"--weapon", "sword"}, {"--target", "에피소드9 보스 최대", "--ranks", "max"}), 64,
       "--target: \"에피소드9 보스 최대\"", "unknown label"},
      {with({"--weapon", "sword"}, {"--ranks", "max"}), 64, "--target is required", "no target"},
      {with({}, {"--target", "4", "--ranks", "max"}), 64, "--weapon is required", "no weapon"},
      {with({"--weapon", "sword"}, {"--target", "4"}), 64, "--ranks max or --rank", "no ranks at all"},
      {with({"--weapon", "spear"}, {"--target", "4", "--ranks", "max", "--explain", "17"}), 64,
       "--explain: \"17\" is not a row of the spear table (1 to 16)", "row past the table"},
      {with({"--weapon", "spear"}, {"--all-targets", "--target", "4", "--ranks", "max"}), 64, "excludes",
       "a target and every target"},
      {with({"--weapon", "spear"}, {"--target", "4", "--ranks", "max", "--format", "yaml"}), 64,
       "--format: yaml", "unknown format"},
      {{"--weapon", "sword", "--attack", "0", "--balance", "80", "--will", "300", "--agility", "200",
        "--target", "4", "--ranks", "max"},
       2,
       "입력값이 정확치 않습니다\nmissing or zero: attack\n",
       "a zero statistic is the desktop program's refusal, and the second line says which"},
      {with({"--weapon", "sword"}, {"--target", "4", "--rank", "smash-mastery=6"}), 2,
       "입력값이 정확치 않습니다\nmissing or zero: rank of gut-stinger, rank of bear-blower,",
       "a skill the weapon reads has no rank"},
      {with({"--weapon", "sword"},
            {"--target", "4", "--ranks", "max", "--rank", "smash-mastery=F", "--rank", "smash-mastery=6"}),
       64, "--rank: smash-mastery given twice", "one --rank per skill, even after --ranks max"},
      {{"--weapon", "sword", "--attack", "--balance", "80", "--will", "300", "--agility", "200", "--target",
        "4", "--ranks", "max"},
       64,
       "--attack: value missing",
       "an option without its value is named, not the next one"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "one", "two", "three"}), 64,
       "unexpected arguments: \"one\" \"two\" \"three\"", "extra arguments in the order given"},
      {with({"--weapon", "sword"}, {"--target", "에피소드1 보스 최데", "--ranks", "max"}), 64,
       "(nearest: \"에피소드1 보스 최대\", \"에피소드1 보스 최소\"", "the nearest labels of a mistyped one"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--step", "attack=5"}), 64,
       "--step: only with --advise", "a step with nothing to advise"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--advise", "--step", "speed=5"}), 64,
       "--step: \"speed=5\" is not STAT=N", "an unknown statistic"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--advise", "25"}), 64,
       "--advise: \"25\" is not a row of the sword table (1 to 24)", "a row past the table"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--explain", ""}), 64,
       "--explain: \"\" is not a row number", "an empty row is no row (it once read before the table)"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--explain="}), 64,
       "--explain: \"\" is not a row number", "an empty row after ="},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--advise", ""}), 64,
       "--advise: \"\" is not a row number", "an empty row is not the mean"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--advise=0"}), 64,
       "--advise: \"0\" is not a row number", "row 0"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--explain", "-1"}), 64,
       "--explain: \"-1\" is not a row number", "a negative row"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--explain", "4294967297"}), 64,
       "--explain: \"4294967297\" is not a row number", "2^32 + 1 does not wrap to row 1"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--explain", " 1"}), 64,
       "--explain: \" 1\" is not a row number", "a blank before the row"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--plan", "goal.json", ""}), 64,
       "--plan: \"\" is not a row number", "an empty plan row"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--advise", "--compare", "b.json"}),
       64, "--compare excludes --advise", "one thing at a time"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--", "--format", "json"}), 64,
       "unexpected arguments: \"--format\" \"json\"", "after --, an option's name is an operand"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--", "--help"}), 64,
       "unexpected argument: \"--help\"", "--help after -- is an operand too, not the help"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--", "--"}), 64,
       "unexpected argument: \"--\"", "a second -- is an operand"},
      {with({"--weapon", "sword"}, {"--target", "4", "--", "--ranks", "max"}), 64,
       "unexpected arguments: \"--ranks\" \"max\"", "what -- ends is not read as an option"},
      {with({"--weapon", "sword"}, {"--target", "4", "--ranks", "max", "--setup", "-", "--compare", "-"}), 64,
       "--setup - and --compare -: standard input can be read only once", "two files from standard input"},
      {{"--batch", "--setup", "-"},
       64,
       "--setup -: standard input is the batch's lines",
       "a batch reads its lines from standard input"},
  };
  // Besides the status, the loop holds each refusal to two rules: standard output stays empty, so
  // a script reading it never takes part of a result for a whole one, and the error keeps to its
  // number of lines.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    const auto result = run_calc(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, "") << "nothing is computed";
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // A usage error is one line. A refusal with status 2 has two: the Korean sentence, then the
    // English list of what is missing or zero.
    EXPECT_EQ(lines_of(result.err).size(), c.status == 2 ? 2u : 1u) << result.err;
  }
}

TEST(CalcRanks, RankTextsAndOverrides) {
  // The worked example's CSV is the yardstick: the cases below compare their whole output with
  // this text, so a difference in a single number counts.
  const auto max = run_calc(worked_example("sword", {"--target", "4", "--format", "csv"}));
  ASSERT_EQ(max.status, 0) << max.err;
  struct Case {
    std::vector<std::string> ranks;
    bool same_as_max;
    const char *why;
  };
  // The first case does not name moon-splitter and still succeeds with the same numbers, because a
  // rank is needed just for the skills the weapon reads. Its ranks also show that the highest one
  // differs by skill: A for gut-stinger and sp-fury-no7, 6 for the others.
  const Case cases[] = {
      {{"--rank", "gut-stinger=A",     "--rank", "bear-blower=6",    "--rank", "thousand-needle=6랭크",
        "--rank", "double-crescent=6", "--rank", "combat-mastery=6", "--rank", "smash-mastery=6",
        "--rank", "critical-hit=6",    "--rank", "windmill=6",       "--rank", "gliding-fury=6",
        "--rank", "lightning-fury=6",  "--rank", "sp-fury-no7=a"},
       true,
       "every skill named, with and without 랭크, in either case"},
      {{"--ranks", "max", "--rank", "moon-splitter=F"}, true, "the sword does not read moon-splitter"},
      {{"--ranks", "max", "--rank", "smash-mastery=F"}, false, "a --rank overrides --ranks max"},
      {{"--rank", "smash-mastery=6", "--ranks", "max", "--rank", "windmill=F"},
       false,
       "--ranks max sets every skill; each --rank changes its own, whatever the order"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    // The worked example is written out here without its ranks, which come from the case. These
    // numbers have to stay equal to those of the worked_example helper, or the cases that expect
    // the same output would fail.
    std::vector<std::string> args{"--weapon", "sword", "--attack",  "8000", "--balance", "80",
                                  "--will",   "300",   "--agility", "200",  "--extra",   "40",
                                  "--target", "4",     "--format",  "csv"};
    args.insert(args.end(), c.ranks.begin(), c.ranks.end());
    const auto result = run_calc(args);
    ASSERT_EQ(result.status, 0) << result.err;
    // Compares two truth values, so it works in both directions: a case marked false fails when
    // its lowered rank leaves the output unchanged.
    EXPECT_EQ(result.out == max.out, c.same_as_max);
  }
}

TEST(CalcHelp, DocumentsSkillsRanksTargetsAndStatuses) {
  const auto result = run_calc({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  for (const char *text :
       {"--weapon", "--attack", "--extra", "--target", "--ranks", "--rank", "--liberate", "--all-targets",
        "--format", "--explain", "sp-fury-no7", "6랭크", "Exit status", "64"})
    EXPECT_NE(result.out.find(text), std::string::npos) << text;
  // Walks the target table itself, so a target added there has to appear in the help as well,
  // where a user finds the labels that --target accepts.
  for (const Target &target : Target_Table)
    EXPECT_NE(result.out.find(std::string(target.label)), std::string::npos) << target.label;
}

TEST(CalcNames, TyposGetTheNearestNameAndCapitalsAreTaken) {
  const auto lower = run_calc(worked_example("sword", {"--target", "4", "--format", "json"}));
  ASSERT_EQ(lower.status, 0) << lower.err;
  const auto same =
      run_calc({"--weapon", "Sword",           "--attack", "8000",    "--balance", "80",      "--will",
                "300",      "--agility",       "200",      "--extra", "40",        "--ranks", "MAX",
                "--rank",   "Smash-Mastery=6", "--target", "4",       "--format",  "JSON"});
  EXPECT_EQ(same.status, 0) << same.err;
  // The whole output is compared, so a name typed in capitals must be written back in its usual
  // spelling and not as it was typed.
  EXPECT_EQ(same.out, lower.out) << "a name in capitals is the name";

  struct Case {
    std::vector<std::string> more;
    const char *message; // the whole error line, short of " (see --help)"
  };
  // A suggestion needs a near name, and model/text.h sets the limit for short ones at two edits.
  // "swrod" is two substitutions from "sword" and "jsno" two from "json", so both get one; "xml"
  // is three from "csv" and gets none. Option names are matched with their case: --Target is
  // refused, though its suggestion is the same word in small letters.
  const Case cases[] = {
      {{"--atack", "1"}, "--atack: unknown option (did you mean --attack?)"},
      {{"--Target", "4"}, "--Target: unknown option (did you mean --target?)"},
      {{"--weapon", "swrod"}, "--weapon: swrod is not sword|spear (did you mean sword?)"},
      {{"--rank", "smash-masteri=6"},
       "--rank: \"smash-masteri=6\" names no skill \"smash-masteri\" (did you mean smash-mastery?)"},
      {{"--advise", "--step", "atack=5"},
       "--step: \"atack=5\" is not STAT=N (as in attack=100) (did you mean attack?)"},
      {{"--format", "jsno"}, "--format: jsno is not text, json or csv (did you mean json?)"},
      {{"--format", "xml"}, "--format: xml is not text, json or csv"},
      {{"--ranks", "mx"}, "--ranks: mx is not max (did you mean max?)"},
      // --rank and --ranks differ by a letter: each one's value given to the other.
      {{"--rank", "max"},
       "--rank: \"max\" is not SKILL=RANK (as in smash-mastery=6) (did you mean --ranks max?)"},
      {{"--ranks", "smash-mastery=6"},
       "--ranks: smash-mastery=6 is not max (did you mean --rank smash-mastery=6?)"},
      {{"--ranks", "smash-masteri=6"}, "--ranks: smash-masteri=6 is not max"},
  };
  for (const Case &c : cases) {
    // A complete and valid command line, so that the case's own words are the one thing to
    // complain about. Everything in it is an option followed by its value, which is what lets the
    // loop below erase two elements at a time. Leaving the old option in place would bring up the
    // complaint about an option given twice.
    std::vector<std::string> args{"--weapon", "sword",  "--attack", "8000",      "--balance",
                                  "80",       "--will", "300",      "--agility", "200",
                                  "--target", "4",      "--ranks",  "max"};
    // An option the case gives takes the place of the example's.
    for (const std::string &word : c.more)
      if (const auto at = std::find(args.begin(), args.end(), word);
          word.starts_with("--") && at != args.end())
        args.erase(at, at + 2);
    args.insert(args.end(), c.more.begin(), c.more.end());
    const auto result = run_calc(args);
    EXPECT_EQ(result.status, 64) << c.message;
    // The entire error text is compared, not a part of it, so a second line or a suggestion where
    // none is expected also fails.
    EXPECT_EQ(result.err, std::string("veltrane-calc: ") + c.message + " (see --help)\n");
  }
}

TEST(CalcHelp, NoArgumentsIsTheUsageAsAUsageError) {
  const auto bare = run_calc({});
  // Without arguments the usage goes to standard error with status 64, while --help writes to
  // standard output with status 0. A caller that forgot its arguments thus gets a failure and no
  // output to mistake for a result.
  EXPECT_EQ(bare.status, 64);
  EXPECT_EQ(bare.out, "");
  EXPECT_TRUE(bare.err.starts_with(usage_text())) << bare.err;
  EXPECT_NE(bare.err.find("--help"), std::string::npos) << "says where to read more";
  const auto help = run_calc({"--help"});
  std::string lines(1, '\n'); // built up, not "\n" + usage_text(): g++ 12 warns wrongly of an overlap there
  lines += usage_text();
  // The line break put in front means that the usage must begin at the start of a line in the
  // help, with the rest following unchanged.
  EXPECT_NE(help.out.find(lines), std::string::npos) << "the same lines in --help";
}

TEST(CalcHelp, TheUsageLinesShowEveryOptionAsTheListDoes) {
  const std::string usage = usage_text();
  // The options are taken from the program's own list, so one that is added there but not shown in
  // the usage fails here without a change to this test.
  for (const Option &option : options())
    EXPECT_NE(usage.find(option_usage(option)), std::string::npos) << option_usage(option);
  // The limit counts bytes, which are the same as columns as long as the usage is plain ASCII.
  for (const std::string &line : lines_of(usage))
    EXPECT_LE(line.size(), 100u) << line;
}

TEST(TextWidth, WideCharactersTakeTwoColumns) {
  struct Case {
    std::string_view text;
    std::size_t width;
    const char *why;
  };
  // In the second case "SP/ " takes 4 columns, the two syllables 4 and " No.7 :" 7, which makes
  // 15. The stray byte is written as two literals because a hexadecimal escape takes in every hex
  // digit after it, and the "a" would become part of it. The cut-off sequence has two of a
  // syllable's three bytes and counts one column for each.
  const Case cases[] = {
      {"", 0, "empty"},
      {"SP/ 퓨리 No.7 :", 15, "ASCII one column each, two Hangul syllables two each"},
      {"에피소드1", 9, "four syllables and a digit"},
      {"ｱＡ", 3, "halfwidth katakana is narrow, fullwidth Latin wide"},
      {"e\xcc\x81", 1, "a combining accent takes no column"},
      {"\xff"
       "a",
       2, "a stray byte counts as one column"},
      {"\xea\xb0", 2, "a cut-off sequence counts byte by byte"},
      {"\xf0\x9f\x98\x80", 2, "an emoji outside the basic plane"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(display_width(c.text), c.width) << c.why;
}

} // namespace
} // namespace veltrane::cli
