// The whole number that a result shows for a computed damage, and the text of a
// base damage as players read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veltrane {

// The text of one number, held by value: writing it allocates nothing.
struct Number_Text {
  // Longest text: a sign and the 309 digits of the largest double.
  static constexpr std::size_t capacity = 310;
  // Always ends in a '\0' after the text; the rest is left unwritten, as
  // clearing 311 bytes for every number would cost more than writing it.
  std::array<char, capacity + 1> chars;
  std::size_t length = 0;
  constexpr std::string_view view() const { return {chars.data(), length}; }
};

// A computed damage truncated toward zero. It is kept as a double: every double
// of magnitude 2^53 or more is already whole, so the truncated value is exact
// for every damage the model can produce (absurd inputs reach about 1e29), and
// nothing wraps.
class Display_Int {
public:
  constexpr Display_Int() = default;

  // The whole number as a double (never -0).
  constexpr double value() const { return whole_; }
  constexpr bool negative() const { return whole_ < 0; }

  // Whether the number fits a signed 64-bit integer, and that integer.
  bool fits_int64() const;
  std::int64_t to_int64() const; // requires fits_int64()

  static constexpr std::size_t max_text_length = Number_Text::capacity;
  using Text = Number_Text;

  // All the digits in plain decimal, a minus sign only for a negative number,
  // no grouping: 7526, -4244, 9223372036854775808.
  Text text() const;

  friend constexpr bool operator==(Display_Int, Display_Int) = default;

private:
  friend Display_Int to_display_int(double value);
  constexpr explicit Display_Int(double whole) : whole_(whole) {}
  double whole_ = 0;
};

// The conversion every shown number passes through: truncation toward zero.
// Inline, and without a call to the C library's trunc, as every shown number
// of every result passes here: below 2^52 in magnitude the conversion to an integer
// truncates exactly; from there on every double is whole already (and a NaN
// stays one). Either way no "-0": truncating -0.5 gives the integer 0, and
// adding +0.0 turns -0 into +0.
inline Display_Int to_display_int(double value) {
  constexpr double whole_from = 4503599627370496.0; // 2^52
  if (value > -whole_from && value < whole_from)
    return Display_Int(static_cast<double>(static_cast<std::int64_t>(value)));
  return Display_Int(value + 0.0);
}

// A base damage as players read it: the double's exact value rounded to two
// decimals (half to even), trailing zeros and a trailing point dropped, never
// "-0": 5697.6, 7122, -564.8 for -564.8000000000001, 0.01 for 0.015 (whose
// double lies just below 0.015).
Number_Text two_decimal_text(double value);

// A change as players read it: two_decimal_text with a plus sign when it is
// above zero: +1.31, -0.5, and 0 for anything that rounds to zero.
Number_Text signed_two_decimal_text(double value);

// The shortest text that reads back as the same double, laid out as
// std::to_chars lays it out (fixed or scientific, whichever is shorter, fixed on
// a tie): 7526.400000000001, 9408, 1e+21, -0. What JSON and --explain write.
Number_Text shortest_text(double value);
// The same written at out, which has room for 32 characters; returns its end.
char *write_shortest_text(double value, char *out);

// The same, worked out from the double's exact bits: the closest of the
// shortest decimals that lie between the double's neighbours (ties to an even
// last digit). shortest_text uses the library where it has a floating-point
// to_chars, this where it has none (WebAssembly's libc++); the tests hold the
// two to the same text.
Number_Text shortest_text_from_bits(double value);

} // namespace veltrane
