// Exact-value helpers: compare doubles by bit pattern where the last bit decides.
#pragma once

#include <cstdint>
#include <cstring>

namespace veltrane::testing {

// memcpy rather than std::bit_cast, which the WebAssembly build's libc++ lacks.
inline std::uint64_t bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

inline double from_bits(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

} // namespace veltrane::testing
