// Exact-value helpers: compare doubles by bit pattern where the last bit decides.
#pragma once

#include <bit>
#include <cstdint>

namespace veltrane::testing {

inline std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }
inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }

} // namespace veltrane::testing
