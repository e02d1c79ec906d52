// The JSON documents of the model's answers: a setup's results, a comparison
// of two, the advice on the next step, a refusal and a setup file's fault. The
// command line prints them and the JavaScript module returns them, so both
// speak the same JSON, key for key and number for number.
#pragma once

#include "advice.h"
#include "compare.h"
#include "json_writer.h"
#include "setup_evaluation.h"
#include "setup_json.h"
#include "words.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace veltrane {

// A setup's results: weapon, liberate (as the results read it), target, base
// damages (exact doubles), rows (shown numbers; null where a row has no such
// value) and the "input" they were computed from, itself a setup file.
void write_result_json(const Setup &setup, const Evaluation &evaluation, Json_Writer &json);

// A value of a result that changes from one setup to the next, as its
// document has it: a row's shown number, a base damage, or the value of an
// entry of its "input" (the rest of a result is the same for every setup of
// its weapon, Liberate state and target).
struct Result_Value {
  enum class Kind : std::uint8_t { Shown, Base, Entry };
  Kind kind = Kind::Shown;
  std::uint8_t row = 0;                      // Shown: the row, from 0
  Value_Kind value = Value_Kind::Normal_Min; // Shown: which of the row's values
  double Base_Damage::*base = nullptr;       // Base: which base damage
  std::uint8_t entry = 0;                    // Entry: its place in setup_entries(read_fields(setup))
};

// The same document with each such value left to `value`, which writes a value
// in its place (after its key): veltrane-calc's batch keeps the text around
// the values once, and writes only the values after that; the JavaScript
// module learns each shape of result once, with a mark for each value, and
// builds the objects from the values alone.
void write_result_json(const Setup &setup, const Evaluation &evaluation, Json_Writer &json,
                       const std::function<void(const Result_Value &)> &value);

// A value of a setup's result as a double: a shown number's whole number, a
// base damage, an entry's value as setup_entries gives it. Nothing for a shown
// number beyond +-2^53, which the document writes as a string of its digits.
std::optional<double> result_value(const Evaluation &evaluation, const Setup_Entries &entries,
                                   const Result_Value &value);

// A target's keys as every document writes them, in an object the caller has
// opened: its position, label and defence.
void write_target_keys(std::int32_t position, Json_Writer &json);

// The pieces every document about one setup's results shares, written into an
// object the caller has opened: the setup's weapon, liberate (as the results
// read it) and target (position, label, defence); and a row's number (from 1),
// label and shown numbers (null where the row has no such value).
void write_result_head(const Setup &setup, Json_Writer &json);
void write_shown_row(const Evaluation &evaluation, std::size_t row, Json_Writer &json);

// A and B, each as its results, and every compared row: its number in A's and
// in B's table ("row_a", "row_b", from 1; null where that table lacks it), A's
// and B's shown number of each value and the difference B - A (null where
// either lacks it), and the three as a table shows them ("shown").
void write_comparison_json(const Setup &a, const Setup &b, const Comparison &comparison, Json_Writer &json);

// A set of setups side by side (compare_set's): "setups", each as its
// results; "builds", each one's build name or null; and every compared row:
// its number in each setup's table ("rows", from 1; null where a table lacks
// it) and, for each value, every setup's shown number ("values"), each one's
// difference from the first ("deltas", null for the first and where either
// lacks it), and the two as a table shows them ("shown").
void write_set_comparison_json(std::span<const Setup> setups, std::span<const std::string> builds,
                               const Set_Comparison &comparison, Json_Writer &json);

// A set judged and, where it passes, compared: write_set_comparison_json's
// document, or write_set_fault_json's. One call for a front end that has the
// setups (and their build names) and wants the set's answer.
void write_judged_set_json(std::span<const Setup> setups, std::span<const std::string> builds,
                           Json_Writer &json);

// A set the model does not compare: {"error": {"kind": "refused", "count": 3,
// "place": 2, "build": "mine" or null, "message": "...", "text": "...",
// "missing": ["attack"]}} ("missing" only for a refused setup; "place" null
// for too few setups).
void write_set_fault_json(const Set_Fault &fault, Json_Writer &json);

// The setup's "input", what the steps are ranked by ("mean" or a row), and each
// step: what it changes, from and to (a rank's short name or a statistic's
// value), its figure in percent and the change of every row's shown numbers.
void write_advice_json(const Setup &setup, const Advice &advice, Json_Writer &json);

// A setup the calculator refuses: its parts as given, the calculator's message
// and the keys of the parts missing or zero.
//   {"input": {...}, "refused": {"message": "입력값이 정확치 않습니다", "missing": ["attack"]}}
void write_refusal_json(const Setup_Fields &given, const Input_Check check, const Part_Set missing,
                        Json_Writer &json);

// A fault of what was asked: {"error": {"kind": "unknown-row", "key": "row", "message": "..."}}.
void write_error_json(std::string_view kind, std::string_view key, std::string_view message,
                      Json_Writer &json);
// A text that is no setup (or no file of builds, read_as Builds), with the
// fault in Korean for a player beside the English message:
//   {"error": {"kind": "unknown-rank", "key": "ranks.windmill", "message": "...", "text": "윈드밀: 없는
//   랭크입니다"}}.
void write_setup_error_json(const Setup_Error &error, Json_Writer &json, Read_As read_as = Read_As::Setup);

} // namespace veltrane
