#include "binding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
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

std::array<Page_Setup, slot_count> setups;
std::array<Page_Result, slot_count> results;

} // namespace

Set_Result set_part(Page_Setup &page, Part part, std::string_view text) {
  const auto index = static_cast<std::size_t>(index_of(part));
  if (page.duplicate.has(part)) {
    if (text == page.texts[index]) return Set_Result::Bad;
    page.duplicate.remove(part);
  }
  page.texts[index] = std::string(text);
  visit_part(page.fields, part, [](auto &value) { value.reset(); });
  Field_State &state = page.states[index];
  if (text.empty())
    state = Field_State::Empty;
  else
    state = read_part(page.fields, part, text) ? Field_State::Given : Field_State::Bad;
  return state == Field_State::Bad ? Set_Result::Bad : Set_Result::Accepted;
}

Page_Setup page_setup_of(const Setup_Fields &fields) {
  Page_Setup page;
  page.fields = fields;
  page.texts = part_texts(fields);
  for (int i = 0; i < part_count; ++i)
    page.states[static_cast<std::size_t>(i)] =
        has_part(fields, part_at(i)) ? Field_State::Given : Field_State::Empty;
  return page;
}

Page_Setup page_setup_of(const Link_Setup &link) {
  Page_Setup page;
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    set_part(page, part, link.texts[static_cast<std::size_t>(i)]);
    if (link.duplicate.has(part)) {
      visit_part(page.fields, part, [](auto &value) { value.reset(); });
      page.states[static_cast<std::size_t>(i)] = Field_State::Bad;
    }
  }
  page.duplicate = link.duplicate;
  return page;
}

Page_Result evaluate(const Page_Setup &page) {
  Page_Result result;
  result.setup = page.setup();
  result.check = check_input(result.setup.input);
  if (result.check == Input_Check::Accepted) {
    result.evaluation = veltrane::evaluate(result.setup);
    return result;
  }
  // A main statistic that is 0 was typed as 0 or left empty: the page says which.
  for (const Part part : missing_parts(result.setup.input).in_check_order()) {
    const bool typed = page.states[static_cast<std::size_t>(index_of(part))] == Field_State::Given;
    result.problems[static_cast<std::size_t>(result.problem_count++)] = {
        part, part_statistic(part) && typed ? Problem::Zero : Problem::Missing};
  }
  return result;
}

Page_Setup &page_setup(int slot) { return setups[static_cast<std::size_t>(slot)]; }
const Page_Result &page_result(int slot) { return results[static_cast<std::size_t>(slot)]; }

} // namespace veltrane::web

