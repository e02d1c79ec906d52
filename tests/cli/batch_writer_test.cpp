// A batch's line of results, written around the templates it keeps, is the
// model's write_result_json text byte for byte, in every slot.
#include "cli/batch_writer.h"

#include "core/target_table.h"
#include "model/result_json.h"
#include "model/setup_json.h"
#include "model/words.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace veltrane::cli {
namespace {

// The worked example, one whose numbers pass 2^53 (written as strings), and
// one far below every defence (negative numbers).
std::vector<Setup> setups_of(Weapon weapon) {
  Setup worked = complete_setup(worked_example(weapon));
  Setup huge = worked;
  huge.input.attack = 2147483647;
  huge.input.will = 2147483647;
  huge.input.agility = 2147483647;
  huge.input.extra_damage = 2147483647;
  Setup tiny = worked;
  tiny.input.attack = 1;
  tiny.input.balance = 1;
  tiny.input.extra_damage = -50000;
  return {worked, huge, tiny};
}

// The model's text of the setup's result, as one line.
std::string direct_line(const Setup &setup) {
  Json_Writer json(Json_Writer::Style::Compact);
  write_result_json(setup, evaluate(setup), json);
  json.end_line();
  return json.take_text();
}

// Each result written after the last, so that the writer's memory holds the
// lines before; each compared on its own.
void expect_same_line(Batch_Writer &out, const Setup &setup, const std::string &what) {
  const std::size_t before = out.text().size();
  out.write_result(setup, evaluate(setup));
  ASSERT_EQ(out.text().substr(before), direct_line(setup)) << what;
}

TEST(BatchWriter, TemplatesWriteTheModelsText) {
  Result_Templates templates;
  Batch_Writer out(templates);
  // Twice round: the first writes record the templates, the second use them.
  for (int round = 0; round < 2; ++round)
    for (const Weapon weapon : weapons)
      for (const bool liberate : {false, true})
        for (std::int32_t target = 0; target < target_count; ++target)
          for (veltrane::Setup setup : setups_of(weapon)) {
            setup.liberate = liberate;
            setup.input.target_position = target;
            expect_same_line(out, setup,
                             std::string(weapon_name(weapon)) + ", liberate " + (liberate ? "on" : "off") +
                                 ", target " + std::to_string(target) + ", attack " +
                                 std::to_string(setup.input.attack));
          }
}

// A template holds the parts its first setup's input had: a setup whose input
// lacks one of them (a rank of its weapon's left unselected) has its own text.
TEST(BatchWriter, AnInputOfOtherPartsThanTheTemplatesIsWrittenAsItIs) {
  Result_Templates templates;
  Batch_Writer out(templates);
  veltrane::Setup setup = complete_setup(worked_example(Weapon::DualSpear));
  expect_same_line(out, setup, "complete");
  setup.input.rank(Skill::MoonSplitter) = no_selection;
  expect_same_line(out, setup, "without Moon Splitter's rank");
}

TEST(BatchWriter, AnErrorIsALineOfItsOwn) {
  Result_Templates templates;
  Batch_Writer out(templates);
  out.write_error(12, "not JSON: \"x\"");
  EXPECT_EQ(out.text(), "{\"line\":12,\"error\":\"not JSON: \\\"x\\\"\"}\n");
  out.clear_text();
  EXPECT_EQ(out.text(), "");
}

// A shown number on each side of 2^52, where the conversion to a whole number
// changes, and of 2^53, past which JSON has it as a string.
TEST(BatchWriter, ShownNumbersAreTheModelsText) {
  const double values[] = {0.0,
                           -0.5,
                           -27.9,
                           4503599627370495.5,
                           -4503599627370495.5,
                           4503599627370496.0,
                           9007199254740992.0,
                           -9007199254740992.0,
                           9007199254740994.0,
                           -9007199254740994.0,
                           1e29,
                           std::numeric_limits<double>::max()};
  Result_Templates templates;
  Batch_Writer out(templates);
  for (const double value : values) {
    Json_Writer json(Json_Writer::Style::Compact);
    json.shown(to_display_int(value));
    out.clear_text();
    out.write_shown(value);
    EXPECT_EQ(out.text(), json.text()) << value;
  }
}

// Each side of every power of ten and of 2^32, where a number's length or the
// width of its arithmetic changes, as std::to_chars writes it.
TEST(BatchWriter, DecimalsAreTheirDigitsAtEveryLength) {
  std::vector<std::uint64_t> values{0, 1, 4294967295, 4294967296, std::numeric_limits<std::uint64_t>::max()};
  std::uint64_t power = 1;
  for (int digits = 1; digits <= 19; ++digits) {
    power *= 10;
    values.insert(values.end(), {power - 1, power, power + 1});
  }
  for (const std::uint64_t value : values) {
    char ours[24], library[24];
    const std::string_view written(ours, static_cast<std::size_t>(write_decimal(ours, value) - ours));
    const std::string_view expected(
        library, static_cast<std::size_t>(std::to_chars(library, library + 24, value).ptr - library));
    EXPECT_EQ(written, expected) << value;
  }
}

} // namespace
} // namespace veltrane::cli
