// The last step of every read of several pixels: intensities become pixels or channels.
#pragma once

#include "core/vector.h"

namespace orvel::ORVEL_BUILD {

enum class Layout {
  pixel_major,    // I0 I0 I0 I0  I1 I1 I1 I1 ...
  channel_major,  // I0 I1 I2 I3  I0 I1 I2 I3 ...
};

constexpr int channels = 4;

template <Layout layout>
Float16 four_pixels(Float4 intensities) {
  if constexpr (layout == Layout::channel_major) {
    return shuffle<0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3>(intensities);
  } else {
#ifdef __AVX__
    // AVX only shuffles within 128 bits. From two copies, each shuffle makes two pixels.
    const Float8 twice = opaque(join(intensities, intensities));
    return shuffle<0, 0, 0, 0, 5, 5, 5, 5, 2, 2, 2, 2, 7, 7, 7, 7>(twice);
#else
    return shuffle<0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3>(intensities);
#endif
  }
}

inline void store_pixels(float* to, Float4 intensities) {
  store(to, four_pixels<Layout::pixel_major>(intensities));
}

inline void store_pixels(float* to, Float8 intensities) {
  store_pixels(to, low_half(intensities));
  store_pixels(to + 4 * channels, high_half(intensities));
}

}  // namespace orvel::ORVEL_BUILD
