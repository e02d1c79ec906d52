// The binding the page calls: setups given key by key as a share link writes
// them, the fields that stand in the way of a calculation, and the texts shown.
#include "tests/shown_values.h"
#include "web/binding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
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

void clear(int slot) { page_setup(slot) = Page_Setup{}; }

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
    clear(0);
    EXPECT_EQ(set(c.key, c.value), c.result) << c.why;
    EXPECT_EQ(get(c.key), c.read_back) << c.why;
  }
}

TEST(Binding, BadOrEmptyValueClearsTheField) {
  clear(0);
  set_all(worked_example);
  set("weapon", "sword");
  ASSERT_EQ(vt_evaluate(0), 0);
  EXPECT_EQ(set("attack", "12abc"), bad);
  EXPECT_EQ(page_setup(0).setup().input.attack, 0) << "a bad text must not keep the old value";
  EXPECT_EQ(set("target", ""), accepted);
  EXPECT_EQ(page_setup(0).setup().input.target_position, no_selection);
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
  clear(0);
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
    clear(0);
    set_all(worked_example);
    for (const auto &[key, value] : c.change)
      set(key, value);
    EXPECT_EQ(vt_evaluate(0), c.check) << c.why;
    Found found;
    for (int i = 0; i < page_result(0).problem_count; ++i) {
      const Field_Problem &problem = page_result(0).problems[static_cast<std::size_t>(i)];
      found.emplace_back(part_key(problem.part), static_cast<int>(problem.problem));
    }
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
      clear(0);
      EXPECT_EQ(set(name, rank), accepted) << name << " " << rank;
      EXPECT_EQ(page_setup(0).setup().input.rank(static_cast<Skill>(s)), p) << name << " " << rank;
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

  // Every part of a setup at once, with its key, label and values, as the page
  // builds its form from them (the lists' format changed from a list of skills
  // to the setup's parts when the form came to take every part from the model).
  const std::string lists = vt_lists();
  EXPECT_TRUE(lists.starts_with(
      R"({"parts":[{"key":"weapon","label":"무기","kind":"weapon",)"
      R"("reads":{"sword":true,"spear":true},"choices":[["sword","듀얼소드"],["spear","듀얼스피어"]]},)"
      R"({"key":"attack","label":"공격력","kind":"statistic",)"))
      << lists.substr(0, 300);
  EXPECT_NE(
      lists.find(
          R"({"key":"gut-stinger","label":"거트 스팅어","kind":"rank","reads":{"sword":true,"spear":false},)"
          R"("choices":[["A","A랭크"],["B","B랭크"],)"),
      std::string::npos);
  EXPECT_NE(
      lists.find(
          R"({"key":"liberate","label":"리버레이트","kind":"switch","reads":{"sword":false,"spear":true},)"
          R"("choices":[["0","Off"],["1","On"]]})"),
      std::string::npos);
  EXPECT_NE(lists.find(R"(["51","퀸 히어로"])"), std::string::npos) << "a target's choice: its position";
  EXPECT_NE(lists.find(R"(,["퀸 히어로",13222],)"), std::string::npos);
  EXPECT_NE(lists.find(R"("spear":{"id":2,"label":"듀얼스피어","rows":[["1 평타 :",false],)"),
            std::string::npos);
  EXPECT_TRUE(lists.ends_with(R"("max_setup_size":16777216})")) << lists.substr(lists.size() - 100);
}

std::string text(const char *s) { return s; }

// A, the Dual Sword's worked example, pinned; B, the Dual Spear's: B's rows in
// its order, then the rows only the Dual Sword has. The numbers are the typed
// tables', the differences worked out here.
TEST(Binding, ComparesThePinnedSetupWithTheCurrentOne) {
  clear(0);
  set_all(worked_example);
  set("weapon", "sword");
  vt_copy(0, 1);
  set("weapon", "spear");
  const int rows = vt_compare(1, 0);
  ASSERT_GT(rows, static_cast<int>(shown::Spear.size()));

  // The typed number of a row of a table, "" where there is none.
  const auto typed = [](std::span<const shown::Row> table, int row, int value) -> std::string {
    if (row == 0) return "";
    const auto &n = table[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(value)];
    return n ? std::to_string(*n) : "";
  };
  const auto signed_difference = [](const std::string &a, const std::string &b) -> std::string {
    if (a.empty() || b.empty()) return "";
    const std::int64_t difference = std::stoll(b) - std::stoll(a);
    return std::string(difference > 0 ? "+" : "").append(std::to_string(difference));
  };
  int last_a_only = 0;
  for (int row = 0; row < rows; ++row) {
    const int a = vt_compared_row_a(row), b = vt_compared_row_b(row);
    const std::string label = vt_compared_label(row);
    if (row < static_cast<int>(shown::Spear.size())) {
      ASSERT_EQ(b, row + 1) << "B's rows come first, in B's order";
      EXPECT_EQ(label, text(vt_row_label(2, row)));
    } else {
      ASSERT_EQ(b, 0) << label;
      EXPECT_GT(a, last_a_only) << "then A's other rows, in A's order";
      last_a_only = a;
      EXPECT_EQ(label, text(vt_row_label(1, a - 1)));
    }
    if (a != 0) {
      EXPECT_EQ(label, text(vt_row_label(1, a - 1))) << "matched by label";
    }
    for (int value = 0; value < 4; ++value) {
      const std::string va = typed(shown::Sword, a, value), vb = typed(shown::Spear, b, value);
      const std::string where = label + " value " + std::to_string(value);
      EXPECT_EQ(vt_compared_text(row, value, 0), va) << where;
      EXPECT_EQ(vt_compared_text(row, value, 1), vb) << where;
      EXPECT_EQ(vt_compared_text(row, value, 2), signed_difference(va, vb)) << where;
    }
  }
  EXPECT_EQ(last_a_only, 20) << "the Dual Sword's last row of its own, its Double Crescent";
  EXPECT_STREQ(vt_compared_text(0, 0, 2), "0") << "the first normal attack is the same";

  set("attack", "");
  EXPECT_EQ(vt_compare(1, 0), -1) << "a refused B";
  EXPECT_STREQ(vt_compared_label(0), "");
}

