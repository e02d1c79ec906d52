// Why each number is what it is: how one row's numbers are made, every operand
// and every rounded operation, from the setup's statistics through the bases
// and the factors to the four shown numbers, in the order they are made. The
// steps are the model's own: each operation is heard as the model makes it.
// veltrane-calc --explain writes them as text or JSON, and the page shows the
// same lines.
#pragma once

#include "core/display.h"
#include "json_writer.h"
#include "setup_evaluation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrane {

struct Explained_Operation {
  double left;
  char op; // '+', '-', '*' or '/'
  double right;
  double result;
};

struct Explained_Operand {
  std::string name; // "attack", "bear-blower 6랭크"
  double value;
};

struct Explained_Step {
  Step step = Step::Attack_Term; // named by step_name: "attack_term", "crit_multiplier", "m", "normal_min"
  std::string label;             // in Korean: "공격 항", "크리티컬 배율", "일반 최소"
  std::string
      formula; // in the model's names: "attack - defence + base_offset", "(bear-blower + smash-mastery) - 1"
  std::vector<Explained_Operand> operands;
  std::vector<Explained_Operation> operations; // none where the step only names a value
  double value = 0;
  std::optional<Display_Int> shown; // the four values of the row: the whole number shown
  bool value_in_heading = false; // the text names the value in the step's first line (no operations make it)
};

struct Explanation {
  Setup setup;
  std::int32_t row = 0; // from 1
  std::string_view label;
  std::int32_t base_offset = 0;
  std::vector<Explained_Step> steps; // the bases the row reads, the factors, then the row
};

// The explanation of a row (from 1) of an accepted setup's table.
Explanation explain(const Setup &setup, std::int32_t row);

// The explanation as lines of text, in Korean: a heading, where and what, then
// each step (its label and formula, every name as its Korean word; its
// operands; each operation, a shown number after an arrow). What
// veltrane-calc --explain writes, and the page.
std::vector<std::string> explanation_lines(const Explanation &explanation);

// {"input", "weapon", "liberate", "target", "base_offset", "row", "label",
//  "steps": [{"name", "label", "formula", "formula_text", "operands": [{"name", "label", "value"}],
//  "operations": [{"left", "op", "right", "result"}], "value", "shown"}]}, the
// doubles exact, "shown" only in the four values' steps.
void write_explanation_json(const Explanation &explanation, Json_Writer &json);

} // namespace veltrane
