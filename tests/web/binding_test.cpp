// The binding the page calls: setups given key by key as a share link writes
// them, the fields that stand in the way of a calculation, and the texts shown.
#include "tests/shown_values.h"
#include "web/binding.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace veltrane::web {
namespace {

using Pairs = std::vector<std::pair<std::string_view, std::string_view>>;

// The worked example as a share link writes it (every rank at its highest).
const Pairs worked_example = {
    {"attack", "8000"},       {"balance", "80"},      {"will", "300"},          {"agility", "200"},
    {"extra", "40"},          {"target", "4"},        {"gut-stinger", "A"},     {"bear-blower", "6"},
    {"thousand-needle", "6"}, {"moon-splitter", "A"}, {"double-crescent", "6"}, {"combat-mastery", "6"},
    {"smash-mastery", "6"},   {"critical-hit", "6"},  {"windmill", "6"},        {"gliding-fury", "6"},
    {"lightning-fury", "6"},  {"sp-fury-no7", "A"},
};

int set(std::string_view key, std::string_view value) {
  return vt_set(0, key.data(), static_cast<int>(key.size()), value.data(), static_cast<int>(value.size()));
}

std::string get(std::string_view key) { return vt_get(0, key.data(), static_cast<int>(key.size())); }

void set_all(const Pairs &pairs) {
  for (const auto &[key, value] : pairs)
    ASSERT_EQ(set(key, value), 0) << key << "=" << value;
}

constexpr int accepted = static_cast<int>(Set_Result::Accepted);
constexpr int bad = static_cast<int>(Set_Result::Bad);
constexpr int unknown = static_cast<int>(Set_Result::UnknownKey);

TEST(Binding, ReadsEachKeyAsTheLinkWritesIt) {
  struct Case {
    const char *key;
    const char *value;
    int result;
    const char *read_back;
    const char *why;
  };
  const Case cases[] = {
      {"attack", "6128", accepted, "6128", "a statistic"},
      {"extra", "-2147483648", accepted, "-2147483648", "the lowest 32-bit value"},
      {"attack", "2147483648", bad, "", "one past 32 bits"},
      {"attack", "12abc", bad, "", "never a number read from part of a text"},
      {"attack", " 12", bad, "", "no blanks"},
      {"attack", "+12", bad, "", "no plus sign"},
      {"attack", "", accepted, "", "empty leaves the field empty"},
      {"weapon", "spear", accepted, "spear", "the weapon"},
      {"weapon", "Spear", bad, "", "weapon names are exact"},
      {"target", "에피소드1 보스 최대", accepted, "4", "a target label reads as its position"},
      {"target", "58", accepted, "58", "the last position"},
      {"target", "59", bad, "", "past the table"},
      {"liberate", "1", accepted, "1", "Liberate on"},
      {"liberate", "true", bad, "", "Liberate is 0 or 1"},
      {"gut-stinger", "a랭크", accepted, "A", "a rank label, lower case, reads as its short name"},
      {"gut-stinger", "6", bad, "", "a six-rank scale has no 6"},
      {"bear-blower", "6랭크", accepted, "6", "a ten-rank scale's highest"},
      {"colour", "red", unknown, "", "not a key"},
  };
  for (const Case &c : cases) {
    vt_clear(0);
    EXPECT_EQ(set(c.key, c.value), c.result) << c.why;
    EXPECT_EQ(get(c.key), c.read_back) << c.why;
  }
}

TEST(Binding, BadOrEmptyValueClearsTheField) {
  vt_clear(0);
  set_all(worked_example);
  set("weapon", "sword");
  ASSERT_EQ(vt_evaluate(0), 0);
  EXPECT_EQ(set("attack", "12abc"), bad);
  EXPECT_EQ(page_setup(0).setup.input.attack, 0) << "a bad text must not keep the old value";
  EXPECT_EQ(set("target", ""), accepted);
  EXPECT_EQ(page_setup(0).setup.input.target_position, no_selection);
}

// Every shown number of the worked example, through the C functions.
template <std::size_t N> void expect_shown(int weapon, const std::array<shown::Row, N> &expected) {
  ASSERT_EQ(vt_row_count(weapon), static_cast<int>(N));
  for (std::size_t row = 0; row < N; ++row)
    for (int value = 0; value < 4; ++value) {
      const auto &number = expected[row][static_cast<std::size_t>(value)];
      EXPECT_EQ(vt_shown(0, static_cast<int>(row), value), number ? std::to_string(*number) : "")
          << "weapon " << weapon << " row " << row + 1 << " value " << value;
    }
}

TEST(Binding, WorkedExamples) {
  vt_clear(0);
  set_all(worked_example);
  set_all({{"weapon", "sword"}, {"liberate", "1"}});
  ASSERT_EQ(vt_evaluate(0), 0);
  expect_shown(1, shown::Sword); // Liberate is the Dual Spear's alone
  EXPECT_STREQ(vt_base_text(0, 0), "5697.6");
  EXPECT_STREQ(vt_base_text(0, 1), "5497.6");
  EXPECT_STREQ(vt_base_text(0, 2), "7122");
  EXPECT_STREQ(vt_base_text(0, 3), "6872");

  set_all({{"weapon", "spear"}, {"liberate", "0"}});
  ASSERT_EQ(vt_evaluate(0), 0);
  expect_shown(2, shown::Spear);

  set("liberate", "1");
  ASSERT_EQ(vt_evaluate(0), 0);
  for (const shown::Liberated_Row &row : shown::Spear_Liberated)
    for (int value = 0; value < 4; ++value) {
      const auto &number = row.values[static_cast<std::size_t>(value)];
      EXPECT_EQ(vt_shown(0, static_cast<int>(row.row), value), number ? std::to_string(*number) : "")
          << "row " << row.row + 1 << " value " << value;
    }
  EXPECT_STREQ(vt_base_text(0, 0), "6417.6");
  EXPECT_STREQ(vt_base_text(0, 3), "7772");
}

TEST(Binding, NamesWhatStandsInTheWay) {
  using Found = std::vector<std::pair<std::string, int>>;
  constexpr int missing = static_cast<int>(Problem::Missing);
  constexpr int zero = static_cast<int>(Problem::Zero);
  struct Case {
    Pairs change;
    int check;
    Found problems;
    const char *why;
  };
  const Case cases[] = {
      {{{"weapon", ""}}, 1, {{"weapon", missing}}, "no weapon: the weapon alone"},
      {{{"weapon", "sword"}, {"attack", "0"}}, 2, {{"attack", zero}}, "a typed 0"},
      {{{"weapon", "sword"}, {"will", ""}, {"target", ""}},
       2,
       {{"will", missing}, {"target", missing}},
       "empty fields, in form order"},
      {{{"weapon", "sword"}, {"balance", "x"}}, 2, {{"balance", missing}}, "a bad text gives no value"},
      {{{"weapon", "spear"}, {"moon-splitter", ""}},
       2,
       {{"moon-splitter", missing}},
       "a rank the spear reads"},
      {{{"weapon", "spear"}, {"gut-stinger", ""}, {"extra", ""}}, 0, {}, "the spear reads no Gut Stinger"},
      {{{"weapon", "sword"}, {"moon-splitter", ""}}, 0, {}, "the sword reads no Moon Splitter"},
  };
  for (const Case &c : cases) {
    vt_clear(0);
    set_all(worked_example);
    for (const auto &[key, value] : c.change)
      set(key, value);
    EXPECT_EQ(vt_evaluate(0), c.check) << c.why;
    Found found;
    for (int i = 0; i < vt_problem_count(0); ++i)
      found.emplace_back(vt_problem_key(0, i), vt_problem_kind(0, i));
    EXPECT_EQ(found, c.problems) << c.why;
    if (c.check != 0) {
      EXPECT_STREQ(vt_shown(0, 0, 0), "") << c.why << ": no numbers while refused";
    }
  }
  EXPECT_STREQ(vt_refusal_message(1), "좌측 무기중 하나를 선택해 주세요");
  EXPECT_STREQ(vt_refusal_message(2), "입력값이 정확치 않습니다");
}

TEST(Binding, ListsComeFromTheModel) {
  ASSERT_EQ(vt_skill_count(), skill_count);
  for (int s = 0; s < skill_count; ++s) {
    // Each skill key reads back every short name it offers.
    for (int p = 0; p < vt_rank_count(s); ++p) {
      const std::string name = vt_skill_name(s);
      const std::string rank = vt_rank_short_name(s, p);
      vt_clear(0);
      EXPECT_EQ(set(name, rank), accepted) << name << " " << rank;
      EXPECT_EQ(page_setup(0).setup.input.rank(static_cast<Skill>(s)), p) << name << " " << rank;
    }
  }
  EXPECT_STREQ(vt_skill_label(0), "거트 스팅어");
  EXPECT_STREQ(vt_rank_label(0, 0), "A랭크");
  EXPECT_STREQ(vt_rank_label(1, 0), "6랭크");
  EXPECT_STREQ(vt_rank_label(0, 6), "") << "past the six-rank scale";
  EXPECT_EQ(vt_target_count(), 59);
  EXPECT_STREQ(vt_target_label(51), "퀸 히어로");
  EXPECT_EQ(vt_target_defence(51), 13222);
  EXPECT_STREQ(vt_row_label(2, 15), "SP/ 퓨리 No.7 :");
  EXPECT_FALSE(vt_row_has_critical(1, 5)) << "the sword's kick";
  EXPECT_TRUE(vt_row_has_critical(1, 6)) << "the sword's smash 0";
  EXPECT_STREQ(vt_row_label(2, 16), "") << "past the spear's table";
}

} // namespace
} // namespace veltrane::web
