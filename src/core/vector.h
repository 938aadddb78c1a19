// The vector vocabulary. Arithmetic and comparisons are the compiler's own operators; a comparison
// gives a mask with all bits of a lane set or clear, and integer lanes wrap.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/build.h"

namespace orvel::ORVEL_BUILD {

template <int lanes>
using Floats = float __attribute__((vector_size(4 * lanes)));
using Int8 = std::int32_t __attribute__((vector_size(32)));

constexpr Int4 lane_numbers = {0, 1, 2, 3};

template <class To, class From>
To bits_as(From from) {
  return __builtin_bit_cast(To, from);
}

// The same value, but the optimiser forgets how it was made.
template <class Vector>
Vector opaque(Vector v) {
  asm("" : "+x"(v));
  return v;
}

// ---- Memory, at any alignment ----

template <class Value>
Value load(const void* from) {
  Value value;
  __builtin_memcpy(&value, from, sizeof value);
  return value;
}

// The other half is zero.
template <class Vector>
Vector load_low_half(const void* from) {
  return bits_as<Vector>(_mm_loadu_si64(from));
}

template <class Value>
void store(void* to, Value value) {
  __builtin_memcpy(to, &value, sizeof value);
}

// Exactly one store of the value's width: volatile, so that the optimiser neither merges it with
// its neighbours nor splits it. Another thread can see how wide the stores are.
template <class Value>
void store_once(void* to, Value value) {
  *static_cast<volatile Value*>(to) = value;
}

// ---- Moving lanes ----

template <int... picks, class Vector>
auto shuffle(Vector v) {
  return __builtin_shufflevector(v, v, picks...);
}

// The lanes of b are numbered after those of a.
template <int... picks, class Vector>
auto shuffle(Vector a, Vector b) {
  return __builtin_shufflevector(a, b, picks...);
}

template <int lane, class Vector>
Vector broadcast(Vector v) {
  return shuffle<lane, lane, lane, lane>(v);
}

inline Int4 splat(std::int32_t value) { return Int4{value, value, value, value}; }

template <int lanes = 4>
Floats<lanes> splat(float value) {
  return value - Floats<lanes>{};  // adding zero instead would lose the sign of -0.0
}

template <int lanes>
Floats<lanes> counting_from(float first) {
  Floats<lanes> ramp;
  for (int lane = 0; lane < lanes; ++lane) ramp[lane] = static_cast<float>(lane);
  return first + ramp;
}

template <class Vector>
auto join(Vector low, Vector high) {
  return shuffle<0, 1, 2, 3, 4, 5, 6, 7>(low, high);
}

inline Float4 low_half(Float8 v) { return shuffle<0, 1, 2, 3>(v); }
inline Float4 high_half(Float8 v) { return shuffle<4, 5, 6, 7>(v); }
inline Float4 low_half(const Float4Pair& v) { return v.low; }
inline Float4 high_half(const Float4Pair& v) { return v.high; }

// The last lane of `before`, then all but the last lane of v.
inline Float4 shift_in(Float4 before, Float4 v) { return shuffle<3, 4, 5, 6>(before, v); }
inline Float8 shift_in(Float8 before, Float8 v) {
  return shuffle<7, 8, 9, 10, 11, 12, 13, 14>(before, v);
}

// ---- Masks ----

// LaneSet, any and all look at the sign alone, so they also take marked indices. whole_groups and
// select need a comparison's full mask.
class LaneSet {
 public:
  explicit LaneSet(Int4 mask) : bits_(_mm_movemask_ps(bits_as<Float4>(mask))) {}

  bool has(int lane) const { return bits_ >> lane & 1; }
  bool any_of_first(int lanes) const { return (bits_ & ((1 << lanes) - 1)) != 0; }
  bool all_of_first(int lanes) const { return (~bits_ & ((1 << lanes) - 1)) == 0; }

