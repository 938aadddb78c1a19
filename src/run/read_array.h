// A run read chooses its path once, before it stores anything.
#pragma once

#include "run/constant.h"
#include "run/diagonal.h"
#include "run/fixed_row.h"
#include "run/forwarding.h"
#include "run/general.h"
#include "run/horizontal.h"
#include "run/unit_row.h"

namespace orvel::ORVEL_BUILD::run {

// Whether the first and the last element lie at least half a texel beyond the same edge.
inline bool misses_image(const Run& run) {
  const Float4 first = run.position(0);
  const Float4 last = run.position(run.count - 1);
  // Positions move one way along an axis, so the two ends speak for all elements between them.
  // With a width of 8, ends at 8.5 and 12 both miss.
  const Int4 before = max(first, last) <= -half_texel;
  const Int4 beyond = min(first, last) - half_texel >= run.image.axes().size;
  // Only x and y count, and missing on one of them is enough.
  return LaneSet(before | beyond).any_of_first(2);
}

// Tries the paths that step by whole texels and falls back to sampling each position where an axis
// is not exact.
template <AddressMode address_mode, class Output>
ORVEL_INLINE void linear(Run& run, Output output) {
  if constexpr (address_mode == clamp) {
    if (misses_image(run)) return fill(output, run.all_groups(), Float4{});
  } else {
    constexpr float origin_limit = 0x1p30f;
    // Changes the run itself, so it has to come before the axes are built from the origin.
    run.origin = min(run.origin, splat(origin_limit));
  }

  const SteppedAxis y(run, y_lane);
  if (!y.exact()) return general<address_mode>(run, output);

  const SteppedAxis x(run, x_lane);
  if (!x.exact()) {
    // Tested as `clamp` in either mode, so that a row outside the image is marked and goes to the
    // general path.
    const Taps rows = bounded_taps<clamp>(y.taps(0), run.image.y_axis().max_index);
    if (y.step() != 0 || any(rows.any_outside())) return general<address_mode>(run, output);
    return fixed_row<address_mode>(run, output, rows);
  }

  // A step of (0, 1) also goes here, (-2, 0) is horizontal, and (0, 0) leaves one position for the
  // whole run.
  if (y.step() != 0) return diagonal<address_mode>(run, output, x, y);
  if (x.step() != 0) return horizontal<address_mode>(run, output, x, y);
  constant<address_mode>(run, output, run.all_groups());
}

template <Sampler sampler, class Output>
ORVEL_INLINE void read_array(const ImageDescriptor* descriptor, std::int32_t start_index,
                             std::size_t count, Output output, Float4 origin, Float4 step) {
  // Also keeps `count - 1` from wrapping in the paths below.
  if (groups_for(count) == 0) return;  // before the descriptor is read
  Run run(descriptor, start_index, count, origin, step);
  constexpr AddressMode address_mode = sampler.address_mode;
  constexpr bool nearest = sampler.filter_mode == FilterMode::nearest;
  if constexpr (nearest && address_mode == clamp) {
    if (is_unit_row(run)) return unit_row<sampler>(run, output);
    forwarding<sampler>(run, output);
  } else if constexpr (!nearest && !sampler.normalized_coords && address_mode != clamp_none) {
    linear<address_mode>(run, output);
  } else {
    forwarding<sampler>(run, output);
  }
}

}  // namespace orvel::ORVEL_BUILD::run
