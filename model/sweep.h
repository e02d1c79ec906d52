// A sweep: one to five setups evaluated at every point of one axis (a
// statistic over a range, a skill's ranks, the targets, Liberate off and on),
// each point by the model's own evaluation, so a graph or a table of them
// shows what the calculator shows for that setup alone.
#pragma once

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/evaluation.h"
#include "core/target_table.h"
#include "json_writer.h"
#include "setup.h"
#include "setup_evaluation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltrane {

// The most points a sweep has, and the most setups it carries: enough for a
// graph, and few enough that a sweep of every row stays a few megabytes.
inline constexpr std::int64_t max_sweep_points = 2000;
inline constexpr std::size_t max_sweep_setups = 5;

enum class Axis_Kind { Statistic, Rank, Target, Liberate };

struct Sweep_Axis {
  Axis_Kind kind = Axis_Kind::Target;
  Statistic statistic = Statistic::Attack; // Axis_Kind::Statistic
  Skill skill = Skill::GutStinger;         // Axis_Kind::Rank
  // Axis_Kind::Statistic: from FROM up to TO in steps of STEP. Held wider than
  // 32 bits so that a range beyond them is judged, not wrapped.
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::int64_t step = 1;
};

// The targets in the order of their defence, weakest first; equal defences in
// list order (the order of Target_Table), so the order is the same every time.
const std::array<std::int32_t, target_count> &targets_by_defence();

// What is wrong with an axis or a set of setups; each refuses the whole sweep.
enum class Sweep_Fault {
  Reversed,          // TO below FROM: no point at all
  Beyond_32_Bits,    // FROM or TO outside the signed 32-bit range
  Step_Not_Positive, // a step of 0 or less never reaches TO
  Too_Many_Points,   // more than max_sweep_points
  No_Setups,         // nothing to evaluate
  Too_Many_Setups,   // more than max_sweep_setups
};

// In English, for the command line and the module's fault: "TO (5) is below
// FROM (10)", "FROM (-3000000000) is outside -2147483648 to 2147483647".
std::string sweep_fault_text(Sweep_Fault fault, const Sweep_Axis &axis);
// A short name of the fault, for JSON: "reversed", "beyond-32-bits", ...
std::string_view sweep_fault_kind(Sweep_Fault fault);

// The values of an axis, in order: a statistic's FROM, FROM + STEP, ... up to
// the last that does not pass TO (TO itself when a step lands on it); every
// rank position (0, the highest rank, first); the target positions in the
// order of targets_by_defence; Liberate 0 (off) then 1 (on). A fault for a
// statistic's range that is reversed, beyond 32 bits, of a step below 1 or of
// more than max_sweep_points points.
std::variant<std::vector<std::int32_t>, Sweep_Fault> axis_values(const Sweep_Axis &axis);

// The part of a setup an axis changes.
Part axis_part(const Sweep_Axis &axis);

// The parts with one part (the one a sweep or a reach varies) set to a value
// the calculator accepts for it (1 for a statistic, the highest rank, the
// first target, Liberate off), whatever was given: a front end judges with
// these what the sweep holds, and leaves the varied part's own refusals to
// each point.
Setup_Fields held_fields(Setup_Fields fields, Part varied);

// A setup with the axis's part set to a value of the axis.
Setup at_point(Setup setup, const Sweep_Axis &axis, std::int32_t value);

// One setup at one point: its evaluation, or the check's refusal of it (a
// statistic swept through 0, say) with the parts missing or zero.
struct Sweep_Entry {
  Setup setup; // with the point's value
  Input_Check check = Input_Check::Accepted;
  Part_Set missing;
  std::optional<Evaluation> evaluation; // when accepted
};

struct Sweep_Point {
  std::int32_t value = 0;           // the axis's value
  std::vector<Sweep_Entry> entries; // one per setup, in the setups' order
};

struct Sweep {
  Sweep_Axis axis;
  std::int32_t row = 0; // the row (from 1) a front end shows; 0: every row
  // A statistic's last point: whether it is TO itself, or the last one below it.
  bool last_is_to = true;
  std::vector<Sweep_Point> points;
};

// Every setup at every point of the axis, each by evaluate. A point whose
// setup check_input refuses is that entry's refusal, not the whole sweep's: a
// range through 0 shows the values on either side. `row` (from 1, or 0 for
// every row) is what the front ends show of each point; every row is
// evaluated either way. A row that is no row of some setup's table is for the
// caller to judge first (row_fault).
std::variant<Sweep, Sweep_Fault> sweep(std::span<const Setup> setups, const Sweep_Axis &axis,
                                       std::int32_t row);

// The text of a point's value as the setup's part writes it ("8000", "A", "4",
// "1") and as a form shows it ("8000", "A랭크", "에피소드1 보스 최대", "On").
std::string axis_value_text(const Sweep_Axis &axis, std::int32_t value);
std::string axis_value_label(const Sweep_Axis &axis, std::int32_t value);

// {"axis": {"part": the part's key, "kind": "statistic" | "rank" | "target" |
//  "liberate", and for a statistic "from", "to", "step", "last", "last_is_to"},
//  "row": the row or null for every row,
//  "points": [{"value": the value (a number; Liberate 0 or 1), "text", "label",
//  "results": [per setup, its result document (write_result_json) or its
//  refusal (write_refusal_json)]}]}.
void write_sweep_json(const Sweep &sweep, Json_Writer &json);

} // namespace veltrane
