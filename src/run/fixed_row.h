// The linear path along one row, or between two, when x does not step by whole texels. The rows and
// their weight are the origin's; both rows are inside the image.
#pragma once

#include "run/edges.h"
#include "run/output.h"
#include "run/sampled.h"

namespace orvel::ORVEL_BUILD::run {

// Whether a group inside the image whose four elements all lie on texel centres goes without the x
// blend, and so keeps an infinity or a -0.0. This is one of the places where the layouts differ.
template <AddressMode address_mode, Layout layout>
bool skips_x_on_centres(bool rightward, bool two_rows) {
  return rightward && (address_mode == clamp_edge || (layout == Layout::pixel_major && two_rows));
}

template <bool two_rows, bool skips_x, class Output>
[[gnu::noinline]] void fixed_row_plain(const Run& run, Output output, Groups groups,
                                       const Taps& rows) {
  const Image image = run.image;
  const HalfToFloat convert = image.half_to_float();
  const Offset top = image.offset(0, rows.first[0]);
  const Offset bottom = image.offset(0, rows.second[0]);
  const WideFloats wy = splat<wide_lanes>(rows.weight[0]);
  for_each_block(groups, [&](std::size_t first_element, std::size_t size) ORVEL_INLINE_LAMBDA {
    const TapBlock columns(run, x_lane, first_element, size);
    for (std::size_t k = 0; k < size; k += wide_lanes) {
      const WideFloats wx = columns.weights(k);
      const auto row = [&](Offset start) ORVEL_INLINE_LAMBDA {
        const auto row_of = [&](std::size_t) { return start; };
        const auto [left, right] = load_neighbours(image, convert, columns, k, row_of);
        const WideFloats blended = blend_taps(left, right, wx);
        return skips_x ? select(whole_groups(wx == 0.0f), left, blended) : blended;
      };
      output.store(first_element + k, two_rows ? lerp(row(top), row(bottom), wy) : row(top));
    }
  });
}

template <AddressMode address_mode, class Output>
[[gnu::noinline]] void fixed_row_edges(const Run& run, Output output, Groups groups,
                                       const Taps& rows, bool skips_x) {
  const Axis axis = run.image.x_axis();
  write_groups(run, output, groups, [&](Positions at) ORVEL_INLINE_LAMBDA {
    const Taps columns = linear_taps<unnormalized_linear<address_mode>>(at.x, axis);
    // A group that is not wholly inside skips as the four-wide read does. A NaN is not inside.
    const bool inside = all((at.x >= half_texel) & (at.x - half_texel <= to_float(axis.max_index)));
    const wide::Skips skips{all(columns.equal()) && (skips_x || !inside), all(rows.equal())};
    return four_wide_blend<address_mode>(run.image, columns, rows, skips);
  });
}

template <AddressMode address_mode, class Output>
void fixed_row(const Run& run, Output output, const Taps& rows) {
  const bool two_rows = !all(rows.equal());
  const bool skips_x =
      skips_x_on_centres<address_mode, Output::layout>(run.step[x_lane] >= 0.0f, two_rows);
  const auto write_edges = [&](Groups groups) {
    fixed_row_edges<address_mode>(run, output, groups, rows, skips_x);
  };
  const auto write_plain = [&](Groups groups) {
    if (two_rows && skips_x) return fixed_row_plain<true, true>(run, output, groups, rows);
    if (two_rows) return fixed_row_plain<true, false>(run, output, groups, rows);
    if (skips_x) return fixed_row_plain<false, true>(run, output, groups, rows);
    fixed_row_plain<false, false>(run, output, groups, rows);
  };
  write_sampled<address_mode, 1>(run, output, write_edges, write_plain);
}

}  // namespace orvel::ORVEL_BUILD::run
