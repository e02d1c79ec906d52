/*
 * Turns one axis into a list of 32-bit values, evaluates each given setup at each of them, and
 * writes the outcome as JSON. sweep drives the work: axis_values judges the axis and lists its
 * points, at_point puts a point's value into a copy of a setup, and check_input decides whether
 * that copy is evaluated or recorded as refused. A fault in the setups' number or in the axis ends
 * the sweep before anything is evaluated. write_sweep_json then reads the finished Sweep, taking
 * the axis's key, texts and labels from the same helpers. The one piece of shared state is the
 * target order, built once and then only read.
 */
#include "sweep.h"

#include "core/rank_scale.h"
#include "core/target_table.h"
#include "json_writer.h"
#include "result_json.h"
#include "setup.h"
#include "setup_evaluation.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <type_traits>

namespace veltrane {
namespace {

constexpr std::int64_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();

bool in_32_bits(std::int64_t value) { return value >= int32_min && value <= int32_max; }

// The last kind leaves the switch and takes the return below it, as in axis_part. A kind added to
// Axis_Kind without a case here would therefore be named "liberate".
std::string_view axis_kind_name(Axis_Kind kind) {
  switch (kind) {
  case Axis_Kind::Statistic: return "statistic";
  case Axis_Kind::Rank: return "rank";
  case Axis_Kind::Target: return "target";
  case Axis_Kind::Liberate: break;
  }
  return "liberate";
}

} // namespace

const std::array<std::int32_t, target_count> &targets_by_defence() {
  // Sorted on the first call and kept for the life of the program, so the returned reference stays
  // valid. The array holds positions in Target_Table, not the targets themselves.
  static const auto order = [] {
    std::array<std::int32_t, target_count> positions;
    std::iota(positions.begin(), positions.end(), 0);
    // Stable: equal defences keep list order.
    std::stable_sort(positions.begin(), positions.end(), [](std::int32_t a, std::int32_t b) {
      return Target_Table[static_cast<std::size_t>(a)].defence <
             Target_Table[static_cast<std::size_t>(b)].defence;
    });
    return positions;
  }();
  return order;
}

std::string sweep_fault_text(Sweep_Fault fault, const Sweep_Axis &axis) {
  const std::string from = std::to_string(axis.from), to = std::to_string(axis.to);
  switch (fault) {
  case Sweep_Fault::Reversed: return "TO (" + to + ") is below FROM (" + from + "): no point at all";
  case Sweep_Fault::Beyond_32_Bits:
    // FROM is named when both ends are out of range; TO is named only when FROM fits.
    return (in_32_bits(axis.from) ? "TO (" + to + ")" : "FROM (" + from + ")") +
           " is outside -2147483648 to 2147483647";
  case Sweep_Fault::Step_Not_Positive:
    return "STEP (" + std::to_string(axis.step) + ") is not a whole number from 1 up";
  case Sweep_Fault::Too_Many_Points:
    return "FROM " + from + " to TO " + to + " in steps of " + std::to_string(axis.step) + " is " +
           std::to_string((axis.to - axis.from) / axis.step + 1) + " points, more than " +
           std::to_string(max_sweep_points);
  case Sweep_Fault::No_Setups: return "no setup to sweep";
  case Sweep_Fault::Too_Many_Setups: break;
  }
  return "more than " + std::to_string(max_sweep_setups) + " setups to sweep";
}

std::string_view sweep_fault_kind(Sweep_Fault fault) {
  switch (fault) {
  case Sweep_Fault::Reversed: return "reversed";
  case Sweep_Fault::Beyond_32_Bits: return "beyond-32-bits";
  case Sweep_Fault::Step_Not_Positive: return "step-not-positive";
  case Sweep_Fault::Too_Many_Points: return "too-many-points";
  case Sweep_Fault::No_Setups: return "no-setups";
  case Sweep_Fault::Too_Many_Setups: break;
  }
  return "too-many-setups";
}

std::variant<std::vector<std::int32_t>, Sweep_Fault> axis_values(const Sweep_Axis &axis) {
  std::vector<std::int32_t> values;
  switch (axis.kind) {
  case Axis_Kind::Statistic: {
    // Judged in this order so that each message names the first thing to fix;
    // the count is worked out in 64 bits only once both ends are 32-bit.
    if (!in_32_bits(axis.from) || !in_32_bits(axis.to)) return Sweep_Fault::Beyond_32_Bits;
    // Has to come before the count, which divides by the step.
    if (axis.step < 1) return Sweep_Fault::Step_Not_Positive;
    if (axis.to < axis.from) return Sweep_Fault::Reversed;
    // The division rounds down, so a TO the steps miss is left out: 0 to 10 in steps of 4 gives 10
    // / 4 + 1 = 3 points, 0, 4 and 8. With FROM equal to TO the count is 1, so an accepted range
    // is never empty.
    const std::int64_t count = (axis.to - axis.from) / axis.step + 1;
    if (count > max_sweep_points) return Sweep_Fault::Too_Many_Points;
    values.reserve(static_cast<std::size_t>(count));
    // i * step never exceeds TO - FROM, so the product cannot overflow however large the step is,
    // and each sum lies between FROM and TO, which makes the narrowing cast exact.
    for (std::int64_t i = 0; i < count; ++i)
      values.push_back(static_cast<std::int32_t>(axis.from + i * axis.step));
    break;
  }
  case Axis_Kind::Rank:
    for (std::int32_t position = 0; position < rank_scale(axis.skill).size(); ++position)
      values.push_back(position);
    break;
  case Axis_Kind::Target: values.assign(targets_by_defence().begin(), targets_by_defence().end()); break;
  case Axis_Kind::Liberate: values = {0, 1}; break;
  }
  return values;
}

Part axis_part(const Sweep_Axis &axis) {
  switch (axis.kind) {
  case Axis_Kind::Statistic: return statistic_part(axis.statistic);
  case Axis_Kind::Rank: return skill_part(axis.skill);
  case Axis_Kind::Target: return Part::Target;
  case Axis_Kind::Liberate: break;
  }
  return Part::Liberate;
}

Setup_Fields held_fields(Setup_Fields fields, Part varied) {
  // The lambda is compiled for the type of each part's field, and the value type inside the
  // optional picks the branch. A 32-bit field may be a statistic or a position in a list, which
  // the type cannot tell apart, hence the look at part_kind. A field of some other type would be
  // left as given.
  visit_part(fields, varied, [&](auto &value) {
    using Value = typename std::remove_reference_t<decltype(value)>::value_type;
    if constexpr (std::is_same_v<Value, std::int32_t>)
      value = part_kind(varied) == Part_Kind::Statistic ? 1 : 0;
    else if constexpr (std::is_same_v<Value, bool>)
      value = false;
  });
  return fields;
}

// Works on its own copy, so the caller's setup is unchanged. The value is stored unchecked; sweep
// passes the result to check_input afterwards.
Setup at_point(Setup setup, const Sweep_Axis &axis, std::int32_t value) {
  switch (axis.kind) {
  case Axis_Kind::Statistic: statistic_of(setup.input, axis.statistic) = value; break;
  case Axis_Kind::Rank: setup.input.rank(axis.skill) = value; break;
  case Axis_Kind::Target: setup.input.target_position = value; break;
  case Axis_Kind::Liberate: setup.liberate = value != 0; break;
  }
  return setup;
}

std::variant<Sweep, Sweep_Fault> sweep(std::span<const Setup> setups, const Sweep_Axis &axis,
                                       std::int32_t row) {
  // The setups are judged before the axis, so when both are at fault the setups' fault is the one
  // returned.
  if (setups.empty()) return Sweep_Fault::No_Setups;
  if (setups.size() > max_sweep_setups) return Sweep_Fault::Too_Many_Setups;
  auto values = axis_values(axis);
  if (const auto *fault = std::get_if<Sweep_Fault>(&values)) return *fault;
  Sweep result;
  result.axis = axis;
  result.row = row;
  const std::vector<std::int32_t> &points = std::get<std::vector<std::int32_t>>(values);
  // back() needs at least one point, which an accepted statistic range has. From 0 to 10 in steps
  // of 4 the last point is 8, so this is false; the other kinds do not use TO and count as true.
  result.last_is_to = axis.kind != Axis_Kind::Statistic || points.back() == axis.to;
  result.points.reserve(points.size());
  for (const std::int32_t value : points) {
    Sweep_Point point;
    point.value = value;
    point.entries.reserve(setups.size());
    for (const Setup &setup : setups) {
      Sweep_Entry entry;
      // Starts from the given setup at each point, so nothing carries over from the point before.
      entry.setup = at_point(setup, axis, value);
      entry.check = check_input(entry.setup.input);
      // Either evaluation or missing is filled in, never both. write_sweep_json tells a result
      // from a refusal by whether evaluation is present.
      if (entry.check == Input_Check::Accepted)
        entry.evaluation = evaluate(entry.setup);
      else
        entry.missing = missing_parts(entry.setup.input);
      point.entries.push_back(std::move(entry));
    }
    result.points.push_back(std::move(point));
  }
  return result;
}

std::string axis_value_text(const Sweep_Axis &axis, std::int32_t value) {
  if (axis.kind == Axis_Kind::Rank) return std::string(rank_short_name(axis.skill, value));
  return std::to_string(value);
}

// A statistic's or rank's number is labelled directly. For a target or Liberate the value goes
// into otherwise empty fields, and the label is read from the one field that was set.
std::string axis_value_label(const Sweep_Axis &axis, std::int32_t value) {
  const Part part = axis_part(axis);
  Setup_Fields fields;
  switch (axis.kind) {
  case Axis_Kind::Statistic:
  case Axis_Kind::Rank: return part_value_label(part, value);
  case Axis_Kind::Target: fields.target = value; break;
  case Axis_Kind::Liberate: fields.liberate = value != 0; break;
  }
  return part_value_label(fields, part);
}

void write_sweep_json(const Sweep &sweep, Json_Writer &json) {
  const Sweep_Axis &axis = sweep.axis;
  json.begin_object();
  json.key("axis");
  json.begin_object();
  json.key("part");
  json.string(part_key(axis_part(axis)));
  json.key("kind");
  json.string(axis_kind_name(axis.kind));
  if (axis.kind == Axis_Kind::Statistic) {
    json.key("from");
    json.integer(axis.from);
    json.key("to");
    json.integer(axis.to);
    json.key("step");
    json.integer(axis.step);
    json.key("last");
    // Relies on the sweep having a point, as one returned by sweep with a statistic axis does; a
    // Sweep put together by hand with no points must not be passed here.
    json.integer(sweep.points.back().value);
    json.key("last_is_to");
    json.boolean(sweep.last_is_to);
  }
  json.end_object();
  json.key("row");
  if (sweep.row == 0)
    json.null();
  else
    json.integer(sweep.row);
  json.key("points");
  json.begin_array();
  for (const Sweep_Point &point : sweep.points) {
    json.begin_object();
    json.key("value");
    json.integer(point.value);
    json.key("text");
    json.string(axis_value_text(axis, point.value));
    json.key("label");
    json.string(axis_value_label(axis, point.value));
    json.key("results");
    json.begin_array();
    // Entries keep the order of the setups, and refused ones are written too, so the same index in
    // "results" means the same setup at each point.
    for (const Sweep_Entry &entry : point.entries) {
      if (entry.evaluation)
        write_result_json(entry.setup, *entry.evaluation, json);
      else
        write_refusal_json(fields_of(entry.setup), entry.check, entry.missing, json);
    }
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

} // namespace veltrane
