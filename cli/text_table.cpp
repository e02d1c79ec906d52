/*
 * Measures the cells, then prints the table in the first shape that suits the width: whole, in
 * parts that repeat the key columns, or stacked row by row. Rows are only stored until write,
 * which settles the column widths and the list of parts before it prints, so falling back to
 * stacking never leaves a half-written table. A part is a list of column indexes, which write_line
 * picks out of the full rows. The number of alignments sets the number of columns.
 */
#include "text_table.h"

#include "text_width.h"

#include <algorithm>
#include <numeric>

namespace veltrane::cli {
namespace {

constexpr std::size_t gap = 2; // blanks between two columns

} // namespace

// key_columns_ reads the member aligns_, since the parameter has been moved from; this relies on
// aligns_ being declared first. Holding the count to the number of columns keeps the slice of keys
// in write within range.
Text_Table::Text_Table(std::vector<std::vector<std::string>> heading_lines, std::vector<Align> aligns,
                       std::size_t key_columns)
    : headings_(std::move(heading_lines)), aligns_(std::move(aligns)),
      key_columns_(std::min(key_columns, aligns_.size())) {}

void Text_Table::add_row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

void Text_Table::write_line(std::ostream &out, const std::vector<std::string> &cells,
                            const std::vector<std::size_t> &widths, const std::vector<std::size_t> &columns) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::size_t k = columns[i];
    // A row shorter than the table prints blanks for the cells it lacks.
    const std::string &cell = k < cells.size() ? cells[k] : std::string();
    // The min keeps the unsigned subtraction from wrapping when a cell is wider than its column. A
    // cell of 3 in a width of 5 gets two blanks.
    const std::string padding(widths[k] - std::min(widths[k], display_width(cell)), ' ');
    if (i > 0) out << std::string(gap, ' ');
    if (aligns_[k] == Align::Right) out << padding;
    out << cell;
    // No trailing blanks after a left-aligned last column.
    if (aligns_[k] == Align::Left && i + 1 < columns.size()) out << padding;
  }
  out << '\n';
}

// Each row on lines of its own: its keys on one, then each other column's
// heading and value, the headings padded to one width.
void Text_Table::write_stacked(std::ostream &out, const std::vector<std::size_t> &widths) const {
  std::vector<std::size_t> keys(key_columns_);
  std::iota(keys.begin(), keys.end(), 0);
  std::vector<std::string> names(aligns_.size());
  std::size_t name_width = 0;
  for (std::size_t k = key_columns_; k < aligns_.size(); ++k) {
    // Headings spread over several lines join into one name with a blank between; empty ones add
    // nothing.
    for (const auto &line : headings_)
      if (k < line.size() && !line[k].empty()) names[k] += (names[k].empty() ? "" : " ") + line[k];
    name_width = std::max(name_width, display_width(names[k]));
  }
  // One width serves the values of all the stacked columns and rows, so they line up down the
  // whole output.
  std::size_t value_width = 0;
  for (const auto &row : rows_)
    for (std::size_t k = key_columns_; k < row.size() && k < aligns_.size(); ++k)
      value_width = std::max(value_width, display_width(row[k]));
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const std::vector<std::string> &row = rows_[r];
    if (r > 0) out << '\n';
    if (!keys.empty()) write_line(out, row, widths, keys);
    for (std::size_t k = key_columns_; k < aligns_.size(); ++k) {
      const std::string &cell = k < row.size() ? row[k] : std::string();
      std::string line = "  " + names[k];
      line += std::string(name_width - display_width(names[k]), ' ');
      // Values align as their column does.
      const std::string padding(value_width - std::min(value_width, display_width(cell)), ' ');
      line += std::string(gap, ' ') + (aligns_[k] == Align::Right ? padding + cell : cell);
      while (!line.empty() && line.back() == ' ')
        line.pop_back();
      out << line << '\n';
    }
  }
}

void Text_Table::write(std::ostream &out, std::size_t width) const {
  // Widths come from the whole table, not from each part, so the keys are as wide in one part as
  // in the next.
  std::vector<std::size_t> widths(aligns_.size(), 0);
  const auto measure = [&](const std::vector<std::string> &cells) {
    for (std::size_t k = 0; k < cells.size() && k < widths.size(); ++k)
      widths[k] = std::max(widths[k], display_width(cells[k]));
  };
  for (const auto &line : headings_)
    measure(line);
  for (const auto &row : rows_)
    measure(row);
  // The width of a line of these columns.
  const auto line_width = [&](const std::vector<std::size_t> &columns) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
      sum += (i > 0 ? gap : 0) + widths[columns[i]];
    return sum;
  };
  std::vector<std::size_t> all(aligns_.size());
  std::iota(all.begin(), all.end(), 0);
  std::vector<std::vector<std::size_t>> parts;
  // A table of nothing but keys has no column to move to another part, so it is written whole even
  // when too wide.
  if (width == 0 || line_width(all) <= width || key_columns_ >= aligns_.size()) {
    parts.push_back(all);
  } else {
    const std::vector<std::size_t> keys(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(key_columns_));
    std::vector<std::size_t> part = keys;
    // Fills each part until the next column would overrun. With a key of 3, three values of 6 and
    // a width of 20, two values take 3+2+6+2+6 = 19 and a third would make 27, so it starts a
    // second part of 11.
    for (std::size_t k = key_columns_; k < aligns_.size(); ++k) {
      part.push_back(k);
      if (line_width(part) <= width) continue;
      if (part.size() == keys.size() + 1) return write_stacked(out, widths); // not one column fits
      part.pop_back();
      parts.push_back(part);
      part = keys;
      part.push_back(k);
      // The column that opens a new part has to fit beside the keys too; if not, the parts
      // gathered so far are dropped and every row is stacked.
      if (line_width(part) > width) return write_stacked(out, widths);
    }
    // The loop stores a part only when the next column overflows it, so the last one is still to
    // be added.
    parts.push_back(part);
  }
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (p > 0) out << '\n';
    for (const auto &line : headings_)
      write_line(out, line, widths, parts[p]);
    for (const auto &row : rows_)
      write_line(out, row, widths, parts[p]);
  }
}

} // namespace veltrane::cli
