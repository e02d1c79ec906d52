#include "text_table.h"

#include "text_width.h"

#include <algorithm>

namespace veltrane::cli {

Text_Table::Text_Table(std::vector<std::vector<std::string>> heading_lines, std::vector<Align> aligns)
    : headings_(std::move(heading_lines)), aligns_(std::move(aligns)) {}

void Text_Table::add_row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

void Text_Table::write_line(std::ostream &out, const std::vector<std::string> &cells,
                            const std::vector<std::size_t> &widths) const {
  for (std::size_t k = 0; k < aligns_.size(); ++k) {
    const std::string &cell = k < cells.size() ? cells[k] : std::string();
    const std::string padding(widths[k] - std::min(widths[k], display_width(cell)), ' ');
    if (k > 0) out << "  ";
    if (aligns_[k] == Align::Right) out << padding;
    out << cell;
    // No trailing blanks after a left-aligned last column.
    if (aligns_[k] == Align::Left && k + 1 < aligns_.size()) out << padding;
  }
  out << '\n';
}

void Text_Table::write(std::ostream &out) const {
  std::vector<std::size_t> widths(aligns_.size(), 0);
  const auto measure = [&](const std::vector<std::string> &cells) {
    for (std::size_t k = 0; k < cells.size() && k < widths.size(); ++k)
      widths[k] = std::max(widths[k], display_width(cells[k]));
  };
  for (const auto &line : headings_)
    measure(line);
  for (const auto &row : rows_)
    measure(row);
  for (const auto &line : headings_)
    write_line(out, line, widths);
  for (const auto &row : rows_)
    write_line(out, row, widths);
}

} // namespace veltrane::cli