// A row reaches the JSON functions as JavaScript holds it, a double: every row
// outside the table is the table's fault with the row as given, never wrapped
// to 32 bits (2^32 + 1 was row 1) nor rounded (1.5 was row 1).
TEST(Binding, RowsOutsideTheTableAsGiven) {
  const std::string setup = R"({"weapon": "sword", "attack": 8000, "balance": 80, "will": 300, "agility": 200,
    "target": 4, "ranks": {"gut-stinger": "A", "bear-blower": "6", "thousand-needle": "6", "double-crescent": "6",
    "combat-mastery": "6", "smash-mastery": "6", "critical-hit": "6", "windmill": "6", "gliding-fury": "6",
    "lightning-fury": "6", "sp-fury-no7": "A"}})";
  const int length = static_cast<int>(setup.size());
  const std::string table = " is not a row of the sword table (1 to 24)\"}}";
  const std::pair<double, std::string> rows[] = {
      {4294967297.0, "4294967297"},
      {-4294967295.0, "-4294967295"},
      {2147483648.0, "2147483648"},
      {-1, "-1"},
      {25, "25"},
      {0x1p53, "9007199254740992"},
      {1e20, "100000000000000000000"},
      {-1.5e20, "-150000000000000000000"},
      {1e21, "1e+21"},
      {1e300, "1e+300"},
      {1.5, "1.5"},
      {std::nan(""), "nan"},
  };
  for (const auto &[row, text] : rows) {
    const std::string fault = R"({"error":{"kind":"unknown-row","key":"row","message":"row )" + text + table;
    EXPECT_EQ(vt_json_explain(setup.data(), length, row), fault) << text;
    EXPECT_EQ(vt_json_advise(setup.data(), length, row), fault) << text;
    EXPECT_EQ(vt_json_plan(setup.data(), length, setup.data(), length, row), fault) << text;
  }
  EXPECT_EQ(vt_json_explain(setup.data(), length, 0),
            R"({"error":{"kind":"unknown-row","key":"row","message":"row 0)" + table)
      << "a breakdown has no mean";
  for (const double row : {0.0, -0.0, 24.0}) {
    EXPECT_NE(std::string(vt_json_advise(setup.data(), length, row)).find(R"("steps":)"), std::string::npos)
        << row;
    EXPECT_NE(std::string(vt_json_plan(setup.data(), length, setup.data(), length, row)).find(R"("steps":)"),
              std::string::npos)
        << row;
  }
  EXPECT_NE(std::string(vt_json_explain(setup.data(), length, 24)).find(R"("row":24)"), std::string::npos);
}

int read_json(int slot, std::string_view json) {
  return vt_read_setup_json(slot, json.data(), static_cast<int>(json.size()));
}

