// Shared by the general and fixed-row paths, which take each element's taps from its own position.
//
// An element is plain when its first taps and their successors lie inside the image. Plain elements
// need no clamp and no border test, and each of their rows is one adjacent pair. Positions move one
// way, so the plain elements of a run form one stretch, which is found once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/address_rules.h"
#include "run/output.h"
#include "run/run.h"

namespace orvel::ORVEL_BUILD::run {

enum class Elements { all, some };

// The groups in which all, or some, elements have low <= position - 0.5 < high on each of the first
// `axes` axes. With a NaN or an infinity in the origin or the step, no group has all.
template <int axes, Elements elements>
ORVEL_INLINE Groups groups_between(const Run& run, Groups groups, float low, Float4 high) {
  constexpr std::size_t entering = elements == Elements::all ? 0 : group_size - 1;
  constexpr std::size_t leaving = group_size - 1 - entering;
  const Int4 forward = run.step >= 0.0f;
  const auto passes = [&](std::size_t element, Int4 test_low) {
    const Float4 u = run.position(element) - half_texel;
    return LaneSet(test_low ? u >= low : u < high).all_of_first(axes);
  };
  const std::size_t begin = first_group_where(
      groups, [&](std::size_t group) { return passes(group * group_size + entering, forward); });
  const std::size_t end = first_group_where({begin, groups.end}, [&](std::size_t group) {
    return !passes(group * group_size + leaving, ~forward);
  });
  return {begin, end};
}

// Under `clamp`, zeros before and after the image. Between them write_edges(groups), which can take
// any groups, around write_plain(groups), which gets whole registers of plain elements.
template <AddressMode address_mode, int axes, class Output, class Edges, class Plain>
ORVEL_INLINE void write_sampled(const Run& run, Output output, Edges write_edges,
                                Plain write_plain) {
  if (!run.has_exact_indices()) return write_edges(run.all_groups());
  const Axis limits = run.image.axes();
  const Groups near = address_mode == clamp ? groups_between<axes, Elements::some>(
                                                  run, run.all_groups(), -1.0f, limits.size)
                                            : run.all_groups();
  const Groups plain =
      groups_between<axes, Elements::all>(run, near, 0.0f, to_float(limits.max_index)).wide_part();
  fill(output, {0, near.begin}, Float4{});
  write_edges({near.begin, plain.begin});
  write_plain(plain);
  write_edges({plain.end, near.end});
  fill(output, {near.end, run.groups}, Float4{});
}

using WideFloats = Floats<wide_lanes>;

// One axis' first taps and weights for a block of plain elements. Working a block out before any of
// it is loaded keeps the loads from waiting on their addresses.
class TapBlock {
 public:
  static constexpr std::size_t capacity = 64;

  ORVEL_INLINE TapBlock(const Run& run, int lane, std::size_t first_element, std::size_t size) {
    const WideFloats origin = splat<wide_lanes>(run.origin[lane]);
    const WideFloats step = splat<wide_lanes>(run.step[lane]);
    WideFloats indices = counting_from<wide_lanes>(static_cast<float>(run.index(first_element)));
    for (std::size_t k = 0; k < size; k += wide_lanes, indices += wide_lanes) {
      const WideFloats u = origin + step * indices - half_texel;
      const auto first = truncate(u);  // u is not negative
      store(first_ + k, first);
      store(weight_ + k, u - to_float(first));
    }
  }

  Offsets offsets(std::size_t k, Offset pitch) const {
    return {
        {first_[k] * pitch, first_[k + 1] * pitch, first_[k + 2] * pitch, first_[k + 3] * pitch}};
  }

  WideFloats weights(std::size_t k) const { return load<WideFloats>(weight_ + k); }

 private:
  alignas(WideFloats) std::uint32_t first_[capacity];
  alignas(WideFloats) float weight_[capacity];
};

// Calls write(first element, size) for each block of the groups.
template <class Write>
ORVEL_INLINE void for_each_block(Groups groups, Write write) {
  for (std::size_t k = groups.first_element(); k < groups.end_element(); k += TapBlock::capacity) {
    write(k, min(TapBlock::capacity, groups.end_element() - k));
  }
}

// The first x taps and their successors, for a register of a block's elements from k on.
// row_of(n) says where the row of element n starts, or the rows of elements n to n + 3.
template <class RowOf>
ORVEL_INLINE Neighbours<wide_lanes> load_neighbours(const Image& image, const HalfToFloat& convert,
                                                    const TapBlock& columns, std::size_t k,
                                                    RowOf row_of) {
  return convert_pairs<wide_lanes>(convert, [&](int group) ORVEL_INLINE_LAMBDA {
    const std::size_t n = k + group * group_size;
    return image.gather_pairs(columns.offsets(n, texel_bytes) + row_of(n));
  });
}

// On a texel centre both taps are the first. Its successor has been loaded all the same, and a
// weight of 0 would not keep it out if it is infinite.
inline WideFloats blend_taps(WideFloats first, WideFloats successor, WideFloats weight) {
  return lerp(first, select(weight == 0.0f, first, successor), weight);
}

}  // namespace orvel::ORVEL_BUILD::run
