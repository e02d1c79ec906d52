#include "binding.h"

#include <charconv>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define VT_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define VT_EXPORT
#endif

namespace veltrane::web {
namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(Key::FirstSkill)> plain_keys{
    "weapon", "attack", "balance", "will", "agility", "extra", "target", "liberate"};

constexpr bool is_skill_key(int key) { return key >= static_cast<int>(Key::FirstSkill) && key < key_count; }
constexpr Skill key_skill(int key) { return static_cast<Skill>(key - static_cast<int>(Key::FirstSkill)); }

// The statistic a key names; null for the other keys.
template <class Input> auto statistic(Input &input, Key key) -> decltype(&input.attack) {
  switch (key) {
  case Key::Attack: return &input.attack;
  case Key::Balance: return &input.balance;
  case Key::Will: return &input.will;
  case Key::Agility: return &input.agility;
  case Key::Extra: return &input.extra_damage;
  default: return nullptr;
  }
}

// Puts the field of a key back to what an untouched form holds.
void clear_field(Setup &setup, int key) {
  Damage_Input &input = setup.input;
  if (is_skill_key(key)) {
    input.rank(key_skill(key)) = no_selection;
    return;
  }
  const Key k = static_cast<Key>(key);
  if (std::int32_t *number = statistic(input, k)) *number = 0;
  if (k == Key::Weapon) input.weapon = Weapon::NoWeapon;
  if (k == Key::Target) input.target_position = no_selection;
  if (k == Key::Liberate) setup.liberate = false;
}

// Reads a value into the field of a key; false when the text is no value of it.
bool read_field(Setup &setup, int key, std::string_view value) {
  Damage_Input &input = setup.input;
  if (is_skill_key(key)) {
    const auto position = rank_position_named(key_skill(key), value);
    if (position) input.rank(key_skill(key)) = *position;
    return position.has_value();
  }
  const Key k = static_cast<Key>(key);
  if (std::int32_t *number = statistic(input, k)) {
    const auto parsed = parse_int32(value);
    if (parsed) *number = *parsed;
    return parsed.has_value();
  }
  switch (k) {
  case Key::Weapon: {
    const auto weapon = weapon_named(value);
    if (weapon) input.weapon = *weapon;
    return weapon.has_value();
  }
  case Key::Target: {
    const auto position = target_named(value);
    if (position) input.target_position = *position;
    return position.has_value();
  }
  case Key::Liberate:
    if (value != "0" && value != "1") return false;
    setup.liberate = value == "1";
    return true;
  default: return false;
  }
}

// Which fields keep a setup from being calculated: for a missing weapon the
// weapon alone; otherwise every main statistic that is 0 (typed, or left
// empty), every rank the weapon reads that is not chosen, and the target.
void find_problems(const Page_Setup &page, Page_Result &result) {
  const Damage_Input &input = page.setup.input;
  const auto add = [&](Key key, Problem problem) {
    result.problems[static_cast<std::size_t>(result.problem_count++)] = {static_cast<int>(key), problem};
  };
  if (input.weapon == Weapon::NoWeapon) {
    add(Key::Weapon, Problem::Missing);
    return;
  }
  for (Key key : {Key::Attack, Key::Balance, Key::Will, Key::Agility}) {
    if (*statistic(input, key) != 0) continue;
    add(key,
        page.states[static_cast<std::size_t>(key)] == Field_State::Given ? Problem::Zero : Problem::Missing);
  }
  for (int s = 0; s < skill_count; ++s) {
    const Skill skill = static_cast<Skill>(s);
    if (weapon_reads(input.weapon, skill) && input.rank(skill) == no_selection)
      add(static_cast<Key>(static_cast<int>(Key::FirstSkill) + s), Problem::Missing);
  }
  if (input.target_position == no_selection) add(Key::Target, Problem::Missing);
}

std::span<const Attack_Row> weapon_table(Weapon weapon) {
  switch (weapon) {
  case Weapon::DualSword: return Sword_Table;
  case Weapon::DualSpear: return Spear_Table;
  case Weapon::NoWeapon: break;
  }
  return {};
}

template <std::size_t N>
void evaluate_into(const std::array<Attack_Row, N> &table, const Damage_Input &input, const Base_Damage &base,
                   Page_Result &result) {
  const auto values = evaluate_table(table, input, base);
  std::copy(values.begin(), values.end(), result.values.begin());
}

std::array<Page_Setup, slot_count> setups;
std::array<Page_Result, slot_count> results;

} // namespace

