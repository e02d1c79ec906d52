#include "display.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <version>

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

// The decimal digits of x · 2^k (k >= 0) or x · 5^-k (k < 0), most significant
// first: a value x · 2^k with k < 0 is x · 5^-k / 10^-k, so the digits are
// those of x · 5^-k with the point -k places from the right. Built in base-10^9
// limbs, least significant first; the largest case (a subnormal's bound, below
// 2^56 times 5^1076) has under 800 digits.
struct Digits {
  std::array<char, 800> chars;
  std::size_t size = 0;
  std::string_view view() const { return {chars.data(), size}; }
};

Digits exact_digits(std::uint64_t x, int k) {
  constexpr std::uint32_t limb_base = 1000000000;
  std::array<std::uint32_t, 96> limbs{};
  std::size_t size = 0;
  do {
    limbs[size++] = static_cast<std::uint32_t>(x % limb_base);
    x /= limb_base;
  } while (x != 0);
  // Each pass multiplies by 2^shift or 5^power; a limb times either stays
  // below 2^61, so the product and its carry fit 64 bits.
  const auto multiply = [&](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint64_t product = limbs[i] * factor + carry;
      limbs[i] = static_cast<std::uint32_t>(product % limb_base);
      carry = product / limb_base;
    }
    while (carry != 0) {
      limbs[size++] = static_cast<std::uint32_t>(carry % limb_base);
      carry /= limb_base;
    }
  };
  for (int left = k; left > 0;) {
    const int shift = left < 30 ? left : 30;
    multiply(std::uint64_t{1} << shift);
    left -= shift;
  }
  for (int left = -k; left > 0;) {
    const int power = left < 13 ? left : 13;
    std::uint64_t factor = 1;
    for (int i = 0; i < power; ++i)
      factor *= 5;
    multiply(factor);
    left -= power;
  }
  Digits digits;
  digits.size =
      static_cast<std::size_t>(write_uint64(limbs[size - 1], digits.chars.data()) - digits.chars.data());
  for (std::size_t i = size - 1; i-- > 0;) {
    std::uint32_t limb = limbs[i];
    for (int d = 8; d >= 0; --d) {
      digits.chars[digits.size + static_cast<std::size_t>(d)] = static_cast<char>('0' + limb % 10);
      limb /= 10;
    }
    digits.size += 9;
  }
  return digits;
}

// mantissa x 2^exponent (exponent >= 0) in full decimal.
char *write_scaled(std::uint64_t mantissa, int exponent, char *out) {
  const Digits digits = exact_digits(mantissa, exponent);
  return std::copy_n(digits.chars.begin(), digits.size, out);
}

Number_Text finish(Number_Text &text, char *end) {
  *end = '\0';
  text.length = static_cast<std::size_t>(end - text.chars.data());
  return text;
}

// Infinities and NaN never come out of the model; written as std::to_chars would.
bool write_non_finite(double value, Number_Text &text) {
  if (std::isfinite(value)) return false;
  const std::string_view word = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  text.length = word.copy(text.chars.data(), word.size());
  text.chars[text.length] = '\0';
  return true;
}

// Writes digits x 10^exponent (no trailing zeros in digits) as to_chars does
// for its shortest form: fixed or scientific, whichever is shorter, fixed on a
// tie. A whole number in fixed form is written with all its exact digits
// (`whole`, when the double is one): of texts equally short, to_chars takes the
// nearest to the double, and its own digits are nearer than padding zeros.
char *lay_out(std::string_view digits, int exponent, std::string_view whole, char *out) {
  const int n = static_cast<int>(digits.size());
  const int scientific_exponent = exponent + n - 1;
  const int exponent_digits = std::abs(scientific_exponent) >= 100 ? 3 : 2;
  const int scientific_length = n + (n > 1 ? 1 : 0) + 2 + exponent_digits;
  const int fixed_length = exponent >= 0 ? n + exponent : n + exponent > 0 ? n + 1 : 2 - exponent;
  if (fixed_length <= scientific_length) {
    if (exponent >= 0 && static_cast<int>(whole.size()) == fixed_length)
      return std::copy(whole.begin(), whole.end(), out);
    if (exponent >= 0) {
      out = std::copy(digits.begin(), digits.end(), out);
      return std::fill_n(out, exponent, '0');
    }
    const int whole = n + exponent; // digits before the point
    if (whole > 0) {
      out = std::copy_n(digits.begin(), whole, out);
      *out++ = '.';
      return std::copy(digits.begin() + whole, digits.end(), out);
    }
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -whole, '0');
    return std::copy(digits.begin(), digits.end(), out);
  }
  *out++ = digits[0];
  if (n > 1) {
    *out++ = '.';
    out = std::copy(digits.begin() + 1, digits.end(), out);
  }
  *out++ = 'e';
  *out++ = scientific_exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(scientific_exponent);
  if (exponent_digits == 3) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

} // namespace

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

