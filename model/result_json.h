// The JSON documents of the model's answers: a setup's results, a comparison
// of two, the advice on the next step, a refusal and a setup file's fault. The
// command line prints them and the JavaScript module returns them, so both
// speak the same JSON, key for key and number for number.
#pragma once

#include "advice.h"
#include "compare.h"
#include "evaluation.h"
#include "json_writer.h"
#include "setup_json.h"
#include "words.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace veltrane {

// A setup's results: weapon, liberate (as the results read it), target, base
// damages (exact doubles), rows (shown numbers; null where a row has no such
// value) and the "input" they were computed from, itself a setup file.
void write_result_json(const Setup &setup, const Evaluation &evaluation, Json_Writer &json);

// What a value of a result's document stands for, where a template of it
// leaves the value to a placeholder (or write_result_marks to a mark): a shown
// number (item: 4 x row + its place in value_kinds), a base damage (its place
// among the four, in the document's order) or the value of an entry of the
// input (its place in setup_entries).
struct Result_Value {
  enum Kind : std::uint8_t { Shown, Base, Entry } kind;
  std::uint8_t item;
};

// A setup's result document as write_result_json writes it, but with each
// value that changes from one setup to the next written by mark(value), as the
// value of its key, in the text's order: for a reader that takes the values as
// numbers and builds the document itself (the JavaScript module) from this
// one account of it. Every accepted setup of the same weapon, Liberate (as the
// results read it), target and input keys (setup_entries' parts and forms) has
// the same document and the same values in it.
void write_result_marks(const Setup &setup, const Evaluation &evaluation, Json_Writer &json,
                        const std::function<void(Result_Value)> &mark);

// A value of a setup's result as a double: a shown number's whole number, a
// base damage, an entry's value as setup_entries gives it. Nothing for a shown
// number beyond +-2^53, which the document writes as a string of its digits.
std::optional<double> result_value(const Evaluation &evaluation, const Setup_Entries &entries, Result_Value value);

// The text of every result but for its numbers and its "input" (the labels,
// the keys, the target's label and defence), kept for each weapon, Liberate
// state and target once written in a one-line style, and copied in around each
// setup's numbers by the write_result_json below: a batch writes thousands of
// results of the same few texts. Each is recorded by write_result_json's own
// writing when a setup first needs it; one set may serve several threads.
class Result_Templates {
public:
  explicit Result_Templates(Json_Writer::Style style); // Compact or Spaced
  ~Result_Templates();
  Result_Templates(const Result_Templates &) = delete;
  Result_Templates &operator=(const Result_Templates &) = delete;

private:
  friend void write_result_json(const Setup &, const Evaluation &, Json_Writer &, Result_Templates &);
  struct Slot;
  Json_Writer::Style style_;
  std::unique_ptr<Slot[]> slots_;
};

// The same text as write_result_json above; the templates' where the writer's
// style is theirs.
void write_result_json(const Setup &setup, const Evaluation &evaluation, Json_Writer &json,
                       Result_Templates &templates);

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
