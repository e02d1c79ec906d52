#include "whole.h"

#include <algorithm>

namespace veltrane {

Whole Whole::of(Display_Int shown) {
  // Past 2^126 a shown number cannot come from the model; clamping there keeps
  // the conversion defined for any double.
  constexpr double limit = 85070591730234615865843651857942052864.0; // 2^126
  const double v = std::clamp(shown.value(), -limit, limit);
  return Whole(static_cast<Int128>(v));
}

bool Whole::fits_json_integer() const {
  constexpr Int128 limit = Int128{1} << 53;
  return value_ >= -limit && value_ <= limit;
}

bool Whole::fits_int64() const { return value_ >= INT64_MIN && value_ <= INT64_MAX; }

std::int64_t Whole::to_int64() const { return static_cast<std::int64_t>(value_); }

Whole::Text Whole::text() const {
  Text text;
  // Digits from the least significant, of the magnitude (2^127 itself never occurs).
  __extension__ typedef unsigned __int128 Magnitude;
  Magnitude magnitude = value_ < 0 ? -static_cast<Magnitude>(value_) : static_cast<Magnitude>(value_);
  std::array<char, 40> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (value_ < 0) text.chars[text.length++] = '-';
  while (count > 0)
    text.chars[text.length++] = digits[--count];
  return text;
}

Whole::Text Whole::signed_text() const {
  if (value_ <= 0) return text();
  Text plain = text();
  Text text;
  text.chars[0] = '+';
  std::copy_n(plain.chars.begin(), plain.length, text.chars.begin() + 1);
  text.length = plain.length + 1;
  return text;
}

} // namespace veltrane
