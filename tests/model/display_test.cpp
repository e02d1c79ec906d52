// The shown whole number: truncation toward zero, written in full as a signed
// decimal, never wrapped.
#include "bits.h"
#include "model/model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltrane {
namespace {

TEST(Display, Text) {
  struct Case {
    double value;
    const char *shown;
    const char *why;
  };
  const Case cases[] = {
      {7526.400000000001, "7526", "fraction dropped"},
      {0.999, "0", "below one"},
      {28.999999999999996, "28", "truncated, not rounded"},
      {-4244.0, "-4244", "a negative damage shows its sign"},
      {-0.5, "0", "never -0"},
      {-0.0, "0", "never -0"},
      {4294967301.0, "4294967301", "2^32 + 5 does not wrap"},
      {9223372036854775808.0, "9223372036854775808", "2^63 does not become 0"},
      {std::ldexp(1.0, 64) + 4096.0, "18446744073709555712", "past 64 bits, exact"},
      {99999999999999991433150857216.0, "99999999999999991433150857216", "near 1e29, every digit"},
      {-1e29, "-99999999999999991433150857216", "negative and huge"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(to_display_int(c.value).text().view(), c.shown) << c.why;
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

} // namespace
} // namespace veltrane
