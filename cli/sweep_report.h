// What veltrane-calc writes for a sweep and a reach: the model's points and
// answers laid out as text, CSV or JSON; every number is the model's.
#pragma once

#include "request.h"

#include "core/attack_table.h"
#include "model/reach.h"
#include "model/sweep.h"

#include <cstddef>
#include <ostream>
#include <span>

namespace veltrane::cli {

// As text, with a row: one table, a line per point (the axis's value, then
// the row's four shown numbers); with every row: each point's heading, then
// what veltrane-calc writes for that setup alone. As CSV, one line per point:
// the axis's value, the shown numbers, and the calculator's refusal where it
// refuses the point. As JSON, the model's document of the sweep.
void write_sweep(const Sweep &sweep, Format format, std::size_t width, std::ostream &out);

// The model's lines as text, or its document as JSON.
void write_reach(const Statistic_Reach &reach, std::span<const Attack_Row> table, Format format,
                 std::ostream &out);
void write_reach(const Target_Reach &reach, std::span<const Attack_Row> table, Format format,
                 std::ostream &out);

} // namespace veltrane::cli
