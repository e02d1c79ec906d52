/*
 * Writes the model's fixed tables as one JSON object in a single forward pass; the writer is the
 * only argument. Each section is a key followed by one value, and nested objects and arrays close
 * in the reverse order of opening, so a new section has to go between two finished ones. Array
 * entries follow the order of the tables walked.
 */
#include "lists.h"

#include "result_json.h"
#include "setup_link.h"
#include "words.h"

#include <type_traits>

namespace veltrane {

void write_lists_json(Json_Writer &json) {
  // [text, label] of a value, [label, has critical values] of a row, [label, defence] of a target.
  const auto pair = [&](std::string_view first, auto second) {
    json.begin_array();
    json.string(first);
    // bool has to be tested first: it is an integral type too, so the next branch would take it
    // and a row's flag would not be written as a boolean.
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
    // The key is already written, so each kind needs a case here that writes its value.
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
    // The enumerator's own number goes out, so renumbering Weapon changes what readers of the
    // document receive.
    json.integer(static_cast<std::int32_t>(weapon));
    json.key("label");
    json.string(weapon_label(weapon));
    json.key("rows");
    json.begin_array();
    // Kept in table order because rows are numbered from 1 by position: the first pair is row 1.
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
  json.key("attack");
  json.string(attack_heading);
  json.key("difference");
  json.string(difference_heading);
  json.key("mean");
  json.string(mean_ranking_text);
  json.key("row_gain");
  json.string(row_gain_heading);
  json.key("twice");
  json.string(twice_text);
  json.key("targets");
  json.begin_array();
  // Walks Target_Table again, so entry i here and entry i of the outer targets array are the same
  // target.
  for (const Target &target : Target_Table)
    json.string(target_text(target));
  json.end_array();
  json.end_object();
  json.key("example");
  // Built from the sword's worked example at each call, so the link follows the model's part
  // texts.
  json.string(write_setup_link(part_texts(worked_example(Weapon::DualSword))));
  json.key("max_setup_size");
  json.integer(static_cast<std::int64_t>(max_setup_size));
  json.end_object();
}

} // namespace veltrane