namespace {

using namespace veltrane;
using namespace veltrane::web;

// The one buffer every returned text is written to.
std::string returned;

const char *give(std::string_view text) {
  returned.assign(text);
  return returned.c_str();
}

// The last setup the module evaluated by numbers: the document of its results
// but for the numbers, which go across as doubles.
struct Numbers_Result {
  Setup setup;
  std::string input; // as a result writes its "input"
  std::array<double, 4 + value_kinds.size() * max_table_rows> numbers{};
};
Numbers_Result numbers_result;

std::string_view text_of(const char *text, int length) {
  return length > 0 ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view();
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

// How many code points of a text to show: all, when negative.
std::size_t shown_count(int shown) {
  return shown < 0 ? std::string_view::npos : static_cast<std::size_t>(shown);
}

std::optional<Part> part_of(const char *key, int key_length) { return part_named(text_of(key, key_length)); }

// The last comparison, for the functions that read it.
Comparison comparison;

bool accepted(int slot) {
  return valid_slot(slot) && check_input(page_setup(slot).setup().input) == Input_Check::Accepted;
}

const Compared_Row *compared_row(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= comparison.row_count) return nullptr;
  return &comparison.rows()[static_cast<std::size_t>(row)];
}

// The JSON functions' documents, written compact.
Json_Writer json_out() { return Json_Writer(Json_Writer::Style::Compact); }

const char *give(Json_Writer &json) {
  returned = json.take_text();
  return returned.c_str();
}

// A setup object from the module: its parts, or why it is none.
struct Parts_Or_Error {
  std::optional<Setup_Fields> fields;
  Setup_Error error;
};

Parts_Or_Error parts_of(const char *text, int length) {
  Setup_Read read = read_setup_json(text_of(text, length));
  if (auto *error = std::get_if<Setup_Error>(&read)) return {std::nullopt, std::move(*error)};
  return {std::get<Setup_Fields>(read), {}};
}

// Whether the calculator takes a setup the module asked about.
bool usable(const Parts_Or_Error &parts) {
  return parts.fields && check_input(complete_setup(*parts.fields).input) == Input_Check::Accepted;
}

// Why it does not: the setup file's fault, or the calculator's refusal.
void write_unusable(const Parts_Or_Error &parts, Json_Writer &json) {
  if (!parts.fields) return write_setup_error_json(parts.error, json);
  const Damage_Input input = complete_setup(*parts.fields).input;
  write_refusal_json(*parts.fields, check_input(input), missing_parts(input), json);
}

// The module's links: the setup's parts, the bad texts by key.
void write_link_json(const Link_Setup &link, Json_Writer &json) {
  json.begin_object();
  json.key("setup");
  write_setup_json(link.fields, json);
  json.key("bad");
  json.begin_object();
  for (const Part part : link.bad.in_check_order()) {
    json.key(part_key(part));
    json.string(link.texts[static_cast<std::size_t>(index_of(part))]);
  }
  // A key given twice has one place in an object: its first text, as a part's.
  std::set<std::string_view> written;
  for (const Link_Pair &pair : link.unknown) {
    if (!written.insert(pair.key).second) continue;
    json.outside_key(pair.key);
    json.string(pair.text);
  }
  json.end_object();
  if (!link.duplicate.empty()) {
    json.key("duplicate");
    json.begin_array();
    for (const Part part : link.duplicate.in_check_order())
      json.string(part_key(part));
    json.end_array();
  }
  if (!link.holds_setup()) {
    json.key("empty");
    json.boolean(true);
  }
  json.end_object();
}

const char *give_text_or_error(const Parts_Or_Error &parts, std::string text) {
  Json_Writer json = json_out();
  if (!parts.fields) {
    write_setup_error_json(parts.error, json);
  } else {
    json.begin_object();
    json.key("text");
    json.string(text);
    json.end_object();
  }
  return give(json);
}

// A fault of what was asked (not of a setup): {"error": {"kind", "key", "message"}}.
struct Asked_Fault {
  const char *kind;
  const char *key;
  std::string message;
};

void write_asked_fault(const Asked_Fault &fault, Json_Writer &json) {
  write_error_json(fault.kind, fault.key, fault.message, json);
}

// A row from JavaScript (a double) as a table's rows are numbered; nothing for
// one that is no whole number in the 32-bit range, which no table has.
std::optional<std::int32_t> int32_row(double row) {
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  if (!(row >= lowest && row <= highest) || row != std::trunc(row)) return std::nullopt;
  return static_cast<std::int32_t>(row);
}

// A row as the caller gave it, written as JavaScript writes a number: the
// shortest digits that read back as the same double, a whole number below
// 10^21 in plain digits ("100000000000000000000", not "1e+20"), and the rest
// as JSON writes them ("1e+300").
std::string row_text(double row) {
  std::string text(shortest_text(row).view());
  const std::size_t e = text.find('e');
  if (e == std::string::npos || !(std::fabs(row) < 1e21) || row != std::trunc(row)) return text;
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  std::string digits;
  for (const char c : std::string_view(text).substr(0, e))
    if (c != '.') digits += c;
  const std::size_t sign = text.front() == '-' ? 1 : 0;
  // Whole: the point lies at or after the last digit.
  digits.append(static_cast<std::size_t>(exponent) + 1 + sign - digits.size(), '0');
  return digits;
}

// A row the weapon's table lacks; 0, the mean, where a ranking allows it.
std::optional<Asked_Fault> unknown_row(Weapon weapon, double row, bool mean_allowed) {
  const std::optional<std::int32_t> whole = int32_row(row);
  if (whole == 0 && mean_allowed) return std::nullopt;
  // 0 is no table's row: a row beyond 32 bits is told the table's own words.
  const auto fault = row_fault(weapon, whole.value_or(0));
  if (!fault) return std::nullopt;
  return Asked_Fault{"unknown-row", "row", "row " + row_text(row) + " " + *fault};
}

// Why a plan from start to goal cannot be made, when it cannot: the other
// weapon, or a row the table lacks.
std::optional<Asked_Fault> plan_fault(const Setup &start, const Setup &goal, double row) {
  if (plan_refusal(start.input.weapon, goal.input.weapon) == Plan_Refusal::OtherWeapon)
    return Asked_Fault{"other-weapon", "weapon",
                       "the goal is a " + std::string(weapon_name(goal.input.weapon)) +
                           " setup and the start a " + std::string(weapon_name(start.input.weapon)) +
                           " setup: a plan keeps the weapon"};
  return unknown_row(start.input.weapon, row, true);
}

// A document about a setup and a row of its table (0, the mean, where
// mean_allowed): the setup's fault, the row's, or what write puts down for the
// row, then known to be one of the table's (or 0).
template <class Write>
const char *setup_and_row_json(const char *text, int length, double row, bool mean_allowed, Write write) {
  const Parts_Or_Error parts = parts_of(text, length);
  Json_Writer json = json_out();
  if (!usable(parts)) {
    write_unusable(parts, json);
    return give(json);
  }
  const Setup setup = complete_setup(*parts.fields);
  if (const auto fault = unknown_row(setup.input.weapon, row, mean_allowed))
    write_asked_fault(*fault, json);
  else
    write(setup, *int32_row(row), json);
  return give(json);
}

} // namespace

