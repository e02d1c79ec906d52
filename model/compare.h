// Setups side by side: every shown number of each and how far each is from the
// first. A comparison of two (A and B) is a set of two read back as A, B and
// B - A, made by the same code.
#pragma once

#include "setup_evaluation.h"
#include "whole.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veltrane {

// A set compares the first setup with one to four others: a table of more
// columns than five setups' no longer reads as one.
inline constexpr std::size_t min_compared = 2, max_compared = 5;

// Where a set is not one the model compares: too few or too many setups, or
// one the calculator refuses (its place from 1, and its check and missing
// parts as the calculator judges them). build is the setup's build name where
// it has one.
struct Set_Fault {
  enum class Kind { TooFew, TooMany, Refused };
  Kind kind = Kind::Refused;
  std::size_t count = 0; // how many setups the set has
  std::size_t place = 0; // Refused: the first refused setup, from 1
  std::string build;
  Input_Check check = Input_Check::Accepted;
  Part_Set missing;
};

// The first fault of a set, or none when it can be compared. builds holds each
// setup's build name ("" for none); it may be shorter than the set.
std::optional<Set_Fault> judge_set(std::span<const Setup> setups, std::span<const std::string> builds = {});

// "1st", "2nd", "3rd", "4th", "5th" setup, with its build where it has one:
// "3rd setup (build \"mine\")".
std::string set_place_text(std::size_t place, std::string_view build);
// The fault in English, as the command line writes it: "a 6th setup: at most
// 5 setups side by side", "3rd setup (build \"mine\"): missing or zero: attack".
std::string set_fault_message(const Set_Fault &fault);
// The same in Korean, for a player: "3번째 설정 (빌드 \"mine\"): 입력값이 정확치 않습니다".
std::string set_fault_text(const Set_Fault &fault);
// "too-few", "too-many", "refused".
std::string_view set_fault_kind(Set_Fault::Kind kind);

struct Set_Value {
  std::optional<Display_Int> shown; // absent where the setup has no such row or value
  std::optional<Whole>
      delta; // shown - the first setup's shown, exact, where both are present; never for the first
};

struct Set_Row {
  std::string_view label;
  // The row's number in each setup's table, from 1; 0 where that table has no such row.
  std::array<std::int32_t, max_compared> row{};
  // By Value_Kind, then by setup.
  std::array<std::array<Set_Value, max_compared>, value_kinds.size()> values;
};

struct Set_Comparison {
  std::array<Evaluation, max_compared> evaluation_storage;
  std::size_t count = 0;
  std::array<Set_Row, Sword_Table.size() + Spear_Table.size()> row_storage;
  std::size_t row_count = 0;

  // Only of a comparison that is kept: a span of a temporary's would dangle.
  std::span<const Evaluation> evaluations() const & { return std::span(evaluation_storage).first(count); }
  std::span<const Evaluation> evaluations() const && = delete;
  std::span<const Set_Row> rows() const & { return std::span(row_storage).first(row_count); }
  std::span<const Set_Row> rows() const && = delete;
};

// The set must pass judge_set. Rows are matched by label: the second setup's
// table in its order, then each later setup's rows not yet listed, then the
// first's rows none of the others has. Setups of one weapon share every row;
// of both weapons, a row only some have is blank in the others.
Set_Comparison compare_set(std::span<const Setup> setups);

// A comparison of two: A's and B's shown numbers and B - A.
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

// Both setups must be accepted. compare_set of the two: the rows are B's table
// in its order, then A's rows that B's table lacks, in A's order.
Comparison compare(const Setup &a, const Setup &b);

} // namespace veltrane
