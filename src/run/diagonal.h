// The linear path for a whole step along y and a whole step, perhaps none, along x. Each axis
// measures its crossings in its own direction, so one body serves all four sign cases.
#pragma once

#include "run/edges.h"
#include "run/output.h"
#include "run/stepped_axis.h"
#include "run/stepped_rows.h"

namespace orvel::ORVEL_BUILD::run {

template <AddressMode address_mode, class Output>
void diagonal(const Run& run, Output output, const SteppedAxis& x, const SteppedAxis& y) {
  const Crossings columns = x.crossings();
  const Crossings rows = y.crossings();
  const std::size_t entered = max(columns.entered, rows.entered);
  const Groups interior{entered, max(entered, min(columns.leaves, rows.leaves))};

  // Under `clamp` the groups outside these are zeros. The first group beyond just one axis is still
  // sampled: its position can lie a hair inside the image where its stepped taps have left it.
  Groups sampled = run.all_groups();
  if constexpr (address_mode == clamp) {
    const std::size_t beyond_either = min(columns.gone, rows.gone);
    const std::size_t beyond_both = max(columns.gone, rows.gone);
    sampled.begin = max(columns.touches, rows.touches);
    sampled.end = max(interior.end, min(beyond_either + 1, beyond_both));
  }

  const Image& image = run.image;
  const std::size_t first = interior.first_element();
  const SteppedStretch stretch{interior,
                               image.offset(x.first_tap(first), y.first_tap(first)),
                               x.two_taps(),
                               y.two_taps() ? RowBlend::two_rows : RowBlend::one_row,
                               {x.weight(), y.weight()}};
  fill(output, {0, sampled.begin}, Float4{});
  write_across_edge<address_mode>(run, output, {sampled.begin, interior.begin});
  write_stepped(image, output, Strided{image.offset(x.step(), y.step())}, stretch);
  write_across_edge<address_mode>(run, output, {interior.end, sampled.end});
  fill(output, {sampled.end, run.groups}, Float4{});
}

}  // namespace orvel::ORVEL_BUILD::run
