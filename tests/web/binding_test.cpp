// The binding under the JavaScript module: its lists, rows as JavaScript
// holds them, and setup files and links read into the documents a form is
// filled from.
#include "core/attack_table.h"
#include "core/rank_scale.h"
#include "model/setup_json.h"
#include "web/binding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace veltrane {
namespace {

std::string call(const char *(*fn)(const char *, int), std::string_view text) {
  return fn(text.data(), static_cast<int>(text.size()));
}

TEST(Binding, ListsComeFromTheModel) {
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

// A setup file read: every kind of fault named, in both languages.
TEST(Binding, SetupFileFaults) {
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
    const std::string fault = call(vt_json_read_setup, b.json);
    EXPECT_NE(fault.find("\"kind\":\"" + std::string(b.kind) + "\",\"key\":\"" + b.key + "\",\"message\":\""),
              std::string::npos)
        << fault;
    EXPECT_EQ(fault.find("\"message\":\"\""), std::string::npos) << fault;
    EXPECT_EQ(fault.find("\"text\":\"\""), std::string::npos) << fault;
    EXPECT_NE(fault.find("\"text\":\""), std::string::npos) << fault;
  }
}

// A link read: whether it held a setup at all, a part given twice marked bad
// with its first text, and the texts a form takes from it.
TEST(Binding, LinksReadForAForm) {
  struct Case {
    std::string_view query;
    bool empty;
    const char *why;
  };
  const Case cases[] = {
      {"", true, "nothing"},
      {"builds", true, "no key of a part"},
      {"wea", true, "cut short in the first key"},
      {"weapon=sp", false, "cut short in the first value"},
      {"hello=1&attack=5", false, "an unknown key beside a part's"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(call(vt_json_read_link, c.query).ends_with(R"(,"empty":true})"), c.empty) << c.why;

  const std::string query = "weapon=sword&attack=8000&gut-stinger=a%EB%9E%AD%ED%81%AC"
                            "&target=%ED%80%B8+%ED%9E%88%EC%96%B4%EB%A1%9C"
                            "&windmill=6&windmill=7&attack=9000&will=12abc&extra=040";
  const std::string texts = call(vt_json_form_texts, query);
  EXPECT_EQ(texts,
            R"({"weapon":"sword","attack":"8000","balance":"","will":"12abc","agility":"","extra":"040",)"
            R"("target":"51","liberate":"","gut-stinger":"A","bear-blower":"","thousand-needle":"",)"
            R"("moon-splitter":"","double-crescent":"","combat-mastery":"","smash-mastery":"",)"
            R"("critical-hit":"","windmill":"6","gliding-fury":"","lightning-fury":"","sp-fury-no7":""})")
      << "a choice as its list offers it; a statistic, a bad text and the first of a key given twice as "
         "given";
  const std::string read = call(vt_json_read_link, query);
  EXPECT_NE(
      read.find(
          R"("bad":{"attack":"8000","will":"12abc","windmill":"6"},"duplicate":["attack","windmill"]})"),
      std::string::npos)
      << read;
  EXPECT_TRUE(read.starts_with(
      R"({"setup":{"weapon": "sword", "extra": 40, "target": 51, "ranks": {"gut-stinger": "A"}},)"))
      << read;
}

// Files of builds read a part at a time by handle: several open at once and
// read by turns, each part what the one call reads, a reader closed at its
// end or when asked, and its handle no longer open.
TEST(Binding, BuildsReadersByHandle) {
  const auto open = [](std::string_view text) {
    // The module hands the reader memory from malloc, which the reader frees.
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    return vt_builds_reader_open(copy, static_cast<int>(text.size()));
  };
  const auto next = [](int handle, int count) { return std::string(vt_builds_reader_next(handle, count)); };
  const std::string good =
      R"({"builds": [{"name": "a", "setup": {"attack": 1}}, {"name": "b", "setup": {}}, )"
      R"({"name": "c", "setup": {}}]})";
  const std::string bad = R"({"builds": [{"name": "a", "setup": {}}, {"name": "b", "setup": {}}, )"
                          R"({"name": "a", "setup": {}}]})";
  const int g = open(good);
  const int b = open(bad);
  const int closed = open(good);
  EXPECT_TRUE(g > 0 && b > 0 && closed > 0 && g != b && b != closed && g != closed) << g << b << closed;
  vt_builds_reader_close(closed);
  EXPECT_EQ(next(closed, 5), "") << "closed before its end";

  EXPECT_EQ(next(g, 2), R"({"builds":[{"name":"a","setup":{"attack": 1}},{"name":"b","setup":{}}]})");
  EXPECT_EQ(next(b, 2), R"({"builds":[{"name":"a","setup":{}},{"name":"b","setup":{}}]})");
  EXPECT_EQ(next(g, 2), R"({"builds":[{"name":"c","setup":{}}],"done":true})");
  EXPECT_EQ(next(b, 2), call(vt_json_read_builds, bad)) << "the one call's fault";
  EXPECT_TRUE(next(b, 2).empty() && next(g, 2).empty()) << "closed at the end";

  // Read whole in parts of one, a handle of its own each time: the parts'
  // builds joined are the one call's, or its fault comes at the end.
  for (const std::string &text : {good, bad, std::string(R"({"builds": []})"), std::string("[")}) {
    const int handle = open(text);
    const std::string head = R"({"builds":[)", done = R"(],"done":true})";
    std::string builds;
    std::string last;
    for (int parts = 0; parts < 10; ++parts) {
      last = next(handle, 1);
      if (!last.starts_with(head)) break;
      const bool end = last.ends_with(done);
      const std::string part = last.substr(head.size(), last.size() - head.size() - (end ? done.size() : 2));
      builds += (builds.empty() || part.empty() ? "" : ",") + part;
      if (end) {
        last = head + builds + "]}";
        break;
      }
    }
    EXPECT_EQ(last, call(vt_json_read_builds, text)) << text;
  }
}

} // namespace
} // namespace veltrane
