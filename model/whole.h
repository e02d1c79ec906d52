// An exact whole number as large as any shown damage and any difference of two:
// what a comparison or a piece of advice reports as "B - A".
#pragma once

#include "core/display.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace veltrane {

// The largest whole number that every JSON reader, JavaScript's included, reads
// exactly as a number: past 2^53 a double no longer holds every integer.
inline constexpr double max_exact_json_integer = 9007199254740992.0; // 2^53

// Whether a shown number is written as a JSON number (else as a string of its digits).
constexpr bool fits_json_integer(double whole) {
  return whole >= -max_exact_json_integer && whole <= max_exact_json_integer;
}

class Whole {
public:
  constexpr Whole() = default;
  // Any 32-bit input keeps a shown damage below 2^103 in magnitude (bases below
  // 2^60, a row's factor below 2^23, the critical multiplier below 2^19), so a
  // difference of two is far inside 128 bits.
  static Whole of(Display_Int shown);

  friend Whole operator-(Whole a, Whole b) { return Whole(a.value_ - b.value_); }
  friend constexpr bool operator==(Whole, Whole) = default;
  constexpr bool negative() const { return value_ < 0; }
  constexpr bool positive() const { return value_ > 0; }

  // |n| <= 2^53: a JSON integer.
  bool fits_json_integer() const;
  bool fits_int64() const;
  std::int64_t to_int64() const; // requires fits_int64()

  struct Text {
    std::array<char, 41> chars{}; // a sign and the 39 digits of 2^127
    std::size_t length = 0;
    constexpr std::string_view view() const { return {chars.data(), length}; }
  };
  // Plain decimal, a minus sign only for a negative number.
  Text text() const;
  // With a sign always, as a change is written: +12, -3, 0.
  Text signed_text() const;

private:
  __extension__ typedef __int128 Int128;
  constexpr explicit Whole(Int128 value) : value_(value) {}
  Int128 value_ = 0;
};

} // namespace veltrane
