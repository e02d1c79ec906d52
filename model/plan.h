// The way from a build to a goal build of the same weapon: the parts that
// differ, each one step that sets it to the goal's value, in the order that
// gains the most first.
#pragma once

#include "evaluation.h"
#include "json_writer.h"

#include <cstdint>
#include <vector>

namespace veltrane {

struct Plan_Step {
  Part part;         // a statistic or a skill's rank
  std::int32_t from; // the statistic's value, or the rank's position
  std::int32_t to;
  double percent;       // the step's figure against the state before it (ranking_figure)
  double total_percent; // the figure of the state after it against the start
  Setup after;
  Evaluation evaluation; // of `after`
};

struct Plan {
  Setup start;
  Setup goal;
  std::int32_t ranked_by_row = 0; // 0: the mean over every row
  std::vector<Plan_Step> steps;
};

// Plans from an accepted start to an accepted goal of the same weapon. The
// steps are the parts that differ: each statistic whose goal value differs, and
// each rank the weapon reads whose goal rank differs; the target and Liberate
// stay the start's. Greedy: from the start, the step with the largest figure
// (ranking_figure, by ranked_by_row: 0 for the mean, else a row of the table)
// comes first and is applied, then the next from there, and so on; equal
// figures go to the earlier part in setup key order (the statistics, then the
// skills in Skill order).
Plan plan(const Setup &start, const Setup &goal, std::int32_t ranked_by_row);

// {"input": the start, "goal": the goal (each as a setup file writes it),
//  "ranked_by": "mean" or the row, "steps": [{"change": the part's key, "from",
//  "to" (a statistic's value, a rank's short name), "percent", "total_percent",
//  "rows": [{"row", "label", the four shown numbers after the step}]}]}.
void write_plan_json(const Plan &plan, Json_Writer &json);

// A step's from or to as the setup file writes that part: "8", "A", or the number.
std::string plan_value_text(const Plan_Step &step, std::int32_t value);

} // namespace veltrane
