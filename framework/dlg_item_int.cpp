#include "framework/dlg_item_int.h"

#include <climits>
#include <cstdint>

std::optional<int> ParseDlgItemInt(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
    ++i;
  const bool negative = i < text.size() && text[i] == L'-';
  if (negative) ++i;

  // The magnitude grows in 64 bits and is given up as soon as no signed 32-bit
  // number has it, so any count of digits, leading zeros included, reads right.
  constexpr std::int64_t largest_magnitude = std::int64_t{INT_MAX} + 1; // of INT_MIN
  const std::size_t first_digit = i;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - L'0');
    if (magnitude > largest_magnitude) return std::nullopt;
  }
  if (i == first_digit) return std::nullopt;
  if (negative) return static_cast<int>(-magnitude);
  if (magnitude > INT_MAX) return std::nullopt;
  return static_cast<int>(magnitude);
}