std::string_view key_name(int key) {
  if (is_skill_key(key)) return skill_name(key_skill(key));
  if (key >= 0 && key < static_cast<int>(plain_keys.size())) return plain_keys[static_cast<std::size_t>(key)];
  return {};
}

int key_named(std::string_view name) {
  for (int key = 0; key < key_count; ++key)
    if (key_name(key) == name) return key;
  return -1;
}

Set_Result set_key(Page_Setup &page, int key, std::string_view value) {
  if (key < 0 || key >= key_count) return Set_Result::UnknownKey;
  Field_State &state = page.states[static_cast<std::size_t>(key)];
  clear_field(page.setup, key);
  if (value.empty()) {
    state = Field_State::Empty;
    return Set_Result::Accepted;
  }
  if (!read_field(page.setup, key, value)) {
    clear_field(page.setup, key);
    state = Field_State::Bad;
    return Set_Result::Bad;
  }
  state = Field_State::Given;
  return Set_Result::Accepted;
}

Page_Result evaluate(const Page_Setup &page) {
  Page_Result result;
  const Damage_Input &input = page.setup.input;
  result.check = check_input(input);
  if (result.check != Input_Check::Accepted) {
    find_problems(page, result);
    return result;
  }
  const bool liberate = input.weapon == Weapon::DualSpear && page.setup.liberate;
  result.base = compute_base_damage(input, base_offset(liberate));
  result.table = weapon_table(input.weapon);
  if (input.weapon == Weapon::DualSword)
    evaluate_into(Sword_Table, input, result.base, result);
  else
    evaluate_into(Spear_Table, input, result.base, result);
  return result;
}

Page_Setup &page_setup(int slot) { return setups[static_cast<std::size_t>(slot)]; }
const Page_Result &page_result(int slot) { return results[static_cast<std::size_t>(slot)]; }

} // namespace veltrane::web

namespace {

using namespace veltrane;
using namespace veltrane::web;

// The one buffer every returned text is written to.
std::array<char, Number_Text::capacity + 1> returned;

const char *give(std::string_view text) {
  const std::size_t n = std::min(text.size(), returned.size() - 1);
  std::memcpy(returned.data(), text.data(), n);
  returned[n] = '\0';
  return returned.data();
}

bool valid_slot(int slot) { return slot >= 0 && slot < slot_count; }
bool valid_skill(int skill) { return skill >= 0 && skill < skill_count; }
bool valid_position(int skill, int position) {
  return valid_skill(skill) && position >= 0 && position < rank_scale(static_cast<Skill>(skill)).size();
}
bool valid_target(int position) { return position >= 0 && position < target_count; }
std::span<const Attack_Row> table_of(int weapon) { return weapon_table(static_cast<Weapon>(weapon)); }
bool valid_row(int weapon, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < table_of(weapon).size();
}

} // namespace

