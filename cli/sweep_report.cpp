/*
 * Lays out a sweep or a reach that the model has already worked out. write_sweep picks a writer by
 * format, and for text also by row: row 0 stands for every row and gives a block for each point,
 * while a row from 1 gives one table with a line for each point. A point with no evaluation is
 * written with its refusal in place of its numbers. The one-table and CSV writers take the
 * weapon's rows from the first point, so a sweep needs at least one point, and each point at least
 * one entry.
 */
#include "sweep_report.h"

#include "report.h"
#include "text_table.h"

#include "core/attack_table.h"
#include "core/display.h"
#include "model/json_writer.h"
#include "model/reach.h"
#include "model/setup.h"
#include "model/sweep.h"
#include "model/text.h"
#include "model/words.h"

#include <string>
#include <vector>

namespace veltrane::cli {
namespace {

// The command line sweeps one setup: each point's first entry.
const Sweep_Entry &entry_of(const Sweep_Point &point) { return point.entries.front(); }

// Puts the reason and what is missing on one line, as a table cell or a CSV field needs it.
std::string refusal_of(const Sweep_Entry &entry) {
  return std::string(refusal_message(entry.check)) + " (" + missing_text(entry.missing) + ")";
}

void write_row_table(const Sweep &sweep, std::size_t width, std::ostream &out) {
  const Sweep_Entry &first = entry_of(sweep.points.front());
  const std::span<const Attack_Row> table = attack_table(first.setup.input.weapon);
  // Rows count from 1, so row 1 reads index 0. Row 0 must not come here: the subtraction would
  // turn it into a huge index.
  const Attack_Row &row = table[static_cast<std::size_t>(sweep.row - 1)];
  out << row_title(sweep.row, row.label) << "\n\n";
  using Align = Text_Table::Align;
  std::vector<std::string> heading{std::string(part_label(axis_part(sweep.axis)))};
  for (const Value_Kind kind : value_kinds)
    heading.emplace_back(value_heading(kind));
  // The axis value is the one key column, so a table split to fit a narrow width still says in
  // each part which point a line belongs to.
  Text_Table text({heading}, {Align::Right, Align::Right, Align::Right, Align::Right, Align::Right}, 1);
  for (const Sweep_Point &point : sweep.points) {
    const Sweep_Entry &entry = entry_of(point);
    std::vector<std::string> cells{axis_value_label(sweep.axis, point.value)};
    if (!entry.evaluation) {
      // The refusal takes the first value column and the rest stay blank. Its length counts
      // towards that column's width, so one refused point can be what makes the table split or
      // stack.
      cells.push_back(refusal_of(entry));
      cells.resize(heading.size());
    } else {
      for (const Value_Kind kind : value_kinds)
        cells.push_back(row_has(row, kind)
                            ? shown_text(value_of(
                                  entry.evaluation->rows()[static_cast<std::size_t>(sweep.row - 1)], kind))
                            : "-");
    }
    text.add_row(std::move(cells));
  }
  text.write(out, width);
}

void write_every_row(const Sweep &sweep, std::size_t width, std::ostream &out) {
  const std::string label(part_label(axis_part(sweep.axis)));
  for (std::size_t i = 0; i < sweep.points.size(); ++i) {
    const Sweep_Point &point = sweep.points[i];
    const Sweep_Entry &entry = entry_of(point);
    if (i > 0) out << '\n';
    out << "== " << label << ' ' << axis_value_label(sweep.axis, point.value) << " ==\n";
    if (!entry.evaluation) {
      out << refusal_message(entry.check) << '\n' << missing_text(entry.missing) << '\n';
      continue;
    }
    // Wrapped as a list of one, the point goes through the same writer as a plain run, so the two
    // read alike.
    const Target_Result result{entry.setup, *entry.evaluation};
    write_results(std::span(&result, 1), Format::Text, width, out);
  }
}

void write_csv(const Sweep &sweep, std::ostream &out) {
  const std::span<const Attack_Row> table = attack_table(entry_of(sweep.points.front()).setup.input.weapon);
  // Row 0 covers the whole table; row 3 gives first = 2 and last = 3, so the loops below make a
  // single pass.
  const std::size_t first = sweep.row == 0 ? 0 : static_cast<std::size_t>(sweep.row - 1);
  const std::size_t last = sweep.row == 0 ? table.size() : first + 1;
  out << part_key(axis_part(sweep.axis));
  for (std::size_t r = first; r < last; ++r)
    for (const Value_Kind kind : value_kinds) {
      out << ',';
      // With every row, the value names repeat from row to row, so the row number and a dot go in
      // front to keep the headings apart. A single row needs no prefix.
      if (sweep.row == 0) out << r + 1 << '.';
      out << value_name(kind);
    }
  out << ",refused\n";
  for (const Sweep_Point &point : sweep.points) {
    const Sweep_Entry &entry = entry_of(point);
    out << csv_field(axis_value_text(sweep.axis, point.value));
    for (std::size_t r = first; r < last; ++r)
      for (const Value_Kind kind : value_kinds) {
        // The comma is written whether or not a number follows, so a refused point still fills its
        // line with empty fields and its refusal lands in the last column.
        out << ',';
        if (entry.evaluation && row_has(table[r], kind))
          out << shown_text(value_of(entry.evaluation->rows()[r], kind));
      }
    out << ',';
    if (!entry.evaluation) out << csv_field(refusal_of(entry));
    out << '\n';
  }
}

// One body serves both kinds of reach: the argument's type picks the matching write_reach_json and
// reach_lines. Any format but JSON gets the lines, CSV included.
template <class Reach>
void write_reach_in(const Reach &reach, std::span<const Attack_Row> table, Format format, std::ostream &out) {
  if (format == Format::Json) {
    Json_Writer json(Json_Writer::Style::Pretty);
    write_reach_json(reach, table, json);
    out << json.text() << '\n';
    return;
  }
  for (const std::string &line : reach_lines(reach, table))
    out << line << '\n';
}

} // namespace

void write_sweep(const Sweep &sweep, Format format, std::size_t width, std::ostream &out) {
  switch (format) {
  case Format::Text:
    if (sweep.row == 0)
      write_every_row(sweep, width, out);
    else
      write_row_table(sweep, width, out);
    break;
  case Format::Json: {
    Json_Writer json(Json_Writer::Style::Pretty);
    write_sweep_json(sweep, json);
    out << json.text() << '\n';
    break;
  }
  case Format::Csv: write_csv(sweep, out); break;
  }
}

// The template is local to this file, so callers elsewhere link to these two plain functions, each
// of which fixes one kind of reach.
void write_reach(const Statistic_Reach &reach, std::span<const Attack_Row> table, Format format,
                 std::ostream &out) {
  write_reach_in(reach, table, format, out);
}

void write_reach(const Target_Reach &reach, std::span<const Attack_Row> table, Format format,
                 std::ostream &out) {
  write_reach_in(reach, table, format, out);
}

} // namespace veltrane::cli
