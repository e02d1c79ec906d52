/*
 * Runs a setup through the evaluation, for its own target or for every one, and writes the results
 * as text, CSV or JSON. calculate pairs each evaluation with the setup it came from, and
 * write_results hands that list, with one writer for each format, to write_in_format. Text and CSV
 * walk the evaluation's table by index and take the numbers from the same index in rows(), through
 * shown_text, so both show a number alike. Target positions index Target_Table directly, so a
 * setup has to hold a valid one before it comes here.
 */
#include "report.h"

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/target_table.h"
#include "model/explain.h"
#include "model/json_writer.h"
#include "model/result_json.h"
#include "model/setup.h"
#include "model/setup_evaluation.h"
#include "model/text.h"
#include "model/words.h"
#include "text_table.h"

#include <string>

namespace veltrane::cli {
namespace {

void write_text_block(const Target_Result &result, std::size_t width, std::ostream &out) {
  write_setup_heading(result.setup, out);
  out << base_damage_text(result.evaluation.base) << "\n\n";

  using Align = Text_Table::Align;
  std::vector<std::string> heading{"#", std::string(attack_heading)};
  for (const Value_Kind kind : value_kinds)
    heading.emplace_back(value_heading(kind));
  // One alignment for each column: the number, the label and the four values. Text_Table lays out
  // as many columns as there are alignments, so a new value kind needs one here too. The default
  // of two key columns repeats number and label wherever a narrow width splits the table.
  Text_Table table({heading},
                   {Align::Right, Align::Left, Align::Right, Align::Right, Align::Right, Align::Right});
  const std::span<const Attack_Row> rows = result.evaluation.table;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> cells{std::to_string(i + 1), std::string(rows[i].label)};
    // A dash holds the place of a value the row lacks, so the later values stay under their own
    // headings.
    for (const Value_Kind kind : value_kinds)
      cells.push_back(row_has(rows[i], kind) ? shown_text(value_of(result.evaluation.rows()[i], kind)) : "-");
    table.add_row(std::move(cells));
  }
  table.write(out, width);
}

void write_csv(std::span<const Target_Result> results, std::ostream &out) {
  // The last four names are fixed text, while the fields below follow value_kinds, so the two have
  // to keep the same order.
  out << "weapon,liberate,target_position,target_label,defence,row,label,"
         "normal_min,critical_min,normal_max,critical_max\n";
  for (const Target_Result &result : results) {
    const Damage_Input &input = result.setup.input;
    const Target &target = Target_Table[static_cast<std::size_t>(input.target_position)];
    const std::span<const Attack_Row> rows = result.evaluation.table;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      out << weapon_name(input.weapon) << ',' << (liberate_on(result.setup) ? "true" : "false") << ','
          << input.target_position << ',' << csv_field(target.label) << ',' << target.defence << ',' << i + 1
          << ',' << csv_field(rows[i].label);
      for (const Value_Kind kind : value_kinds) {
        out << ',';
        // A value the row lacks leaves an empty field after its comma, so each line keeps its
        // eleven fields.
        if (row_has(rows[i], kind)) out << shown_text(value_of(result.evaluation.rows()[i], kind));
      }
      out << '\n';
    }
  }
}

} // namespace

std::string shown_text(double value) { return std::string(to_display_int(value).text().view()); }

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". Other text, the empty one included, comes back unchanged.
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

void write_setup_heading(const veltrane::Setup &setup, std::ostream &out) {
  const Damage_Input &input = setup.input;
  out << weapon_label(input.weapon);
  if (weapon_reads(input.weapon, Part::Liberate))
    out << " (" << part_label(Part::Liberate) << " " << switch_label(setup.liberate) << ")";
  const Target &target = Target_Table[static_cast<std::size_t>(input.target_position)];
  out << '\n'
      << part_label(Part::Target) << ' ' << input.target_position << " " << target_text(target) << '\n';
}

std::vector<Target_Result> calculate(const veltrane::Setup &setup, bool all_targets) {
  std::vector<Target_Result> results;
  if (!all_targets) {
    results.push_back({setup, evaluate(setup)});
    return results;
  }
  results.reserve(Target_Table.size());
  // This one copy is aimed at each position in turn, so the target the setup came with plays no
  // part and the results stand in position order.
  veltrane::Setup each = setup;
  for (std::int32_t position = 0; position < target_count; ++position) {
    each.input.target_position = position;
    results.push_back({each, evaluate(each)});
  }
  return results;
}

void write_results(std::span<const Target_Result> results, Format format, std::size_t width,
                   std::ostream &out) {
  write_in_format(
      results, format, width, out, write_text_block,
      [](const Target_Result &result, Json_Writer &json) {
        write_result_json(result.setup, result.evaluation, json);
      },
      write_csv);
}

// Only JSON has a form of its own here; any other format, CSV included, gets the plain lines.
void write_explanation(const veltrane::Setup &setup, std::int32_t row, Format format, std::ostream &out) {
  const Explanation explanation = explain(setup, row);
  if (format == Format::Json) {
    Json_Writer json(Json_Writer::Style::Pretty);
    write_explanation_json(explanation, json);
    out << json.text() << '\n';
    return;
  }
  for (const std::string &line : explanation_lines(explanation))
    out << line << '\n';
}

} // namespace veltrane::cli
