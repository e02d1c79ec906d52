/*
 * Turns evaluations, comparisons, advice and faults into JSON by sending keys and values, in
 * document order, to a Json_Writer that the caller owns. A result has one layout, write_result,
 * which leaves its changing values to a small policy object: Values_Written writes them,
 * Values_Handed passes a description of them to a callback. The comparison documents nest whole
 * results, so a key changed in write_result changes there too. The head, target and row helpers
 * write into an object that is already open, so their callers must begin and end it. Nothing is
 * computed here beyond picking and converting values the model has already worked out.
 */
#include "result_json.h"

#include "core/target_table.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace veltrane {
namespace {

// Writes exactly one value on either path, so a key written just before is never left without one.
// Null keeps an absent number apart from a shown 0.
void write_optional(Json_Writer &json, const std::optional<Display_Int> &value) {
  if (value)
    json.shown(*value);
  else
    json.null();
}

// read_fields drops the ranks the weapon does not read and settles Liberate, so "input" repeats
// what the results depended on and not everything the setup happened to hold.
void write_input(const Setup &setup, Json_Writer &json) { write_setup_json(read_fields(setup), json); }

// The member pointers let one loop in write_result write the key and describe the value with the
// same entry. The order here is the order of the keys in "base_damage".
constexpr std::array<std::pair<std::string_view, double Base_Damage::*>, 4> base_members{{
    {"min_with_extra", &Base_Damage::min_with_extra},
    {"min_without_extra", &Base_Damage::min_without_extra},
    {"max_with_extra", &Base_Damage::max_with_extra},
    {"max_without_extra", &Base_Damage::max_without_extra},
}};

// The values written where they stand.
struct Values_Written {
  // Both are references, so this object must not outlive the evaluation and the writer; it is made
  // as a temporary for one call.
  const Evaluation &evaluation;
  Json_Writer &json;
  // Entry values do not arrive here, because input() writes the whole setup itself. That is why
  // whatever is not Shown can be read as a base damage, whose member pointer must be set.
  void operator()(const Result_Value &value) const {
    if (value.kind == Result_Value::Kind::Shown)
      json.shown(to_display_int(value_of(evaluation.values[value.row], value.value)));
    else
      json.number(evaluation.base.*value.base);
  }
  void input(const Setup &setup) const { write_input(setup, json); }
};

// The values handed to a caller's function, each named by what it is.
struct Values_Handed {
  Json_Writer &json;
  const std::function<void(const Result_Value &)> &value;
  // The key is already out when this runs, so the caller's function has to write one value, no
  // more and no less, to keep the document well formed.
  void operator()(const Result_Value &each) const { value(each); }
  // An entry is handed over by its index alone. result_value later uses that index on the list it
  // is given, so that list must come from setup_entries(read_fields(setup)) as well.
  void input(const Setup &setup) const {
    write_setup_json(setup_entries(read_fields(setup)), json, [this](std::size_t i) {
      Result_Value entry;
      entry.kind = Result_Value::Kind::Entry;
      entry.entry = static_cast<std::uint8_t>(i);
      value(entry);
    });
  }
};
// With 255 rows the last index is 254, which a std::uint8_t still holds; the casts in write_row
// and in Values_Handed::input rely on this limit.
static_assert(max_table_rows <= 255 && part_count <= 255, "a row and an entry fit Result_Value's bytes");

// A row's number (from 1, as CSV and the advice number it), label and shown
// numbers (null where the row has no such value).
template <class Values>
void write_row(const Evaluation &evaluation, std::size_t row, Json_Writer &json, const Values &values) {
  // The caller has opened the object and closes it afterwards, which lets it put keys of its own
  // beside the row's. The row must be an index into evaluation.table.
  const Attack_Row &attack = evaluation.table[row];
  json.key("row");
  // Rows count from 0 in the code and from 1 in the document: index 0 is written as 1.
  json.integer(static_cast<std::int64_t>(row + 1));
  json.key("label");
  json.string(attack.label);
  for (std::size_t k = 0; k < value_kinds.size(); ++k) {
    json.key(value_name(value_kinds[k]));
    // The key is written before this test, so a row without critical values, say, still carries
    // those keys with null. It also keeps value_of from being asked for a value the row does not
    // have.
    if (row_has(attack, value_kinds[k])) {
      Result_Value shown;
      shown.row = static_cast<std::uint8_t>(row);
      shown.value = value_kinds[k];
      values(shown);
    } else {
      json.null();
    }
  }
}

// The one account of a result's document: the text around its values, which
// `values` writes (or hands to a caller).
template <class Values>
void write_result(const Setup &setup, const Evaluation &evaluation, Json_Writer &json, const Values &values) {
  // The values come out in a fixed order: the base damages, then the rows from the top with their
  // kinds in value_kinds order, then the input. A caller that records what its function is handed
  // can count on that order.
  json.begin_object();
  write_result_head(setup, json);
  json.key("base_damage");
  json.begin_object();
  for (std::size_t i = 0; i < base_members.size(); ++i) {
    json.key(base_members[i].first);
    Result_Value base;
    base.kind = Result_Value::Kind::Base;
    base.base = base_members[i].second;
    values(base);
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
  // The input goes through the policy too, since its entries change from setup to setup just as
  // the shown numbers do.
  values.input(setup);
  json.end_object();
}

} // namespace

void write_target_keys(std::int32_t position, Json_Writer &json) {
  // The position indexes the table directly, so it must be that of a real target; a setup with no
  // target chosen must not get this far.
  const Target &target = Target_Table[static_cast<std::size_t>(position)];
  json.key("position");
  json.integer(position);
  json.key("label");
  json.string(target.label);
  json.key("defence");
  json.integer(target.defence);
}

void write_result_head(const Setup &setup, Json_Writer &json) {
  const Damage_Input &input = setup.input;
  json.key(part_key(Part::Weapon));
  json.string(weapon_name(input.weapon));
  json.key(part_key(Part::Liberate));
  // liberate_on gives the state the results use, which need not be the raw switch in the setup.
  // read_fields asks the same function, so the head and "input" agree.
  json.boolean(liberate_on(setup));
  json.key(part_key(Part::Target));
  json.begin_object();
  write_target_keys(input.target_position, json);
  json.end_object();
}

void write_shown_row(const Evaluation &evaluation, std::size_t row, Json_Writer &json) {
  write_row(evaluation, row, json, Values_Written{evaluation, json});
}

void write_result_json(const Setup &setup, const Evaluation &evaluation, Json_Writer &json) {
  write_result(setup, evaluation, json, Values_Written{evaluation, json});
}

std::optional<double> result_value(const Evaluation &evaluation, const Setup_Entries &entries,
                                   const Result_Value &value) {
  // Reads from the same places Values_Written writes from, and the two have to change together, or
  // the values would no longer match the document.
  switch (value.kind) {
  case Result_Value::Kind::Shown: {
    // The conversion comes first so that the caller gets the number as it is displayed and not the
    // raw double of the evaluation.
    const double shown = to_display_int(value_of(evaluation.values[value.row], value.value)).value();
    if (!fits_json_integer(shown)) return std::nullopt;
    return shown;
  }
  case Result_Value::Kind::Base:
    return evaluation.base.*value.base;
  case Result_Value::Kind::Entry:
    return entries.list[value.entry].value;
  }
  // Reached only if kind holds something outside its three enumerators.
  return std::nullopt;
}

void write_result_json(const Setup &setup, const Evaluation &evaluation, Json_Writer &json,
                       const std::function<void(const Result_Value &)> &value) {
  write_result(setup, evaluation, json, Values_Handed{json, value});
}

void write_comparison_json(const Setup &a, const Setup &b, const Comparison &comparison, Json_Writer &json) {
  json.begin_object();
  json.key("a");
  // The setups must be passed in the order the comparison was made in: each is written as the
  // input of the evaluation beside it, and nothing here checks that they belong together.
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
      // Row numbers count from 1, so 0 is free to mean that this table lacks the row.
      if (number != 0)
        json.integer(number);
      else
        json.null();
    }
    for (std::size_t k = 0; k < value_kinds.size(); ++k) {
      // values runs parallel to value_kinds, so k picks both the name and the numbers; reordering
      // one without the other would put numbers under the wrong keys.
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
      // The view is used within the expression that makes it, during which any temporary from
      // text() is still alive. Storing the view first and writing it later would lose that
      // guarantee.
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

void write_set_comparison_json(std::span<const Setup> setups, std::span<const std::string> builds,
                               const Set_Comparison &comparison, Json_Writer &json) {
  json.begin_object();
  json.key("setups");
  json.begin_array();
  // comparison.count decides how many are written, so setups must hold at least that many, in the
  // order they were compared.
  for (std::size_t s = 0; s < comparison.count; ++s)
    write_result_json(setups[s], comparison.evaluations()[s], json);
  json.end_array();
  json.key("builds");
  json.begin_array();
  // The list of names may be shorter than the setups or hold empty names. Three setups with the
  // one name "mine" give ["mine", null, null], so the array still lines up with "setups".
  for (std::size_t s = 0; s < comparison.count; ++s)
    if (s < builds.size() && !builds[s].empty())
      json.string(builds[s]);
    else
      json.null();
  json.end_array();
  json.key("rows");
  json.begin_array();
  for (const Set_Row &row : comparison.rows()) {
    json.begin_object();
    json.key("label");
    json.string(row.label);
    json.key("rows");
    json.begin_array();
    // A table that lacks the row keeps its place as null, so index s means the same setup here as
    // in "setups", "values" and "deltas".
    for (std::size_t s = 0; s < comparison.count; ++s)
      if (row.row[s] != 0)
        json.integer(row.row[s]);
      else
        json.null();
    json.end_array();
    for (std::size_t k = 0; k < value_kinds.size(); ++k) {
      // The storage can have room for more setups than were compared; first() cuts it to the slots
      // in use, so unused ones do not appear as extra nulls.
      const std::span<const Set_Value> values = std::span(row.values[k]).first(comparison.count);
      json.key(value_name(value_kinds[k]));
      json.begin_object();
      json.key("values");
      json.begin_array();
      for (const Set_Value &v : values)
        write_optional(json, v.shown);
      json.end_array();
      json.key("deltas");
      json.begin_array();
      for (const Set_Value &v : values)
        if (v.delta)
          json.whole(*v.delta);
        else
          json.null();
      json.end_array();
      // As a table shows them: "" where a setup has no such value, each
      // difference signed ("+12", "-3", "0"), "" for the first's.
      json.key("shown");
      json.begin_object();
      json.key("values");
      json.begin_array();
      for (const Set_Value &v : values)
        json.string(v.shown ? v.shown->text().view() : "");
      json.end_array();
      json.key("deltas");
      json.begin_array();
      for (const Set_Value &v : values)
        json.string(v.delta ? v.delta->signed_text().view() : "");
      json.end_array();
      json.end_object();
      json.end_object();
    }
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

void write_judged_set_json(std::span<const Setup> setups, std::span<const std::string> builds,
                           Json_Writer &json) {
  // Judging comes first and returns early, so compare_set sees only sets that passed, and the
  // writer receives one complete document on either path.
  if (const auto fault = judge_set(setups, builds)) return write_set_fault_json(*fault, json);
  // Kept off the stack: five evaluations and every row of both tables, however few setups there are.
  const auto comparison = std::make_unique<Set_Comparison>(compare_set(setups));
  write_set_comparison_json(setups, builds, *comparison, json);
}

void write_set_fault_json(const Set_Fault &fault, Json_Writer &json) {
  json.begin_object();
  json.key("error");
  json.begin_object();
  json.key("kind");
  json.string(set_fault_kind(fault.kind));
  json.key("count");
  json.integer(static_cast<std::int64_t>(fault.count));
  json.key("place");
  // A place of 0 means the fault belongs to no one setup, and an empty build name below likewise
  // means no name; both are written as null.
  if (fault.place != 0)
    json.integer(static_cast<std::int64_t>(fault.place));
  else
    json.null();
  json.key("build");
  if (!fault.build.empty())
    json.string(fault.build);
  else
    json.null();
  json.key("message");
  json.string(set_fault_message(fault));
  json.key("text");
  json.string(set_fault_text(fault));
  // For other kinds the "missing" key is left out altogether, not written as null or an empty
  // array, so a reader has to test for it.
  if (fault.kind == Set_Fault::Kind::Refused) {
    json.key("missing");
    json.begin_array();
    for (const Part part : fault.missing.in_check_order())
      json.string(part_key(part));
    json.end_array();
  }
  json.end_object();
  json.end_object();
}

void write_advice_json(const Setup &setup, const Advice &advice, Json_Writer &json) {
  json.begin_object();
  json.key("input");
  write_input(setup, json);
  json.key("ranked_by");
  // Rows count from 1, so 0 is free to mean the mean. A reader must expect either a string or an
  // integer under this key.
  if (advice.ranked_by_row == 0)
    json.string("mean");
  else
    json.integer(advice.ranked_by_row);
  json.key("steps");
  json.begin_array();
  for (const Advice_Step &step : advice.steps()) {
    json.begin_object();
    json.key("change");
    // Both names come from the setup's part keys, so "change" can be looked up directly in
    // "input".
    json.string(step.kind == Advice_Step::Kind::Rank ? skill_name(step.skill)
                                                     : statistic_name(step.statistic));
    // The same two integers hold either rank positions or statistic values. For a rank step they
    // must be positions on that skill's scale, since rank_short_name does not check them.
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
    // The pairs refer to the strings in texts, which is a named local and so outlives the loop.
    // The type is spelt out because a deduced pair would copy each string.
    for (const auto &[key, text] : {std::pair<const char *, const std::string &>{"from", texts.from},
                                    {"to", texts.to},
                                    {"percent", texts.percent},
                                    {"gain", texts.gain}}) {
      json.key(key);
      json.string(text);
    }
    json.key("gain_row");
    json.integer(step.best_row);
    // Unlike the nulls elsewhere, this key is missing when the step has no such gain.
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
        // deltas is indexed by the row's place in advice.table and by the place in value_kinds; an
        // absent change is null, apart from a change of 0.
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
  // The fields are written as they were given, without read_fields, so a refused setup shows the
  // player's own entries, including ranks its weapon would not read.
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
  // An empty key is passed on as a string, unlike the empty build name of a set fault, which
  // becomes null.
  json.string(key);
  json.key("message");
  json.string(message);
  json.end_object();
  json.end_object();
}

// Keeps the three keys of write_error_json in the same order and adds "text", so a reader of the
// one document can read the other. read_as affects only the wording of that text.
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
