// What the library must compute, in plain scalar code that shares nothing with src/.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "orvel/sampler.h"

namespace reference {

using orvel::AddressMode;
using orvel::FilterMode;
using orvel::Sampler;

// Two NaNs that no half converts to. In an expected value they stand for what is left open.
constexpr std::uint32_t any_nan = 0x7FC00001;
constexpr std::uint32_t zero_or_nan = 0x7FC00002;

bool matches(float expected, float actual);

// Where the builds differ.
struct Quirks {
  bool hardware_conversion;
  bool integer_floor;
};

float half_to_float(std::uint16_t half, Quirks quirks);
std::uint16_t float_to_half(std::uint32_t float_bits, Quirks quirks);

enum class Geometry { image_1d, image_2d, image_3d, array_1d, array_2d };
enum class Layout { pixel_major, channel_major };

using Lanes = std::array<float, 4>;
using Index = std::array<int, 3>;

// A tap outside [0, size) is a border texel.
struct Taps {
  int first;
  int second;
  float weight;
};

struct Image {
  Index size;
  std::vector<std::uint16_t> texels;
  Quirks quirks;

  bool contains(Index at) const;
  std::size_t index_of(Index at) const;  // into `texels`
  std::uint16_t stored(Index at) const;  // 0 for a border texel
  float value(Index at) const;

  float floor(float v) const;
  Taps unbounded_taps(float scaled) const;
  Taps taps(Sampler sampler, int axis, float c) const;
  int nearest(Sampler sampler, int axis, float c) const;

  // Whether a caller may pass this coordinate.
  bool allows(Sampler sampler, int axis, float c) const;

  Index nearest_texel(Geometry geometry, Sampler sampler, Lanes coordinates) const;
  Index integer_texel(Geometry geometry, Sampler sampler, Index coordinates) const;
  float read(Geometry geometry, Sampler sampler, Lanes coordinates) const;

  // Border texels take part as zeros.
  float bilinear(Taps x, Taps y, int k, bool skip_x, bool skip_y) const;
  Lanes read4(Sampler sampler, Lanes x, Lanes y) const;
  Lanes read4(Sampler sampler, Lanes x, Lanes y, Lanes z) const;
};

struct Run {
  std::array<float, 2> origin;
  std::array<float, 2> step;
  std::int32_t start_index;
  std::size_t count;

  std::size_t written() const { return (count + 3) / 4 * 4; }
};

// The intensity of every element written.
std::vector<float> read_run(const Image& image, Sampler sampler, Layout layout, const Run& run);

float lerp(float p, float q, float t);
int to_int(float v);

// These give b on a tie or a NaN.
inline float min(float a, float b) { return a < b ? a : b; }
inline float max(float a, float b) { return a > b ? a : b; }

}  // namespace reference
