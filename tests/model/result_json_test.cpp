// A result's JSON written through the templates a batch keeps is the text the
// writer writes directly, byte for byte, in every style and every slot.
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/evaluation.h"
#include "core/target_table.h"
#include "model/json_writer.h"
#include "model/result_json.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrane {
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

// Both writers in an array, so that every result after the first follows a
// comma, each result's text compared on its own.
void expect_same_text(Json_Writer &direct, Json_Writer &templated, Result_Templates &templates,
                      const Setup &setup, const std::string &what) {
  const Evaluation evaluation = evaluate(setup);
  write_result_json(setup, evaluation, direct);
  write_result_json(setup, evaluation, templated, templates);
  ASSERT_EQ(templated.text(), direct.text()) << what;
  direct.clear_text();
  templated.clear_text();
}

TEST(ResultJson, TemplatesWriteTheWritersText) {
  for (const Json_Writer::Style style : {Json_Writer::Style::Compact, Json_Writer::Style::Spaced}) {
    Result_Templates templates(style);
    Json_Writer direct(style), templated(style);
    direct.begin_array();
    templated.begin_array();
    for (const Weapon weapon : weapons)
      for (const bool liberate : {false, true})
        for (std::int32_t target = 0; target < target_count; ++target)
          for (veltrane::Setup setup : setups_of(weapon)) {
            setup.liberate = liberate;
            setup.input.target_position = target;
            expect_same_text(direct, templated, templates, setup,
                             std::string(weapon_name(weapon)) + ", liberate " + (liberate ? "on" : "off") +
                                 ", target " + std::to_string(target) + ", attack " +
                                 std::to_string(setup.input.attack));
          }
  }
}

// A template holds the parts its first setup's input had: a setup whose input
// lacks one of them (a rank of its weapon's left unselected) has its own text.
TEST(ResultJson, AnInputOfOtherPartsThanTheTemplatesIsWrittenAsItIs) {
  Result_Templates templates(Json_Writer::Style::Compact);
  Json_Writer direct(Json_Writer::Style::Compact), templated(Json_Writer::Style::Compact);
  veltrane::Setup setup = complete_setup(worked_example(Weapon::DualSpear));
  expect_same_text(direct, templated, templates, setup, "complete");
  setup.input.rank(Skill::MoonSplitter) = no_selection;
  expect_same_text(direct, templated, templates, setup, "without Moon Splitter's rank");
}

// The pretty style, whose text depends on its depth, is written directly.
TEST(ResultJson, APrettyDocumentIsWrittenDirectly) {
  Result_Templates templates(Json_Writer::Style::Compact);
  Json_Writer direct(Json_Writer::Style::Pretty), templated(Json_Writer::Style::Pretty);
  expect_same_text(direct, templated, templates, complete_setup(worked_example(Weapon::DualSword)), "pretty");
}

} // namespace
} // namespace veltrane