 private:
  int bits_;
};

inline bool any(Int4 mask) { return LaneSet(mask).any_of_first(4); }
inline bool all(Int4 mask) { return LaneSet(mask).all_of_first(4); }

// Keeps a comparison's lanes only in the groups of four where all are set.
inline Int4 whole_groups(Int4 mask) {
  mask &= shuffle<1, 0, 3, 2>(mask);
  return mask & shuffle<2, 3, 0, 1>(mask);
}

// ---- Conversions ----

// Both give INT_MIN for NaN and for everything outside int32.
inline Int4 truncate(Float4 v) { return bits_as<Int4>(_mm_cvttps_epi32(v)); }
inline Int4 round_to_int(Float4 v) { return bits_as<Int4>(_mm_cvtps_epi32(v)); }

inline Float4 to_float(Int4 v) { return __builtin_convertvector(v, Float4); }

// ---- Arithmetic ----

// A NaN in either operand, or a tie, gives the bound.
inline Float4 min(Float4 v, Float4 bound) { return _mm_min_ps(v, bound); }
inline Float4 max(Float4 v, Float4 bound) { return _mm_max_ps(v, bound); }

inline Int4 min(Int4 a, Int4 b) { return a < b ? a : b; }
inline Int4 max(Int4 a, Int4 b) { return a > b ? a : b; }

inline std::size_t min(std::size_t a, std::size_t b) { return a < b ? a : b; }
inline std::size_t max(std::size_t a, std::size_t b) { return a > b ? a : b; }

template <class Vector>
Vector clamp_to(Vector v, Vector upper) {
  return max(min(v, upper), Vector{});
}

inline Float4 abs(Float4 v) { return bits_as<Float4>(bits_as<Int4>(v) & INT32_MAX); }

template <class Vector>
Vector lerp(Vector p, Vector q, Vector t) {
  return p + t * (q - p);
}

struct Floor {
  Float4 value;
  Int4 index;
};

#ifdef __SSE4_1__

inline Floor floor(Float4 v) {
  const Float4 value = _mm_round_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  return {value, truncate(value)};
}

inline Float4 rint(Float4 v) {
  return _mm_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

inline Float4 select(Int4 mask, Float4 set, Float4 clear) {
  return _mm_blendv_ps(clear, set, bits_as<Float4>(mask));
}

#else

// These go through int32, so NaN, infinities and magnitudes from 2^31 on give +-2^31. Callers see
// it: linear `clamp` reads NaN at an infinite coordinate here, and 0 in the other builds.
inline Floor floor(Float4 v) {
  const Int4 truncated = truncate(v);
  const Int4 index = truncated + (v < to_float(truncated));
  return {to_float(index), index};
}

inline Float4 rint(Float4 v) { return to_float(round_to_int(v)); }

inline Float4 select(Int4 mask, Float4 set, Float4 clear) {
  return bits_as<Float4>((mask & bits_as<Int4>(set)) | (~mask & bits_as<Int4>(clear)));
}

#endif

#ifdef __AVX__

inline Int8 truncate(Float8 v) { return bits_as<Int8>(_mm256_cvttps_epi32(v)); }
inline Float8 to_float(Int8 v) { return __builtin_convertvector(v, Float8); }

inline Float8 select(Int8 mask, Float8 set, Float8 clear) {
  return _mm256_blendv_ps(clear, set, bits_as<Float8>(mask));
}

inline Int8 whole_groups(Int8 mask) {
  mask &= shuffle<1, 0, 3, 2, 5, 4, 7, 6>(mask);
  return mask & shuffle<2, 3, 0, 1, 6, 7, 4, 5>(mask);
}

#endif

// Clears the upper halves of the ymm registers as it goes out of scope, whatever the caller left
// in them, so that SSE code after the call pays no penalty. The compiler clears them only after a
// function that has used them itself.
class CleanUpperHalves {
 public:
  CleanUpperHalves() = default;
  CleanUpperHalves(const CleanUpperHalves&) = delete;
  CleanUpperHalves& operator=(const CleanUpperHalves&) = delete;
  ~CleanUpperHalves() {
#ifdef __AVX__
    _mm256_zeroupper();
#endif
  }
};

}  // namespace orvel::ORVEL_BUILD
