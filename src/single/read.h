// A read of one work-item.
#pragma once

#include "single/read_linear.h"
#include "single/read_nearest.h"

namespace orvel::ORVEL_BUILD::single {

template <class Pixel, Geometry geometry, Sampler sampler, class Coordinates>
ORVEL_INLINE Pixel read(const Image& image, Coordinates coordinates) {
  // With `if constexpr` the branch not taken is never instantiated, so Int4 coordinates under a
  // nearest sampler never meet read_linear, which takes and returns Float4.
  if constexpr (sampler.filter_mode == FilterMode::linear) {
    return read_linear<geometry, sampler>(image, coordinates);
  } else {
    return read_nearest<Pixel, geometry, sampler>(image, coordinates);
  }
}

}  // namespace orvel::ORVEL_BUILD::single