namespace veltrane {

Number_Text shortest_text_from_bits(double value) {
  Number_Text text;
  if (write_non_finite(value, text)) return text;
  char *out = text.chars.data();
  if (std::signbit(value)) *out++ = '-';
  if (value == 0) {
    *out++ = '0';
    return finish(text, out);
  }
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const Exact_Double parts = exact_parts(value);
  // The double stands for every number nearer to it than to its neighbours:
  // halfway to each, the lower half-gap halved where the mantissa's power of two
  // steps down. In quarter units of the last place: v = 4m, the bounds 4m - 2
  // (or 4m - 1) and 4m + 2, all times 2^(exponent - 2). A decimal on a bound
  // reads back as this double only when its mantissa is even.
  const bool narrower_below = parts.mantissa == (std::uint64_t{1} << 52) && ((bits >> 52) & 0x7ff) > 1;
  const int k = parts.exponent - 2;
  const Digits high = exact_digits(4 * parts.mantissa + 2, k);
  const Digits low = exact_digits(4 * parts.mantissa - (narrower_below ? 1 : 2), k);
  const Digits v = exact_digits(4 * parts.mantissa, k);
  const bool bounds_read_back = parts.mantissa % 2 == 0;
  // All three at the places of `high`, the longest: digit i of each, with
  // leading zeros where it is shorter.
  const std::size_t length = high.size;
  const auto digit = [length](const Digits &d, std::size_t i) {
    const std::size_t lead = length - d.size;
    return i < lead ? '0' : d.chars[i - lead];
  };
  // -1, 0 or 1 as the first n digits of v, then zeros (or plus one unit in the
  // n-th place: `up`), compare with d.
  std::array<char, 800> candidate{};
  const auto compare = [&](const Digits &d, std::size_t n) {
    for (std::size_t i = 0; i < length; ++i) {
      const char c = i < n ? candidate[i] : '0';
      if (c != digit(d, i)) return c < digit(d, i) ? -1 : 1;
    }
    return 0;
  };
  // The digits' last place is 10^-scale.
  const int scale = k < 0 ? -k : 0;
  const auto lay_out_digits = [&](const std::array<char, 800> &chosen, std::size_t n) {
    std::size_t size = n;
    int exponent = static_cast<int>(length - n) - scale;
    while (size > 1 && chosen[size - 1] == '0') {
      --size;
      ++exponent;
    }
    const std::string_view digits(chosen.data(), size);
    if (parts.exponent < 0) return finish(text, lay_out(digits, exponent, {}, out));
    const Digits whole = exact_digits(parts.mantissa, parts.exponent);
    return finish(text, lay_out(digits, exponent, whole.view(), out));
  };
  // Shorter than the bounds' common digits, the only decimal that can lie
  // between them is the lower bound itself, where it reads back.
  std::size_t common = 0;
  while (common < length && digit(low, common) == digit(high, common))
    ++common;
  if (bounds_read_back) {
    std::size_t significant = length; // low's digits up to its last non-zero one
    while (significant > 0 && digit(low, significant - 1) == '0')
      --significant;
    if (significant < common) {
      for (std::size_t i = 0; i < significant; ++i)
        candidate[i] = digit(low, i);
      return lay_out_digits(candidate, significant);
    }
  }

  for (std::size_t n = common > 0 ? common : 1; n <= length; ++n) {
    // The two decimals of n digits around v: below (v cut to n digits) and above.
    for (std::size_t i = 0; i < n; ++i)
      candidate[i] = digit(v, i);
    bool exact = true;
    for (std::size_t i = n; i < length && exact; ++i)
      exact = digit(v, i) == '0';
    const int below_vs_low = compare(low, n);
    const bool below_fits = exact || below_vs_low > 0 || (bounds_read_back && below_vs_low == 0);
    std::array<char, 800> below = candidate;
    bool above_fits = false;
    if (!exact) {
      // One more in the n-th place; a carry out of the first place makes it
      // longer than `high`, so beyond it.
      std::size_t i = n;
      while (i > 0 && candidate[i - 1] == '9')
        candidate[--i] = '0';
      if (i > 0) {
        ++candidate[i - 1];
        const int above_vs_high = compare(high, n);
        above_fits = above_vs_high < 0 || (bounds_read_back && above_vs_high == 0);
      }
    }
    if (!below_fits && !above_fits) continue;
    bool take_above = above_fits;
    if (below_fits && above_fits) {
      // The nearer to v; exactly halfway, the one with an even last digit.
      int order = digit(v, n) < '5' ? -1 : digit(v, n) > '5' ? 1 : 0;
      for (std::size_t i = n + 1; i < length && order == 0; ++i)
        order = digit(v, i) != '0' ? 1 : 0;
      take_above = order > 0 || (order == 0 && (below[n - 1] - '0') % 2 != 0);
    }
    return lay_out_digits(take_above ? candidate : below, n);
  }
  return finish(text, out); // not reached: v itself has `length` digits
}

Number_Text shortest_text(double value) {
  Number_Text text;
  return finish(text, write_shortest_text(value, text.chars.data()));
}

char *write_shortest_text(double value, char *out) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(out, out + 32, value).ptr;
#else
  const Number_Text text = shortest_text_from_bits(value);
  return std::copy_n(text.chars.data(), text.length, out);
#endif
}

} // namespace veltrane
