// The page's view of the model. A setup is given key by key, with the names and
// value texts of the share link; the binding reads each with the model's own
// readers, evaluates the setup with the model and returns the texts the page
// shows. The page's JavaScript calls the C functions at the end (vt_*); it never
// computes, parses or formats a number itself.
#pragma once

#include "model/model.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace veltrane::web {

// Setups the page keeps at once: 0 is the current setup; a pinned setup for
// comparison will take 1.
inline constexpr int slot_count = 2;

// The keys of a setup, as the share link and the command line write them: these
// eight (the five statistics under the model's statistic names), then one per
// skill under the model's skill name.
enum class Key : std::int32_t { Weapon, Attack, Balance, Will, Agility, Extra, Target, Liberate, FirstSkill };
inline constexpr int key_count = static_cast<int>(Key::FirstSkill) + skill_count;

std::string_view key_name(int key);
// -1 for a name that is no key.
int key_named(std::string_view name);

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
}
