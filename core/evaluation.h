// One input's results: the bases and every row of its weapon's table, the whole
// calculation that every front end shows.
#pragma once

#include "attack_table.h"
#include "base_damage.h"
#include "damage_input.h"

#include <array>
#include <span>

namespace veltrane {

struct Evaluation {
  Base_Damage base;
  std::span<const Attack_Row> table;             // the input's weapon's table
  std::array<Row_Values, max_table_rows> values; // the first table.size() are the rows'

  // Only of an evaluation that is kept: a span of a temporary's values would dangle.
  std::span<const Row_Values> rows() const & { return std::span(values).first(table.size()); }
  std::span<const Row_Values> rows() const && = delete;
};

// The bases (with the offset of the Liberate state given) and every row of the
// weapon's table. The input must be accepted (check_input).
Evaluation evaluate(const Damage_Input &input, bool liberate);

} // namespace veltrane
