#include "binding.h"

#include <charconv>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define VT_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define VT_EXPORT
#endif

namespace veltrane::web {
namespace {

constexpr bool is_skill_key(int key) { return key >= static_cast<int>(Key::FirstSkill) && key < key_count; }
constexpr Skill key_skill(int key) { return static_cast<Skill>(key - static_cast<int>(Key::FirstSkill)); }

// The statistics' keys follow the weapon's, in the model's order.
static_assert(static_cast<int>(Key::Extra) - static_cast<int>(Key::Attack) + 1 == statistics.size());
constexpr bool is_statistic_key(int key) {
  return key >= static_cast<int>(Key::Attack) && key <= static_cast<int>(Key::Extra);
}
constexpr Statistic key_statistic(int key) {
  return static_cast<Statistic>(key - static_cast<int>(Key::Attack));
}
constexpr int statistic_key(Statistic statistic) {
  return static_cast<int>(Key::Attack) + static_cast<int>(statistic);
}

// Calls visit with the part of the fields that a key stands for (an optional).
template <class Visit> void visit_part(Setup_Fields &fields, int key, Visit visit) {
  if (is_skill_key(key)) return visit(fields.rank(key_skill(key)));
  switch (static_cast<Key>(key)) {
  case Key::Weapon: return visit(fields.weapon);
  case Key::Attack: return visit(fields.attack);
  case Key::Balance: return visit(fields.balance);
  case Key::Will: return visit(fields.will);
  case Key::Agility: return visit(fields.agility);
  case Key::Extra: return visit(fields.extra);
  case Key::Target: return visit(fields.target);
  case Key::Liberate: return visit(fields.liberate);
  case Key::FirstSkill: break;
  }
}

// Puts the field of a key back to what an untouched form holds.
void clear_field(Setup &setup, int key) {
  Damage_Input &input = setup.input;
  if (is_skill_key(key))
    input.rank(key_skill(key)) = no_selection;
  else if (is_statistic_key(key))
    statistic_of(input, key_statistic(key)) = 0;
  else if (key == static_cast<int>(Key::Weapon))
    input.weapon = Weapon::NoWeapon;
  else if (key == static_cast<int>(Key::Target))
    input.target_position = no_selection;
  else if (key == static_cast<int>(Key::Liberate))
    setup.liberate = false;
}

// Stores a value the model read; false for none.
template <class T, class Field> bool store(const std::optional<T> &value, Field &field) {
  if (value) field = *value;
  return value.has_value();
}

// Reads a value into the field of a key with the model's readers; false when
// the text is no value of it.
bool read_field(Setup &setup, int key, std::string_view value) {
  Damage_Input &input = setup.input;
  if (is_skill_key(key)) return store(rank_position_named(key_skill(key), value), input.rank(key_skill(key)));
  if (is_statistic_key(key)) return store(parse_int32(value), statistic_of(input, key_statistic(key)));
  switch (static_cast<Key>(key)) {
  case Key::Weapon: return store(weapon_named(value), input.weapon);
  case Key::Target: return store(target_named(value), input.target_position);
  case Key::Liberate:
    // The link's form of a switch: 0 or 1, nothing else.
    if (value != "0" && value != "1") return false;
    setup.liberate = value == "1";
    return true;
  default: return false;
  }
}

// The fields the model's check finds wanting; a main statistic that is 0 was
// typed as 0 or left empty, and the page says which.
void find_problems(const Page_Setup &page, Page_Result &result) {
  const Input_Gaps gaps = input_gaps(page.setup.input);
  const auto add = [&](int key) {
    const bool typed = page.states[static_cast<std::size_t>(key)] == Field_State::Given;
    result.problems[static_cast<std::size_t>(result.problem_count++)] = {
        key, is_statistic_key(key) && typed ? Problem::Zero : Problem::Missing};
  };
  if (gaps.weapon) add(static_cast<int>(Key::Weapon));
  const std::array<bool, statistics.size()> zero{gaps.attack, gaps.balance, gaps.will, gaps.agility, false};
  for (Statistic statistic : statistics)
    if (zero[static_cast<std::size_t>(statistic)]) add(statistic_key(statistic));
  for (int s = 0; s < skill_count; ++s)
    if (gaps.rank[static_cast<std::size_t>(s)]) add(static_cast<int>(Key::FirstSkill) + s);
  if (gaps.target) add(static_cast<int>(Key::Target));
}

std::array<Page_Setup, slot_count> setups;
std::array<Page_Result, slot_count> results;

} // namespace

std::string_view key_name(int key) {
  if (is_skill_key(key)) return skill_name(key_skill(key));
  // The weapon's and the statistics' keys are numbered alike in both lists.
  static_assert(static_cast<int>(Setup_Key::Weapon) == static_cast<int>(Key::Weapon) &&
                static_cast<int>(Setup_Key::Extra) == static_cast<int>(Key::Extra));
  if (key >= static_cast<int>(Key::Weapon) && key <= static_cast<int>(Key::Extra))
    return setup_key_name(static_cast<Setup_Key>(key));
  if (key == static_cast<int>(Key::Target)) return setup_key_name(Setup_Key::Target);
  if (key == static_cast<int>(Key::Liberate)) return setup_key_name(Setup_Key::Liberate);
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

Setup_Fields given_fields(const Page_Setup &page) {
  Setup_Fields fields = fields_of(page.setup);
  for (int key = 0; key < key_count; ++key)
    if (page.states[static_cast<std::size_t>(key)] != Field_State::Given)
      visit_part(fields, key, [](auto &part) { part.reset(); });
  return fields;
}

Page_Setup page_setup_of(const Setup_Fields &fields) {
  Page_Setup page;
  page.setup = complete_setup(fields);
  Setup_Fields parts = fields;
  for (int key = 0; key < key_count; ++key)
    visit_part(parts, key, [&](const auto &part) {
      page.states[static_cast<std::size_t>(key)] = part ? Field_State::Given : Field_State::Empty;
    });
  return page;
}

Page_Result evaluate(const Page_Setup &page) {
  Page_Result result;
  result.check = check_input(page.setup.input);
  if (result.check == Input_Check::Accepted)
    result.evaluation = veltrane::evaluate(page.setup);
  else
    find_problems(page, result);
  return result;
}

Page_Setup &page_setup(int slot) { return setups[static_cast<std::size_t>(slot)]; }
const Page_Result &page_result(int slot) { return results[static_cast<std::size_t>(slot)]; }

} // namespace veltrane::web

namespace {

using namespace veltrane;
using namespace veltrane::web;

// The one buffer every returned text is written to.
std::vector<char> returned;

const char *give(std::string_view text) {
  returned.assign(text.begin(), text.end());
  returned.push_back('\0');
  return returned.data();
}

const char *give_number(std::int32_t number) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  return give(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

bool valid_slot(int slot) { return slot >= 0 && slot < slot_count; }
bool valid_skill(int skill) { return skill >= 0 && skill < skill_count; }
bool valid_position(int skill, int position) {
  return valid_skill(skill) && position >= 0 && position < rank_scale(static_cast<Skill>(skill)).size();
}
bool valid_target(int position) { return position >= 0 && position < target_count; }
std::span<const Attack_Row> table_of(int weapon) { return attack_table(static_cast<Weapon>(weapon)); }
bool valid_row(int weapon, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < table_of(weapon).size();
}

// The last comparison, advice and setup file fault, for the functions that read them.
Comparison comparison;
Advice advice;
Setup_Error setup_error;

bool accepted(int slot) {
  return valid_slot(slot) && check_input(page_setup(slot).setup.input) == Input_Check::Accepted;
}

const Compared_Row *compared_row(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= comparison.row_count) return nullptr;
  return &comparison.rows()[static_cast<std::size_t>(row)];
}

const Advice_Step *advice_step(int step) {
  if (step < 0 || static_cast<std::size_t>(step) >= advice.step_count) return nullptr;
  return &advice.steps()[static_cast<std::size_t>(step)];
}

// A step's value: the rank's label, or the statistic's value.
const char *step_value(const Advice_Step *step, std::int32_t value) {
  if (!step) return give("");
  if (step->kind == Advice_Step::Kind::Statistic) return give_number(value);
  return give(rank_scale(step->skill).labels[static_cast<std::size_t>(value)]);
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

VT_EXPORT const char *vt_lists() {
  std::string json;
  const auto text = [&](std::string_view s) {
    json += '"';
    json += s; // the model's names and labels need no escapes
    json += '"';
  };
  const auto boolean = [&](bool b) { json += b ? "true" : "false"; };
  const auto number = [&](std::int32_t n) {
    std::array<char, 12> digits{};
    json.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr);
  };
  json += R"({"skills": [)";
  for (int s = 0; s < skill_count; ++s) {
    const auto skill = static_cast<Skill>(s);
    json += s ? ", " : "";
    json += R"({"key": )";
    text(skill_name(skill));
    json += R"(, "label": )";
    text(skill_label(skill));
    json += R"(, "sword": )";
    boolean(weapon_reads(Weapon::DualSword, skill));
    json += R"(, "spear": )";
    boolean(weapon_reads(Weapon::DualSpear, skill));
    json += R"(, "ranks": [)";
    const Rank_Scale &scale = rank_scale(skill);
    for (std::int32_t p = 0; p < scale.size(); ++p) {
      json += p ? ", [" : "[";
      text(rank_short_name(skill, p));
      json += ", ";
      text(scale.labels[static_cast<std::size_t>(p)]);
      json += ']';
    }
    json += "]}";
  }
  json += R"(], "targets": [)";
  for (std::size_t t = 0; t < Target_Table.size(); ++t) {
    json += t ? ", [" : "[";
    text(Target_Table[t].label);
    json += ", ";
    number(Target_Table[t].defence);
    json += ']';
  }
  json += R"(], "weapons": {)";
  for (const Weapon weapon : {Weapon::DualSword, Weapon::DualSpear}) {
    json += weapon == Weapon::DualSword ? "" : ", ";
    text(weapon_name(weapon));
    json += R"(: {"id": )";
    number(static_cast<std::int32_t>(weapon));
    json += R"(, "rows": [)";
    const std::span<const Attack_Row> table = attack_table(weapon);
    for (std::size_t r = 0; r < table.size(); ++r) {
      json += r ? ", [" : "[";
      text(table[r].label);
      json += ", ";
      boolean(table[r].has_critical);
      json += ']';
    }
    json += "]}";
  }
  json += "}}";
  return give(json);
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
  if (k == static_cast<int>(Key::Weapon)) return give(weapon_name(input.weapon));
  if (k == static_cast<int>(Key::Liberate)) return give(page.setup.liberate ? "1" : "0");
  return give_number(k == static_cast<int>(Key::Target) ? input.target_position
                                                        : statistic_of(input, key_statistic(k)));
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
  if (!valid_slot(slot) || value < 0 || static_cast<std::size_t>(value) >= value_kinds.size())
    return give("");
  const Evaluation &evaluation = page_result(slot).evaluation;
  if (row < 0 || static_cast<std::size_t>(row) >= evaluation.table.size()) return give("");
  const Value_Kind kind = value_kinds[static_cast<std::size_t>(value)];
  if (!row_has(evaluation.table[static_cast<std::size_t>(row)], kind)) return give("");
  return give(to_display_int(value_of(evaluation.rows()[static_cast<std::size_t>(row)], kind)).text().view());
}

VT_EXPORT const char *vt_base_text(int slot, int which) {
  if (!valid_slot(slot) || page_result(slot).check != Input_Check::Accepted || which < 0 || which > 3)
    return give("");
  const Base_Damage &b = page_result(slot).evaluation.base;
  const std::array<double, 4> bases{b.min_with_extra, b.min_without_extra, b.max_with_extra,
                                    b.max_without_extra};
  return give(two_decimal_text(bases[static_cast<std::size_t>(which)]).view());
}

VT_EXPORT void vt_copy(int from, int to) {
  if (valid_slot(from) && valid_slot(to)) page_setup(to) = page_setup(from);
}

VT_EXPORT int vt_compare(int slot_a, int slot_b) {
  comparison.row_count = 0;
  if (!accepted(slot_a) || !accepted(slot_b)) return -1;
  comparison = compare(page_setup(slot_a).setup, page_setup(slot_b).setup);
  return static_cast<int>(comparison.row_count);
}

VT_EXPORT const char *vt_compared_label(int row) {
  const Compared_Row *r = compared_row(row);
  return give(r ? r->label : "");
}

VT_EXPORT int vt_compared_row_a(int row) {
  const Compared_Row *r = compared_row(row);
  return r ? r->row_a : 0;
}

VT_EXPORT int vt_compared_row_b(int row) {
  const Compared_Row *r = compared_row(row);
  return r ? r->row_b : 0;
}

VT_EXPORT const char *vt_compared_text(int row, int value, int side) {
  const Compared_Row *r = compared_row(row);
  if (!r || value < 0 || static_cast<std::size_t>(value) >= value_kinds.size()) return give("");
  const Compared_Value &v = r->values[static_cast<std::size_t>(value)];
  if (side == 2) return give(v.delta ? v.delta->signed_text().view() : "");
  if (side != 0 && side != 1) return give("");
  const std::optional<Display_Int> &shown = side == 0 ? v.a : v.b;
  return give(shown ? shown->text().view() : "");
}

VT_EXPORT int vt_advise(int slot, int ranked_by_row) {
  advice.step_count = 0;
  if (!accepted(slot)) return -1;
  advice = advise(page_setup(slot).setup, Statistic_Steps{}, ranked_by_row);
  return static_cast<int>(advice.step_count);
}

VT_EXPORT int vt_advice_ranked_by() { return advice.ranked_by_row; }

VT_EXPORT const char *vt_advice_change(int step) {
  const Advice_Step *s = advice_step(step);
  if (!s) return give("");
  return give(s->kind == Advice_Step::Kind::Rank ? skill_name(s->skill) : statistic_name(s->statistic));
}

VT_EXPORT const char *vt_advice_label(int step) {
  const Advice_Step *s = advice_step(step);
  if (!s) return give("");
  return give(s->kind == Advice_Step::Kind::Rank ? skill_label(s->skill) : statistic_label(s->statistic));
}

VT_EXPORT const char *vt_advice_from(int step) {
  const Advice_Step *s = advice_step(step);
  return step_value(s, s ? s->from : 0);
}

VT_EXPORT const char *vt_advice_to(int step) {
  const Advice_Step *s = advice_step(step);
  return step_value(s, s ? s->to : 0);
}

VT_EXPORT const char *vt_advice_percent(int step) {
  const Advice_Step *s = advice_step(step);
  return give(s ? signed_two_decimal_text(s->percent).view() : "");
}

VT_EXPORT const char *vt_advice_gain(int step) {
  const Advice_Step *s = advice_step(step);
  return give(s ? s->best_gain.signed_text().view() : "");
}

VT_EXPORT int vt_advice_gain_row(int step) {
  const Advice_Step *s = advice_step(step);
  return s ? s->best_row : 0;
}

VT_EXPORT const char *vt_setup_json(int slot) {
  return give(valid_slot(slot) ? write_setup_json(given_fields(page_setup(slot))) : "");
}

VT_EXPORT int vt_read_setup_json(int slot, const char *text, int length) {
  if (!valid_slot(slot) || length < 0) return static_cast<int>(Set_Result::UnknownKey);
  Setup_Read read = read_setup_json(std::string_view(text, static_cast<std::size_t>(length)));
  if (auto *error = std::get_if<Setup_Error>(&read)) {
    setup_error = std::move(*error);
    return static_cast<int>(Set_Result::Bad);
  }
  page_setup(slot) = page_setup_of(std::get<Setup_Fields>(read));
  return static_cast<int>(Set_Result::Accepted);
}

VT_EXPORT const char *vt_setup_error_kind() {
  return give(setup_error_kinds[static_cast<std::size_t>(setup_error.kind)]);
}

VT_EXPORT const char *vt_setup_error_key() { return give(setup_error.key); }

VT_EXPORT const char *vt_setup_error_message() { return give(setup_error.message); }

} // extern "C"
