// The results of one run and the three ways of writing them, plus the
// step-by-step account of one row.
#pragma once

#include "request.h"

#include "model/model.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

namespace veltrane::cli {

// One target's results.
struct Target_Result {
  std::int32_t target_position = 0;
  Evaluation evaluation;
};

struct Calculation {
  Weapon weapon = Weapon::DualSword;
  bool liberate = false;
  std::span<const Attack_Row> table;
  std::vector<Target_Result> results; // one, or every target in list order
};

// Evaluates an accepted request: its target, or every target.
Calculation calculate(const Request &request);

void write_text(const Calculation &calculation, std::ostream &out);
void write_json(const Calculation &calculation, std::ostream &out);
void write_csv(const Calculation &calculation, std::ostream &out);

// Each rounded step of one row (from 1) for the request's target, with its
// operands and its double, then the shown whole numbers.
void write_explanation(const Request &request, std::ostream &out);

} // namespace veltrane::cli
