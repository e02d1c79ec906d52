// The shown whole number: truncation toward zero, written in full as a signed
// decimal, never wrapped; and the base damage rounded to two decimals. Both are
// written from the double's exact bits, so every build (native, Windows,
// WebAssembly) must give these same texts.
#include "bits.h"
#include "core/display.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <version>

namespace veltrane {
namespace {

using testing::from_bits;

struct Text_Case {
  double value;
  std::string text;
  const char *why;
};

// The largest double, 0x7fefffffffffffff = (2^53 - 1) x 2^971, and its exact digits.
const double largest_double = from_bits(0x7fefffffffffffff);
const std::string largest_digits =
    "17976931348623157081452742373170435679807056752584499659891747680315726078002853"
    "87605895586327668781715404589535143824642343213268894641827684675467035375169860"
    "49910576551282076245490090389328944075868508455133942304583236903222948165808559"
    "332123348274797826204144723168738177180919299881250404026184124858368";

TEST(Display, Text) {
  const Text_Case cases[] = {
      {7526.400000000001, "7526", "fraction dropped"},
      {0.999, "0", "below one"},
      {28.999999999999996, "28", "truncated, not rounded"},
      {-4244.0, "-4244", "a negative damage shows its sign"},
      {-0.5, "0", "never -0"},
      {-0.0, "0", "never -0"},
      {0.0, "0", "zero has the smallest exponent"},
      {4294967301.0, "4294967301", "2^32 + 5 does not wrap"},
      {9007199254740991.0, "9007199254740991", "2^53 - 1, the last odd double"},
      {from_bits(0x4340000000000001), "9007199254740994", "2^53 + 2: first double with a positive exponent"},
      {from_bits(0x43e0000000000000), "9223372036854775808", "2^63 does not become 0"},
      {from_bits(0x43efffffffffffff), "18446744073709549568", "2^64 - 2048: twenty digits, two limbs"},
      {std::ldexp(1.0, 64) + 4096.0, "18446744073709555712", "past 64 bits, exact"},
      {1e22, "10000000000000000000000", "whole zero limbs are written as nine zeros"},
      {from_bits(0x45f431e0fae6d721), "99999999999999991433150857216", "near 1e29, every digit"},
      {-1e29, "-99999999999999991433150857216", "negative and huge"},
      {largest_double, largest_digits, "the largest double: 309 digits, 35 limbs"},
      {-largest_double, "-" + largest_digits, "the longest text fits"},
  };
  for (const Text_Case &c : cases) {
    const Display_Int::Text text = to_display_int(c.value).text();
    EXPECT_EQ(text.view(), c.text) << c.why;
    EXPECT_EQ(text.chars[text.length], '\0') << c.why;
  }
}

TEST(Display, Int64Range) {
  EXPECT_TRUE(to_display_int(-9223372036854775808.0).fits_int64());
  EXPECT_EQ(to_display_int(-9223372036854775808.0).to_int64(), INT64_MIN);
  EXPECT_FALSE(to_display_int(9223372036854775808.0).fits_int64());
  EXPECT_EQ(to_display_int(4294967301.7).to_int64(), 4294967301);
  EXPECT_EQ(to_display_int(-4244.9).to_int64(), -4244);
  EXPECT_FALSE(to_display_int(-0.5).negative());
  EXPECT_EQ(testing::bits(to_display_int(-0.5).value()), 0u) << "+0, not -0";
}

// Rounded from the double's exact value: several rows are doubles just off a
// half, where rounding value x 100 in doubles would go the other way.
TEST(Display, TwoDecimals) {
  const Text_Case cases[] = {
      {5697.6, "5697.6", "trailing zero dropped"},
      {7122.0, "7122", "whole: no point"},
      {-564.8000000000001, "-564.8", "the last bit's noise is not shown"},
      {28.999999999999996, "29", "rounded, not truncated"},
      {0.30000000000000004, "0.3", "0.1 + 0.2"},
      {7526.400000000001, "7526.4", "a base damage of the model"},
      {0.125, "0.12", "an exact half rounds to even, down"},
      {0.375, "0.38", "an exact half rounds to even, up"},
      {0.015, "0.01", "just below 0.015; 0.015 x 100 is 1.5 in doubles"},
      {0.025, "0.03", "just above 0.025; 0.025 x 100 is 2.5 in doubles"},
      {2.675, "2.67", "just below 2.675"},
      {0.995, "0.99", "just below 0.995, not 1"},
      {-0.005, "-0.01", "just beyond -0.005"},
      {-0.004, "0", "rounds to zero: never -0"},
      {-0.0, "0", "never -0"},
      {from_bits(1), "0", "the smallest subnormal"},
      {-0.5, "-0.5", "negative half"},
      {4503599627370495.5, "4503599627370495.5", "2^52 - 0.5: the widest mantissa x 100 with a fraction"},
      {from_bits(0x4340000000000001), "9007199254740994", "2^53 + 2: whole, positive exponent"},
      {from_bits(0x43e0000000000000), "9223372036854775808", "2^63"},
      {-1e29, "-99999999999999991433150857216", "negative and huge"},
      {largest_double, largest_digits, "the largest double"},
  };
  for (const Text_Case &c : cases) {
    const Number_Text text = two_decimal_text(c.value);
    EXPECT_EQ(text.view(), c.text) << c.why;
    EXPECT_EQ(text.chars[text.length], '\0') << c.why;
  }
}

// The ranking figure of advice: a plus sign above zero, none on what rounds to 0.
TEST(Display, SignedTwoDecimals) {
  const Text_Case cases[] = {
      {1.3125, "+1.31", "above zero"},
      {-0.5, "-0.5", "below zero keeps its minus"},
      {0.0, "0", "zero has no sign"},
      {0.004, "0", "rounds to zero: no sign"},
      {-0.004, "0", "rounds to zero from below: no sign"},
      {0.005000000000000001, "+0.01", "just above the half"},
      {largest_double, "+" + largest_digits, "the longest positive text fits with its sign"},
  };
  for (const Text_Case &c : cases) {
    const Number_Text text = signed_two_decimal_text(c.value);
    EXPECT_EQ(text.view(), c.text) << c.why;
    EXPECT_EQ(text.chars[text.length], '\0') << c.why;
  }
}

// The shortest round-trip text, as JSON and the explanations write a double. Every
// build must write these, the WebAssembly one (from the bits) included.
TEST(Display, ShortestText) {
  const Text_Case cases[] = {
      {7526.400000000001, "7526.400000000001", "16 digits needed: 7526.4 is another double"},
      {5697.6, "5697.6", "the shortest of many decimals that read back"},
      {9408, "9408", "whole: no point"},
      {28.999999999999996, "28.999999999999996", "just below 29"},
      {1.5110999999999999, "1.5110999999999999", "crit multiplier of will 74"},
      {-0.0, "-0", "the sign of a negative zero stays"},
      {0.0, "0", "zero"},
      {1e21, "1e+21", "scientific when shorter"},
      {123456789012345680000.0, "123456789012345683968",
       "fixed when no longer, with the double's own digits"},
      {0.0001, "1e-04", "scientific for small numbers when shorter"},
      {0.001, "0.001", "fixed on a tie of lengths"},
      {5e-324, "5e-324", "the smallest subnormal"},
      {largest_double, "1.7976931348623157e+308", "the largest double"},
      {from_bits(0x4350000000000000), "18014398509481984", "2^54: narrower gap below"},
      {9007199254740993.0, "9007199254740992", "2^53 + 1 rounds to 2^53"},
      {-564.8000000000001, "-564.8000000000001", "negative"},
  };
  for (const Text_Case &c : cases) {
    EXPECT_EQ(shortest_text(c.value).view(), c.text) << c.why;
    EXPECT_EQ(shortest_text_from_bits(c.value).view(), c.text) << c.why;
  }
}

#if defined(__cpp_lib_to_chars)
// The digit-by-digit shortest text against the library's, on doubles of every
// exponent, powers of two (where the gap below narrows) and short decimals.
TEST(Display, ShortestTextFromBitsMatchesLibrary) {
  const auto expect_same = [](double value) {
    std::array<char, 64> expected{};
    const auto result = std::to_chars(expected.data(), expected.data() + expected.size(), value);
    ASSERT_EQ(shortest_text_from_bits(value).view(), std::string_view(expected.data(), result.ptr))
        << "bits " << std::hex << testing::bits(value);
  };
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 200000; ++i) {
    const double value = from_bits(random());
    if (std::isfinite(value)) expect_same(value);
  }
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    expect_same(std::ldexp(1.0, exponent));
    expect_same(std::nextafter(std::ldexp(1.0, exponent), 0.0));
  }
  // Beside round decimals, where a bound between two doubles can itself be a
  // short decimal (1e23 lies halfway between two doubles).
  for (int exponent = -320; exponent <= 308; ++exponent)
    for (const char *digits : {"1", "2", "5", "123"}) {
      const double value =
          std::strtod((std::string(digits) + "e" + std::to_string(exponent)).c_str(), nullptr);
      for (const double near : {value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL)})
        expect_same(near);
    }
  // Decimals with few digits, as base damages and multipliers are.
  for (int i = 0; i < 100000; ++i) {
    const double value = static_cast<double>(static_cast<std::int64_t>(random() % 2000000000) - 1000000000) /
                         std::pow(10.0, static_cast<int>(random() % 12));
    expect_same(value);
  }
}

#endif

#if defined(__cpp_lib_to_chars)
// Where the library has an exact floating std::to_chars, the writer must agree
// with it on whole doubles of every exponent (a pseudo-random bit pattern,
// truncated). The WebAssembly build, whose library has none, is compared with
// the native build's texts by the web tests.
TEST(Display, TextMatchesLibraryOnEveryExponent) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 100000; ++i) {
    double value = from_bits(random());
    if (!std::isfinite(value)) continue;
    const Display_Int shown = to_display_int(value);
    std::array<char, Number_Text::capacity + 1> expected{};
    const auto result = std::to_chars(expected.data(), expected.data() + expected.size(), shown.value(),
                                      std::chars_format::fixed, 0);
    ASSERT_EQ(shown.text().view(), std::string_view(expected.data(), result.ptr))
        << "bits " << std::hex << testing::bits(value);
  }
}
#endif

} // namespace
} // namespace veltrane
