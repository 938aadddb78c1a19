// The linear path for a whole step along x and none along y, in either direction: constant groups
// beside the image, a group across the edge, the interior, a group across the edge, constant
// groups.
#pragma once

#include "run/constant.h"
#include "run/edges.h"
#include "run/stepped_axis.h"
#include "run/stepped_rows.h"

namespace orvel::ORVEL_BUILD::run {

// The run's rows: moved into the image under `clamp_edge`, marked under `clamp`.
template <AddressMode address_mode>
Taps horizontal_rows(const Image& image, const SteppedAxis& y) {
  const Taps rows = y.taps(0);
  const Int4 last = image.y_axis().max_index;
  if constexpr (address_mode == clamp) return bounded_taps<clamp>(rows, last);
  return {clamp_to(rows.first, last), clamp_to(rows.second, last), rows.weight};
}

template <class Output>
ORVEL_INLINE void horizontal_interior(const Image& image, Output output, Groups groups,
                                      const SteppedAxis& x, const Taps& rows) {
  const int top = rows.first[0];
  const int bottom = rows.second[0];
  // A y just above -0.5 passes the whole-run border test and still rounds onto row -1.
  if (top < 0 && bottom < 0) return fill(output, groups, Float4{});

  const RowBlend blend = top == bottom ? RowBlend::one_row
                         : top < 0     ? RowBlend::border_above
                         : bottom < 0  ? RowBlend::border_below
                                       : RowBlend::two_rows;
  const Offset first = image.offset(x.first_tap(groups.first_element()), top < 0 ? bottom : top);
  const SteppedStretch stretch{groups, first, x.two_taps(), blend, {x.weight(), rows.weight[0]}};
  switch (x.step()) {
    case 1: return write_stepped(image, output, Spans<1>{}, stretch);
    case -1: return write_stepped(image, output, Spans<-1>{}, stretch);
    case 2: return write_stepped(image, output, Spans<2>{}, stretch);
    case -2: return write_stepped(image, output, Spans<-2>{}, stretch);
    default: return write_stepped(image, output, Strided{image.offset(x.step(), 0)}, stretch);
  }
}

// A channel-major run with a step of one texel keeps the origin's weights for one group after the
// interior, if only that group's very last tap is outside. Leftward it does so only after an even
// number of groups, and above a border row never. This is one of the places where the layouts
// differ.
template <Layout layout>
bool has_closing_group(const Run& run, Groups interior, const SteppedAxis& x, const Taps& rows) {
  if (layout == Layout::pixel_major || !x.two_taps() || rows.second[0] < 0) return false;
  if (interior.size() == 0 || interior.end == run.groups) return false;
  const int last_left_tap = x.first_tap(interior.end_element() + group_size - 1);
  if (x.step() == 1) return last_left_tap == run.image.axes().max_index[x_lane];
  return x.step() == -1 && last_left_tap == -1 && interior.size() % 2 == 0;
}

template <AddressMode address_mode, class Output>
ORVEL_INLINE void horizontal(const Run& run, Output output, const SteppedAxis& x,
                             const SteppedAxis& y) {
  const auto write_beside = [&](Groups groups) {
    if (address_mode == clamp) return fill(output, groups, Float4{});
    constant<clamp_edge>(run, output, groups);
  };
  const Taps rows = horizontal_rows<address_mode>(run.image, y);
  const Crossings crossings = x.crossings();
  const Groups interior{crossings.entered, max(crossings.entered, crossings.leaves)};
  const Groups leaving{interior.end, max(interior.end, crossings.gone)};

  write_beside({0, crossings.touches});
  write_across_edge<address_mode>(run, output, {crossings.touches, interior.begin});
  horizontal_interior(run.image, output, interior, x, rows);
  if (has_closing_group<Output::layout>(run, interior, x, rows)) {
    const Taps columns =
        bounded_taps<address_mode>(x.taps(leaving.begin), run.image.x_axis().max_index);
    const wide::Skips skips{.x = false, .y = all(rows.equal())};
    output.store(leaving.first_element(),
                 four_wide_blend<address_mode>(run.image, columns, rows, skips));
  } else {
    write_across_edge<address_mode>(run, output, leaving);
  }
  write_beside({leaving.end, run.groups});
}

}  // namespace orvel::ORVEL_BUILD::run
