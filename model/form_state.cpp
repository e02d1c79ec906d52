/*
 * Turns the texts of a setup form into fields, a fault per part and a check result, and writes
 * that state out as JSON. read_form_json parses a request and passes its texts to read_form, which
 * fills the Form_State that write_form_json later reports. The check stays unset when a text is
 * unreadable or a part is given twice, so it must be tested before it is read. Results are
 * evaluated only for an accepted check; a refused one gets a refusal in their place.
 */
#include "form_state.h"

#include "core/display.h"
#include "json_reader.h"
#include "json_writer.h"
#include "result_json.h"
#include "text.h"
#include "words.h"

namespace veltrane {

std::string_view part_fault_name(Part_Fault fault) {
  switch (fault) {
  case Part_Fault::None: return "";
  case Part_Fault::Bad: return "bad";
  case Part_Fault::Twice: return "twice";
  case Part_Fault::Missing: return "missing";
  case Part_Fault::Zero: return "zero";
  }
  return "";
}

// Missing and Zero do not count: they describe texts that could be read but do not make a complete
// input. read_form asks this before it sets either of them.
bool Form_State::has_bad_text() const {
  for (const Part_Fault fault : faults)
    if (fault == Part_Fault::Bad || fault == Part_Fault::Twice) return true;
  return false;
}

bool Form_State::untouched() const {
  for (int i = 0; i < part_count; ++i) {
    const std::string &text = texts[static_cast<std::size_t>(i)];
    if (text.empty()) continue;
    const Part part = part_at(i);
    // A switch has no empty state to show, so one resting on its first choice counts as untouched,
    // like an empty text elsewhere.
    if (part_kind(part) == Part_Kind::Switch && text == part_choices(part).front().text) continue;
    return false;
  }
  return true;
}

// Works in two passes: first each text is read by itself, then, if all were readable, the input as
// a whole is checked. Empty texts are skipped in the first pass, so a gap can only show up in the
// second.
Form_State read_form(const Part_Texts &texts, Part_Set twice) {
  Form_State form;
  form.texts = texts;
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    const auto index = static_cast<std::size_t>(i);
    // A part given twice is not read: which of its texts was meant is not known.
    if (twice.has(part)) {
      form.twice.add(part);
      form.faults[index] = Part_Fault::Twice;
    } else if (!texts[index].empty() && !read_part(form.fields, part, texts[index])) {
      form.faults[index] = Part_Fault::Bad;
    }
  }
  // Leaves early with the check unset, because fields that were not read would be reported as
  // missing although the player did fill them in.
  if (form.has_bad_text()) return form;
  const Damage_Input input = form.setup().input;
  form.check = check_input(input);
  // A main statistic that is 0 was typed as 0 or left empty: the form says which.
  for (const Part part : missing_parts(input).in_check_order()) {
    const bool typed = !texts[static_cast<std::size_t>(index_of(part))].empty();
    // An attack typed as "0" becomes Zero, an empty one Missing. A part that is no statistic, such
    // as the weapon, becomes Missing even when its text names the empty choice.
    form.faults[static_cast<std::size_t>(index_of(part))] =
        part_statistic(part) && typed ? Part_Fault::Zero : Part_Fault::Missing;
  }
  return form;
}

// The wording depends on whether the part is typed or chosen. The text is quoted only for an
// unreadable choice; a statistic gets the accepted range, that of a 32-bit signed integer.
std::string part_fault_text(Part part, Part_Fault fault, std::string_view text) {
  const bool typed = part_kind(part) == Part_Kind::Statistic;
  switch (fault) {
  case Part_Fault::None: return "";
  case Part_Fault::Bad:
    if (typed) return "정수만 쓸 수 있습니다 (-2147483648 ~ 2147483647)";
    return "읽을 수 없는 값입니다: " + quoted_text(text);
  case Part_Fault::Twice: return std::string(twice_text);
  case Part_Fault::Missing: return typed ? "비어 있습니다" : "선택되지 않았습니다";
  case Part_Fault::Zero: return "0이면 계산할 수 없습니다";
  }
  return "";
}

