// The JSON writer used as JSON is written, at any depth, and misused: each
// misuse stops the program with its message. Built with the checks on (as a
// debug build has them) whatever the build type.
#include "model/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace veltrane {
namespace {

TEST(JsonWriter, NestsDeeperThanItsFirstStack) {
  // A thousand objects, each holding an array of a number and the next object.
  constexpr int depth = 1000;
  const auto write = [](Json_Writer &json) {
    for (int i = 0; i < depth; ++i) {
      json.begin_object();
      json.key("a");
      json.begin_array();
      json.integer(i);
    }
    for (int i = 0; i < depth; ++i) {
      json.end_array();
      json.end_object();
    }
    json.end_line();
  };
  std::string expected;
  for (int i = 0; i < depth; ++i)
    expected += "{\"a\":[" + std::to_string(i) + ",";
  expected.pop_back();
  for (int i = 0; i < depth; ++i)
    expected += "]}";
  expected += "\n";
  Json_Writer compact(Json_Writer::Style::Compact);
  write(compact);
  EXPECT_EQ(compact.text(), expected);

  Json_Writer pretty(Json_Writer::Style::Pretty);
  write(pretty);
  // The innermost number on its own line, indented two spaces a level.
  const std::string innermost = "\n" + std::string(2 * 2 * depth, ' ') + std::to_string(depth - 1) + "\n";
  EXPECT_NE(pretty.text().find(innermost), std::string::npos);
}

// Each side of every power of ten and of 2^32, where a number's length or
// its arithmetic changes.
TEST(JsonWriter, IntegersAreTheirDigitsAtEveryLength) {
  std::vector<std::int64_t> values{0, 4294967295, 4294967296, std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};
  std::int64_t power = 1;
  for (int digits = 1; digits <= 18; ++digits) {
    power *= 10;
    for (const std::int64_t value : {power - 1, power, power + 1})
      values.insert(values.end(), {value, -value});
  }
  Json_Writer json(Json_Writer::Style::Compact);
  for (const std::int64_t value : values) {
    json.integer(value);
    EXPECT_EQ(json.text(), std::to_string(value));
    json.clear_text();
  }
}

TEST(JsonWriterDeathTest, MisuseStopsWithWhatWasWrong) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    std::function<void(Json_Writer &)> write;
    const char *message;
  };
  const Case cases[] = {
      {[](Json_Writer &json) {
         json.begin_array();
         json.key("x");
       },
       "a key outside an object"},
      {[](Json_Writer &json) { json.key("x"); }, "a key outside an object"},
      {[](Json_Writer &json) {
         json.begin_array();
         json.outside_key("x");
       },
       "a key outside an object"},
      {[](Json_Writer &json) {
         json.begin_object();
         json.integer(1);
       },
       "a value in an object without its key"},
      {[](Json_Writer &json) {
         json.begin_object();
         json.key("a");
         json.integer(1);
         json.string("b");
       },
       "a value in an object without its key"},
      {[](Json_Writer &json) {
         json.begin_object();
         json.key("a");
         json.key("b");
       },
       "a key where its value was due"},
      {[](Json_Writer &json) {
         json.begin_object();
         json.key("a");
         json.end_object();
       },
       "an end where a key's value was due"},
      {[](Json_Writer &json) {
         json.begin_array();
         json.end_object();
       },
       "an end that does not match its start"},
      {[](Json_Writer &json) {
         json.begin_object();
         json.end_array();
       },
       "an end that does not match its start"},
      {[](Json_Writer &json) { json.end_array(); }, "an end without its start"},
      {[](Json_Writer &json) {
         json.begin_array();
         json.end_line();
       },
       "a line ended inside a value"},
  };
  for (const Case &c : cases) {
    Json_Writer json(Json_Writer::Style::Compact);
    EXPECT_DEATH(c.write(json), std::string("Json_Writer misused: ") + c.message) << c.message;
  }
}

} // namespace
} // namespace veltrane
