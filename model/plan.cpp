/*
 * Turns two setups into an ordered list of single-part changes and writes that list as text and
 * JSON. The planner collects the differing parts, then in each round tries every remaining one on
 * the current setup, keeps the best and continues from the result. Each step stores its setup and
 * evaluation, so the writers format stored results and evaluate nothing again. The functions share
 * no state beyond the Plan and Plan_Step values passed between them.
 */
#include "plan.h"

#include "advice.h"
#include "result_json.h"
#include "setup_json.h"

namespace veltrane {
namespace {

// The part's value in an input: a statistic's value, or a skill's rank position.
std::int32_t &value_in(Damage_Input &input, Part part) {
  // Returns a reference into the input, so assigning through it changes that one part. The part
  // must be a skill or a statistic: for another kind, part_statistic would have nothing to
  // dereference.
  if (const auto skill = part_skill(part)) return input.rank(*skill);
  return statistic_of(input, *part_statistic(part));
}

std::int32_t value_in(const Damage_Input &input, Part part) {
  if (const auto skill = part_skill(part)) return input.rank(*skill);
  return statistic_of(input, *part_statistic(part));
}

} // namespace

std::string plan_refusal_text(Plan_Refusal refusal, Weapon start, Weapon goal) {
  switch (refusal) {
  case Plan_Refusal::OtherWeapon:
    return "the goal is a " + std::string(weapon_name(goal)) + " setup and the start a " +
           std::string(weapon_name(start)) + " setup: a plan keeps the weapon";
  }
  return {};
}

// The goal is taken by value, so the caller's fields stay as they were. A target or Liberate that
// the goal names itself is overwritten.
Setup_Fields plan_goal(const Setup_Fields &start, Setup_Fields goal) {
  goal.target = start.target;
  goal.liberate = start.liberate;
  return goal;
}

std::variant<Plan, Plan_Refusal> plan(const Setup &start, const Setup &goal, std::int32_t ranked_by_row) {
  if (const auto refusal = plan_refusal(start.input.weapon, goal.input.weapon)) return *refusal;
  Plan result;
  result.start = start;
  // A plan changes what a player builds, not what it is measured against.
  result.goal = goal;
  result.goal.input.target_position = start.input.target_position;
  result.goal.liberate = start.liberate;
  result.ranked_by_row = ranked_by_row;

  // The parts to change, in setup key order: the statistics, then the skills.
  std::vector<Part> remaining;
  for (const Statistic statistic : statistics)
    if (statistic_of(start.input, statistic) != statistic_of(goal.input, statistic))
      remaining.push_back(statistic_part(statistic));
  // A rank the weapon does not read gets no step, so the last step's setup keeps the start's rank
  // there even where the plan's goal holds another.
  for (int s = 0; s < skill_count; ++s) {
    const auto skill = static_cast<Skill>(s);
    if (weapon_reads(start.input.weapon, skill) && start.input.rank(skill) != goal.input.rank(skill))
      remaining.push_back(skill_part(skill));
  }

  const Evaluation first = evaluate(start);
  Setup current = start;
  Evaluation now = first;
  // Each round removes one part, so the loop ends. Three differing parts cost 3 + 2 + 1 trial
  // evaluations, plus the one of the start.
  while (!remaining.empty()) {
    std::size_t best = 0;
    Setup best_setup;
    Evaluation best_evaluation{};
    double best_figure = 0;
    // The first candidate is taken whatever its figure, so changes that lose damage still become
    // steps. With figures -3, -1, -1 the second part wins: -1 beats -3, and the third only equals
    // it.
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      Setup after = current;
      value_in(after.input, remaining[i]) = value_in(goal.input, remaining[i]);
      const Evaluation evaluated = evaluate(after);
      const double figure = ranking_figure(now, evaluated, ranked_by_row);
      // Strictly larger: an equal figure leaves the earlier part first.
      if (i == 0 || figure > best_figure) {
        best = i;
        best_setup = after;
        best_evaluation = evaluated;
        best_figure = figure;
      }
    }
    const Part part = remaining[best];
    // The values follow Plan_Step's field order. The total is measured afresh against the start,
    // not summed from the steps' figures.
    Plan_Step step{part,
                   value_in(current.input, part),
                   value_in(goal.input, part),
                   best_figure,
                   ranking_figure(first, best_evaluation, ranked_by_row),
                   best_setup,
                   best_evaluation,
                   std::nullopt};
    // Rows count from 1. With 0, or a row past the table, row_gain stays empty.
    if (ranked_by_row >= 1 && static_cast<std::size_t>(ranked_by_row) <= now.table.size()) {
      const auto shown = [&](const Evaluation &e) {
        return Whole::of(to_display_int(
            value_of(e.rows()[static_cast<std::size_t>(ranked_by_row - 1)], Value_Kind::Normal_Max)));
      };
      // Both sides are cut to their shown whole numbers before subtracting, so the gain agrees
      // with the numbers on display: 100.9 to 102.1 shows 100 and 102, a gain of 2.
      step.row_gain = shown(best_evaluation) - shown(now);
    }
    result.steps.push_back(step);
    current = best_setup;
    now = best_evaluation;
    // erase keeps the other parts in setup key order, which the tie rule relies on; swapping in
    // the last part would break it.
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return result;
}

Plan_Step_Texts step_texts(const Plan_Step &step) {
  // The figures are copied into strings because their views point into temporaries that end with
  // this statement.
  return {part_label(step.part),
          part_value_label(step.part, step.from),
          part_value_label(step.part, step.to),
          std::string(signed_two_decimal_text(step.percent).view()),
          std::string(signed_two_decimal_text(step.total_percent).view()),
          step.row_gain ? std::string(step.row_gain->signed_text().view()) : std::string()};
}

std::string plan_value_text(const Plan_Step &step, std::int32_t value) {
  if (const auto skill = part_skill(step.part)) return std::string(rank_short_name(*skill, value));
  return std::to_string(value);
}

void write_plan_json(const Plan &p, Json_Writer &json) {
  json.begin_object();
  json.key("input");
  write_setup_json(read_fields(p.start), json);
  json.key("goal");
  write_setup_json(read_fields(p.goal), json);
  json.key("ranked_by");
  if (p.ranked_by_row == 0)
    json.string("mean");
  else
    json.integer(p.ranked_by_row);
  json.key("steps");
  json.begin_array();
  for (const Plan_Step &step : p.steps) {
    json.begin_object();
    json.key("change");
    json.string(part_key(step.part));
    for (const auto &[key, value] : {std::pair{"from", step.from}, std::pair{"to", step.to}}) {
      json.key(key);
      if (part_skill(step.part))
        json.string(plan_value_text(step, value));
      else
        json.integer(value);
    }
    json.key("percent");
    json.number(step.percent);
    json.key("total_percent");
    json.number(step.total_percent);
    const Plan_Step_Texts texts = step_texts(step);
    json.key("label");
    json.string(texts.label);
    json.key("shown");
    json.begin_object();
    // Only the first pair spells out its type and the others take it from there. The text half is
    // a reference into texts, which outlives the loop.
    for (const auto &[key, text] : {std::pair<const char *, const std::string &>{"from", texts.from},
                                    {"to", texts.to},
                                    {"percent", texts.percent},
                                    {"total_percent", texts.total_percent}}) {
      json.key(key);
      json.string(text);
    }
    // Without a row gain the key is left out rather than written as an empty string.
    if (step.row_gain) {
      json.key("row_gain");
      json.string(texts.row_gain);
    }
    json.end_object();
    json.key("rows");
    json.begin_array();
    for (std::size_t i = 0; i < step.evaluation.table.size(); ++i) {
      json.begin_object();
      write_shown_row(step.evaluation, i, json);
      json.end_object();
    }
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

} // namespace veltrane
