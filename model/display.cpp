#include "display.h"

#include <cmath>
#include <cstring>

namespace veltrane {
namespace {

// A finite double's exact value: mantissa x 2^exponent, with the sign apart.
struct Exact_Double {
  bool negative;
  std::uint64_t mantissa; // below 2^53
  int exponent;
};

Exact_Double exact_parts(double value) {
  std::uint64_t bits; // memcpy: the WebAssembly build's libc++ has no std::bit_cast
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // A subnormal has no hidden bit and the exponent of the smallest normal.
  if (biased == 0) return {(bits >> 63) != 0, fraction, -1074};
  return {(bits >> 63) != 0, fraction | (std::uint64_t{1} << 52), biased - 1075};
}

char *write_uint64(std::uint64_t value, char *out) {
  char reversed[20];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0)
    *out++ = reversed[--n];
  return out;
}

// mantissa x 2^exponent (exponent >= 0) in full decimal. The product is built in
// base-10^9 limbs, least significant first: every limb stays below 2^30, so a
// limb shifted by up to 32 bits plus its carry fits 64 bits. The largest double
// has 309 digits: 35 limbs.
char *write_scaled(std::uint64_t mantissa, int exponent, char *out) {
  constexpr std::uint32_t limb_base = 1000000000;
  std::array<std::uint32_t, 35> limbs{};
  std::size_t size = 0;
  do {
    limbs[size++] = static_cast<std::uint32_t>(mantissa % limb_base);
    mantissa /= limb_base;
  } while (mantissa != 0);
  while (exponent > 0) {
    const int shift = exponent < 32 ? exponent : 32;
    exponent -= shift;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint64_t x = (std::uint64_t{limbs[i]} << shift) + carry;
      limbs[i] = static_cast<std::uint32_t>(x % limb_base);
      carry = x / limb_base;
    }
    while (carry != 0) {
      limbs[size++] = static_cast<std::uint32_t>(carry % limb_base);
      carry /= limb_base;
    }
  }
  out = write_uint64(limbs[size - 1], out);
  for (std::size_t i = size - 1; i-- > 0;) {
    std::uint32_t limb = limbs[i];
    for (int d = 8; d >= 0; --d) {
      out[d] = static_cast<char>('0' + limb % 10);
      limb /= 10;
    }
    out += 9;
  }
  return out;
}

Number_Text finish(Number_Text &text, const char *end) {
  text.length = static_cast<std::size_t>(end - text.chars.data());
  return text;
}

// Infinities and NaN never come out of the model; written as std::to_chars would.
bool write_non_finite(double value, Number_Text &text) {
  if (std::isfinite(value)) return false;
  const std::string_view word = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  text.length = word.copy(text.chars.data(), word.size());
  return true;
}

} // namespace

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
  if (write_non_finite(whole_, text)) return text;
  // From the exact bits: no library conversion of a double to text is needed,
  // and every build (WebAssembly's libc++ has no floating to_chars) writes the
  // same digits.
  const Exact_Double parts = exact_parts(whole_);
  char *out = text.chars.data();
  if (whole_ < 0) *out++ = '-';
  if (parts.exponent >= 0) return finish(text, write_scaled(parts.mantissa, parts.exponent, out));
  // Whole and below 2^53: the mantissa's bits below the point are all zero (and
  // 0 itself has the smallest exponent).
  return finish(text, write_uint64(parts.exponent > -64 ? parts.mantissa >> -parts.exponent : 0, out));
}

Number_Text two_decimal_text(double value) {
  Number_Text text;
  if (write_non_finite(value, text)) return text;
  const Exact_Double parts = exact_parts(value);
  char *out = text.chars.data();
  if (parts.exponent >= 0) {
    // Whole (2^53 and up, or an exact integer written with a large exponent).
    if (parts.negative && parts.mantissa != 0) *out++ = '-';
    return finish(text, write_scaled(parts.mantissa, parts.exponent, out));
  }
  // value x 100 = mantissa x 100 / 2^shift exactly; mantissa x 100 < 2^60.
  const int shift = -parts.exponent;
  const std::uint64_t scaled = parts.mantissa * 100;
  std::uint64_t hundredths = 0;
  if (shift < 64) {
    hundredths = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (hundredths & 1) != 0)) ++hundredths;
  } // else scaled < 2^60 < half: rounds to 0
  if (hundredths == 0) return finish(text, write_uint64(0, out));
  if (parts.negative) *out++ = '-';
  out = write_uint64(hundredths / 100, out);
  const std::uint64_t decimals = hundredths % 100;
  if (decimals != 0) {
    *out++ = '.';
    *out++ = static_cast<char>('0' + decimals / 10);
    if (decimals % 10 != 0) *out++ = static_cast<char>('0' + decimals % 10);
  }
  return finish(text, out);
}

Number_Text signed_two_decimal_text(double value) {
  Number_Text text = two_decimal_text(value);
  if (!(value > 0) || text.view() == "0") return text;
  // A sign and at most 309 digits: the capacity holds both.
  std::memmove(text.chars.data() + 1, text.chars.data(), text.length + 1);
  text.chars[0] = '+';
  ++text.length;
  return text;
}

} // namespace veltrane
