// A table aligned for a terminal: columns two spaces apart, widths counted in
// terminal columns, so Hangul (two columns a syllable) lines up with ASCII.
// Where the terminal's width is known and the table is wider, it is laid out
// in parts that fit (see write).
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace veltrane::cli {

class Text_Table {
public:
  enum class Align { Left, Right };

  // The columns, by their headings. Several heading lines may be given: each
  // holds one text per column. The first key_columns name a row (its number
  // and label) and stand in every part of a table laid out narrower.
  Text_Table(std::vector<std::vector<std::string>> heading_lines, std::vector<Align> aligns,
             std::size_t key_columns = 2);

  void add_row(std::vector<std::string> cells);

  // The table whole when width is 0 (not known) or it fits. Wider than width,
  // the columns after the keys go into parts, each a table of its own with the
  // keys in front, a blank line apart, as many columns to a part as fit; where
  // not even one fits beside the keys, each row is stacked: its keys on a
  // line, then a line for each other column ("heading  value"). A cell is never
  // cut, so a single cell wider than the terminal still overruns it.
  void write(std::ostream &out, std::size_t width = 0) const;

private:
  void write_line(std::ostream &out, const std::vector<std::string> &cells, const std::vector<std::size_t> &widths,
                  const std::vector<std::size_t> &columns) const;
  void write_stacked(std::ostream &out, const std::vector<std::size_t> &widths) const;

  std::vector<std::vector<std::string>> headings_;
  std::vector<Align> aligns_;
  std::size_t key_columns_;
  std::vector<std::vector<std::string>> rows_;
};

} // namespace veltrane::cli
