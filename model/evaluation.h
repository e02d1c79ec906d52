// A setup's results: what a result window, the command line and the web page
// show for it.
#pragma once

#include "attack_table.h"
#include "base_damage.h"
#include "setup.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace veltrane {

struct Evaluation {
  Base_Damage base;
  std::span<const Attack_Row> table;             // the setup's weapon's table
  std::array<Row_Values, max_table_rows> values; // the first table.size() are the rows'

  // Only of an evaluation that is kept: a span of a temporary's values would dangle.
  std::span<const Row_Values> rows() const & { return std::span(values).first(table.size()); }
  std::span<const Row_Values> rows() const && = delete;
};

// The base offset of a setup, by Liberate as its results read it.
constexpr std::int32_t base_offset(const Setup &setup) { return base_offset(liberate_on(setup)); }

// The bases (with the Liberate state's offset) and every row of the weapon's
// table. The input must be accepted (check_input).
Evaluation evaluate(const Setup &setup);

// The base damages as players read them, each to at most two decimals:
// "기본 데미지 최소 5697.6 (추가 피해 없이 5497.6), 최대 7122 (추가 피해 없이 6872)".
std::string base_damage_text(const Base_Damage &base);

} // namespace veltrane
