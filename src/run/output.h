// Where a run's intensities go, in each layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/layout.h"
#include "run/run.h"

namespace orvel::ORVEL_BUILD::run {

template <class Output>
void fill(Output output, Groups groups, Float4 intensity) {
  // Hidden from the optimiser, which would otherwise make a loop of zeros a call to memset. Only
  // fill_with_border of the channel-major layout calls out of the library.
  const Float4 value = opaque(intensity);
  for (std::size_t group = groups.begin; group < groups.end; ++group) {
    output.store(group * group_size, value);
  }
}

// Repeats four bytes. A border's alpha is a float of its own, though in this format it is 0 too.
inline void fill_pattern4(void* to, const void* pattern, std::size_t bytes) {
  const auto word = load<std::uint32_t>(pattern);
  for (std::size_t at = 0; at < bytes; at += sizeof word) store(static_cast<char*>(to) + at, word);
}

struct PixelMajor {
  static constexpr Layout layout = Layout::pixel_major;

  template <class Intensities>
  void store(std::size_t element, Intensities intensities) const {
    store_pixels(pixels + element * channels, intensities);
  }

  void fill_with_border(std::size_t groups) const { fill(*this, {0, groups}, Float4{}); }

  float* pixels;
};

struct ChannelMajor {
  static constexpr Layout layout = Layout::channel_major;

  template <class Intensities>
  void store(std::size_t element, Intensities intensities) const {
    ORVEL_BUILD::store(r + element, intensities);
    ORVEL_BUILD::store(g + element, intensities);
    ORVEL_BUILD::store(b + element, intensities);
    ORVEL_BUILD::store(a + element, intensities);
  }

  void fill_with_border(std::size_t groups) const {
    constexpr float border_alpha = 0.0f;
    const std::size_t bytes = groups * group_size * sizeof(float);
    __builtin_memset(r, 0, bytes);
    __builtin_memset(g, 0, bytes);
    __builtin_memset(b, 0, bytes);
    fill_pattern4(a, &border_alpha, bytes);
  }

  float* r;
  float* g;
  float* b;
  float* a;
};

}  // namespace orvel::ORVEL_BUILD::run
