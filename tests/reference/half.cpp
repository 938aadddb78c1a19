/*
 * Converts between half and float in scalar steps that can be followed by hand, and compares
 * results by their bits. The quirks affect NaNs alone.
 */
#include <bit>
#include <cmath>

#include "reference.h"

namespace reference {

bool matches(float expected, float actual) {
  const auto want = std::bit_cast<std::uint32_t>(expected);
  const auto got = std::bit_cast<std::uint32_t>(actual);
  if (want == any_nan) return std::isnan(actual);
  // Only +0.0 passes as the zero; -0.0 has its sign bit set and fails.
  if (want == zero_or_nan) return got == 0 || std::isnan(actual);
  return want == got;
}

float half_to_float(std::uint16_t half, Quirks quirks) {
  const bool negative = half >> 15;
  const int exponent = half >> 10 & 31;
  const std::uint32_t fraction = half & 1023;
  if (exponent == 31 && fraction != 0) {
    const std::uint32_t sign = negative && quirks.hardware_conversion ? 0x80000000 : 0;
    return std::bit_cast<float>(sign | 0x7FC00000 | fraction << 13);
  }
  // Exact, as 11 significant bits fit a float: 0x3C00 has exponent 15 and gives 1024 * 2^-25 *
  // 2^15 = 1.
  const float magnitude = exponent == 31  ? INFINITY
                          : exponent == 0 ? fraction * 0x1p-24f
                                          : (1024 + fraction) * 0x1p-25f * (1 << exponent);
  return negative ? -magnitude : magnitude;
}

std::uint16_t float_to_half(std::uint32_t float_bits, Quirks quirks) {
  const std::uint32_t sign = float_bits >> 31 << 15;
  const int exponent = static_cast<int>(float_bits >> 23 & 255) - 127;
  const std::uint32_t fraction = float_bits & 0x7FFFFF;
  if (exponent == 128 && fraction != 0) {
    return quirks.hardware_conversion ? sign | 0x7E00 | fraction >> 13 : 0xFFFF;
  }
  if (exponent > 15) return sign | 0x7C00;
  // Below 2^-25, half the smallest subnormal, everything rounds to a signed zero.
  if (exponent < -25) return sign;

  const bool subnormal = exponent < -14;
  const int dropped_bits = subnormal ? -1 - exponent : 13;
  const std::uint32_t significand = 0x800000 | fraction;
  std::uint32_t kept = significand >> dropped_bits;
  const std::uint32_t dropped = significand - (kept << dropped_bits);
  const std::uint32_t tie = 1u << (dropped_bits - 1);
  if (dropped > tie || (dropped == tie && kept % 2 == 1)) ++kept;
  // A normal `kept` still holds its leading 1024, hence 14 and not 15. A carry moves into the
  // exponent: 65520 gives (29 << 10) + 2048 = 0x7C00, infinity.
  return sign | (subnormal ? kept : ((exponent + 14) << 10) + kept);
}

}  // namespace reference
