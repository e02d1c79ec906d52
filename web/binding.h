// The model's face to JavaScript, compiled to WebAssembly. Two sets of C
// functions (vt_*):
//
// - The JavaScript module's (veltrane.mjs): a setup, a comparison, advice,
//   setup files and links, all as JSON text in and JSON text out, the very
//   documents veltrane-calc prints.
// - The page's: setups kept in slots and given part by part, as the form holds
//   them (the share link's keys and value texts), read with the model's own
//   rules, and the texts the page shows.
//
// The JavaScript never computes, parses or formats a number itself.
#pragma once

#include "model/model.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrane::web {

// Setups the page keeps at once: 0 is the current setup, 1 the setup pinned as
// A for a comparison, 2 the goal of a plan.
inline constexpr int slot_count = 3;

// What the page gave for a part: nothing, a value the model reads, or a text
// that is no value of that part.
enum class Field_State : std::int32_t { Empty, Given, Bad };

// How vt_set took a value.
enum class Set_Result : std::int32_t { Accepted, Bad, UnknownKey };

// Why a field stands in the way of a calculation.
enum class Problem : std::int32_t { Missing = 1, Zero = 2 };

struct Field_Problem {
  Part part;
  Problem problem;
};

// One slot: each part's text as the form holds it, what the model read of it,
// and its state.
struct Page_Setup {
  Part_Texts texts;
  Setup_Fields fields;                          // the parts given (the bad and empty ones absent)
  std::array<Field_State, part_count> states{}; // all Empty
  // The parts a link read into the slot gave twice: bad while their text is
  // the one the link kept, whatever it is; a text set anew clears the mark.
  Part_Set duplicate;

  Setup setup() const { return complete_setup(fields); }
};

struct Page_Result {
  Input_Check check = Input_Check::WeaponMissing;
  Setup setup;
  Evaluation evaluation{};                        // while accepted
  std::array<Field_Problem, part_count> problems; // while refused
  int problem_count = 0;
};

// Reads one part's text into the setup; an empty text leaves the part empty.
// A part given twice stays bad while its text is the one it had.
Set_Result set_part(Page_Setup &page, Part part, std::string_view text);

// A setup as read from a file: the parts present are given, the rest empty.
Page_Setup page_setup_of(const Setup_Fields &fields);
// A setup as read from a link: every part's text, the bad ones (and those
// given twice) marked.
Page_Setup page_setup_of(const Link_Setup &link);

// Checks the setup and, when accepted, evaluates it with the model; when
// refused, names the parts in the way.
Page_Result evaluate(const Page_Setup &page);

// The slots behind the C functions.
Page_Setup &page_setup(int slot);
const Page_Result &page_result(int slot);

} // namespace veltrane::web

