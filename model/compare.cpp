#include "compare.h"

namespace veltrane {
namespace {

std::optional<Display_Int> shown(const Evaluation &evaluation, std::int32_t row, Value_Kind kind) {
  if (row == 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(row - 1);
  if (!row_has(evaluation.table[index], kind)) return std::nullopt;
  return to_display_int(value_of(evaluation.rows()[index], kind));
}

std::int32_t row_labelled(std::span<const Attack_Row> table, std::string_view label) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].label == label) return static_cast<std::int32_t>(i + 1);
  return 0;
}

} // namespace

Comparison compare(const Setup &a, const Setup &b) {
  Comparison comparison;
  comparison.a = evaluate(a);
  comparison.b = evaluate(b);
  const auto add = [&](std::string_view label, std::int32_t row_a, std::int32_t row_b) {
    Compared_Row &row = comparison.row_storage[comparison.row_count++];
    row.label = label;
    row.row_a = row_a;
    row.row_b = row_b;
    for (std::size_t k = 0; k < value_kinds.size(); ++k) {
      Compared_Value &value = row.values[k];
      value.a = shown(comparison.a, row_a, value_kinds[k]);
      value.b = shown(comparison.b, row_b, value_kinds[k]);
      if (value.a && value.b) value.delta = Whole::of(*value.b) - Whole::of(*value.a);
    }
  };
  const std::span<const Attack_Row> table_a = comparison.a.table, table_b = comparison.b.table;
  for (std::size_t i = 0; i < table_b.size(); ++i)
    add(table_b[i].label, row_labelled(table_a, table_b[i].label), static_cast<std::int32_t>(i + 1));
  for (std::size_t i = 0; i < table_a.size(); ++i)
    if (row_labelled(table_b, table_a[i].label) == 0)
      add(table_a[i].label, static_cast<std::int32_t>(i + 1), 0);
  return comparison;
}

} // namespace veltrane
