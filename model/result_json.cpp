#include "result_json.h"

#include "target_table.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace veltrane {
namespace {

void write_optional(Json_Writer &json, const std::optional<Display_Int> &value) {
  if (value)
    json.shown(*value);
  else
    json.null();
}

void write_input(const Setup &setup, Json_Writer &json) { write_setup_json(read_fields(setup), json); }

constexpr std::array<std::pair<std::string_view, double Base_Damage::*>, 4> base_members{{
    {"min_with_extra", &Base_Damage::min_with_extra},
    {"min_without_extra", &Base_Damage::min_without_extra},
    {"max_with_extra", &Base_Damage::max_with_extra},
    {"max_without_extra", &Base_Damage::max_without_extra},
}};

// What changes from one setup's result to the next. A placeholder of a
// result's template records which one it stands for.
using Hole = Result_Value;
static_assert(value_kinds.size() * max_table_rows <= 255 && part_count <= 255);

// The values written where they stand.
struct Values_Written {
  const Evaluation &evaluation;
  Json_Writer &json;
  VELTRANE_INLINE void operator()(Hole hole) const {
    if (hole.kind == Hole::Shown)
      return json.shown_of(value_of(evaluation.values[hole.item / value_kinds.size()],
                                    value_kinds[hole.item % value_kinds.size()]));
    json.number(evaluation.base.*base_members[hole.item].second);
  }
  void input(const Setup &setup) const { write_input(setup, json); }
};

// The values left to placeholders, each recorded by what it stands for.
struct Values_Recorded {
  Json_Writer &json;
  std::vector<Hole> &holes;
  void operator()(Hole hole) const {
    json.placeholder();
    holes.push_back(hole);
  }
  void input(const Setup &setup) const {
    write_setup_json(setup_entries(read_fields(setup)), json, [this](std::size_t i) {
      (*this)(Hole{Hole::Entry, static_cast<std::uint8_t>(i)});
    });
  }
};

// The values written by the caller's mark, each told what it stands for.
struct Values_Marked {
  Json_Writer &json;
  const std::function<void(Hole)> &mark;
  void operator()(Hole hole) const { mark(hole); }
  void input(const Setup &setup) const {
    write_setup_json(setup_entries(read_fields(setup)), json, [this](std::size_t i) {
      mark(Hole{Hole::Entry, static_cast<std::uint8_t>(i)});
    });
  }
};

// A row's number (from 1, as CSV and the advice number it), label and shown
// numbers (null where the row has no such value). The number is the same in
// every result of a weapon, so a template holds it as text.
template <class Values>
void write_row(const Evaluation &evaluation, std::size_t row, Json_Writer &json, const Values &values) {
  const Attack_Row &attack = evaluation.table[row];
  json.key("row");
  json.integer(static_cast<std::int64_t>(row + 1));
  json.key("label");
  json.string(attack.label);
  for (std::size_t k = 0; k < value_kinds.size(); ++k) {
    json.key(value_name(value_kinds[k]));
    if (row_has(attack, value_kinds[k]))
      values(Hole{Hole::Shown, static_cast<std::uint8_t>(value_kinds.size() * row + k)});
    else
      json.null();
  }
}

// The one account of a result's document: the text around its values, which
// `values` writes (or records as placeholders).
template <class Values>
void write_result(const Setup &setup, const Evaluation &evaluation, Json_Writer &json, const Values &values) {
  json.begin_object();
  write_result_head(setup, json);
  json.key("base_damage");
  json.begin_object();
  for (std::size_t i = 0; i < base_members.size(); ++i) {
    json.key(base_members[i].first);
    values(Hole{Hole::Base, static_cast<std::uint8_t>(i)});
  }
  json.end_object();
  json.key("rows");
  json.begin_array();
  for (std::size_t row = 0; row < evaluation.table.size(); ++row) {
    json.begin_object();
    write_row(evaluation, row, json, values);
    json.end_object();
  }
  json.end_array();
  json.key("input");
  values.input(setup);
  json.end_object();
}

} // namespace

void write_result_head(const Setup &setup, Json_Writer &json) {
  const Damage_Input &input = setup.input;
  const Target &target = Target_Table[static_cast<std::size_t>(input.target_position)];
  json.key(part_key(Part::Weapon));
  json.string(weapon_name(input.weapon));
  json.key(part_key(Part::Liberate));
  json.boolean(liberate_on(setup));
  json.key(part_key(Part::Target));
  json.begin_object();
  json.key("position");
  json.integer(input.target_position);
  json.key("label");
  json.string(target.label);
  json.key("defence");
  json.integer(target.defence);
  json.end_object();
}

