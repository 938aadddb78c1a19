// Every write stores the first component of each colour, as a half, and checks nothing.
#pragma once

#include <cstddef>

#include "core/image.h"
#include "core/layout.h"
#include "single/geometry.h"

namespace orvel::ORVEL_BUILD::single {

template <int texels>
void store_halves(void* to, Halves halves) {
  __builtin_memcpy(to, &halves, texels * texel_bytes);
}

inline void convert_pixel(const void* colour, void* half, const void* float_to_half_consts) {
  store_halves<1>(half, FloatToHalf(float_to_half_consts).four(load<Float4>(colour)));
}

template <Geometry geometry>
std::byte* write_address(const Image& image, Int4 coordinates) {
  return image.address(texel_offset<geometry>(image, coordinates, coordinates));
}

// An integer colour converts by value.
template <Geometry geometry, class Colour>
void write(const Image& image, Colour colour, Int4 coordinates) {
  store_halves<1>(write_address<geometry>(image, coordinates),
                  image.float_to_half().four(__builtin_convertvector(colour, Float4)));
}

// The first components of the four pixels in four colour vectors.
template <Layout layout>
Float4 intensities(Float4 c0, Float4 c1, Float4 c2, Float4 c3) {
  return layout == Layout::pixel_major ? Float4{c0[0], c1[0], c2[0], c3[0]} : c0;
}

template <Layout layout>
void write4(const Image& image, Float4 c0, Float4 c1, Float4 c2, Float4 c3, Int4 coordinates) {
  store_halves<4>(write_address<image_2d>(image, coordinates),
                  image.float_to_half().four(intensities<layout>(c0, c1, c2, c3)));
}

template <Layout layout, class Colour>
ORVEL_INLINE void write8(const Image& image, const Colour& c0, const Colour& c1, const Colour& c2,
                         const Colour& c3, Int4 coordinates) {
  const Float4 low = intensities<layout>(low_half(c0), low_half(c1), low_half(c2), low_half(c3));
  const Float4 high =
      intensities<layout>(high_half(c0), high_half(c1), high_half(c2), high_half(c3));
  store_halves<8>(write_address<image_2d>(image, coordinates),
                  image.float_to_half().eight(low, high));
}

// The colours of a counted write: whole pixels, or the R array alone.
inline float intensity(const Float4* pixels) { return (*pixels)[0]; }
inline float intensity(const float* red) { return *red; }
inline Float4 four_intensities(const Float4* pixels) {
  return intensities<Layout::pixel_major>(pixels[0], pixels[1], pixels[2], pixels[3]);
}
inline Float4 four_intensities(const float* red) { return load<Float4>(red); }

template <class Colour>
ORVEL_INLINE void write_array(const Image& image, std::intptr_t x, std::intptr_t y,
                              std::size_t count, const Colour* colours) {
  if (count == 0) return;  // x and y may then hold anything
  const FloatToHalf float_to_half = image.float_to_half();
  std::byte* const row = image.address(image.offset(x, y));
  std::size_t i = 0;
  for (; count - i >= 8; i += 8) {
    store_halves<8>(row + i * texel_bytes, float_to_half.eight(four_intensities(colours + i),
                                                               four_intensities(colours + i + 4)));
  }
  if (count - i >= 4) {
    store_halves<4>(row + i * texel_bytes, float_to_half.four(four_intensities(colours + i)));
    i += 4;
  }
  for (; i < count; ++i) {
    store_halves<1>(row + i * texel_bytes, float_to_half.four(Float4{intensity(colours + i)}));
  }
}

}  // namespace orvel::ORVEL_BUILD::single
