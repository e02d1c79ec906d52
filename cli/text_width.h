// How many terminal columns a UTF-8 text takes: East Asian wide characters,
// Hangul syllables among them, take two.
#pragma once

#include <cstddef>
#include <string_view>

namespace veltrane::cli {

// Columns of one code point: 2 for East Asian wide and fullwidth characters,
// 0 for combining marks and zero-width characters, 1 otherwise.
int code_point_width(char32_t c);

// Columns of a whole text. A malformed byte counts as one column, as a terminal
// shows it as one replacement character.
std::size_t display_width(std::string_view utf8);

} // namespace veltrane::cli
