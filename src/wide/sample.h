// The intensities of four work-items, from two or three axis vectors.
#pragma once

#include "wide/sample_2d.h"
#include "wide/sample_3d.h"

namespace orvel::ORVEL_BUILD::wide {

template <Sampler sampler, class... AxisVectors>
ORVEL_INLINE Float4 sample(const Image& image, AxisVectors... coordinates) {
  if constexpr (sampler.filter_mode == FilterMode::linear) {
    return sample_linear<sampler>(image, coordinates...);
  } else {
    return sample_nearest<sampler>(image, coordinates...);
  }
}

}  // namespace orvel::ORVEL_BUILD::wide
