/*
 * Writes comparisons of setups as text, JSON or CSV, with one group of functions for A against B
 * and another for a set of several. The two public functions each hand write_in_format three
 * writers: the text and JSON ones take a single comparison, while the CSV one takes the whole
 * span, so that its header is written once. The text and CSV writers lay out their columns twice,
 * in the heading and in the rows, so a change to one must be made to the other, and each row's
 * values must follow the order of value_kinds.
 */
#include "report.h"

#include "core/attack_table.h"
#include "core/display.h"
#include "model/compare.h"
#include "model/json_writer.h"
#include "model/result_json.h"
#include "model/words.h"
#include "text_table.h"

#include <string>

namespace veltrane::cli {
namespace {

// A value that one side lacks shows as "-" in a text table, so the column is visibly empty; the
// CSV writers leave the field blank instead.
std::string cell(const std::optional<Display_Int> &value) {
  return value ? std::string(value->text().view()) : std::string("-");
}

void write_text_block(const Target_Comparison &c, std::size_t width, std::ostream &out) {
  out << "A: ";
  write_setup_heading(c.a.setup, out);
  out << "B: ";
  write_setup_heading(c.b.setup, out);
  out << '\n';

  using Align = Text_Table::Align;
  std::vector<std::string> heading{"#", std::string(attack_heading)};
  std::vector<Align> aligns{Align::Right, Align::Left};
  // Each kind adds three headings and three alignments, which must match the three cells a value
  // adds below. Two kinds would make 2 + 2 * 3 = 8 columns.
  for (const Value_Kind kind : value_kinds) {
    heading.insert(heading.end(),
                   {std::string(value_heading(kind)) + " A", "B", std::string(difference_heading)});
    aligns.insert(aligns.end(), {Align::Right, Align::Right, Align::Right});
  }
  Text_Table table({heading}, aligns);
  for (const Compared_Row &row : c.comparison.rows()) {
    // Numbered by B's table; a row only A has is marked with A's number.
    std::string number = row.row_b != 0 ? std::to_string(row.row_b) : std::string("A");
    // A number of 0 means that the table has no such row. With row_b at 0 and row_a at 7 the cell
    // reads "A7".
    if (row.row_b == 0) number += std::to_string(row.row_a);
    std::vector<std::string> cells{number, std::string(row.label)};
    for (const Compared_Value &v : row.values)
      cells.insert(cells.end(),
                   {cell(v.a), cell(v.b), v.delta ? std::string(v.delta->signed_text().view()) : "-"});
    table.add_row(std::move(cells));
  }
  table.write(out, width);
}

// Writes one line for each row of each comparison. The target positions are repeated on every
// line, since nothing else there tells the comparisons apart.
void write_csv(std::span<const Target_Comparison> comparisons, std::ostream &out) {
  out << "a_target,b_target,row_a,row_b,label";
  for (const Value_Kind kind : value_kinds)
    for (const char *side : {"_a", "_b", "_delta"})
      out << ',' << value_name(kind) << side;
  out << '\n';
  for (const Target_Comparison &c : comparisons) {
    for (const Compared_Row &row : c.comparison.rows()) {
      out << c.a.setup.input.target_position << ',' << c.b.setup.input.target_position << ',';
      // A missing row number leaves its field blank, but the comma is still written, so the later
      // columns stay in place.
      if (row.row_a != 0) out << row.row_a;
      out << ',';
      if (row.row_b != 0) out << row.row_b;
      out << ',' << csv_field(row.label);
      for (const Compared_Value &v : row.values) {
        out << ',' << (v.a ? v.a->text().view() : "") << ',' << (v.b ? v.b->text().view() : "") << ',';
        // The difference is written with text() here and with signed_text() in the text table.
        if (v.delta) out << v.delta->text().view();
      }
      out << '\n';
    }
  }
}

// A setup's letter in a set: A for the first.
char letter(std::size_t setup) { return static_cast<char>('A' + setup); }

void write_set_text_block(const Target_Set &set, std::size_t width, std::ostream &out) {
  const std::size_t count = set.setups.size();
  for (std::size_t s = 0; s < count; ++s) {
    out << letter(s) << ": ";
    write_setup_heading(set.setups[s], out);
  }
  out << '\n';

  using Align = Text_Table::Align;
  std::vector<std::string> heading{"#", std::string(attack_heading)};
  std::vector<Align> aligns{Align::Right, Align::Left};
  for (const Value_Kind kind : value_kinds) {
    heading.push_back(std::string(value_heading(kind)) + " A");
    for (std::size_t s = 1; s < count; ++s)
      heading.insert(heading.end(), {std::string(1, letter(s)), std::string(difference_heading)});
    // A has one column for each kind and every later setup has two, its value and its difference:
    // 1 + 2 * (count - 1) = 2 * count - 1. Three setups make 5. The count must be at least 1, or
    // the subtraction wraps.
    aligns.insert(aligns.end(), 2 * count - 1, Align::Right);
  }
  Text_Table table({heading}, aligns);
  for (const Set_Row &row : set.comparison.rows()) {
    // Numbered by B's table, as a comparison of two is; a row B lacks is
    // marked with the first table's number that has it, and its letter.
    std::string number;
    if (row.row[1] != 0) {
      number = std::to_string(row.row[1]);
    } else {
      std::size_t s = 2;
      while (s < count && row.row[s] == 0)
        ++s;
      if (s == count) s = 0;
      number = letter(s) + std::to_string(row.row[s]);
    }
    std::vector<std::string> cells{number, std::string(row.label)};
    // The first setup adds its value alone and each later one its value and difference, in the
    // order of the headings above.
    for (const auto &values : row.values) {
      cells.push_back(cell(values[0].shown));
      for (std::size_t s = 1; s < count; ++s)
        cells.insert(cells.end(),
                     {cell(values[s].shown),
                      values[s].delta ? std::string(values[s].delta->signed_text().view()) : "-"});
    }
    table.add_row(std::move(cells));
  }
  table.write(out, width);
}

void write_set_csv(std::span<const Target_Set> sets, std::ostream &out) {
  // The first set gives the count for the header and for every line, so all sets must hold equally
  // many setups. With no sets the count is 0 and front() is not called.
  const std::size_t count = sets.empty() ? 0 : sets.front().setups.size();
  const auto lower = [](std::size_t s) { return static_cast<char>('a' + s); };
  for (std::size_t s = 0; s < count; ++s)
    out << lower(s) << "_target,";
  for (std::size_t s = 0; s < count; ++s)
    out << "row_" << lower(s) << ',';
  out << "label";
  // For two setups the columns come in the same order as write_csv's, but the difference is named
  // after its setup, with "_b_delta" where the other has "_delta". With three or more the names
  // would otherwise repeat.
  for (const Value_Kind kind : value_kinds) {
    out << ',' << value_name(kind) << "_a";
    for (std::size_t s = 1; s < count; ++s)
      out << ',' << value_name(kind) << '_' << lower(s) << ',' << value_name(kind) << '_' << lower(s)
          << "_delta";
  }
  out << '\n';
  for (const Target_Set &set : sets) {
    for (const Set_Row &row : set.comparison.rows()) {
      for (const veltrane::Setup &setup : set.setups)
        out << setup.input.target_position << ',';
      // The loop runs to count, not over the whole of row.row, so the line has as many row fields
      // as the header.
      for (std::size_t s = 0; s < count; ++s) {
        if (row.row[s] != 0) out << row.row[s];
        out << ',';
      }
      out << csv_field(row.label);
      for (const auto &values : row.values) {
        out << ',' << (values[0].shown ? values[0].shown->text().view() : "");
        for (std::size_t s = 1; s < count; ++s) {
          out << ',' << (values[s].shown ? values[s].shown->text().view() : "") << ',';
          if (values[s].delta) out << values[s].delta->text().view();
        }
      }
      out << '\n';
    }
  }
}

} // namespace

// The build names in a set reach only the JSON; the text and CSV writers do not show them.
void write_set_comparisons(std::span<const Target_Set> sets, Format format, std::size_t width,
                           std::ostream &out) {
  write_in_format(
      sets, format, width, out, write_set_text_block,
      [](const Target_Set &set, Json_Writer &json) {
        write_set_comparison_json(set.setups, set.builds, set.comparison, json);
      },
      write_set_csv);
}

// The JSON function takes the two setups and their comparison separately, so a small lambda
// unpacks them. The width matters only to the text tables.
void write_comparisons(std::span<const Target_Comparison> comparisons, Format format, std::size_t width,
                       std::ostream &out) {
  write_in_format(
      comparisons, format, width, out, write_text_block,
      [](const Target_Comparison &c, Json_Writer &json) {
        write_comparison_json(c.a.setup, c.b.setup, c.comparison, json);
      },
      write_csv);
}

} // namespace veltrane::cli
