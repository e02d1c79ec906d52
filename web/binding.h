// The page's view of the model. A setup is given key by key, with the names and
// value texts of the share link; the binding reads each with the model's own
// readers, evaluates the setup with the model and returns the texts the page
// shows. The page's JavaScript calls the C functions at the end (vt_*); it never
// computes, parses or formats a number itself.
#pragma once

#include "model/model.h"
#include "model/setup_json.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace veltrane::web {

// Setups the page keeps at once: 0 is the current setup, 1 the setup pinned as
// A for a comparison.
inline constexpr int slot_count = 2;

// The keys of a setup, as the share link and the command line write them: these
// eight (the five statistics under the model's statistic names), then one per
// skill under the model's skill name.
enum class Key : std::int32_t { Weapon, Attack, Balance, Will, Agility, Extra, Target, Liberate, FirstSkill };
inline constexpr int key_count = static_cast<int>(Key::FirstSkill) + skill_count;

std::string_view key_name(int key);
// -1 for a name that is no key.
int key_named(std::string_view name);

// The kinds of a setup file's fault, by Setup_Error::Kind, as the page names them.
inline constexpr auto setup_error_kinds = std::to_array<std::string_view>(
    {"not-json", "too-deep", "not-setup", "unknown-key", "duplicate-key", "wrong-type", "beyond-range",
     "unknown-weapon", "unknown-target", "unknown-skill", "unknown-rank"});
static_assert(setup_error_kinds.size() == static_cast<std::size_t>(Setup_Error::Kind::UnknownRank) + 1);

// What the page gave for a key: nothing, a value the model reads, or a text
// that is no value of that key.
enum class Field_State : std::int32_t { Empty, Given, Bad };

// How vt_set took a value.
enum class Set_Result : std::int32_t { Accepted, Bad, UnknownKey };

// Why a field stands in the way of a calculation.
enum class Problem : std::int32_t { Missing = 1, Zero = 2 };

struct Field_Problem {
  int key;
  Problem problem;
};

struct Page_Setup {
  Setup setup;
  std::array<Field_State, key_count> states{}; // all Empty
};

struct Page_Result {
  Input_Check check = Input_Check::WeaponMissing;
  Evaluation evaluation{};                       // while accepted
  std::array<Field_Problem, key_count> problems; // while refused
  int problem_count = 0;
};

// Reads one value into the setup; an empty text leaves the field empty.
Set_Result set_key(Page_Setup &page, int key, std::string_view value);

// The fields given (bad and empty ones absent), as a setup file holds them.
Setup_Fields given_fields(const Page_Setup &page);
// A setup as read from a file: the fields present are given, the rest empty.
Page_Setup page_setup_of(const Setup_Fields &fields);

// Checks the setup and, when accepted, evaluates it with the model; when
// refused, names the fields in the way.
Page_Result evaluate(const Page_Setup &page);

// The slots behind the C functions.
Page_Setup &page_setup(int slot);
const Page_Result &page_result(int slot);

} // namespace veltrane::web

// Every returned text is UTF-8 and ends in '\0'; it stays valid until the next
// call that returns a text. An index out of range gives "" or 0.
extern "C" {
// Names and lists, all from the model.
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
// All of the above at once, as the page builds its form from them: a JSON
// object {"skills": [{"key", "label", "sword", "spear", "ranks": [[short
// name, label], ...]}, ...], "targets": [[label, defence], ...], "weapons":
// {"sword": {"id": 1, "rows": [[label, has critical], ...]}, "spear": ...}},
// every list in the model's order.
const char *vt_lists();

// A setup, key by key. vt_set returns a Set_Result; vt_get gives the value as
// a link writes it ("" while empty or bad): "A" for "a랭크", 4 for a target label.
void vt_clear(int slot);
int vt_set(int slot, const char *key, int key_length, const char *value, int value_length);
const char *vt_get(int slot, const char *key, int key_length);

// Evaluation: vt_evaluate returns the Input_Check (0 accepted, 1 weapon
// missing, 2 input invalid); the texts below are those of the last evaluation.
int vt_evaluate(int slot);
const char *vt_refusal_message(int check);
int vt_problem_count(int slot);
const char *vt_problem_key(int slot, int index);
int vt_problem_kind(int slot, int index); // a Problem
// The shown number: value 0 normal minimum, 1 critical minimum, 2 normal
// maximum, 3 critical maximum; "" where the row has none.
const char *vt_shown(int slot, int row, int value);
// A base damage to at most two decimals: which 0 min_with_extra,
// 1 min_without_extra, 2 max_with_extra, 3 max_without_extra.
const char *vt_base_text(int slot, int which);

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

// Advice on the setup in a slot, which must be accepted: every single step up,
// ranked by the mean change of every row's normal maximum, or by row
// ranked_by_row's (from 1; 0 for the mean). Returns the number of steps, or -1
// when the setup is refused. Step from 0, in ranked order.
int vt_advise(int slot, int ranked_by_row);
int vt_advice_ranked_by();              // the row the steps are ranked by, 0 for the mean
const char *vt_advice_change(int step); // the skill's or statistic's name: "smash-mastery", "attack"
const char *vt_advice_label(int step);  // its label: "스매시 마스터리", "공격력"
const char *vt_advice_from(int step);   // a rank label ("8랭크") or the statistic's value
const char *vt_advice_to(int step);
const char *vt_advice_percent(int step); // the ranking figure in percent, signed: "+1.31", "0"
const char *vt_advice_gain(int step);    // the largest gain of a shown normal maximum: "+42"
int vt_advice_gain_row(int step);        // its row, from 1

// Setup files. vt_setup_json gives the slot's setup as the file that
// veltrane-calc --setup reads (the fields given; empty and bad ones left out).
// vt_read_setup_json reads such a file (or a saved veltrane-calc result) into
// the slot and returns a Set_Result: Accepted, every field the file lacks then
// empty, or Bad, the slot unchanged and the fault told by the functions after.
const char *vt_setup_json(int slot);
int vt_read_setup_json(int slot, const char *text, int length);
const char *vt_setup_error_kind();    // "not-json", "unknown-rank", ...: see setup_error_kinds
const char *vt_setup_error_key();     // "attack", "ranks.windmill", the unknown key, or ""
const char *vt_setup_error_message(); // the command line's English message
}