void write_shown_row(const Evaluation &evaluation, std::size_t row, Json_Writer &json) {
  write_row(evaluation, row, json, Values_Written{evaluation, json});
}

void write_result_json(const Setup &setup, const Evaluation &evaluation, Json_Writer &json) {
  write_result(setup, evaluation, json, Values_Written{evaluation, json});
}

void write_result_marks(const Setup &setup, const Evaluation &evaluation, Json_Writer &json,
                        const std::function<void(Result_Value)> &mark) {
  write_result(setup, evaluation, json, Values_Marked{json, mark});
}

std::optional<double> result_value(const Evaluation &evaluation, const Setup_Entries &entries, Result_Value value) {
  switch (value.kind) {
  case Result_Value::Shown: {
    const double shown = to_display_int(value_of(evaluation.values[value.item / value_kinds.size()],
                                                 value_kinds[value.item % value_kinds.size()]))
                             .value();
    if (!fits_json_integer(shown)) return std::nullopt;
    return shown;
  }
  case Result_Value::Base:
    return evaluation.base.*base_members[value.item].second;
  case Result_Value::Entry:
    return entries.list[value.item].value;
  }
  return std::nullopt;
}

// All but a result's values depends on the weapon (its table and the keys
// its input has), Liberate as the results read it and the target: one
// template for each.
struct Result_Templates::Slot {
  std::once_flag recorded;
  std::optional<Json_Template> text;
  std::vector<Hole> holes;  // what each placeholder stands for
  Setup_Entries input_keys; // its input's entries (their values not read)
};

namespace {

constexpr std::size_t slot_count = 2 * 2 * static_cast<std::size_t>(target_count);

// Whether two inputs have the same keys, in the same forms.
bool same_keys(const Setup_Entries &a, const Setup_Entries &b) {
  if (a.count != b.count) return false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(a.count); ++i)
    if (a.list[i].part != b.list[i].part || a.list[i].form != b.list[i].form) return false;
  return true;
}

// The template of a setup's result, if the setup has one: an accepted setup has.
std::optional<std::size_t> slot_of(const Setup &setup) {
  const Damage_Input &input = setup.input;
  if (input.weapon != Weapon::DualSword && input.weapon != Weapon::DualSpear) return std::nullopt;
  if (input.target_position < 0 || input.target_position >= target_count) return std::nullopt;
  const std::size_t weapon = input.weapon == Weapon::DualSword ? 0 : 1;
  return (weapon * 2 + (liberate_on(setup) ? 1 : 0)) * static_cast<std::size_t>(target_count) +
         static_cast<std::size_t>(input.target_position);
}

} // namespace

Result_Templates::Result_Templates(Json_Writer::Style style)
    : style_(style), slots_(std::make_unique<Slot[]>(slot_count)) {
  if (style == Json_Writer::Style::Pretty) json_writer_misuse("result templates in the pretty style");
}

Result_Templates::~Result_Templates() = default;

void write_result_json(const Setup &setup, const Evaluation &evaluation, Json_Writer &json,
                       Result_Templates &templates) {
  const std::optional<std::size_t> slot = slot_of(setup);
  if (!slot || json.style() != templates.style_) return write_result_json(setup, evaluation, json);
  Result_Templates::Slot &recorded = templates.slots_[*slot];
  // Recorded from the first setup that needs it: it holds nothing of that
  // setup but what makes the slot, and the parts of its input.
  std::call_once(recorded.recorded, [&] {
    Json_Writer recording(templates.style_);
    write_result(setup, evaluation, recording, Values_Recorded{recording, recorded.holes});
    recorded.text.emplace(templates.style_, recording.text());
    recorded.input_keys = setup_entries(read_fields(setup));
  });
  const Setup_Fields input = read_fields(setup);
  const Setup_Entries entries = setup_entries(input);
  // An accepted setup's input has every part its weapon reads; any other has
  // its own text.
  if (!same_keys(entries, recorded.input_keys)) return write_result_json(setup, evaluation, json);
  const Values_Written values{evaluation, json};
  const Hole *const holes = recorded.holes.data();
  json.write_template(*recorded.text, [&](std::size_t i) {
    if (holes[i].kind == Hole::Entry)
      write_entry_value(input, entries.list[holes[i].item], json);
    else
      values(holes[i]);
  });
}