extern "C" {

VT_EXPORT const char *vt_lists() {
  Json_Writer json = json_out();
  // [text, label] of a value, [label, has critical values] of a row, [label, defence] of a target.
  const auto pair = [&](std::string_view first, auto second) {
    json.begin_array();
    json.string(first);
    if constexpr (std::is_same_v<decltype(second), bool>)
      json.boolean(second);
    else if constexpr (std::is_integral_v<decltype(second)>)
      json.integer(second);
    else
      json.string(second);
    json.end_array();
  };
  json.begin_object();
  json.key("parts");
  json.begin_array();
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    json.begin_object();
    json.key("key");
    json.string(part_key(part));
    json.key("label");
    json.string(part_label(part));
    json.key("kind");
    switch (part_kind(part)) {
    case Part_Kind::Weapon: json.string("weapon"); break;
    case Part_Kind::Statistic: json.string("statistic"); break;
    case Part_Kind::Target: json.string("target"); break;
    case Part_Kind::Switch: json.string("switch"); break;
    case Part_Kind::Rank: json.string("rank"); break;
    }
    json.key("reads");
    json.begin_object();
    for (const Weapon weapon : weapons) {
      json.key(weapon_name(weapon));
      json.boolean(weapon_reads(weapon, part));
    }
    json.end_object();
    json.key("choices");
    json.begin_array();
    for (const Part_Choice &choice : part_choices(part))
      pair(choice.text, choice.label);
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.key("weapons");
  json.begin_object();
  for (const Weapon weapon : weapons) {
    json.key(weapon_name(weapon));
    json.begin_object();
    json.key("id");
    json.integer(static_cast<std::int32_t>(weapon));
    json.key("label");
    json.string(weapon_label(weapon));
    json.key("rows");
    json.begin_array();
    for (const Attack_Row &row : attack_table(weapon))
      pair(row.label, row.has_critical);
    json.end_array();
    json.end_object();
  }
  json.end_object();
  json.key("targets");
  json.begin_array();
  for (const Target &target : Target_Table)
    pair(target.label, target.defence);
  json.end_array();
  // The fault of a file larger than max_setup_size, for a caller that refuses
  // one by its size before reading it.
  json.key("too_large");
  write_setup_error_json(too_large_error(), json);
  json.key("words");
  json.begin_object();
  json.key("values");
  json.begin_object();
  for (const Value_Kind kind : value_kinds) {
    json.key(value_name(kind));
    json.string(value_heading(kind));
  }
  json.end_object();
  json.key("mean");
  json.string(mean_ranking_text);
  json.key("twice");
  json.string(twice_text);
  json.key("targets");
  json.begin_array();
  for (const Target &target : Target_Table)
    json.string(target_text(target));
  json.end_array();
  json.end_object();
  json.key("example");
  json.string(write_setup_link(part_texts(worked_example(Weapon::DualSword))));
  json.key("max_setup_size");
  json.integer(static_cast<std::int64_t>(max_setup_size));
  json.end_object();
  return give(json);
}

VT_EXPORT const char *vt_json_evaluate(const char *text, int length) {
  const Parts_Or_Error parts = parts_of(text, length);
  Json_Writer json = json_out();
  if (!usable(parts)) {
    write_unusable(parts, json);
    return give(json);
  }
  const Setup setup = complete_setup(*parts.fields);
  write_result_json(setup, veltrane::evaluate(setup), json);
  return give(json);
}

VT_EXPORT int vt_evaluate_numbers(const char *text, int length) {
  const Parts_Or_Error parts = parts_of(text, length);
  if (!usable(parts)) return 1;
  Numbers_Result &result = numbers_result;
  result.setup = complete_setup(*parts.fields);
  const Evaluation evaluation = veltrane::evaluate(result.setup);
  const Base_Damage &b = evaluation.base;
  std::size_t n = 0;
  for (const double base : {b.min_with_extra, b.min_without_extra, b.max_with_extra, b.max_without_extra})
    result.numbers[n++] = base;
  for (std::size_t row = 0; row < evaluation.table.size(); ++row)
    for (const Value_Kind kind : value_kinds) {
      const double shown = to_display_int(value_of(evaluation.rows()[row], kind)).value();
      // Past 2^53 JSON writes the digits as a string, which a double cannot carry.
      if (row_has(evaluation.table[row], kind) && !fits_json_integer(shown)) return 1;
      result.numbers[n++] = row_has(evaluation.table[row], kind) ? shown : 0.0;
    }
  result.input = write_setup_json(read_fields(result.setup));
  return 0;
}

VT_EXPORT const double *vt_result_numbers() { return numbers_result.numbers.data(); }
VT_EXPORT int vt_result_weapon() { return static_cast<int>(numbers_result.setup.input.weapon); }
VT_EXPORT int vt_result_target() { return numbers_result.setup.input.target_position; }
VT_EXPORT int vt_result_liberate() { return liberate_on(numbers_result.setup); }
VT_EXPORT const char *vt_result_input() { return give(numbers_result.input); }

VT_EXPORT int vt_text_length() { return static_cast<int>(returned.size()); }

VT_EXPORT const char *vt_json_compare(const char *a_text, int a_length, const char *b_text, int b_length) {
  const Parts_Or_Error a = parts_of(a_text, a_length);
  const Parts_Or_Error b = parts_of(b_text, b_length);
  Json_Writer json = json_out();
  // The first that is no setup or is refused, under its own name.
  for (const auto &[which, parts] : {std::pair{"a", &a}, std::pair{"b", &b}}) {
    if (usable(*parts)) continue;
    json.begin_object();
    json.key(which);
    write_unusable(*parts, json);
    json.end_object();
    return give(json);
  }
  const Setup setup_a = complete_setup(*a.fields);
  const Setup setup_b = complete_setup(*b.fields);
  write_comparison_json(setup_a, setup_b, compare(setup_a, setup_b), json);
  return give(json);
}

VT_EXPORT const char *vt_json_advise(const char *text, int length, double row) {
  // 0 ranks by the mean; any other row must be the table's.
  return setup_and_row_json(text, length, row, true,
                            [](const Setup &setup, std::int32_t r, Json_Writer &json) {
                              write_advice_json(setup, advise(setup, Statistic_Steps{}, r), json);
                            });
}

VT_EXPORT const char *vt_json_explain(const char *text, int length, double row) {
  return setup_and_row_json(text, length, row, false,
                            [](const Setup &setup, std::int32_t r, Json_Writer &json) {
                              write_explanation_json(explain(setup, r), json);
                            });
}

VT_EXPORT const char *vt_json_plan(const char *start_text, int start_length, const char *goal_text,
                                   int goal_length, double row) {
  const Parts_Or_Error start = parts_of(start_text, start_length);
  Parts_Or_Error goal = parts_of(goal_text, goal_length);
  // A goal is judged as the plan takes it.
  if (start.fields && goal.fields) goal.fields = plan_goal(*start.fields, *goal.fields);
  Json_Writer json = json_out();
  using Named = std::pair<const char *, const Parts_Or_Error *>;
  for (const auto &[which, parts] : {Named{"start", &start}, Named{"goal", &goal}}) {
    if (usable(*parts)) continue;
    json.begin_object();
    json.key(which);
    write_unusable(*parts, json);
    json.end_object();
    return give(json);
  }
  const Setup from = complete_setup(*start.fields), to = complete_setup(*goal.fields);
  if (const auto fault = plan_fault(from, to, row)) {
    write_asked_fault(*fault, json);
    return give(json);
  }
  write_plan_json(std::get<Plan>(plan(from, to, *int32_row(row))), json);
  return give(json);
}

// A file of builds is written as it is read, build by build: a file of 16
// MiB may hold 400,000 builds, and keeping them all before writing them took
// most of the memory the module's first read of one had to be given (page by
// page, at a cost on every platform).
VT_EXPORT const char *vt_json_read_builds(const char *text, int length) {
  // Compact, in room for about as much as was read: the module parses it all.
  std::string room;
  room.reserve(static_cast<std::size_t>(std::max(length, 0)) / 8 * 9 + 64);
  Json_Writer json(Json_Writer::Style::Compact, std::move(room));
  begin_builds_json(json);
  const auto error =
      read_builds_json(text_of(text, length), [&](Build &&build) { write_build_json(build, json); });
  end_builds_json(json);
  if (!error) return give(json);
  Json_Writer fault = json_out();
  write_setup_error_json(*error, fault, Read_As::Builds);
  return give(fault);
}

VT_EXPORT const char *vt_json_write_builds(const char *text, int length) {
  Json_Writer file(Json_Writer::Style::Pretty);
  begin_builds_json(file);
  const auto error =
      read_builds_json(text_of(text, length), [&](Build &&build) { write_build_json(build, file); });
  end_builds_json(file);
  Json_Writer json = json_out();
  if (error) {
    write_setup_error_json(*error, json, Read_As::Builds);
  } else {
    json.begin_object();
    json.key("text");
    json.string(file.take_text());
    json.end_object();
  }
  return give(json);
}

VT_EXPORT const char *vt_shown_text(const char *text, int length, int shown) {
  returned = shown_text(text_of(text, length), shown_count(shown));
  return returned.c_str();
}

VT_EXPORT const char *vt_quoted_text(const char *text, int length, int shown) {
  returned = quoted_text(text_of(text, length), shown_count(shown));
  return returned.c_str();
}

VT_EXPORT const char *vt_next_name(const char *name, int length) {
  returned = next_build_name(text_of(name, length));
  return returned.c_str();
}

VT_EXPORT const char *vt_json_read_setup(const char *text, int length) {
  const Parts_Or_Error parts = parts_of(text, length);
  Json_Writer json = json_out();
  if (!parts.fields) {
    write_setup_error_json(parts.error, json);
  } else {
    json.begin_object();
    json.key("setup");
    write_setup_json(*parts.fields, json);
    json.end_object();
  }
  return give(json);
}

VT_EXPORT const char *vt_json_write_setup(const char *text, int length) {
  const Parts_Or_Error parts = parts_of(text, length);
  return give_text_or_error(parts, parts.fields ? write_setup_json(*parts.fields) : std::string());
}

VT_EXPORT const char *vt_json_read_form(const char *text, int length) {
  const std::optional<Form_State> form = read_form_json(text_of(text, length));
  if (!form) return give("");
  Json_Writer json = json_out();
  write_form_json(*form, json);
  return give(json);
}

VT_EXPORT const char *vt_json_read_link(const char *query, int length) {
  Json_Writer json = json_out();
  write_link_json(read_setup_link(text_of(query, length)), json);
  return give(json);
}

VT_EXPORT const char *vt_json_write_link(const char *text, int length) {
  const Parts_Or_Error parts = parts_of(text, length);
  return give_text_or_error(parts,
                            parts.fields ? write_setup_link(part_texts(*parts.fields)) : std::string());
}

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

VT_EXPORT int vt_set(int slot, const char *key, int key_length, const char *value, int value_length) {
  const std::optional<Part> part = part_of(key, key_length);
  if (!valid_slot(slot) || !part || value_length < 0) return static_cast<int>(Set_Result::UnknownKey);
  return static_cast<int>(set_part(page_setup(slot), *part, text_of(value, value_length)));
}

VT_EXPORT const char *vt_get(int slot, const char *key, int key_length) {
  const std::optional<Part> part = part_of(key, key_length);
  if (!valid_slot(slot) || !part) return give("");
  return give(part_text(page_setup(slot).fields, *part));
}

VT_EXPORT const char *vt_text(int slot, const char *key, int key_length) {
  const std::optional<Part> part = part_of(key, key_length);
  if (!valid_slot(slot) || !part) return give("");
  return give(page_setup(slot).texts[static_cast<std::size_t>(index_of(*part))]);
}

VT_EXPORT int vt_state(int slot, const char *key, int key_length) {
  const std::optional<Part> part = part_of(key, key_length);
  if (!valid_slot(slot) || !part) return static_cast<int>(Field_State::Empty);
  return static_cast<int>(page_setup(slot).states[static_cast<std::size_t>(index_of(*part))]);
}

VT_EXPORT int vt_read_link_into(int slot, const char *query, int length) {
  if (!valid_slot(slot)) return 0;
  const Link_Setup link = read_setup_link(text_of(query, length));
  page_setup(slot) = page_setup_of(link);
  return link.holds_setup() ? 1 : 0;
}

VT_EXPORT int vt_evaluate(int slot) {
  if (!valid_slot(slot)) return static_cast<int>(Input_Check::WeaponMissing);
  results[static_cast<std::size_t>(slot)] = evaluate(page_setup(slot));
  return static_cast<int>(page_result(slot).check);
}

VT_EXPORT const char *vt_refusal_message(int check) {
  return give(refusal_message(static_cast<Input_Check>(check)));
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

VT_EXPORT const char *vt_value_label(int slot, const char *key, int key_length) {
  const std::optional<Part> part = part_of(key, key_length);
  if (!valid_slot(slot) || !part) return give("");
  return give(part_value_label(page_setup(slot).fields, *part));
}

VT_EXPORT const char *vt_plan(int start_slot, int goal_slot, int row) {
  Json_Writer json = json_out();
  if (!valid_slot(start_slot) || !valid_slot(goal_slot)) return give("");
  const Page_Result &start = page_result(start_slot), &goal_result = page_result(goal_slot);
  for (const auto &[which, result] : {std::pair{"start", &start}, std::pair{"goal", &goal_result}})
    if (result->check != Input_Check::Accepted) {
      write_error_json("refused", which, std::string(refusal_message(result->check)), json);
      return give(json);
    }
  const Setup &goal = goal_result.setup;
  if (const auto fault = plan_fault(start.setup, goal, row)) {
    write_asked_fault(*fault, json);
    return give(json);
  }
  const Plan p = std::get<Plan>(plan(start.setup, goal, row));
  json.begin_object();
  json.key("steps");
  json.begin_array();
  for (const Plan_Step &step : p.steps) {
    const auto shown = [&](std::int32_t value) {
      if (const auto skill = part_skill(step.part))
        return std::string(rank_scale(*skill).labels[static_cast<std::size_t>(value)]);
      return std::to_string(value);
    };
    json.begin_object();
    json.key("change");
    json.string(part_key(step.part));
    json.key("label");
    json.string(part_label(step.part));
    json.key("from");
    json.string(shown(step.from));
    json.key("to");
    json.string(shown(step.to));
    json.key("percent");
    json.string(signed_two_decimal_text(step.percent).view());
    json.key("total");
    json.string(signed_two_decimal_text(step.total_percent).view());
    json.end_object();
  }
  json.end_array();
  json.end_object();
  return give(json);
}

VT_EXPORT void vt_copy(int from, int to) {
  if (valid_slot(from) && valid_slot(to)) page_setup(to) = page_setup(from);
}

VT_EXPORT int vt_compare(int slot_a, int slot_b) {
  comparison.row_count = 0;
  if (!accepted(slot_a) || !accepted(slot_b)) return -1;
  comparison = compare(page_setup(slot_a).setup(), page_setup(slot_b).setup());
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

VT_EXPORT int vt_read_setup_json(int slot, const char *text, int length) {
  if (!valid_slot(slot) || length < 0) return static_cast<int>(Set_Result::UnknownKey);
  const Setup_Read read = read_setup_json(text_of(text, length));
  if (std::holds_alternative<Setup_Error>(read)) return static_cast<int>(Set_Result::Bad);
  page_setup(slot) = page_setup_of(std::get<Setup_Fields>(read));
  return static_cast<int>(Set_Result::Accepted);
}

} // extern "C"
