// The trap entries, and the rule that says which one an illegal sampler_mode gets.
//
// Each table has trap entries of its own, under names that carry neither build nor table. That is
// why they are static, and why each table is a compilation unit by itself.
#pragma once

#include "core/build.h"
#include "orvel/sampler.h"
#include "orvel/slots.h"

namespace orvel::ORVEL_BUILD {
namespace trap {

// Without debug information of their own, a debugger shows them under their symbols' names.
#define ORVEL_TRAP(reason)                                      \
  static void reason() asm("__illegal_sampler_mode__" #reason); \
  [[maybe_unused, gnu::nodebug]] static void reason() { __builtin_trap(); }

ORVEL_TRAP(linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0)
ORVEL_TRAP(anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0)
ORVEL_TRAP(unknown_mip_mode)
ORVEL_TRAP(anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0)
ORVEL_TRAP(unknown_filter_mode)
ORVEL_TRAP(unknown_address_mode)
ORVEL_TRAP(clamp_repeat_must_use_normalized_coords)
ORVEL_TRAP(clamp_mirrored_repeat_must_use_normalized_coords)
ORVEL_TRAP(integer_coords_may_not_use_clamp_repeat)
ORVEL_TRAP(integer_coords_may_not_use_clamp_mirrored_repeat)
ORVEL_TRAP(integer_coords_may_not_use_normalized_coords)
ORVEL_TRAP(integer_coords_must_use_nearest_filter_mode)
ORVEL_TRAP(read_imagei_and_read_imageu_must_use_nearest_filter_mode)

}  // namespace trap

enum class GroupKind {
  float_pixels,         // float coordinates
  integer_pixels,       // float coordinates
  integer_coordinates,  // any pixels
};

// The trap entry of the first rule that the mode breaks, or null if it is legal.
consteval Entry trap_for(GroupKind kind, int mode) {
  enum { linear_filter = 1, anisotropic_filter, unknown_filter };
  enum { linear_mip = 1, anisotropic_mip, unknown_mip };
  const auto field = [mode](int first_bit, int end_bit) {
    return mode % (1 << end_bit) >> first_bit;
  };

  const auto address_mode =
      static_cast<AddressMode>(field(address_mode_bit, normalized_coords_bit));
  const bool normalized_coords = field(normalized_coords_bit, filter_mode_bit);
  const int filter_mode = field(filter_mode_bit, mip_mode_bit);
  const int mip_mode = mode >> mip_mode_bit;
  const bool linear = filter_mode == linear_filter;
  const bool repeat = address_mode == AddressMode::clamp_repeat;
  const bool mirrored = address_mode == AddressMode::clamp_mirrored_repeat;

  if (mip_mode == linear_mip) return trap::linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0;
  if (mip_mode == anisotropic_mip) {
    return trap::anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0;
  }
  if (mip_mode == unknown_mip) return trap::unknown_mip_mode;
  if (filter_mode == anisotropic_filter) {
    return trap::anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0;
  }
  if (filter_mode == unknown_filter) return trap::unknown_filter_mode;
  if (address_mode > AddressMode::clamp_mirrored_repeat) return trap::unknown_address_mode;
  if (kind == GroupKind::integer_coordinates) {
    if (repeat) return trap::integer_coords_may_not_use_clamp_repeat;
    if (mirrored) return trap::integer_coords_may_not_use_clamp_mirrored_repeat;
    if (normalized_coords) return trap::integer_coords_may_not_use_normalized_coords;
    if (linear) return trap::integer_coords_must_use_nearest_filter_mode;
  }
  if (kind == GroupKind::integer_pixels && linear) {
    return trap::read_imagei_and_read_imageu_must_use_nearest_filter_mode;
  }
  if (repeat && !normalized_coords) return trap::clamp_repeat_must_use_normalized_coords;
  if (mirrored && !normalized_coords) return trap::clamp_mirrored_repeat_must_use_normalized_coords;
  return nullptr;
}

}  // namespace orvel::ORVEL_BUILD
