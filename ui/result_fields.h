// Which read-only field of a result window shows each value of an attack row, in
// the row order of the model's tables. The windows, their in-process tests and the
// end-to-end driver all read these tables, so a field is named in one place only.
#pragma once

#include "core/attack_table.h"
#include "resource.h"

#include <array>
#include <cstddef>

namespace veltrane {

// Marks a value the row does not have (the rows without critical hits).
inline constexpr int no_field = 0;

// Holds the control IDs of one table row. The tables below fill it by position, so the member
// order must stay as it is. All four are plain ints: exchanging a minimum with its maximum would
// still compile and still pass the static_asserts, and would only show as numbers in the wrong
// fields.
struct Row_Fields {
  // Set in every row; fields_match_rows refuses no_field here and in normal_max.
  int normal_min;
  // no_field exactly when the model's row has has_critical false. Code that walks a row must test
  // for it before using the value as a control ID.
  int critical_min;
  // Third, not second: each initialiser lists both minimums before both maximums.
  int normal_max;
  // Goes with critical_min: a row has both critical fields or neither.
  int critical_max;
};

// One row per table row, in the model's order: normal minimum, critical minimum,
// normal maximum, critical maximum.
// clang-format off
inline constexpr auto Sword_Fields = std::to_array<Row_Fields>({
    {IDC_SWORD_NORMAL1_MIN,         no_field,                           IDC_SWORD_NORMAL1_MAX,         no_field},
    {IDC_SWORD_NORMAL2_MIN,         no_field,                           IDC_SWORD_NORMAL2_MAX,         no_field},
    {IDC_SWORD_NORMAL3_MIN,         no_field,                           IDC_SWORD_NORMAL3_MAX,         no_field},
    {IDC_SWORD_NORMAL4_MIN,         no_field,                           IDC_SWORD_NORMAL4_MAX,         no_field},
    {IDC_SWORD_NEEDLE_MIN,          no_field,                           IDC_SWORD_NEEDLE_MAX,          no_field},
    {IDC_SWORD_KICK_MIN,            no_field,                           IDC_SWORD_KICK_MAX,            no_field},
    {IDC_SWORD_SMASH0_MIN,          IDC_SWORD_SMASH0_CRIT_MIN,          IDC_SWORD_SMASH0_MAX,          IDC_SWORD_SMASH0_CRIT_MAX},
    {IDC_SWORD_DASH_SMASH_MIN,      IDC_SWORD_DASH_SMASH_CRIT_MIN,      IDC_SWORD_DASH_SMASH_MAX,      IDC_SWORD_DASH_SMASH_CRIT_MAX},
    {IDC_SWORD_SMASH1_MIN,          IDC_SWORD_SMASH1_CRIT_MIN,          IDC_SWORD_SMASH1_MAX,          IDC_SWORD_SMASH1_CRIT_MAX},
    {IDC_SWORD_SMASH2_MIN,          IDC_SWORD_SMASH2_CRIT_MIN,          IDC_SWORD_SMASH2_MAX,          IDC_SWORD_SMASH2_CRIT_MAX},
    {IDC_SWORD_SMASH2_EXTRA_MIN,    IDC_SWORD_SMASH2_EXTRA_CRIT_MIN,    IDC_SWORD_SMASH2_EXTRA_MAX,    IDC_SWORD_SMASH2_EXTRA_CRIT_MAX},
    {IDC_SWORD_SMASH3_MIN,          IDC_SWORD_SMASH3_CRIT_MIN,          IDC_SWORD_SMASH3_MAX,          IDC_SWORD_SMASH3_CRIT_MAX},
    {IDC_SWORD_SMASH4_NEEDLE0_MIN,  IDC_SWORD_SMASH4_NEEDLE0_CRIT_MIN,  IDC_SWORD_SMASH4_NEEDLE0_MAX,  IDC_SWORD_SMASH4_NEEDLE0_CRIT_MAX},
    {IDC_SWORD_SMASH4_NEEDLE1_MIN,  IDC_SWORD_SMASH4_NEEDLE1_CRIT_MIN,  IDC_SWORD_SMASH4_NEEDLE1_MAX,  IDC_SWORD_SMASH4_NEEDLE1_CRIT_MAX},
    {IDC_SWORD_SMASH4_NEEDLE2_MIN,  IDC_SWORD_SMASH4_NEEDLE2_CRIT_MIN,  IDC_SWORD_SMASH4_NEEDLE2_MAX,  IDC_SWORD_SMASH4_NEEDLE2_CRIT_MAX},
    {IDC_SWORD_SMASH4_NEEDLE3_MIN,  IDC_SWORD_SMASH4_NEEDLE3_CRIT_MIN,  IDC_SWORD_SMASH4_NEEDLE3_MAX,  IDC_SWORD_SMASH4_NEEDLE3_CRIT_MAX},
    {IDC_SWORD_SMASH4_NEEDLE4_MIN,  IDC_SWORD_SMASH4_NEEDLE4_CRIT_MIN,  IDC_SWORD_SMASH4_NEEDLE4_MAX,  IDC_SWORD_SMASH4_NEEDLE4_CRIT_MAX},
    {IDC_SWORD_SMASH4_NEEDLE5_MIN,  IDC_SWORD_SMASH4_NEEDLE5_CRIT_MIN,  IDC_SWORD_SMASH4_NEEDLE5_MAX,  IDC_SWORD_SMASH4_NEEDLE5_CRIT_MAX},
    {IDC_SWORD_SMASH4_EXTRA_MIN,    IDC_SWORD_SMASH4_EXTRA_CRIT_MIN,    IDC_SWORD_SMASH4_EXTRA_MAX,    IDC_SWORD_SMASH4_EXTRA_CRIT_MAX},
    {IDC_SWORD_DOUBLE_CRESCENT_MIN, IDC_SWORD_DOUBLE_CRESCENT_CRIT_MIN, IDC_SWORD_DOUBLE_CRESCENT_MAX, IDC_SWORD_DOUBLE_CRESCENT_CRIT_MAX},
    {IDC_SWORD_GLIDING_FURY_MIN,    IDC_SWORD_GLIDING_FURY_CRIT_MIN,    IDC_SWORD_GLIDING_FURY_MAX,    IDC_SWORD_GLIDING_FURY_CRIT_MAX},
    {IDC_SWORD_LIGHTNING_FURY_MIN,  IDC_SWORD_LIGHTNING_FURY_CRIT_MIN,  IDC_SWORD_LIGHTNING_FURY_MAX,  IDC_SWORD_LIGHTNING_FURY_CRIT_MAX},
    {IDC_SWORD_WINDMILL_MIN,        IDC_SWORD_WINDMILL_CRIT_MIN,        IDC_SWORD_WINDMILL_MAX,        IDC_SWORD_WINDMILL_CRIT_MAX},
    {IDC_SWORD_SP_FURY_MIN,         IDC_SWORD_SP_FURY_CRIT_MIN,         IDC_SWORD_SP_FURY_MAX,         IDC_SWORD_SP_FURY_CRIT_MAX},
});

// 16 rows, of which the first five (four normal hits and the kick) have no critical fields: 5 x 2
// + 11 x 4 = 54 fields, the count the Dual Spear window shows. Spear_Result hands this table to
// CResultDlg. std::to_array takes the length from the rows listed, so a row added to or dropped
// from the model needs the same change here.
inline constexpr auto Spear_Fields = std::to_array<Row_Fields>({
    {IDC_SPEAR_NORMAL1_MIN,        no_field,                          IDC_SPEAR_NORMAL1_MAX,        no_field},
    {IDC_SPEAR_NORMAL2_MIN,        no_field,                          IDC_SPEAR_NORMAL2_MAX,        no_field},
    {IDC_SPEAR_NORMAL3_MIN,        no_field,                          IDC_SPEAR_NORMAL3_MAX,        no_field},
    {IDC_SPEAR_NORMAL4_MIN,        no_field,                          IDC_SPEAR_NORMAL4_MAX,        no_field},
    {IDC_SPEAR_KICK_MIN,           no_field,                          IDC_SPEAR_KICK_MAX,           no_field},
    {IDC_SPEAR_DASH_SMASH_MIN,     IDC_SPEAR_DASH_SMASH_CRIT_MIN,     IDC_SPEAR_DASH_SMASH_MAX,     IDC_SPEAR_DASH_SMASH_CRIT_MAX},
    {IDC_SPEAR_SMASH1_MIN,         IDC_SPEAR_SMASH1_CRIT_MIN,         IDC_SPEAR_SMASH1_MAX,         IDC_SPEAR_SMASH1_CRIT_MAX},
    {IDC_SPEAR_SMASH2_MIN,         IDC_SPEAR_SMASH2_CRIT_MIN,         IDC_SPEAR_SMASH2_MAX,         IDC_SPEAR_SMASH2_CRIT_MAX},
    {IDC_SPEAR_SMASH3_MIN,         IDC_SPEAR_SMASH3_CRIT_MIN,         IDC_SPEAR_SMASH3_MAX,         IDC_SPEAR_SMASH3_CRIT_MAX},
    {IDC_SPEAR_SMASH3_EXTRA_MIN,   IDC_SPEAR_SMASH3_EXTRA_CRIT_MIN,   IDC_SPEAR_SMASH3_EXTRA_MAX,   IDC_SPEAR_SMASH3_EXTRA_CRIT_MAX},
    {IDC_SPEAR_SMASH4_MIN,         IDC_SPEAR_SMASH4_CRIT_MIN,         IDC_SPEAR_SMASH4_MAX,         IDC_SPEAR_SMASH4_CRIT_MAX},
    {IDC_SPEAR_SMASH4_SPIN_MIN,    IDC_SPEAR_SMASH4_SPIN_CRIT_MIN,    IDC_SPEAR_SMASH4_SPIN_MAX,    IDC_SPEAR_SMASH4_SPIN_CRIT_MAX},
    {IDC_SPEAR_GLIDING_FURY_MIN,   IDC_SPEAR_GLIDING_FURY_CRIT_MIN,   IDC_SPEAR_GLIDING_FURY_MAX,   IDC_SPEAR_GLIDING_FURY_CRIT_MAX},
    {IDC_SPEAR_LIGHTNING_FURY_MIN, IDC_SPEAR_LIGHTNING_FURY_CRIT_MIN, IDC_SPEAR_LIGHTNING_FURY_MAX, IDC_SPEAR_LIGHTNING_FURY_CRIT_MAX},
    {IDC_SPEAR_WINDMILL_MIN,       IDC_SPEAR_WINDMILL_CRIT_MIN,       IDC_SPEAR_WINDMILL_MAX,       IDC_SPEAR_WINDMILL_CRIT_MAX},
    {IDC_SPEAR_SP_FURY_MIN,        IDC_SPEAR_SP_FURY_CRIT_MIN,        IDC_SPEAR_SP_FURY_MAX,        IDC_SPEAR_SP_FURY_CRIT_MAX},
});
// clang-format on

// A row has its two normal fields, and its two critical fields exactly when the
// model gives it critical values.
template <std::size_t N>
constexpr bool fields_match_rows(const std::array<Row_Fields, N> &fields,
                                 const std::array<Attack_Row, N> &rows) {
  // One index serves both arrays, as they share N. Only the presence of fields is compared, not
  // which attack they belong to: two rows with the same has_critical could trade places unnoticed,
  // so the row order has to be kept by hand.
  for (std::size_t i = 0; i < N; ++i) {
    // Since no_field is 0, a real control must have a nonzero ID to count as present.
    if (fields[i].normal_min == no_field || fields[i].normal_max == no_field) return false;
    // Comparing two bools with != is true when they differ, so this catches both a critical field
    // the model has no value for and a critical value with no field. For the kick row, no_field
    // gives false, has_critical is false, and the row passes.
    if ((fields[i].critical_min != no_field) != rows[i].has_critical) return false;
    // Tested apart from the minimum, so a row with only one of its two critical fields filled
    // fails as well.
    if ((fields[i].critical_max != no_field) != rows[i].has_critical) return false;
  }
  // Reached only when no row failed; it does not show that the IDs differ from one another.
  return true;
}
// Checked while compiling, so a mismatch stops the build. N is deduced from both arguments: unless
// Sword_Table also has 24 rows, the call does not compile at all.
static_assert(fields_match_rows(Sword_Fields, Sword_Table));
// The same check for the 16 Dual Spear rows. A new weapon's table needs its own line here, as
// nothing else in this header calls the check.
static_assert(fields_match_rows(Spear_Fields, Spear_Table));

} // namespace veltrane
