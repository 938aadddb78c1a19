// The general linear path: any line through the image. Every element is blended on both axes, even
// where its taps are equal.
#pragma once

#include "run/edges.h"
#include "run/sampled.h"

namespace orvel::ORVEL_BUILD::run {

// Takes only plain elements in whole wide registers, so no tap is clamped or tested against the
// border. A block's taps on both axes are worked out first; the loop then blends along x in two
// rows and blends those results along y.
template <class Output>
[[gnu::noinline]] void general_plain(const Run& run, Output output, Groups groups) {
  const Image image = run.image;
  const HalfToFloat convert = image.half_to_float();
  const Offset row_pitch = image.pitch(y_lane);
  for_each_block(groups, [&](std::size_t first_element, std::size_t size) ORVEL_INLINE_LAMBDA {
    // A position of 3.25 less the half texel is 2.75: first tap 2, weight 0.75, so texel 3 counts
    // three quarters.
    const TapBlock columns(run, x_lane, first_element, size);
    const TapBlock rows(run, y_lane, first_element, size);
    for (std::size_t k = 0; k < size; k += wide_lanes) {
      // The lower row is the upper one plus a pitch, which stays inside because a plain element's
      // successor row does.
      const auto row = [&](Offset below) ORVEL_INLINE_LAMBDA {
        const auto row_of = [&](std::size_t n) { return rows.offsets(n, row_pitch) + below; };
        const auto [left, right] = load_neighbours(image, convert, columns, k, row_of);
        return blend_taps(left, right, columns.weights(k));
      };
      output.store(first_element + k, blend_taps(row(0), row(row_pitch), rows.weights(k)));
    }
  });
}

// Takes any groups, one at a time, with taps that follow the address mode.
template <AddressMode address_mode, class Output>
[[gnu::noinline]] void general_edges(const Run& run, Output output, Groups groups) {
  write_groups(run, output, groups, [&](Positions at) ORVEL_INLINE_LAMBDA {
    const Taps columns = linear_taps<unnormalized_linear<address_mode>>(at.x, run.image.x_axis());
    const Taps rows = linear_taps<unnormalized_linear<address_mode>>(at.y, run.image.y_axis());
    // A group that is wholly outside is zeros, whatever its weights.
    if (address_mode == clamp && all(columns.both_outside() | rows.both_outside())) return Float4{};
    return wide::bilinear<address_mode>(run.image, columns, rows, {.x = false, .y = false});
  });
}

// Once indices are no longer exact as floats, the whole run goes through general_edges.
template <AddressMode address_mode, class Output>
void general(const Run& run, Output output) {
  write_sampled<address_mode, 2>(
      run, output, [&](Groups groups) { general_edges<address_mode>(run, output, groups); },
      [&](Groups groups) { general_plain(run, output, groups); });
}

}  // namespace orvel::ORVEL_BUILD::run
