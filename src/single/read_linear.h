// Single reads that blend: along x, then y, then z. An axis whose taps are equal is skipped, so a
// read on a texel centre returns that texel bit for bit. The lanes of the taps are the axes, and
// values travel in lane 0.
#pragma once

#include "core/address_rules.h"
#include "single/geometry.h"
#include "single/read_nearest.h"

namespace orvel::ORVEL_BUILD::single {

// Blends lane 0 with lane 1, and lane 2 with lane 3.
template <int axis>
Float4 blend_neighbours(Float4 values, Float4 weights) {
  return lerp(values, shuffle<1, 1, 3, 3>(values), broadcast<axis>(weights));
}

// Blends lane 0 with lane 2.
template <int axis>
Float4 blend_halves(Float4 values, Float4 weights) {
  return lerp(values, broadcast<2>(values), broadcast<axis>(weights));
}

// The usual read, between texel centres on every axis. Each row is one adjacent pair, and the rows
// are converted and blended side by side.
template <int axes>
ORVEL_INLINE Float4 blend_inner(const Image& image, Offset at, Float4 weights) {
  const HalfToFloat convert = image.half_to_float();
  const Offset row = image.pitch(y_lane);
  const Offset slice = image.pitch(z_lane);
  if constexpr (axes == 1) {
    return blend_neighbours<x_lane>(convert.four(image.span<2>(at)), weights);
  } else if constexpr (axes == 2) {
    const Float4 texels = convert.four(image.gather_pairs(at, at + row));
    return blend_halves<y_lane>(blend_neighbours<x_lane>(texels, weights), weights);
  } else {
    const auto [left, right] =
        convert.pairs(image.gather_pairs(Offsets{{0, row, slice, slice + row}} + at));
    const Float4 rows = lerp(left, right, broadcast<x_lane>(weights));
    return blend_halves<z_lane>(blend_neighbours<y_lane>(rows, weights), weights);
  }
}

// Any read: the blend over the first `axes` axes, from the texel of the first taps. A texel, row or
// slice whose tap is outside counts 0.0, and nothing in it is loaded or blended.
template <int axes, AddressMode address_mode>
ORVEL_INLINE Float4 blend(const Image& image, const Taps& taps, LaneSet skipped, Offset at) {
  if constexpr (axes == 0) {
    return load_texel(image, at);
  } else {
    constexpr int axis = axes - 1;
    const bool first_outside = address_mode == clamp && LaneSet(taps.first).has(axis);
    const bool second_outside = address_mode == clamp && LaneSet(taps.second).has(axis);
    if (axis == x_lane && LaneSet(taps.adjacent()).has(axis) && !first_outside) {
      return blend_inner<1>(image, at, taps.weight);
    }

    const Float4 first =
        first_outside ? Float4{} : blend<axis, address_mode>(image, taps, skipped, at);
    if (skipped.has(axis)) return first;
    // Only `clamp_repeat` ever goes anywhere but one texel forward.
    const int step = address_mode == clamp_repeat ? (taps.second - taps.first)[axis] : 1;
    at += static_cast<Offset>(step) * image.pitch(axis);
    const Float4 second =
        second_outside ? Float4{} : blend<axis, address_mode>(image, taps, skipped, at);
    return lerp(first, second, broadcast<axis>(taps.weight));
  }
}

// The 2D repeat read blends along y whenever x wraps, even a row with itself, which turns an
// infinity into NaN. The 3D and array reads do not.
template <Geometry geometry, AddressMode address_mode>
LaneSet skipped_axes(const Taps& taps) {
  if constexpr (address_mode == clamp_repeat && geometry.axes == 2 && !geometry.layered) {
    return LaneSet(taps.equal() & ~broadcast<x_lane>(taps.second < taps.first));
  }
  return LaneSet(taps.equal());
}

template <Geometry geometry, Sampler sampler>
ORVEL_INLINE Float4 read_linear(const Image& image, Float4 coordinates) {
  const InnerTaps inner = inner_taps<sampler>(coordinates, image.axes());
  if (LaneSet(inner.valid).all_of_first(geometry.axes)) [[likely]] {
    const Offset first = texel_offset<geometry>(image, inner.first, coordinates);
    return broadcast<0>(blend_inner<geometry.axes>(image, first, inner.weight));
  }

  const Taps taps = linear_taps<sampler>(coordinates, image.axes());
  // Without this a NaN weight would show, as it does in 2D and 3D.
  if (geometry.axes == 1 && LaneSet(taps.both_outside()).has(x_lane)) return Float4{};
  return broadcast<0>(blend<geometry.axes, sampler.address_mode>(
      image, taps, skipped_axes<geometry, sampler.address_mode>(taps),
      texel_offset<geometry>(image, taps.first, coordinates)));
}

}  // namespace orvel::ORVEL_BUILD::single
