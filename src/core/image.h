// The library's view of a descriptor: its axes, and loads of its texels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/half.h"
#include "core/vector.h"
#include "orvel/descriptor.h"

namespace orvel::ORVEL_BUILD {

// Bytes from texel (0, 0, 0). Unsigned, because a border tap can be INT_MIN and a step can go
// backwards: an offset wraps, and only becomes an address when its texel is loaded.
using Offset = std::uintptr_t;

constexpr Offset texel_bytes = sizeof(Half);

// The lanes of a coordinate vector and of the descriptor's vectors.
constexpr int x_lane = 0;
constexpr int y_lane = 1;
constexpr int z_lane = 2;

// The extent that each lane's coordinate is measured against.
struct Axis {
  Float4 size;
  Int4 max_index;
};

// One offset for each of four lanes.
struct Offsets {
  Offset lane[4];

  // Four indices times a pitch. The offset of a negative index means nothing.
  static Offsets scaled(Int4 indices, Offset pitch) {
    const UInt4 i = bits_as<UInt4>(indices);
    return {{i[0] * pitch, i[1] * pitch, i[2] * pitch, i[3] * pitch}};
  }

  friend Offsets operator+(const Offsets& a, const Offsets& b) {
    return {{a.lane[0] + b.lane[0], a.lane[1] + b.lane[1], a.lane[2] + b.lane[2],
             a.lane[3] + b.lane[3]}};
  }

  friend Offsets operator+(const Offsets& a, Offset b) { return a + Offsets{{b, b, b, b}}; }
};

// A copy of the descriptor's fields, so that a loop's stores do not force them to be reloaded.
class Image {
 public:
  explicit Image(const ImageDescriptor* descriptor)
      : descriptor_(descriptor),
        axes_{descriptor->float_size, descriptor->max_index},
        row_pitch_(static_cast<Offset>(descriptor->row_pitch)),
        slice_pitch_(static_cast<Offset>(descriptor->slice_pitch)),
        data_(static_cast<std::byte*>(descriptor->data)),
        half_to_float_consts_(descriptor->half_to_float_consts),
        float_to_half_consts_(descriptor->float_to_half_consts) {}

  const ImageDescriptor* descriptor() const { return descriptor_; }

  // ---- Axes ----

  // For a coordinate vector: x, y and z side by side.
  Axis axes() const { return axes_; }

  // For an axis vector: one axis in all lanes.
  Axis x_axis() const { return axis<x_lane>(); }
  Axis y_axis() const { return axis<y_lane>(); }
  Axis z_axis() const { return axis<z_lane>(); }

  // ---- Offsets ----

  Offset pitch(int lane) const {
    return lane == x_lane ? texel_bytes : lane == y_lane ? row_pitch_ : slice_pitch_;
  }

  Offset offset(std::intptr_t i, std::intptr_t j, std::intptr_t k = 0) const {
    return static_cast<Offset>(i) * texel_bytes + static_cast<Offset>(j) * row_pitch_ +
           static_cast<Offset>(k) * slice_pitch_;
  }

  Offsets columns(Int4 i) const { return Offsets::scaled(i, texel_bytes); }
  Offsets rows(Int4 j) const { return Offsets::scaled(j, row_pitch_); }
  Offsets slices(Int4 k) const { return Offsets::scaled(k, slice_pitch_); }

  std::byte* address(Offset at) const { return data_ + at; }

  // ---- Loads: each touches exactly the texels it names ----

  Half texel(Offset at) const { return load<Half>(address(at)); }

  template <int texels>
  Halves span(Offset at) const {
    if constexpr (texels == 1) return bits_as<Halves>(UInt4{texel(at)});
    if constexpr (texels == 2) return bits_as<Halves>(UInt4{pair(at)});
    if constexpr (texels == 4) return load_low_half<Halves>(address(at));
    if constexpr (texels == 8) return load<Halves>(address(at));
  }

  Halves gather(const Offsets& at) const {
    return Halves{texel(at.lane[0]), texel(at.lane[1]), texel(at.lane[2]), texel(at.lane[3])};
  }

  // Each lane's texel and its right neighbour.
  Halves gather_pairs(const Offsets& at) const {
    return bits_as<Halves>(
        UInt4{pair(at.lane[0]), pair(at.lane[1]), pair(at.lane[2]), pair(at.lane[3])});
  }

  Halves gather_pairs(Offset first, Offset second) const {
    return bits_as<Halves>(UInt4{pair(first), pair(second)});
  }

  // A border lane loads a zero of ours instead, which takes no branch.
  Halves gather_masked(const Offsets& at, LaneSet border) const {
    static constexpr Half border_texel = 0;
    const auto lane = [&](int k) {
      const auto inside = reinterpret_cast<std::uintptr_t>(data_) + at.lane[k];
      const auto outside = reinterpret_cast<std::uintptr_t>(&border_texel);
      return load<Half>(
          reinterpret_cast<const void*>(__builtin_unpredictable(border.has(k)) ? outside : inside));
    };
    return Halves{lane(0), lane(1), lane(2), lane(3)};
  }

  // ---- The caller's constants: only touched once asked for ----

  HalfToFloat half_to_float() const { return HalfToFloat(half_to_float_consts_); }
  FloatToHalf float_to_half() const { return FloatToHalf(float_to_half_consts_); }

  const HalfToFloatConstants* half_to_float_block() const {
    return block_at<HalfToFloatConstants>(half_to_float_consts_);
  }
  UInt4 exponent_mask() const {
    return block_at<FloatToHalfConstants>(float_to_half_consts_)->exponent_mask;
  }

 private:
  template <int lane>
  Axis axis() const {
    return {broadcast<lane>(axes_.size), broadcast<lane>(axes_.max_index)};
  }

  std::uint32_t pair(Offset at) const { return load<std::uint32_t>(address(at)); }

  const ImageDescriptor* descriptor_;
  Axis axes_;
  Offset row_pitch_;
  Offset slice_pitch_;
  std::byte* data_;
  const void* half_to_float_consts_;
  const void* float_to_half_consts_;
};

}  // namespace orvel::ORVEL_BUILD
