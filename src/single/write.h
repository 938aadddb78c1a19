// Every write stores the first component of each colour, as a half, and checks nothing.
//
// A pixel written alone is one 2-byte store and a group of four pixels one 8-byte store, never
// more: a reader on another thread may rely on what it can see half done.
#pragma once

#include <cstddef>

#include "core/image.h"
#include "core/layout.h"
#include "single/geometry.h"

namespace orvel::ORVEL_BUILD::single {

constexpr std::size_t group_pixels = 4;

// The eight halves of a conversion as two groups of four. A group travels as a double, which even
// the 32-bit form stores in one instruction.
using TwoGroups = double __attribute__((vector_size(16)));

inline void store_pixel(std::byte* to, Halves halves) { store_once(to, halves[0]); }

// Group 0 is pixels 0 to 3 of the halves, group 1 pixels 4 to 7.
template <int group>
void store_group(std::byte* to, Halves halves) {
  store_once(to, bits_as<TwoGroups>(halves)[group]);
}

inline void convert_pixel(const void* colour, void* half, const void* float_to_half_consts) {
  store_pixel(static_cast<std::byte*>(half),
              FloatToHalf(float_to_half_consts).four(load<Float4>(colour)));
}

template <Geometry geometry>
std::byte* write_address(const Image& image, Int4 coordinates) {
  return image.address(texel_offset<geometry>(image, coordinates, coordinates));
}

// An integer colour converts by value.
template <Geometry geometry, class Colour>
void write(const Image& image, Colour colour, Int4 coordinates) {
  store_pixel(write_address<geometry>(image, coordinates),
              image.float_to_half().four(__builtin_convertvector(colour, Float4)));
}

// The first components of the four pixels in four colour vectors.
template <Layout layout>
Float4 intensities(Float4 c0, Float4 c1, Float4 c2, Float4 c3) {
  return layout == Layout::pixel_major ? Float4{c0[0], c1[0], c2[0], c3[0]} : c0;
}

template <Layout layout>
void write4(const Image& image, Float4 c0, Float4 c1, Float4 c2, Float4 c3, Int4 coordinates) {
  store_group<0>(write_address<image_2d>(image, coordinates),
                 image.float_to_half().four(intensities<layout>(c0, c1, c2, c3)));
}

// Pixels 4 to 7 lie at (x + 4, y): within the image, the texels after the first group.
template <Layout layout, class Colour>
ORVEL_INLINE void write8(const Image& image, const Colour& c0, const Colour& c1, const Colour& c2,
                         const Colour& c3, Int4 coordinates) {
  const Float4 low = intensities<layout>(low_half(c0), low_half(c1), low_half(c2), low_half(c3));
  const Float4 high =
      intensities<layout>(high_half(c0), high_half(c1), high_half(c2), high_half(c3));
  const Halves halves = image.float_to_half().eight(low, high);
  std::byte* const first = write_address<image_2d>(image, coordinates);
  store_group<0>(first, halves);
  store_group<1>(first + group_pixels * texel_bytes, halves);
}

// The colours of a counted write: whole pixels, or the R array alone.
inline float intensity(const Float4* pixels) { return (*pixels)[0]; }
inline float intensity(const float* red) { return *red; }
inline Float4 four_intensities(const Float4* pixels) {
  return intensities<Layout::pixel_major>(pixels[0], pixels[1], pixels[2], pixels[3]);
}
inline Float4 four_intensities(const float* red) { return load<Float4>(red); }

// Pixels alone up to a 16-byte boundary, then groups of four, then the rest alone. Where pixel 0
// lies at an odd address no boundary comes, and every pixel is written alone.
template <class Colour>
ORVEL_INLINE void write_array(const Image& image, std::intptr_t x, std::intptr_t y,
                              std::size_t count, const Colour* colours) {
  if (count == 0) return;  // x and y may then hold anything
  constexpr std::uintptr_t boundary = 16;
  const FloatToHalf float_to_half = image.float_to_half();
  std::byte* const row = image.address(image.offset(x, y));
  const auto pixel = [&](std::size_t i) { return row + i * texel_bytes; };
  const auto write_alone = [&](std::size_t i) {
    store_pixel(pixel(i), float_to_half.four(Float4{intensity(colours + i)}));
  };

  std::size_t i = 0;
  for (; i < count && reinterpret_cast<std::uintptr_t>(pixel(i)) % boundary != 0; ++i) {
    write_alone(i);
  }
  for (; count - i >= 2 * group_pixels; i += 2 * group_pixels) {
    const Halves halves = float_to_half.eight(four_intensities(colours + i),
                                              four_intensities(colours + i + group_pixels));
    store_group<0>(pixel(i), halves);
    store_group<1>(pixel(i + group_pixels), halves);
  }
  if (count - i >= group_pixels) {
    store_group<0>(pixel(i), float_to_half.four(four_intensities(colours + i)));
    i += group_pixels;
  }
  for (; i < count; ++i) write_alone(i);
}

}  // namespace orvel::ORVEL_BUILD::single
