// Nearest `clamp` with step (1, 0): zeros, a group across the left edge, a copy of consecutive
// texels, a group across the right edge, zeros. The copy stays consecutive even where
// origin + index would round up to the next texel.
#pragma once

#include <type_traits>

#include "run/edges.h"
#include "run/output.h"
#include "run/stepped_rows.h"

namespace orvel::ORVEL_BUILD::run {

// Two ways to walk along the row. They can disagree on which group is the last to be copied, and
// on how x is rounded, and callers of each layout get the bits of one.

// Forms each group's x from its indices, and copies every group that lies inside.
class TestedSpans {
 public:
  explicit TestedSpans(const Run& run) : run_(run) {}

  Float4 x() const { return x_of(group_); }
  void advance(std::size_t groups) { group_ += groups; }

  std::size_t spans(std::size_t remaining) const {
    const Float4 width = run_.image.x_axis().size;
    return first_group_where({0, remaining},
                             [&](std::size_t n) { return !all(x_of(group_ + n) < width); });
  }

 private:
  Float4 x_of(std::size_t group) const { return run_.positions(run_.indices(group)).x; }

  const Run& run_;
  std::size_t group_ = 0;
};

// Adds to x, and works out the number of groups to copy from the room that is left.
class CountedSpans {
 public:
  explicit CountedSpans(const Run& run)
      : x_(run.positions(run.indices(0)).x), width_(run.image.x_axis().size) {}

  Float4 x() const { return x_; }
  void advance(std::size_t groups) {
    x_ += static_cast<float>(static_cast<int>(groups)) * group_size;
  }

  std::size_t spans(std::size_t remaining) const {
    // This never reaches past the row, because width + 0.5 does not round up: width <= 2^23.
    const Int4 fitting = max(truncate((width_ + half_texel - x_) / group_size), Int4{});
    return min(remaining, static_cast<std::size_t>(fitting[0]));
  }

 private:
  Float4 x_;
  Float4 width_;
};

template <Sampler sampler, Layout layout>
using UnitRowWalk =
    std::conditional_t<layout == Layout::channel_major && !sampler.normalized_coords, CountedSpans,
                       TestedSpans>;

inline bool is_unit_row(const Run& run) {
  const bool unit_step = run.step[x_lane] == 1.0f && run.step[y_lane] == 0.0f;
  if (!unit_step || !run.has_exact_indices()) return false;
  const Float4 fraction = run.origin - floor(run.origin).value;
  return fraction[x_lane] < run.fraction_limit(static_cast<std::int32_t>(run.count - 1))[x_lane];
}

template <Sampler sampler, class Output>
void unit_row(const Run& run, Output output) {
  const Image& image = run.image;
  const Float4 y = broadcast<y_lane>(run.origin);
  if (!all((y >= 0.0f) & (y < image.y_axis().size))) return output.fill_with_border(run.groups);

  UnitRowWalk<sampler, Output::layout> walk(run);
  std::size_t group = 0;
  const auto write_group = [&](Float4 intensities) {
    output.store(group++ * group_size, intensities);
    walk.advance(1);
  };
  const auto write_sampled_group = [&] {
    write_group(four_wide_read<sampler>(image, {walk.x(), y}));
  };

  while (group < run.groups && !any(walk.x() >= 0.0f)) write_group(Float4{});
  if (group < run.groups && !all(walk.x() >= 0.0f)) write_sampled_group();

  // Normalized elements lie an image's width apart, so no four of them are inside.
  if constexpr (!sampler.normalized_coords) {
    const std::size_t spans = walk.spans(run.groups - group);
    const Offset first = image.offset(truncate(walk.x())[0], truncate(y)[0]);
    write_stepped(image, output, Spans<1>{},
                  {{group, group + spans}, first, false, RowBlend::one_row, {}});
    group += spans;
    walk.advance(spans);
  }

  const Float4 width = image.x_axis().size;
  if (group < run.groups && any(scaled_coordinate<sampler>(walk.x(), width) < width)) {
    write_sampled_group();
  }
  fill(output, {group, run.groups}, Float4{});
}

}  // namespace orvel::ORVEL_BUILD::run