void write_comparison_json(const Setup &a, const Setup &b, const Comparison &comparison, Json_Writer &json) {
  json.begin_object();
  json.key("a");
  write_result_json(a, comparison.a, json);
  json.key("b");
  write_result_json(b, comparison.b, json);
  json.key("rows");
  json.begin_array();
  for (const Compared_Row &row : comparison.rows()) {
    json.begin_object();
    json.key("label");
    json.string(row.label);
    for (const auto &[key, number] : {std::pair{"row_a", row.row_a}, std::pair{"row_b", row.row_b}}) {
      json.key(key);
      if (number != 0)
        json.integer(number);
      else
        json.null();
    }
    for (std::size_t k = 0; k < value_kinds.size(); ++k) {
      const Compared_Value &v = row.values[k];
      json.key(value_name(value_kinds[k]));
      json.begin_object();
      json.key("a");
      write_optional(json, v.a);
      json.key("b");
      write_optional(json, v.b);
      json.key("delta");
      if (v.delta)
        json.whole(*v.delta);
      else
        json.null();
      // As a table shows them: "" where a side has no such value, the
      // difference signed ("+12", "-3", "0").
      json.key("shown");
      json.begin_object();
      json.key("a");
      json.string(v.a ? v.a->text().view() : "");
      json.key("b");
      json.string(v.b ? v.b->text().view() : "");
      json.key("delta");
      json.string(v.delta ? v.delta->signed_text().view() : "");
      json.end_object();
      json.end_object();
    }
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

void write_advice_json(const Setup &setup, const Advice &advice, Json_Writer &json) {
  json.begin_object();
  json.key("input");
  write_input(setup, json);
  json.key("ranked_by");
  if (advice.ranked_by_row == 0)
    json.string("mean");
  else
    json.integer(advice.ranked_by_row);
  json.key("steps");
  json.begin_array();
  for (const Advice_Step &step : advice.steps()) {
    json.begin_object();
    json.key("change");
    json.string(step.kind == Advice_Step::Kind::Rank ? skill_name(step.skill)
                                                     : statistic_name(step.statistic));
    for (const auto &[key, value] : {std::pair{"from", step.from}, std::pair{"to", step.to}}) {
      json.key(key);
      if (step.kind == Advice_Step::Kind::Rank)
        json.string(rank_short_name(step.skill, value));
      else
        json.integer(value);
    }
    json.key("percent");
    json.number(step.percent);
    // The step as the front ends show it, so that each says it in the same words.
    const Advice_Step_Texts texts = step_texts(step);
    json.key("label");
    json.string(texts.label);
    json.key("shown");
    json.begin_object();
    for (const auto &[key, text] : {std::pair<const char *, const std::string &>{"from", texts.from},
                                    {"to", texts.to},
                                    {"percent", texts.percent},
                                    {"gain", texts.gain}}) {
      json.key(key);
      json.string(text);
    }
    json.key("gain_row");
    json.integer(step.best_row);
    if (step.row_gain) {
      json.key("row_gain");
      json.string(texts.row_gain);
    }
    json.end_object();
    json.key("rows");
    json.begin_array();
    for (std::size_t i = 0; i < advice.table.size(); ++i) {
      json.begin_object();
      json.key("row");
      json.integer(static_cast<std::int64_t>(i + 1));
      json.key("label");
      json.string(advice.table[i].label);
      for (std::size_t k = 0; k < value_kinds.size(); ++k) {
        json.key(value_name(value_kinds[k]));
        if (step.deltas[i][k])
          json.whole(*step.deltas[i][k]);
        else
          json.null();
      }
      json.end_object();
    }
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

void write_refusal_json(const Setup_Fields &given, const Input_Check check, const Part_Set missing,
                        Json_Writer &json) {
  json.begin_object();
  json.key("input");
  write_setup_json(given, json);
  json.key("refused");
  json.begin_object();
  json.key("message");
  json.string(refusal_message(check));
  json.key("missing");
  json.begin_array();
  for (const Part part : missing.in_check_order())
    json.string(part_key(part));
  json.end_array();
  json.end_object();
  json.end_object();
}

void write_error_json(std::string_view kind, std::string_view key, std::string_view message,
                      Json_Writer &json) {
  json.begin_object();
  json.key("error");
  json.begin_object();
  json.key("kind");
  json.string(kind);
  json.key("key");
  json.string(key);
  json.key("message");
  json.string(message);
  json.end_object();
  json.end_object();
}

void write_setup_error_json(const Setup_Error &error, Json_Writer &json, Read_As read_as) {
  json.begin_object();
  json.key("error");
  json.begin_object();
  json.key("kind");
  json.string(error_kind_name(error.kind));
  json.key("key");
  json.string(error.key);
  json.key("message");
  json.string(error.message);
  json.key("text");
  json.string(fault_text(error, read_as));
  json.end_object();
  json.end_object();
}

} // namespace veltrane
