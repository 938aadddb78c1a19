// Samplers, and the byte that selects a sampler's slot within a sampler group.
#pragma once

#include <cstdint>

namespace orvel {

enum class FilterMode : std::uint8_t { nearest, linear };

enum class AddressMode : std::uint8_t {
  clamp_none,  // the caller keeps the coordinates inside the image
  clamp,       // texels outside the image read as 0
  clamp_edge,
  clamp_repeat,           // normalized coordinates only
  clamp_mirrored_repeat,  // normalized coordinates only
};

struct Sampler {
  bool normalized_coords;
  FilterMode filter_mode;
  AddressMode address_mode;
};

// Where the fields of a sampler_mode begin. Only mip mode 0 is legal.
inline constexpr int address_mode_bit = 0;
inline constexpr int normalized_coords_bit = 3;
inline constexpr int filter_mode_bit = 4;
inline constexpr int mip_mode_bit = 6;

[[gnu::always_inline]] constexpr std::uint8_t sampler_mode(Sampler sampler) {
  return static_cast<std::uint8_t>(static_cast<int>(sampler.address_mode) << address_mode_bit |
                                   sampler.normalized_coords << normalized_coords_bit |
                                   static_cast<int>(sampler.filter_mode) << filter_mode_bit);
}

// The legal samplers, under the words that name their entry points.
namespace samplers {

using enum FilterMode;

inline constexpr Sampler unnormalized_nearest_clamp_none{false, nearest, AddressMode::clamp_none};
inline constexpr Sampler unnormalized_nearest_clamp{false, nearest, AddressMode::clamp};
inline constexpr Sampler unnormalized_nearest_clamp_edge{false, nearest, AddressMode::clamp_edge};
inline constexpr Sampler normalized_nearest_clamp_none{true, nearest, AddressMode::clamp_none};
inline constexpr Sampler normalized_nearest_clamp{true, nearest, AddressMode::clamp};
inline constexpr Sampler normalized_nearest_clamp_edge{true, nearest, AddressMode::clamp_edge};
inline constexpr Sampler normalized_nearest_clamp_repeat{true, nearest, AddressMode::clamp_repeat};
inline constexpr Sampler normalized_nearest_clamp_mirrored_repeat{
    true, nearest, AddressMode::clamp_mirrored_repeat};

inline constexpr Sampler unnormalized_linear_clamp_none{false, linear, AddressMode::clamp_none};
inline constexpr Sampler unnormalized_linear_clamp{false, linear, AddressMode::clamp};
inline constexpr Sampler unnormalized_linear_clamp_edge{false, linear, AddressMode::clamp_edge};
inline constexpr Sampler normalized_linear_clamp_none{true, linear, AddressMode::clamp_none};
inline constexpr Sampler normalized_linear_clamp{true, linear, AddressMode::clamp};
inline constexpr Sampler normalized_linear_clamp_edge{true, linear, AddressMode::clamp_edge};
inline constexpr Sampler normalized_linear_clamp_repeat{true, linear, AddressMode::clamp_repeat};
inline constexpr Sampler normalized_linear_clamp_mirrored_repeat{
    true, linear, AddressMode::clamp_mirrored_repeat};

// The only samplers that integer coordinates allow.
inline constexpr Sampler clamp_none = unnormalized_nearest_clamp_none;
inline constexpr Sampler clamp = unnormalized_nearest_clamp;
inline constexpr Sampler clamp_edge = unnormalized_nearest_clamp_edge;

}  // namespace samplers
}  // namespace orvel
