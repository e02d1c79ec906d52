#include "display.h"

#include <charconv>
#include <cmath>

namespace veltrane {

Display_Int to_display_int(double value) {
  // Adding +0.0 turns the -0 that truncating -0.5 leaves into +0, so no "-0".
  return Display_Int(std::trunc(value) + 0.0);
}

bool Display_Int::fits_int64() const {
  // -2^63 is a double; 2^63 is the first value past the range.
  return whole_ >= -9223372036854775808.0 && whole_ < 9223372036854775808.0;
}

std::int64_t Display_Int::to_int64() const { return static_cast<std::int64_t>(whole_); }

Display_Int::Text Display_Int::text() const {
  Text text;
  // Fixed notation with no fraction digits writes a whole double exactly.
  auto result = std::to_chars(text.chars.data(), text.chars.data() + max_text_length, whole_,
                              std::chars_format::fixed, 0);
  text.length = static_cast<std::size_t>(result.ptr - text.chars.data());
  return text;
}

} // namespace veltrane