TEST(Binding, SetupFilesBothWays) {
  clear(0);
  set_all(worked_example);
  set_all({{"weapon", "spear"}, {"liberate", "1"}, {"will", ""}, {"windmill", ""}});
  ASSERT_EQ(set("balance", "12abc"), bad);
  // The given fields only, in the file's form.
  const std::string json = write_setup_json(page_setup(0).fields);
  EXPECT_EQ(json,
            R"({"weapon": "spear", "attack": 8000, "agility": 200, "extra": 40, "target": 4, )"
            R"("ranks": {"gut-stinger": "A", "bear-blower": "6", "thousand-needle": "6", )"
            R"("moon-splitter": "A", "double-crescent": "6", "combat-mastery": "6", "smash-mastery": "6", )"
            R"("critical-hit": "6", "gliding-fury": "6", "lightning-fury": "6", "sp-fury-no7": "A"}, )"
            R"("liberate": true})");

  clear(1);
  set("attack", "1"); // slot 0 changes; slot 1 must come from the file alone
  ASSERT_EQ(read_json(1, json), accepted);
  for (int key = 0; key < part_count; ++key) {
    const std::string name(part_key(part_at(key)));
    const std::string expected = name == "attack" ? "8000" : get(name);
    EXPECT_EQ(vt_get(1, name.data(), static_cast<int>(name.size())), expected) << name;
  }
  EXPECT_EQ(page_setup(1).states[static_cast<std::size_t>(index_of(Part::Balance))], Field_State::Empty)
      << "a field the file lacks is empty, not bad";

  // A saved command-line result is its input.
  ASSERT_EQ(read_json(1, R"({"weapon": "sword", "rows": [], "input": {"weapon": "sword", "attack": 6128}})"),
            accepted);
  EXPECT_STREQ(vt_get(1, "attack", 6), "6128");
  EXPECT_STREQ(vt_get(1, "target", 6), "");
  EXPECT_STREQ(vt_get(1, "liberate", 8), "");

  struct Bad {
    const char *json, *kind, *key;
  };
  const Bad bad[] = {
      {"{\"attack\": 8000,}", "not-json", ""},
      {"[]", "not-setup", ""},
      {R"({"atack": 1})", "unknown-key", "atack"},
      {R"({"will": 2147483648})", "beyond-range", "will"},
      {R"({"ranks": {"windmill": "G"}})", "unknown-rank", "ranks.windmill"},
      {R"({"builds": [{"name": "a", "setup": {"attack": 1}}]})", "builds-file", ""},
  };
  for (const Bad &b : bad) {
    EXPECT_EQ(read_json(1, b.json), static_cast<int>(Set_Result::Bad)) << b.json;
    // The same text's fault, as the module reads it, in both languages.
    const std::string fault = vt_json_read_setup(b.json, static_cast<int>(std::string_view(b.json).size()));
    EXPECT_NE(fault.find("\"kind\":\"" + std::string(b.kind) + "\",\"key\":\"" + b.key + "\",\"message\":\""),
              std::string::npos)
        << fault;
    EXPECT_EQ(fault.find("\"message\":\"\""), std::string::npos) << fault;
    EXPECT_EQ(fault.find("\"text\":\"\""), std::string::npos) << fault;
    EXPECT_NE(fault.find("\"text\":\""), std::string::npos) << fault;
    EXPECT_STREQ(vt_get(1, "attack", 6), "6128") << b.json << ": the slot stays as it was";
  }
}

// A link read into a slot: whether it held a setup at all, and a part given
// twice marked bad until its text is set anew.
TEST(Binding, LinksWithNoSetupAndKeysGivenTwice) {
  const auto read_link = [](int slot, std::string_view query) {
    return vt_read_link_into(slot, query.data(), static_cast<int>(query.size()));
  };
  const auto state = [](std::string_view key) {
    return static_cast<Field_State>(vt_state(0, key.data(), static_cast<int>(key.size())));
  };
  const auto duplicate = [](int slot, std::string_view key) {
    return page_setup(slot).duplicate.has(*part_named(key)) ? 1 : 0;
  };
  struct Case {
    std::string_view query;
    int holds_setup;
    const char *why;
  };
  const Case cases[] = {
      {"", 0, "nothing"},
      {"builds", 0, "no key of a part"},
      {"wea", 0, "cut short in the first key"},
      {"weapon=sp", 1, "cut short in the first value"},
      {"hello=1&attack=5", 1, "an unknown key beside a part's"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(read_link(0, c.query), c.holds_setup) << c.why;
  EXPECT_EQ(read_link(slot_count, "attack=5"), 0) << "no such slot";

  clear(0);
  set_all(worked_example);
  set("weapon", "sword");
  ASSERT_EQ(vt_evaluate(0), 0);
  const std::string link = write_setup_link(page_setup(0).texts) + "&windmill=7&attack=9000";
  ASSERT_EQ(read_link(0, link), 1);
  for (const char *key : {"windmill", "attack"}) {
    EXPECT_EQ(duplicate(0, key), 1) << key;
    EXPECT_EQ(state(key), Field_State::Bad) << key;
    EXPECT_STREQ(vt_get(0, key, static_cast<int>(std::string_view(key).size())), "") << key << ": no value";
  }
  EXPECT_STREQ(vt_text(0, "attack", 6), "8000") << "the first text";
  EXPECT_EQ(duplicate(0, "will"), 0);
  EXPECT_NE(vt_evaluate(0), 0) << "no numbers from an ambiguous link";

  vt_copy(0, 1);
  EXPECT_EQ(duplicate(1, "attack"), 1) << "a copy keeps the mark";
  EXPECT_EQ(set("attack", "8000"), bad) << "the same text again: still ambiguous";
  EXPECT_EQ(duplicate(0, "attack"), 1);
  EXPECT_EQ(set("attack", "8001"), accepted) << "a new text clears the mark";
  EXPECT_EQ(duplicate(0, "attack"), 0);
  EXPECT_EQ(set("windmill", ""), accepted);
  EXPECT_EQ(state("windmill"), Field_State::Empty);
  EXPECT_EQ(set("windmill", "6"), accepted);
  EXPECT_EQ(vt_evaluate(0), 0);

  ASSERT_EQ(read_link(0, "attack=1"), 1);
  EXPECT_EQ(duplicate(0, "windmill"), 0) << "a new link, new marks";
}

} // namespace
} // namespace veltrane::web
