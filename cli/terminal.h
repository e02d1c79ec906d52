// The width of the terminal the output goes to, for the text tables.
#pragma once

#include <cstddef>
#include <string_view>

namespace veltrane::cli {

// COLUMNS as the shells set it: a whole number of columns from 1, or 0 where
// it is unset, empty or anything else.
std::size_t columns_from_environment(const char *columns);

// The width the output's tables fit: COLUMNS where it is set, else the
// terminal's own when standard output is one (a Windows console's window
// width there); 0 when none is known (a file, a pipe), where the tables are
// written whole.
std::size_t output_width();

} // namespace veltrane::cli
