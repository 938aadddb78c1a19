// An eight-wide read is two four-wide reads, each with its own fetch and its own skips.
#pragma once

#include "core/layout.h"
#include "orvel/call_shapes.h"
#include "wide/sample.h"

namespace orvel::ORVEL_BUILD::wide {

using Pixels8 = ResultBuffer<native_registers>;

template <Sampler sampler, Layout layout, class Coordinates>
ORVEL_INLINE Pixels8 read8(const Image& image, const Coordinates& x, const Coordinates& y) {
  const Float8 intensities = join(sample<sampler>(image, low_half(x), low_half(y)),
                                  sample<sampler>(image, high_half(x), high_half(y)));
  Pixels8 result;
  if constexpr (layout == Layout::pixel_major) {
    store_pixels(result.values, intensities);
  } else {
    constexpr int work_items = 8;
    for (int channel = 0; channel < channels; ++channel) {
      store(result.values + work_items * channel, intensities);
    }
  }
  return result;
}

}  // namespace orvel::ORVEL_BUILD::wide
