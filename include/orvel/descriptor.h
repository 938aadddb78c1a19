// The records that the caller fills and owns. The library reads them and checks nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orvel/vectors.h"

namespace orvel {

// Texel (i, j, k) is the half at data + 2i + j * row_pitch + k * slice_pitch. The layers of an
// image array take the place of z. Lane 3 of the two vectors may hold anything.
struct alignas(16) ImageDescriptor {
  Int4 max_index;             // width - 1, height - 1, depth - 1
  Float4 float_size;          // max_index + 1, exactly
  std::uint64_t row_pitch;    // bytes, below 2^32; 0 for 1D images and 1D image arrays
  std::uint64_t slice_pitch;  // bytes, below 2^32
  void* data;
  const void* half_to_float_consts;  // block_pointer() of a HalfToFloatConstants
  const void* float_to_half_consts;  // block_pointer() of a FloatToHalfConstants
};

// The library is handed a pointer this many bytes into a constant block, not to its start.
inline constexpr std::ptrdiff_t block_pointer_offset = 0x40;

// Every build needs both blocks filled, each lane with the value shown. The gaps are never read.
struct alignas(16) HalfToFloatConstants {
  UInt4 sign_mask;  // 0x80000000
  Byte16 gap0[1];
  UInt4 inf_nan_threshold;  // 0x7BFF0000 to 0x7BFFFFFF
  UInt4 inf_nan_exponent;   // 0x70000000 to 0x7F800000, bits 0-22 clear
  Float4 rebias_scale;      // 2^112
  Byte16 gap1[2];
  Float4 half_texel;  // 0.5
  Byte16 gap2[2];
  Float4 one;         // 1.0
  Float4 rint_limit;  // 2^23
  Byte16 gap3[4];
  Int4 lane_ramp;  // {0, 1, 2, 3}
  Byte16 gap4[3];
  Float4 group_step;  // 4.0
};

struct alignas(16) FloatToHalfConstants {
  UInt4 sign_mask;    // 0x80000000
  Float4 min_addend;  // 0.5 to below 1.0, bits 0-15 clear
  Byte16 gap0[12];
  UInt4 exponent_mask;  // 0x7F800000
  Byte16 gap1[2];
  Float4 overflow_limit;  // 65520.0 to 65568.0
  Byte16 gap2[3];
  UInt4 addend_bias;    // 0x067E3C00
  Byte16 pack_shuffle;  // {0, 1, 4, 5, 8, 9, 12, 13}, then anything
};

// What a descriptor, or pixel conversion, takes for a block.
template <class Block>
[[gnu::always_inline]] inline const void* block_pointer(const Block& block) {
  return reinterpret_cast<const char*>(&block) + block_pointer_offset;
}

static_assert(offsetof(ImageDescriptor, max_index) == 0x00);
static_assert(offsetof(ImageDescriptor, float_size) == 0x10);
static_assert(offsetof(ImageDescriptor, row_pitch) == 0x20);
static_assert(offsetof(ImageDescriptor, slice_pitch) == 0x28);
static_assert(offsetof(ImageDescriptor, data) == 0x30);
static_assert(offsetof(ImageDescriptor, half_to_float_consts) == 0x30 + sizeof(void*));
static_assert(offsetof(ImageDescriptor, float_to_half_consts) == 0x30 + 2 * sizeof(void*));

static_assert(offsetof(HalfToFloatConstants, sign_mask) == block_pointer_offset - 0x40);
static_assert(offsetof(HalfToFloatConstants, inf_nan_threshold) == block_pointer_offset - 0x20);
static_assert(offsetof(HalfToFloatConstants, inf_nan_exponent) == block_pointer_offset - 0x10);
static_assert(offsetof(HalfToFloatConstants, rebias_scale) == block_pointer_offset);
static_assert(offsetof(HalfToFloatConstants, half_texel) == block_pointer_offset + 0x30);
static_assert(offsetof(HalfToFloatConstants, one) == block_pointer_offset + 0x60);
static_assert(offsetof(HalfToFloatConstants, rint_limit) == block_pointer_offset + 0x70);
static_assert(offsetof(HalfToFloatConstants, lane_ramp) == block_pointer_offset + 0xC0);
static_assert(offsetof(HalfToFloatConstants, group_step) == block_pointer_offset + 0x100);

static_assert(offsetof(FloatToHalfConstants, sign_mask) == block_pointer_offset - 0x40);
static_assert(offsetof(FloatToHalfConstants, min_addend) == block_pointer_offset - 0x30);
static_assert(offsetof(FloatToHalfConstants, exponent_mask) == block_pointer_offset + 0xA0);
static_assert(offsetof(FloatToHalfConstants, overflow_limit) == block_pointer_offset + 0xD0);
static_assert(offsetof(FloatToHalfConstants, addend_bias) == block_pointer_offset + 0x110);
static_assert(offsetof(FloatToHalfConstants, pack_shuffle) == block_pointer_offset + 0x120);

}  // namespace orvel