extern "C" {

VT_EXPORT int vt_skill_count() { return skill_count; }

VT_EXPORT const char *vt_skill_name(int skill) {
  return give(valid_skill(skill) ? skill_name(static_cast<Skill>(skill)) : "");
}

VT_EXPORT const char *vt_skill_label(int skill) {
  return give(valid_skill(skill) ? skill_label(static_cast<Skill>(skill)) : "");
}

VT_EXPORT int vt_weapon_reads(int weapon, int skill) {
  return valid_skill(skill) && weapon_reads(static_cast<Weapon>(weapon), static_cast<Skill>(skill));
}

VT_EXPORT const char *vt_weapon_name(int weapon) { return give(weapon_name(static_cast<Weapon>(weapon))); }

VT_EXPORT int vt_rank_count(int skill) {
  return valid_skill(skill) ? rank_scale(static_cast<Skill>(skill)).size() : 0;
}

VT_EXPORT const char *vt_rank_label(int skill, int position) {
  if (!valid_position(skill, position)) return give("");
  return give(rank_scale(static_cast<Skill>(skill)).labels[static_cast<std::size_t>(position)]);
}

VT_EXPORT const char *vt_rank_short_name(int skill, int position) {
  return give(valid_position(skill, position) ? rank_short_name(static_cast<Skill>(skill), position) : "");
}

VT_EXPORT int vt_target_count() { return target_count; }

VT_EXPORT const char *vt_target_label(int position) {
  return give(valid_target(position) ? Target_Table[static_cast<std::size_t>(position)].label : "");
}

VT_EXPORT int vt_target_defence(int position) {
  return valid_target(position) ? Target_Table[static_cast<std::size_t>(position)].defence : 0;
}

VT_EXPORT int vt_row_count(int weapon) { return static_cast<int>(table_of(weapon).size()); }

VT_EXPORT const char *vt_row_label(int weapon, int row) {
  return give(valid_row(weapon, row) ? table_of(weapon)[static_cast<std::size_t>(row)].label : "");
}

VT_EXPORT int vt_row_has_critical(int weapon, int row) {
  return valid_row(weapon, row) && table_of(weapon)[static_cast<std::size_t>(row)].has_critical;
}

VT_EXPORT void vt_clear(int slot) {
  if (valid_slot(slot)) page_setup(slot) = Page_Setup{};
}

VT_EXPORT int vt_set(int slot, const char *key, int key_length, const char *value, int value_length) {
  if (!valid_slot(slot) || key_length < 0 || value_length < 0)
    return static_cast<int>(Set_Result::UnknownKey);
  const int k = key_named(std::string_view(key, static_cast<std::size_t>(key_length)));
  return static_cast<int>(
      set_key(page_setup(slot), k, std::string_view(value, static_cast<std::size_t>(value_length))));
}

VT_EXPORT const char *vt_get(int slot, const char *key, int key_length) {
  if (!valid_slot(slot) || key_length < 0) return give("");
  const int k = key_named(std::string_view(key, static_cast<std::size_t>(key_length)));
  const Page_Setup &page = page_setup(slot);
  if (k < 0 || page.states[static_cast<std::size_t>(k)] != Field_State::Given) return give("");
  const Damage_Input &input = page.setup.input;
  if (is_skill_key(k)) return give(rank_short_name(key_skill(k), input.rank(key_skill(k))));
  std::int32_t number = 0;
  switch (static_cast<Key>(k)) {
  case Key::Weapon: return give(weapon_name(input.weapon));
  case Key::Liberate: return give(page.setup.liberate ? "1" : "0");
  case Key::Target: number = input.target_position; break;
  default: number = *statistic(input, static_cast<Key>(k)); break;
  }
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  return give(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

VT_EXPORT int vt_evaluate(int slot) {
  if (!valid_slot(slot)) return static_cast<int>(Input_Check::WeaponMissing);
  results[static_cast<std::size_t>(slot)] = evaluate(page_setup(slot));
  return static_cast<int>(page_result(slot).check);
}

VT_EXPORT const char *vt_refusal_message(int check) {
  return give(refusal_message(static_cast<Input_Check>(check)));
}

VT_EXPORT int vt_problem_count(int slot) { return valid_slot(slot) ? page_result(slot).problem_count : 0; }

VT_EXPORT const char *vt_problem_key(int slot, int index) {
  if (!valid_slot(slot) || index < 0 || index >= page_result(slot).problem_count) return give("");
  return give(key_name(page_result(slot).problems[static_cast<std::size_t>(index)].key));
}

VT_EXPORT int vt_problem_kind(int slot, int index) {
  if (!valid_slot(slot) || index < 0 || index >= page_result(slot).problem_count) return 0;
  return static_cast<int>(page_result(slot).problems[static_cast<std::size_t>(index)].problem);
}

VT_EXPORT const char *vt_shown(int slot, int row, int value) {
  if (!valid_slot(slot)) return give("");
  const Page_Result &result = page_result(slot);
  if (row < 0 || static_cast<std::size_t>(row) >= result.table.size() || value < 0 || value > 3)
    return give("");
  const bool critical = value == 1 || value == 3;
  if (critical && !result.table[static_cast<std::size_t>(row)].has_critical) return give("");
  const Row_Values &v = result.values[static_cast<std::size_t>(row)];
  const std::array<double, 4> values{v.normal_min, v.critical_min, v.normal_max, v.critical_max};
  return give(to_display_int(values[static_cast<std::size_t>(value)]).text().view());
}

VT_EXPORT const char *vt_base_text(int slot, int which) {
  if (!valid_slot(slot) || page_result(slot).check != Input_Check::Accepted || which < 0 || which > 3)
    return give("");
  const Base_Damage &b = page_result(slot).base;
  const std::array<double, 4> bases{b.min_with_extra, b.min_without_extra, b.max_with_extra,
                                    b.max_without_extra};
  return give(two_decimal_text(bases[static_cast<std::size_t>(which)]).view());
}

} // extern "C"