// Every returned text is UTF-8 and ends in '\0'; it stays valid until the next
// call that returns a text. An index out of range gives "" or 0. Texts come in
// as a pointer and a length in bytes.
extern "C" {
// The JavaScript module's functions: JSON in, JSON out.
//
// What a setup is: {"parts": [{"key", "label", "kind", "reads": {"sword",
// "spear"}, "choices": [[text, label], ...]}, ...], "weapons": {"sword":
// {"id": 1, "label": "듀얼소드", "rows": [[label, has critical], ...]}, ...},
// "targets": [[label, defence], ...], "example": the worked example's share
// link query, "max_setup_size": N, "too_large": the fault of a larger file,
// "words": {"values": {"normal_min": "일반 최소", ...}, "mean": the ranking by
// the mean, "twice": a key given twice, "targets": ["label (방어력 N)", ...]}},
// every list in the model's order. The page builds its form from it.
const char *vt_lists();
// A setup object (the setup file's form) evaluated: the result veltrane-calc
// --format json prints; or {"input", "refused": {"message", "missing"}}; or
// {"error": {"kind", "key", "message"}} when the text is no setup.
const char *vt_json_evaluate(const char *setup, int length);
// The same, faster, for an accepted setup whose shown numbers all lie within
// ±2^53: the document but for its numbers, which go across as doubles, and
// the module builds the object vt_json_evaluate's JSON would give. Returns 0
// then; 1 when the module is to ask vt_json_evaluate (a setup refused or no
// setup, or a number that JSON writes as a string). The numbers: the four base
// damages, then each row's four shown numbers (0 where the row has none).
int vt_evaluate_numbers(const char *setup, int length);
const double *vt_result_numbers();
int vt_result_weapon();
int vt_result_target();
int vt_result_liberate(); // as the results read it
const char *vt_result_input();
// The length in bytes of the text last returned.
int vt_text_length();
// A and B compared: what veltrane-calc --compare --format json prints; when one
// is no setup or is refused, {"a": its error or refusal} (or "b").
const char *vt_json_compare(const char *a, int a_length, const char *b, int b_length);
// The rows of the three below come as JavaScript has them, a double: a whole
// number however large, never wrapped to 32 bits on the way. A row the
// weapon's table lacks (one beyond 32 bits, or not whole, included) is
// {"error": {"kind": "unknown-row", "key": "row", "message"}}, the message
// naming the row as given.
//
// The advice on a setup, ranked by the mean (row 0) or by one row (from 1):
// what veltrane-calc --advise --format json prints.
const char *vt_json_advise(const char *setup, int length, double row);
// How one row (from 1) of a setup is made: what veltrane-calc --explain ROW
// --format json prints.
const char *vt_json_explain(const char *setup, int length, double row);
// The way from a start to a goal setup of the same weapon, ranked by the mean
// (row 0) or by one row: what veltrane-calc --plan FILE [ROW] --format json
// prints; {"start": ...} or {"goal": ...} with the refusal or fault of one that
// cannot be computed; {"error": {"kind": "other-weapon" or "unknown-row", ...}}.
const char *vt_json_plan(const char *start, int start_length, const char *goal, int goal_length, double row);
// A file of builds read: {"builds": [{"name", "setup"}, ...]} or {"error": {...}};
// and builds (that same form, as JSON) written as the file's text: {"text": ...}
// or {"error": {...}}.
const char *vt_json_read_builds(const char *text, int length);
const char *vt_json_write_builds(const char *builds, int length);
// Text from outside (a build's name, a file's name, a link's value) as a page
// may show it, by the rule veltrane-calc's messages follow: controls and
// direction marks escaped, cut after `shown` code points (none when shown is
// negative) with an ellipsis; quoted_text also in double quotes.
const char *vt_shown_text(const char *text, int length, int shown);
const char *vt_quoted_text(const char *text, int length, int shown);
// The name a copy of a build takes when its own is taken ("x" gives "x (2)",
// "x (2)" "x (3)": next_build_name), as text.
const char *vt_next_name(const char *name, int length);
// A setup file's text read as veltrane-calc --setup reads it: {"setup": {...}}
// (the parts the file gives, as write_setup_json writes them) or {"error": {...}}.
const char *vt_json_read_setup(const char *text, int length);
// A setup object written as the setup file: {"text": "..."} or {"error": {...}}.
const char *vt_json_write_setup(const char *setup, int length);
// A share link's query read: {"setup": {...}, "bad": {key: text, ...}}, bad
// holding the parts whose text is no value of theirs, those given twice (with
// their first text) and the keys that are no part's (as written, with their
// first text), and, only when there are any, "duplicate": [the parts' keys
// given twice], and "empty": true when the link held no part's key.
const char *vt_json_read_link(const char *query, int length);
// A setup object as a share link's query: {"text": "..."} or {"error": {...}}.
const char *vt_json_write_link(const char *setup, int length);
// A form's texts, {"texts": {key: text}, "twice": [key]}, read as the form
// shows them: write_form_json's document (model/form_state.h); "" for a text
// that is no such object (the module's TypeError).
const char *vt_json_read_form(const char *form, int length);

// The page's functions. Names and lists, one item at a time (vt_lists has them all).
int vt_skill_count();
const char *vt_skill_name(int skill);  // "gut-stinger"
const char *vt_skill_label(int skill); // "거트 스팅어"
int vt_weapon_reads(int weapon, int skill);
const char *vt_weapon_name(int weapon); // "sword", "spear"
int vt_rank_count(int skill);
const char *vt_rank_label(int skill, int position);      // "6랭크"
const char *vt_rank_short_name(int skill, int position); // "6", the value in a link
int vt_target_count();
const char *vt_target_label(int position);
int vt_target_defence(int position);
int vt_row_count(int weapon);
const char *vt_row_label(int weapon, int row); // row from 0
int vt_row_has_critical(int weapon, int row);

// A setup, part by part. vt_set returns a Set_Result; vt_get gives the value as
// a link writes it ("" while empty or bad): "A" for "a랭크", 4 for a target
// label; vt_text the text as given, vt_state its Field_State.
int vt_set(int slot, const char *key, int key_length, const char *value, int value_length);
const char *vt_get(int slot, const char *key, int key_length);
const char *vt_text(int slot, const char *key, int key_length);
int vt_state(int slot, const char *key, int key_length);
// A link's query read into the slot, which returns 1 when the link held a
// part's key and 0 when it held none (no setup in it: "#", "#builds", a link
// cut short before its first key), the slot then emptied. A part whose key the
// link gave twice is bad, its first text kept.
int vt_read_link_into(int slot, const char *query, int length);

// Evaluation: vt_evaluate returns the Input_Check (0 accepted, 1 weapon
// missing, 2 input invalid); the texts below are those of the last evaluation.
int vt_evaluate(int slot);
const char *vt_refusal_message(int check);
// The shown number: value 0 normal minimum, 1 critical minimum, 2 normal
// maximum, 3 critical maximum; "" where the row has none.
const char *vt_shown(int slot, int row, int value);
// A base damage to at most two decimals: which 0 min_with_extra,
// 1 min_without_extra, 2 max_with_extra, 3 max_without_extra.
const char *vt_base_text(int slot, int which);
// A part's value of the last evaluated setup as the page shows it: "듀얼소드",
// "On", "에피소드1 보스 최대", "A랭크", "8000"; "" while empty.
const char *vt_value_label(int slot, const char *key, int key_length);

// The way from the setup in one slot to the setup in another, both evaluated
// last: {"steps": [{"change": the part's key, "label": its label, "from", "to"
// (as the page shows them: "8랭크", "8000"), "percent", "total" (signed, two
// decimals: "+2.61")}]}; or {"error": {"kind": "refused", "key": "start" or
// "goal"}}, {"error": {"kind": "other-weapon", ...}}, {"error": {"kind":
// "unknown-row", ...}}.
const char *vt_plan(int start_slot, int goal_slot, int row);

// Copies a setup to another slot: pinning the current setup as A.
void vt_copy(int from, int to);

// Comparison of the setups in two slots (A, then B), both accepted: the rows
// are B's table in its order, then the rows only A's table has. Returns the
// number of rows, or -1 when either setup is refused. Row from 0.
int vt_compare(int slot_a, int slot_b);
const char *vt_compared_label(int row);
int vt_compared_row_a(int row); // the row's number in A's table, from 1; 0 where A has none
int vt_compared_row_b(int row);
// side 0 A's shown number, 1 B's, 2 the difference B - A with its sign (+12,
// -3, 0); "" where there is none.
const char *vt_compared_text(int row, int value, int side);

// A setup file (or a saved veltrane-calc result) read into the slot: a
// Set_Result, Accepted, every part the file lacks then empty, or Bad, the slot
// unchanged (vt_json_read_setup tells the fault).
int vt_read_setup_json(int slot, const char *text, int length);
}
