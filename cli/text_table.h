// A table aligned for a terminal: columns two spaces apart, widths counted in
// terminal columns, so Hangul (two columns a syllable) lines up with ASCII.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace veltrane::cli {

class Text_Table {
public:
  enum class Align { Left, Right };

  // The columns, by their headings. Several heading lines may be given: each
  // holds one text per column.
  Text_Table(std::vector<std::vector<std::string>> heading_lines, std::vector<Align> aligns);

  void add_row(std::vector<std::string> cells);
  void write(std::ostream &out) const;

private:
  void write_line(std::ostream &out, const std::vector<std::string> &cells,
                  const std::vector<std::size_t> &widths) const;

  std::vector<std::vector<std::string>> headings_;
  std::vector<Align> aligns_;
  std::vector<std::vector<std::string>> rows_;
};

} // namespace veltrane::cli