namespace {

// The texts a form shows beside an accepted setup's numbers, each written
// here once: the weapon, Liberate's state for a weapon that reads it, the
// target with its defence, the base damages' line, every shown number as text
// ("" where a row has no such value) and each part's value as shown.
void write_shown_json(const Form_State &form, const Setup &setup, const Evaluation &evaluation,
                      Json_Writer &json) {
  json.begin_object();
  json.key("weapon");
  json.string(weapon_label(setup.input.weapon));
  if (weapon_has_liberate(setup.input.weapon)) {
    json.key("liberate");
    json.string(std::string(part_label(Part::Liberate)) + " " + std::string(switch_label(setup.liberate)));
  }
  json.key("target");
  // Needs an accepted setup: an unselected target is -1, which the cast would turn into an index
  // far past the table.
  json.string(target_text(Target_Table[static_cast<std::size_t>(setup.input.target_position)]));
  json.key("base");
  json.string(base_damage_text(evaluation.base));
  json.key("rows");
  json.begin_array();
  for (std::size_t row = 0; row < evaluation.table.size(); ++row) {
    json.begin_array();
    // A value the row lacks is written as an empty string, not left out, so a position in the
    // inner array means the same kind of value in every row.
    for (const Value_Kind kind : value_kinds)
      json.string(row_has(evaluation.table[row], kind)
                      ? to_display_int(value_of(evaluation.rows()[row], kind)).text().view()
                      : std::string_view());
    json.end_array();
  }
  json.end_array();
  json.key("values");
  json.begin_object();
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    json.key(part_key(part));
    json.string(part_value_label(form.fields, part));
  }
  json.end_object();
  json.end_object();
}

} // namespace

// A part given twice is written into the link a second time, so the doubling is not lost: with b
// doubled, "a&b" becomes "a&b&b". Both copies carry the one text the form kept.
std::string form_link(const Form_State &form) {
  std::string link = write_setup_link(form.texts);
  for (const Part part : form.twice.in_check_order()) {
    Part_Texts again;
    again[static_cast<std::size_t>(index_of(part))] = form.texts[static_cast<std::size_t>(index_of(part))];
    const std::string pair = write_setup_link(again);
    if (!pair.empty()) link += (link.empty() ? "" : "&") + pair;
  }
  return link;
}

void write_form_json(const Form_State &form, Json_Writer &json) {
  json.begin_object();
  json.key("setup");
  write_setup_json(form.fields, json);
  json.key("faults");
  json.begin_object();
  for (int i = 0; i < part_count; ++i) {
    const Part part = part_at(i);
    const Part_Fault fault = form.faults[static_cast<std::size_t>(i)];
    if (fault == Part_Fault::None) continue;
    json.key(part_key(part));
    json.begin_object();
    json.key("kind");
    json.string(part_fault_name(fault));
    json.key("text");
    json.string(part_fault_text(part, fault, form.texts[static_cast<std::size_t>(i)]));
    json.end_object();
  }
  json.end_object();
  json.key("link");
  json.string(form_link(form));
  json.key("untouched");
  json.boolean(form.untouched());
  // An accepted form gets no message key at all, so its absence tells a reader that nothing was
  // refused.
  if (!form.check) {
    json.key("message");
    json.string(bad_text_message);
  } else if (*form.check != Input_Check::Accepted) {
    json.key("message");
    json.string(refusal_message(*form.check));
  }
  if (form.check) {
    json.key("evaluation");
    const Setup setup = form.setup();
    if (*form.check == Input_Check::Accepted) {
      const Evaluation evaluation = evaluate(setup);
      write_result_json(setup, evaluation, json);
      json.key("shown");
      write_shown_json(form, setup, evaluation, json);
    } else {
      write_refusal_json(form.fields, *form.check, missing_parts(setup.input), json);
    }
  }
  json.end_object();
}

// Gives nullopt only for a request of the wrong shape. A text that cannot be read as its part's
// value still yields a form, with the fault recorded in it.
std::optional<Form_State> read_form_json(std::string_view text) {
  Json_Reader json(text);
  Json_Reader::Value top;
  if (!json.read_value(top) || top.kind != Json_Reader::Kind::Object) return std::nullopt;
  Part_Texts texts;
  Part_Set twice;
  const auto part_key_of = [](std::string_view key) { return part_named(key); };
  const bool read = json.read_object(1, [&](std::string_view key) {
    if (key == "texts") {
      Json_Reader::Value object;
      if (!json.read_value(object) || object.kind != Json_Reader::Kind::Object) return false;
      return json.read_object(2, [&](std::string_view part_name) {
        const auto part = part_key_of(part_name);
        Json_Reader::Value value;
        // One unknown part name or a value that is not a string rejects the whole request.
        if (!part || !json.read_value(value) || value.kind != Json_Reader::Kind::String) return false;
        texts[static_cast<std::size_t>(index_of(*part))] = std::string(value.text);
        return true;
      });
    }
    if (key == "twice") {
      Json_Reader::Value list;
      if (!json.read_value(list) || list.kind != Json_Reader::Kind::Array) return false;
      return json.read_array(2, [&] {
        Json_Reader::Value value;
        if (!json.read_value(value) || value.kind != Json_Reader::Kind::String) return false;
        const auto part = part_key_of(value.text);
        if (!part) return false;
        twice.add(*part);
        return true;
      });
    }
    return false;
  });
  if (!read || !json.read_end()) return std::nullopt;
  // Runs after the whole object is read, so "texts" and "twice" may come in either order.
  return read_form(texts, twice);
}

} // namespace veltrane
