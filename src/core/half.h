// Conversion between stored halves and floats: by the processor in the F16C build, by arithmetic
// on the caller's constants in the others. The two differ only in the bits of a NaN.
#pragma once

#include <cstdint>

#include "core/vector.h"
#include "orvel/descriptor.h"

namespace orvel::ORVEL_BUILD {

using Half = std::uint16_t;

// Up to eight halves, as they lie in memory.
using Halves = Half __attribute__((vector_size(16)));

// The two x taps of each lane.
template <int lanes>
struct Neighbours {
  Floats<lanes> left;
  Floats<lanes> right;
};

template <class Block>
const Block* block_at(const void* pointer) {
  return reinterpret_cast<const Block*>(static_cast<const char*>(pointer) - block_pointer_offset);
}

#ifdef __F16C__

class HalfToFloat {
 public:
  static constexpr bool in_hardware = true;

  explicit HalfToFloat(const void* /*half_to_float_consts*/) {}

  Float4 four(Halves halves) const { return _mm_cvtph_ps(whole(halves)); }
  Float8 eight(Halves halves) const { return _mm256_cvtph_ps(whole(halves)); }

  Neighbours<4> pairs(Halves pairs) const {
    const Float8 both = eight(shuffle<0, 2, 4, 6, 1, 3, 5, 7>(pairs));
    return {low_half(both), high_half(both)};
  }

  Neighbours<8> pairs(Halves low, Halves high) const {
    return {eight(shuffle<0, 2, 4, 6, 8, 10, 12, 14>(low, high)),
            eight(shuffle<1, 3, 5, 7, 9, 11, 13, 15>(low, high))};
  }

 private:
  // Clang 14 has no vectors of halves. If it sees where these come from, it takes them apart and
  // puts them together again through memory, which doubles the time of a read.
  static __m128i whole(Halves halves) { return bits_as<__m128i>(opaque(halves)); }
};

class FloatToHalf {
 public:
  explicit FloatToHalf(const void* /*float_to_half_consts*/) {}

  Halves four(Float4 v) const { return bits_as<Halves>(_mm_cvtps_ph(v, nearest_even)); }
  Halves eight(Float4 low, Float4 high) const {
    return bits_as<Halves>(_mm256_cvtps_ph(join(low, high), nearest_even));
  }

 private:
  static constexpr int nearest_even = _MM_FROUND_TO_NEAREST_INT;
};

#else

// A float has this many more exponent bits and fraction bits than a half.
constexpr int extra_exponent_bits = 3;
constexpr int extra_fraction_bits = 13;
constexpr int half_bits = 16;

class HalfToFloat {
 public:
  static constexpr bool in_hardware = false;

  explicit HalfToFloat(const void* half_to_float_consts) {
    const auto* block = block_at<HalfToFloatConstants>(half_to_float_consts);
    sign_mask_ = block->sign_mask;
    inf_nan_threshold_ = bits_as<Int4>(block->inf_nan_threshold);
    inf_nan_exponent_ = block->inf_nan_exponent;
    rebias_scale_ = bits_as<UInt4>(block->rebias_scale);
  }

  Float4 four(Halves halves) const {
    return from_upper(bits_as<UInt4>(shuffle<0, 8, 1, 9, 2, 10, 3, 11>(Halves{}, halves)));
  }

  Float8 eight(Halves halves) const {
    return join(four(halves), four(shuffle<4, 5, 6, 7, 0, 1, 2, 3>(halves)));
  }

  Neighbours<4> pairs(Halves pairs) const {
    const UInt4 both = bits_as<UInt4>(pairs);
    return {from_upper(both << half_bits), from_upper(both >> half_bits << half_bits)};
  }

  Neighbours<8> pairs(Halves low, Halves high) const {
    const Neighbours<4> first = pairs(low);
    const Neighbours<4> second = pairs(high);
    return {join(first.left, second.left), join(first.right, second.right)};
  }

 private:
  // Shifted into place, a half's bits are a float 2^112 too small, subnormals included. The sign
  // rides on the factor, so that a NaN comes out positive.
  Float4 from_upper(UInt4 upper) const {
    const UInt4 magnitude = upper & ~sign_mask_;
    const UInt4 inf_or_nan = bits_as<UInt4>(bits_as<Int4>(magnitude) > inf_nan_threshold_);
    const UInt4 shifted = magnitude >> extra_exponent_bits | (inf_or_nan & inf_nan_exponent_);
    return bits_as<Float4>((upper & sign_mask_) | rebias_scale_) * bits_as<Float4>(shifted);
  }

  UInt4 sign_mask_;
  Int4 inf_nan_threshold_;
  UInt4 inf_nan_exponent_;
  UInt4 rebias_scale_;
};

class FloatToHalf {
 public:
  explicit FloatToHalf(const void* float_to_half_consts) {
    const auto* block = block_at<FloatToHalfConstants>(float_to_half_consts);
    sign_mask_ = block->sign_mask;
    min_addend_ = block->min_addend;
    exponent_mask_ = block->exponent_mask;
    overflow_limit_ = block->overflow_limit;
    addend_bias_ = block->addend_bias;
  }

  Halves four(Float4 v) const { return shuffle<0, 2, 4, 6, -1, -1, -1, -1>(to_lower(v)); }
  Halves eight(Float4 low, Float4 high) const {
    return shuffle<0, 2, 4, 6, 8, 10, 12, 14>(to_lower(low), to_lower(high));
  }

 private:
  // The addend is 2^13 times the value's power of two, so the sum rounds away exactly the bits that
  // a half lacks. Its own fraction holds the half's exponent, which a rounding carry can raise.
  Halves to_lower(Float4 v) const {
    const UInt4 magnitude = bits_as<UInt4>(v) & ~sign_mask_;
    const Float4 limited = min(bits_as<Float4>(magnitude), overflow_limit_);
    const UInt4 exponent = bits_as<UInt4>(limited) & exponent_mask_;
    const UInt4 addend = exponent + addend_bias_ + (exponent >> extra_fraction_bits);
    const Float4 rounded = limited + max(bits_as<Float4>(addend), min_addend_);
    const UInt4 nan = bits_as<UInt4>(bits_as<Int4>(magnitude) > bits_as<Int4>(exponent_mask_));
    const UInt4 sign_or_nan = ((bits_as<UInt4>(v) & sign_mask_) | nan) >> half_bits;
    return bits_as<Halves>(bits_as<UInt4>(rounded) | sign_or_nan);
  }

  UInt4 sign_mask_;
  Float4 min_addend_;
  UInt4 exponent_mask_;
  Float4 overflow_limit_;
  UInt4 addend_bias_;
};

#endif

// For loops of either width: fetch(0) loads for the first four lanes, fetch(1) for the next.
template <int lanes, class Fetch>
ORVEL_INLINE Floats<lanes> convert_texels(const HalfToFloat& convert, Fetch fetch) {
  if constexpr (lanes == 4) {
    return convert.four(fetch(0));
  } else {
    return convert.eight(shuffle<0, 1, 2, 3, 8, 9, 10, 11>(fetch(0), fetch(1)));
  }
}

template <int lanes, class Fetch>
ORVEL_INLINE Neighbours<lanes> convert_pairs(const HalfToFloat& convert, Fetch fetch) {
  if constexpr (lanes == 4) {
    return convert.pairs(fetch(0));
  } else {
    return convert.pairs(fetch(0), fetch(1));
  }
}

}  // namespace orvel::ORVEL_BUILD
