// How a coordinate becomes a texel index (nearest) or two taps and a weight (linear). Every read
// uses these rules, lane by lane, and the order of their float operations decides its bits.
//
// Under `clamp` an index comes back marked: it is negative exactly when it lies outside the image.
#pragma once

#include "core/image.h"
#include "core/vector.h"
#include "orvel/sampler.h"

namespace orvel::ORVEL_BUILD {

using enum AddressMode;

// Texel i covers [i, i + 1), so its centre lies this far in.
constexpr float half_texel = 0.5f;

// The coordinate in texels, after the address mode's clamp or fold.
template <Sampler sampler>
Float4 scaled_coordinate(Float4 c, Float4 size) {
  if constexpr (sampler.address_mode == clamp_edge) {
    c = clamp_to(c, sampler.normalized_coords ? splat(1.0f) : size);
  } else if constexpr (sampler.address_mode == clamp_repeat) {
    c -= floor(c).value;
  } else if constexpr (sampler.address_mode == clamp_mirrored_repeat) {
    const Float4 periods = rint(c * 0.5f);
    c = abs(c - (periods + periods));
  }
  return sampler.normalized_coords ? c * size : c;
}

template <Sampler sampler>
Int4 nearest_index(Float4 c, Axis axis) {
  const Float4 u = scaled_coordinate<sampler>(c, axis.size);
  if constexpr (sampler.address_mode == clamp_none) {
    return truncate(min(u, axis.size - 1.0f));
  } else if constexpr (sampler.address_mode == clamp) {
    return truncate(u) | (u < 0.0f) | (u >= axis.size);  // a NaN truncates to INT_MIN
  } else if constexpr (sampler.address_mode == clamp_repeat) {
    return truncate(u) & (u != axis.size);  // the fold of a tiny negative c rounds up to 1.0
  } else {
    return truncate(u) + (u >= axis.size);  // a mask is -1: the far edge reads the last texel
  }
}

// Integer coordinates are indices already.
template <Sampler sampler>
Int4 nearest_index(Int4 c, Axis axis) {
  if constexpr (sampler.address_mode == clamp) return c | (c > axis.max_index);
  if constexpr (sampler.address_mode == clamp_edge) return clamp_to(c, axis.max_index);
  return c;
}

// The layer of an image array knows no sampler. Its bounds are whole, so it may be clamped before
// it is rounded, which keeps it within int32.
inline Int4 layer_index(Float4 c, Axis axis) { return round_to_int(clamp_to(c, axis.size - 1.0f)); }
inline Int4 layer_index(Int4 c, Axis axis) { return clamp_to(c, axis.max_index); }

// The value on an axis is lerp(texel at first, texel at second, weight). The weight can round up to
// 1.0, and it need not be 0 where the address mode has made the taps equal.
struct Taps {
  Int4 first;
  Int4 second;
  Float4 weight;

  Int4 equal() const { return first == second; }
  Int4 adjacent() const { return first + 1 == second; }

  // Of marked taps.
  Int4 any_outside() const { return first | second; }
  Int4 both_outside() const { return first & second; }
};

// The taps on an endless axis. They are equal on a texel centre, and unequal for a NaN.
inline Taps unbounded_taps(Float4 scaled) {
  const Float4 u = scaled - half_texel;
  const Floor below = floor(u);
  return {below.index, below.index - (below.value != u), u - below.value};
}

template <AddressMode address_mode>
Taps bounded_taps(Taps taps, Int4 max_index) {
  if constexpr (address_mode == clamp) {
    // Two taps beyond the far edge become equal, two before the near edge do not. That shows,
    // because it decides whether the axis is skipped.
    taps.first |= taps.first > max_index;
    taps.second |= taps.second > max_index;
  } else if constexpr (address_mode == clamp_repeat) {
    // A folded coordinate is at most half a texel from the image, so only these two can leave it.
    taps.first += (taps.first < 0) & (max_index + 1);
    taps.second &= taps.second <= max_index;
  } else if constexpr (address_mode != clamp_none) {
    taps.first = max(taps.first, Int4{});
    taps.second = min(taps.second, max_index);
  }
  return taps;
}

template <Sampler sampler>
Taps linear_taps(Float4 c, Axis axis) {
  const Taps taps = unbounded_taps(scaled_coordinate<sampler>(c, axis.size));
  return bounded_taps<sampler.address_mode>(taps, axis.max_index);
}

// A shortcut to the same taps for the usual coordinate, which lies strictly between two texel
// centres of the image. It needs no clamp and no floor, and its second tap is first + 1.
struct InnerTaps {
  Int4 first;
  Float4 weight;
  Int4 valid;  // the lanes that are of this kind
};

template <Sampler sampler>
InnerTaps inner_taps(Float4 c, Axis axis) {
  constexpr Sampler unclamped{
      sampler.normalized_coords, sampler.filter_mode,
      sampler.address_mode == clamp_edge ? clamp_none : sampler.address_mode};
  const Float4 u = scaled_coordinate<unclamped>(c, axis.size) - half_texel;
  const Int4 first = truncate(u);
  const Float4 weight = u - to_float(first);  // not positive for a negative u
  // Under `clamp_none` the caller keeps u at or below the last centre.
  if constexpr (sampler.address_mode == clamp_none) return {first, weight, weight > 0.0f};
  return {first, weight, (weight > 0.0f) & (u < to_float(axis.max_index))};
}

}  // namespace orvel::ORVEL_BUILD
