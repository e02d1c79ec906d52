#include "binding.h"

#include "core/attack_table.h"
#include "core/base_damage.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "model/advice.h"
#include "model/compare.h"
#include "model/setup_evaluation.h"
#include "model/explain.h"
#include "model/form_state.h"
#include "model/json_writer.h"
#include "model/lists.h"
#include "model/plan.h"
#include "model/result_json.h"
#include "model/setup.h"
#include "model/setup_json.h"
#include "model/setup_link.h"
#include "model/text.h"
#include "model/whole.h"
#include "model/words.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define VT_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define VT_EXPORT
#endif

namespace {

using namespace veltrane;

// The one buffer every returned text is written to.
std::string returned;

const char *give(std::string_view text) {
  returned.assign(text);
  return returned.c_str();
}

// The results the module builds from their values: each shape of result
// document met so far (its weapon, Liberate as the results read it, target and
// input keys), by the number the module knows it by; and the values of the
// last result evaluated so, in its shape's order, in an array that stays where
// it is for the module's life.
struct Result_Shape {
  std::string document;              // vt_json_result_shape's text
  std::vector<Result_Value> values;  // what each mark stands for, in order
};
std::vector<Result_Shape> result_shapes;
// A shape's key: the weapon, Liberate and the target, then each input entry's
// part and form. A fixed array, compared without a text made for each call.
using Shape_Key = std::array<std::uint8_t, 3 + 2 * part_count>;
std::map<Shape_Key, int> result_shape_numbers;
// The four base damages, each row's shown numbers and the input's values.
std::array<double, 4 + value_kinds.size() * max_table_rows + part_count> result_values{};

// The key of a value's place in a result's shape: the model's keys are
// words, numbers and dashes, never with an '@'.
constexpr std::string_view value_mark = "@value";

std::string_view text_of(const char *text, int length) {
  return length > 0 ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view();
}

// How many code points of a text to show: all, when negative.
std::size_t shown_count(int shown) {
  return shown < 0 ? std::string_view::npos : static_cast<std::size_t>(shown);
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

// A setup argument is the module's caller's object, written by the module
// with the values JSON lacks marked (Json_Source::Script); a setup file's
// text is strict JSON.
Parts_Or_Error parts_of(const char *text, int length, Json_Source source = Json_Source::Script) {
  Setup_Read read = read_setup_json(text_of(text, length), source);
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

// A result's shape: its document with each value written as its mark, and
// what each mark stands for.
Result_Shape result_shape(const Setup &setup, const Evaluation &evaluation, const Setup_Entries &entries) {
  Result_Shape shape;
  Json_Writer json = json_out();
  write_result_json(setup, evaluation, json, [&](const Result_Value &value) {
    json.begin_object();
    json.key(value_mark);
    json.integer(static_cast<std::int64_t>(shape.values.size()));
    json.key("form");
    const Setup_Entry *entry = value.kind == Result_Value::Kind::Entry ? &entries.list[value.entry] : nullptr;
    if (!entry || entry->form == Setup_Entry::Form::Number) {
      json.string("number");
    } else if (entry->form == Setup_Entry::Form::Boolean) {
      json.string("boolean");
    } else {
      json.string("choice");
      json.key("choices");
      json.begin_array();
      for (const Part_Choice &choice : part_choices(entry->part)) json.string(choice.text);
      json.end_array();
    }
    json.end_object();
    shape.values.push_back(value);
  });
  shape.document = json.take_text();
  return shape;
}

// A file of builds being read a part at a time, with the file's bytes, which
// the module copied into memory from malloc once and which go with the reader.
struct Open_Reader {
  struct Free {
    void operator()(char *text) const { std::free(text); }
  };
  std::unique_ptr<char, Free> text;
  Builds_Reader reader;
};
std::map<int, Open_Reader> open_readers;
int last_handle = 0;

} // namespace

extern "C" {

VT_EXPORT const char *vt_lists() {
  Json_Writer json = json_out();
  write_lists_json(json);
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

VT_EXPORT int vt_evaluate_values(const char *text, int length) {
  const Parts_Or_Error parts = parts_of(text, length);
  if (!usable(parts)) return -1;
  const Setup setup = complete_setup(*parts.fields);
  const Evaluation evaluation = veltrane::evaluate(setup);
  const Setup_Entries entries = setup_entries(read_fields(setup));
  // What a result's document depends on but for its values; what an input
  // lacks is left 0, which is no part's form.
  Shape_Key shape{};
  std::size_t k = 0;
  for (const int part : {static_cast<int>(setup.input.weapon), int{liberate_on(setup)}, setup.input.target_position})
    shape[k++] = static_cast<std::uint8_t>(part);
  for (const Setup_Entry &entry : entries) {
    shape[k++] = static_cast<std::uint8_t>(index_of(entry.part));
    shape[k++] = static_cast<std::uint8_t>(static_cast<int>(entry.form) + 1);
  }
  const auto [known, added] = result_shape_numbers.try_emplace(shape, static_cast<int>(result_shapes.size()));
  if (added) result_shapes.push_back(result_shape(setup, evaluation, entries));
  const std::vector<Result_Value> &values = result_shapes[static_cast<std::size_t>(known->second)].values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::optional<double> value = result_value(evaluation, entries, values[i]);
    if (!value) return -1;
    result_values[i] = *value;
  }
  return known->second;
}

VT_EXPORT const double *vt_result_values() { return result_values.data(); }
VT_EXPORT int vt_result_values_length() { return static_cast<int>(result_values.size()); }

VT_EXPORT const char *vt_json_result_shape(int number) {
  return give(result_shapes[static_cast<std::size_t>(number)].document);
}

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
  const auto unusable = [&](const char *which, const Parts_Or_Error &parts) {
    json.begin_object();
    json.key(which);
    write_unusable(parts, json);
    json.end_object();
    return give(json);
  };
  if (!usable(start)) return unusable("start", start);
  if (!goal.fields) return unusable("goal", goal);
  const Setup from = complete_setup(*start.fields);
  const Weapon goal_weapon = goal.fields->weapon.value_or(Weapon::NoWeapon);
  if (const auto refusal = plan_refusal(from.input.weapon, goal_weapon)) {
    write_error_json("other-weapon", "weapon", plan_refusal_text(*refusal, from.input.weapon, goal_weapon),
                     json);
    return give(json);
  }
  if (!usable(goal)) return unusable("goal", goal);
  if (const auto fault = unknown_row(from.input.weapon, row, true)) {
    write_asked_fault(*fault, json);
    return give(json);
  }
  const Setup to = complete_setup(*goal.fields);
  write_plan_json(std::get<Plan>(plan(from, to, *int32_row(row))), json);
  return give(json);
}

// A file of builds is written as it is read, build by build: a file as large
// as a setup file may be holds a great many, and keeping them all before
// writing them would ask the module's memory, which only grows, for room it
// keeps for good (given page by page, at a cost on every platform).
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

VT_EXPORT int vt_builds_reader_open(char *text, int length) {
  std::unique_ptr<char, Open_Reader::Free> owned(text);
  // A handle is never 0, nor one still open.
  do
    last_handle = last_handle == std::numeric_limits<int>::max() ? 1 : last_handle + 1;
  while (open_readers.contains(last_handle));
  Builds_Reader reader(text_of(text, length));
  open_readers.emplace(last_handle, Open_Reader{std::move(owned), std::move(reader)});
  return last_handle;
}

VT_EXPORT const char *vt_builds_reader_next(int handle, int count) {
  const auto open = open_readers.find(handle);
  if (open == open_readers.end()) return give("");
  Builds_Reader &reader = open->second.reader;
  Json_Writer json = json_out();
  begin_builds_json(json);
  reader.read(static_cast<std::size_t>(std::max(count, 0)),
              [&](Build &&build) { write_build_json(build, json); });
  json.end_array();
  if (reader.finished() && !reader.fault()) {
    json.key("done");
    json.boolean(true);
  }
  json.end_object();
  if (!reader.finished()) return give(json);
  const std::optional<Setup_Error> fault = reader.fault();
  open_readers.erase(open);
  if (!fault) return give(json);
  Json_Writer error = json_out();
  write_setup_error_json(*fault, error, Read_As::Builds);
  return give(error);
}

VT_EXPORT void vt_builds_reader_close(int handle) { open_readers.erase(handle); }

// A shelf written as files of builds, a piece of it at a time, each file
// handed over (take) as soon as it is finished: the module never holds the
// whole shelf's text.
struct Builds_Export {
  Builds_Files files;
  bool one_file; // writing one file only: a second is a fault
  std::vector<std::string> finished;
  std::size_t added = 0; // the builds of the pieces read so far, for the messages' "builds[N]"
};

VT_EXPORT Builds_Export *vt_builds_files_begin(int one_file) {
  return new Builds_Export{Builds_Files(), one_file != 0, {}, 0};
}

VT_EXPORT const char *vt_json_builds_files_add(Builds_Export *out, const char *text, int length) {
  // Each build goes to the files as it is read: a fault found later in the
  // piece ends the export (the module gives up the writer), so no build of a
  // faulty piece is ever handed over.
  std::optional<Setup_Error> fault;
  const auto error = read_builds_json(
      text_of(text, length),
      [&](Build &&build) {
        if (fault) return;
        Builds_Files::Added added = out->files.add(build);
        if (added.file && out->one_file) fault = builds_over_one_file_error();
        if (added.error) fault = std::move(added.error);
        if (added.file) out->finished.push_back(std::move(*added.file));
      },
      Json_Source::Script, out->added);
  if (error) fault = error;
  Json_Writer json = json_out();
  if (fault) {
    write_error_json(error_kind_name(fault->kind), fault->key, fault->message, json);
    return give(json);
  }
  out->added = out->files.added();
  json.begin_object();
  json.key("files");
  json.integer(static_cast<std::int64_t>(out->finished.size()));
  json.end_object();
  return give(json);
}

VT_EXPORT const char *vt_json_builds_files_end(Builds_Export *out) {
  if (auto last = out->files.end()) out->finished.push_back(std::move(*last));
  Json_Writer json = json_out();
  if (out->one_file && !out->files.left_out().empty()) {
    const Builds_Files::Left_Out &left = out->files.left_out().front();
    write_error_json(error_kind_name(Setup_Error::Kind::TooLarge), "", left.message, json);
    return give(json);
  }
  json.begin_object();
  json.key("files");
  json.integer(static_cast<std::int64_t>(out->finished.size()));
  json.key("written");
  json.integer(static_cast<std::int64_t>(out->files.written()));
  json.key("too_large");
  json.begin_array();
  for (const Builds_Files::Left_Out &left : out->files.left_out()) {
    json.begin_object();
    json.key("index");
    json.integer(static_cast<std::int64_t>(left.index));
    json.key("name");
    json.string(left.name);
    json.key("message");
    json.string(left.message);
    json.end_object();
  }
  json.end_array();
  json.end_object();
  return give(json);
}

VT_EXPORT const char *vt_builds_files_take(Builds_Export *out) {
  returned.clear();
  if (!out->finished.empty()) {
    returned = std::move(out->finished.front());
    out->finished.erase(out->finished.begin());
  }
  return returned.c_str();
}

VT_EXPORT void vt_builds_files_free(Builds_Export *out) { delete out; }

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
  const Parts_Or_Error parts = parts_of(text, length, Json_Source::File);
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

VT_EXPORT const char *vt_json_form_texts(const char *query, int length) {
  Json_Writer json = json_out();
  write_texts_json(form_texts(read_setup_link(text_of(query, length))), json);
  return give(json);
}

VT_EXPORT const char *vt_json_write_link(const char *text, int length) {
  const Parts_Or_Error parts = parts_of(text, length);
  return give_text_or_error(parts,
                            parts.fields ? write_setup_link(part_texts(*parts.fields)) : std::string());
}

} // extern "C"
