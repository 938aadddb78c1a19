// Single reads of one texel: every coordinate type, pixel type and geometry.
#pragma once

#include <type_traits>

#include "core/address_rules.h"
#include "single/geometry.h"

namespace orvel::ORVEL_BUILD::single {

// The value in lane 0.
inline Float4 load_texel(const Image& image, Offset at) {
  return image.half_to_float().four(image.span<1>(at));
}

template <class Pixel, Geometry geometry, Sampler sampler, class Coordinates>
ORVEL_INLINE Pixel read_nearest(const Image& image, Coordinates coordinates) {
  const Int4 index = nearest_index<sampler>(coordinates, image.axes());
  if (sampler.address_mode == clamp && LaneSet(index).any_of_first(geometry.axes)) return Pixel{};

  const Offset at = texel_offset<geometry>(image, index, coordinates);
  if constexpr (std::is_same_v<Pixel, Float4>) {
    return broadcast<0>(load_texel(image, at));
  } else {
    return Pixel{} + image.texel(at);  // the stored bits, although integer writes convert by value
  }
}

}  // namespace orvel::ORVEL_BUILD::single
