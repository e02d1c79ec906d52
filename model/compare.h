// Two setups side by side: every shown number of A and of B and how far B is
// from A.
#pragma once

#include "setup_evaluation.h"
#include "whole.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace veltrane {

struct Compared_Value {
  std::optional<Display_Int> a; // absent where A has no such row or value
  std::optional<Display_Int> b;
  std::optional<Whole> delta; // b - a, exact, where both are present
};

struct Compared_Row {
  std::string_view label;
  std::int32_t row_a = 0; // the row's number in A's table, from 1; 0 where A's table has no such row
  std::int32_t row_b = 0;
  std::array<Compared_Value, value_kinds.size()> values; // by Value_Kind
};

struct Comparison {
  Evaluation a;
  Evaluation b;
  std::array<Compared_Row, Sword_Table.size() + Spear_Table.size()> row_storage;
  std::size_t row_count = 0;

  // Only of a comparison that is kept: a span of a temporary's rows would dangle.
  std::span<const Compared_Row> rows() const & { return std::span(row_storage).first(row_count); }
  std::span<const Compared_Row> rows() const && = delete;
};

// Both setups must be accepted. The rows are B's table in its order, each
// matched by label with A's row of the same label; then A's rows that B's table
// lacks, in A's order. Setups of one weapon share every row.
Comparison compare(const Setup &a, const Setup &b);

} // namespace veltrane
