/*
 * Checks whether a set of setups can be compared, words the fault if it cannot, and otherwise
 * lines up their shown numbers row by row. Setups must pass judge_set before compare_set, which
 * relies on that for its array bounds and only asserts it. Rows are matched by label because the
 * two weapons number them differently. compare runs its pair through compare_set and copies the
 * outcome into A and B form.
 */
#include "compare.h"

#include "text.h"

#include <cassert>

namespace veltrane {
namespace {

// An empty result means the row or the value does not exist, which keeps it apart from a shown 0.
std::optional<Display_Int> shown(const Evaluation &evaluation, std::int32_t row, Value_Kind kind) {
  // Has to come before the subtraction below, where row 0 would turn into a huge index.
  if (row == 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(row - 1);
  if (!row_has(evaluation.table[index], kind)) return std::nullopt;
  return to_display_int(value_of(evaluation.rows()[index], kind));
}

// Counts from 1 so that 0 can mean "not in this table": "윈드밀 :" is 23 in the sword table and 15 in
// the spear table.
std::int32_t row_labelled(std::span<const Attack_Row> table, std::string_view label) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].label == label) return static_cast<std::int32_t>(i + 1);
  return 0;
}

std::string_view ordinal_suffix(std::size_t n) {
  // Tested before the last digit, so 11 and 112 get "th" while 21 still gets "st".
  if (n % 100 >= 11 && n % 100 <= 13) return "th";
  switch (n % 10) {
  case 1: return "st";
  case 2: return "nd";
  case 3: return "rd";
  default: return "th";
  }
}

} // namespace

std::optional<Set_Fault> judge_set(std::span<const Setup> setups, std::span<const std::string> builds) {
  Set_Fault fault;
  fault.count = setups.size();
  if (setups.size() < min_compared) {
    fault.kind = Set_Fault::Kind::TooFew;
    return fault;
  }
  if (setups.size() > max_compared) {
    fault.kind = Set_Fault::Kind::TooMany;
    // The first setup over the limit, whatever the size: a set of eight also reports the 6th.
    fault.place = max_compared + 1;
    if (builds.size() > max_compared) fault.build = builds[max_compared];
    return fault;
  }
  // Stops at the first refused setup; later ones are not reported.
  for (std::size_t i = 0; i < setups.size(); ++i) {
    const Input_Check check = check_input(setups[i].input);
    if (check == Input_Check::Accepted) continue;
    fault.kind = Set_Fault::Kind::Refused;
    fault.place = i + 1;
    if (i < builds.size()) fault.build = builds[i];
    fault.check = check;
    fault.missing = missing_parts(setups[i].input);
    return fault;
  }
  return std::nullopt;
}

std::string set_place_text(std::size_t place, std::string_view build) {
  std::string text = std::to_string(place) + std::string(ordinal_suffix(place)) + " setup";
  if (!build.empty()) text += " (build " + quoted_text(build) + ")";
  return text;
}

std::string set_fault_message(const Set_Fault &fault) {
  const std::string limits =
      "from " + std::to_string(min_compared) + " to " + std::to_string(max_compared) + " setups side by side";
  switch (fault.kind) {
  case Set_Fault::Kind::TooFew: return std::to_string(fault.count) + " setup(s): " + limits;
  case Set_Fault::Kind::TooMany: return "a " + set_place_text(fault.place, fault.build) + ": " + limits;
  case Set_Fault::Kind::Refused: break;
  }
  return set_place_text(fault.place, fault.build) + ": " + missing_text(fault.missing);
}

std::string set_fault_text(const Set_Fault &fault) {
  const std::string limits = "설정은 " + std::to_string(min_compared) + "개에서 " +
                             std::to_string(max_compared) + "개까지 비교합니다";
  // For TooFew the place is still 0 and this text goes unused.
  std::string place = std::to_string(fault.place) + "번째 설정";
  if (!fault.build.empty()) place += " (빌드 " + quoted_text(fault.build) + ")";
  switch (fault.kind) {
  case Set_Fault::Kind::TooFew: return "설정이 " + std::to_string(fault.count) + "개뿐입니다: " + limits;
  case Set_Fault::Kind::TooMany: return place + ": " + limits;
  case Set_Fault::Kind::Refused: break;
  }
  // Words the check itself, where the English message lists the missing parts.
  return place + ": " + std::string(refusal_message(fault.check));
}

std::string_view set_fault_kind(Set_Fault::Kind kind) {
  switch (kind) {
  case Set_Fault::Kind::TooFew: return "too-few";
  case Set_Fault::Kind::TooMany: return "too-many";
  case Set_Fault::Kind::Refused: break;
  }
  return "refused";
}

Set_Comparison compare_set(std::span<const Setup> setups) {
  assert(!judge_set(setups));
  Set_Comparison set;
  set.count = setups.size();
  // All evaluations come first, since each row added below looks its label up in every setup's
  // table.
  for (std::size_t s = 0; s < set.count; ++s)
    set.evaluation_storage[s] = evaluate(setups[s]);
  const std::span<const Evaluation> evaluations = set.evaluations();
  const auto listed = [&](std::string_view label) {
    for (const Set_Row &row : set.rows())
      if (row.label == label) return true;
    return false;
  };
  const auto add_rows_of = [&](const Evaluation &from) {
    for (const Attack_Row &attack : from.table) {
      if (listed(attack.label)) continue;
      // Taken only for labels not yet listed, so the 24 + 16 slots are enough for any mix of
      // setups.
      Set_Row &row = set.row_storage[set.row_count++];
      row.label = attack.label;
      for (std::size_t s = 0; s < set.count; ++s)
        row.row[s] = row_labelled(evaluations[s].table, attack.label);
      for (std::size_t k = 0; k < value_kinds.size(); ++k) {
        std::array<Set_Value, max_compared> &values = row.values[k];
        for (std::size_t s = 0; s < set.count; ++s)
          values[s].shown = shown(evaluations[s], row.row[s], value_kinds[k]);
        // Starts at 1, so the first setup never has a delta. Subtracting the shown numbers makes
        // the delta agree with what a reader sees.
        for (std::size_t s = 1; s < set.count; ++s)
          if (values[0].shown && values[s].shown)
            values[s].delta = Whole::of(*values[s].shown) - Whole::of(*values[0].shown);
      }
    }
  };
  // Starting at the second setup puts its table order on top. With a sword first and a spear
  // second, the 16 spear rows come first, then the 11 sword rows the spear lacks, 27 in all.
  for (std::size_t s = 1; s < set.count; ++s)
    add_rows_of(evaluations[s]);
  add_rows_of(evaluations[0]);
  return set;
}

Comparison compare(const Setup &a, const Setup &b) {
  const std::array<Setup, 2> pair{a, b};
  const Set_Comparison set = compare_set(pair);
  Comparison comparison;
  // Copied out because set ends with this function.
  comparison.a = set.evaluations()[0];
  comparison.b = set.evaluations()[1];
  for (const Set_Row &from : set.rows()) {
    Compared_Row &row = comparison.row_storage[comparison.row_count++];
    row.label = from.label;
    row.row_a = from.row[0];
    row.row_b = from.row[1];
    // The delta of index 1 is already B - A, because A is the set's first setup.
    for (std::size_t k = 0; k < value_kinds.size(); ++k)
      row.values[k] = {from.values[k][0].shown, from.values[k][1].shown, from.values[k][1].delta};
  }
  return comparison;
}

} // namespace veltrane
