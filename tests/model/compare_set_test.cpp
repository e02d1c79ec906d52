// Up to five setups side by side: each column against the first is exactly
// the comparison of those two, and a set the model does not compare says
// which setup is at fault.
#include "model/compare.h"
#include "model/result_json.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrane {
namespace {

using testing::worked_example_input;

// Starts from the worked example of the weapon and overrides only attack, target position and
// Liberate, so two setups of one weapon differ in nothing else and a difference between columns
// comes from those alone.
veltrane::Setup setup_of(Weapon weapon, std::int32_t attack, bool liberate = false, std::int32_t target = 4) {
  veltrane::Setup setup{worked_example_input(weapon), liberate};
  setup.input.attack = attack;
  setup.input.target_position = target;
  return setup;
}

TEST(CompareSet, EachColumnIsThePairwiseComparisonWithTheFirst) {
  struct Case {
    std::vector<veltrane::Setup> setups;
    const char *why;
  };
  // The least 32-bit value is spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit
  // int, so a plain minus before it would negate a wider type.
  const Case cases[] = {
      {{setup_of(Weapon::DualSword, 8000), setup_of(Weapon::DualSpear, 8000),
        setup_of(Weapon::DualSpear, 9000, true), setup_of(Weapon::DualSword, -2147483647 - 1),
        setup_of(Weapon::DualSword, 2147483647, false, 58)},
       "five of both weapons, the 32-bit edges and Liberate: a row one weapon lacks is blank"},
      {{setup_of(Weapon::DualSpear, 8000), setup_of(Weapon::DualSword, 8000), setup_of(Weapon::DualSpear, 1)},
       "a spear first: the sword's rows come after B's"},
      {{setup_of(Weapon::DualSword, 8000), setup_of(Weapon::DualSword, 8100),
        setup_of(Weapon::DualSword, 7900)},
       "one weapon: every row shared"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    // judge_set returns a fault or nothing, so false means the set can be compared. ASSERT leaves
    // the test here, before compare_set is handed a set that was refused.
    ASSERT_FALSE(judge_set(c.setups));
    const Set_Comparison set = compare_set(c.setups);
    ASSERT_EQ(set.evaluations().size(), c.setups.size());
    // Starts at 1 because column 0 is the reference that the other columns are measured against.
    // The trace adds one, since places are counted from one in the fault messages too.
    for (std::size_t s = 1; s < c.setups.size(); ++s) {
      SCOPED_TRACE("setup " + std::to_string(s + 1));
      const Comparison pair = compare(c.setups[0], c.setups[s]);
      // Every row of the pair stands in the set with the same numbers; the set
      // has no row the pair lacks but a row neither of the two has.
      std::size_t matched = 0;
      // Rows are paired by label, not by index: the set can hold rows that only a third setup
      // brings in, which shifts the positions. The order itself is pinned by the next test.
      for (const Set_Row &row : set.rows()) {
        const Compared_Row *same = nullptr;
        for (const Compared_Row &p : pair.rows())
          if (p.label == row.label) same = &p;
        // The pair lacks a label when neither of its two tables has that row, and row number 0
        // stands for absence. In the first case with s = 3 both setups are swords, so a row only
        // the spears have must read 0 in both columns.
        if (same == nullptr) {
          EXPECT_EQ(row.row[0], 0) << row.label;
          EXPECT_EQ(row.row[s], 0) << row.label;
          continue;
        }
        // Counts the pair's rows that were found in the set. The loop walks the set, so a row of
        // the pair that the set dropped would go unnoticed there; the count compared with
        // pair.rows().size() after the loop catches it.
        ++matched;
        EXPECT_EQ(row.row[0], same->row_a) << row.label;
        EXPECT_EQ(row.row[s], same->row_b) << row.label;
        // The same k indexes the value kinds on both sides. Values and deltas may be absent, and
        // the comparison covers that too: a blank in the set must be a blank in the pair.
        for (std::size_t k = 0; k < value_kinds.size(); ++k) {
          EXPECT_EQ(row.values[k][0].shown, same->values[k].a) << row.label;
          EXPECT_EQ(row.values[k][s].shown, same->values[k].b) << row.label;
          EXPECT_EQ(row.values[k][s].delta, same->values[k].delta) << row.label;
          EXPECT_FALSE(row.values[k][0].delta) << "the first is no difference";
        }
      }
      EXPECT_EQ(matched, pair.rows().size());
    }
  }
}

TEST(CompareSet, TwoSetupsListTheirRowsInTheOrderOfAComparisonOfTwo) {
  const std::vector<veltrane::Setup> two{setup_of(Weapon::DualSword, 8000),
                                         setup_of(Weapon::DualSpear, 8000)};
  const Set_Comparison set = compare_set(two);
  const Comparison pair = compare(two[0], two[1]);
  // The sizes must agree before the loop, which indexes both lists with one i. A sword and a spear
  // are used so that the order also covers rows that only one of them has.
  ASSERT_EQ(set.rows().size(), pair.rows().size());
  for (std::size_t i = 0; i < pair.rows().size(); ++i)
    EXPECT_EQ(set.rows()[i].label, pair.rows()[i].label) << i;
}

TEST(CompareSet, FaultsNameTheSetupByPlaceAndBuild) {
  // An attack of 0 and an absent weapon are refused for different reasons, so the message shows
  // which setup the fault was taken from when both stand in one set.
  veltrane::Setup no_attack = setup_of(Weapon::DualSpear, 0);
  veltrane::Setup no_weapon = setup_of(Weapon::NoWeapon, 8000);
  const veltrane::Setup good = setup_of(Weapon::DualSword, 8000);
  struct Case {
    std::vector<veltrane::Setup> setups;
    std::vector<std::string> builds;
    Set_Fault::Kind kind;
    std::size_t place;
    const char *message, *text, *why;
  };
  // Places count from one: no_attack at index 2 is place 3. Too few setups gives place 0, as no
  // single setup is at fault. The list of builds may be shorter than the setups or empty, and a
  // setup without a name there is named by its place alone.
  const Case cases[] = {
      {{good, good, no_attack, good},
       {"", "", "mine"},
       Set_Fault::Kind::Refused,
       3,
       "3rd setup (build \"mine\"): missing or zero: attack",
       "3번째 설정 (빌드 \"mine\"): 입력값이 정확치 않습니다",
       "a refusal in the middle names its place and build"},
      {{good, no_weapon},
       {},
       Set_Fault::Kind::Refused,
       2,
       "2nd setup: missing or zero: weapon",
       "2번째 설정: 좌측 무기중 하나를 선택해 주세요",
       "no build name: the place alone"},
      {{good, good, no_attack, no_weapon},
       {},
       Set_Fault::Kind::Refused,
       3,
       "3rd setup: missing or zero: attack",
       "3번째 설정: 입력값이 정확치 않습니다",
       "the first refused is named"},
      {{good, good, good, good, good, good},
       {"", "", "", "", "", "sixth"},
       Set_Fault::Kind::TooMany,
       6,
       "a 6th setup (build \"sixth\"): from 2 to 5 setups side by side",
       "6번째 설정 (빌드 \"sixth\"): 설정은 2개에서 5개까지 비교합니다",
       "a sixth setup"},
      {{good},
       {},
       Set_Fault::Kind::TooFew,
       0,
       "1 setup(s): from 2 to 5 setups side by side",
       "설정이 1개뿐입니다: 설정은 2개에서 5개까지 비교합니다",
       "one setup is no set"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    const auto fault = judge_set(c.setups, c.builds);
    // The fault is dereferenced below, so the test must stop here if there is none.
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, c.kind);
    EXPECT_EQ(fault->place, c.place);
    // Both wordings are made from the fault alone, so judge_set has to store the build's name and
    // the reason of the refusal in it.
    EXPECT_EQ(set_fault_message(*fault), c.message);
    EXPECT_EQ(set_fault_text(*fault), c.text);
  }
  // Checks the upper limit from the accepted side, with the builds left out. The five setups are
  // identical, so repeating a setup is no fault.
  EXPECT_FALSE(judge_set(std::vector<veltrane::Setup>(5, good))) << "five is the most, and allowed";
}

TEST(CompareSet, JsonHasEverySetupAndEachDifferenceFromTheFirst) {
  const std::vector<veltrane::Setup> three{setup_of(Weapon::DualSword, 8000),
                                           setup_of(Weapon::DualSword, 8001),
                                           setup_of(Weapon::DualSpear, 8000)};
  // Two names for three setups: the empty first name and the absent third must both be written as
  // null.
  const std::vector<std::string> builds{"", "plus one"};
  const Set_Comparison set = compare_set(three);
  Json_Writer json(Json_Writer::Style::Compact);
  write_set_comparison_json(three, builds, set, json);
  const std::string text(json.text());
  EXPECT_NE(text.find("\"builds\":[null,\"plus one\",null]"), std::string::npos) << text.substr(0, 200);
  // A row of the sword's that C's spear lacks.
  const Set_Row *only_swords = nullptr;
  // Takes the first row missing from the third column and keeps it; the nullptr test stops later
  // rows from replacing it.
  for (const Set_Row &row : set.rows())
    if (row.row[2] == 0 && only_swords == nullptr) only_swords = &row;
  ASSERT_NE(only_swords, nullptr);
  const Set_Row &first = *only_swords;
  EXPECT_EQ(first.row[0], first.row[1]) << "A's and B's tables are one";
  const std::string number = std::to_string(first.row[0]);
  // Keeps the position of the row's object, so that the search for its values starts there and
  // cannot be satisfied by an earlier row with equal numbers.
  const std::size_t rows = text.find("{\"label\":\"" + std::string(first.label) + "\",\"rows\":[" + number +
                                     "," + number + ",null]");
  ASSERT_NE(rows, std::string::npos) << "a table that lacks the row is null";
  const Set_Value &a = first.values[0][0], &b = first.values[0][1];
  // The expected text dereferences all three, so the row must have the first value kind in both
  // sword columns and a delta for the second.
  ASSERT_TRUE(a.shown && b.shown && b.delta);
  // The values stand twice: as JSON numbers with null for what is absent, then under "shown" as
  // strings with "" instead. Only the string form of the delta uses signed_text, as a JSON number
  // may not begin with a plus sign.
  const std::string first_value =
      "{\"values\":[" + std::string(a.shown->text().view()) + "," + std::string(b.shown->text().view()) +
      ",null],\"deltas\":[null," + std::string(b.delta->text().view()) + ",null],\"shown\":{\"values\":[\"" +
      std::string(a.shown->text().view()) + "\",\"" + std::string(b.shown->text().view()) +
      "\",\"\"],\"deltas\":[\"\",\"" + std::string(b.delta->signed_text().view()) + "\",\"\"]}}";
  EXPECT_NE(text.find(first_value, rows), std::string::npos) << text.substr(rows, 600);
}

TEST(CompareSet, OneCallJudgesAndComparesOrNamesTheFault) {
  const veltrane::Setup good = setup_of(Weapon::DualSword, 8000);
  const std::vector<veltrane::Setup> two{good, setup_of(Weapon::DualSpear, 8000)};
  Json_Writer judged(Json_Writer::Style::Compact), direct(Json_Writer::Style::Compact);
  // For an accepted set the single call must write the very document that compare_set followed by
  // write_set_comparison_json gives, so a caller can use either path.
  write_judged_set_json(two, {}, judged);
  write_set_comparison_json(two, {}, compare_set(two), direct);
  EXPECT_EQ(judged.text(), direct.text());

  const std::vector<veltrane::Setup> six(6, good);
  Json_Writer fault(Json_Writer::Style::Compact);
  write_judged_set_json(six, {}, fault);
  // A refused set yields an error object in place of the comparison. The whole text is compared,
  // which also fixes the order of the keys and the null for a setup without a build name.
  EXPECT_EQ(fault.text(), "{\"error\":{\"kind\":\"too-many\",\"count\":6,\"place\":6,\"build\":null,"
                          "\"message\":\"a 6th setup: from 2 to 5 setups side by side\","
                          "\"text\":\"6번째 설정: 설정은 2개에서 5개까지 비교합니다\"}}");
}

} // namespace
} // namespace veltrane
