// An axis of a linear run, stepped in whole texels from the origin's taps with the origin's weight.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/address_rules.h"
#include "run/run.h"

namespace orvel::ORVEL_BUILD::run {

// Where a run crosses an axis' two edges, as group numbers in the order of the run.
struct Crossings {
  std::size_t touches;  // the first group that is not wholly before the image
  std::size_t entered;  // the first with no tap before it
  std::size_t leaves;   // the first with a tap beyond it
  std::size_t gone;     // the first wholly beyond it
};

class SteppedAxis {
 public:
  SteppedAxis(const Run& run, int lane) {
    const Taps taps = unbounded_taps(run.origin);
    const Int4 steps = round_to_int(run.step);
    // From 2^23 on a float has no half, so origin - 0.5 would land on a texel centre.
    constexpr float halves_end = 0x1p23f;
    const Int4 exact = (to_float(steps) == run.step) & (abs(run.origin) < halves_end) &
                       (taps.weight < run.fraction_limit(run.index(run.count - 1)));

    step_ = steps[lane];
    two_taps_ = taps.first[lane] != taps.second[lane];
    weight_ = taps.weight[lane];
    size_ = run.image.axes().max_index[lane] + 1;
    elements_ = run.groups * group_size;
    // An index of 2^31 is too far for any step but 0, and small enough not to overflow.
    constexpr std::int64_t index_limit = std::int64_t{1} << 31;
    const std::int64_t last_index = run.last_written_index();
    first_ = taps.first[lane] + step_ * run.start_index;
    last_ = taps.first[lane] + step_ * (last_index < index_limit ? last_index : index_limit);
    exact_ = LaneSet(exact).has(lane) && within_reach(first_) && within_reach(last_);
  }

  // Whether stepping may stand in for sampling. Nothing else here means anything if it may not.
  bool exact() const { return exact_; }

  std::int32_t step() const { return static_cast<std::int32_t>(step_); }
  bool two_taps() const { return two_taps_; }
  float weight() const { return weight_; }

  std::int32_t first_tap(std::size_t element) const {
    return static_cast<std::int32_t>(first_ + step_ * static_cast<std::int64_t>(element));
  }

  Taps taps(std::size_t group) const {
    const Int4 first = first_tap(group * group_size) + step() * lane_numbers;
    return {first, first + std::int32_t{two_taps_}, splat(weight_)};
  }

  ORVEL_INLINE Crossings crossings() const {
    // A group's first element is the hindmost, its last the foremost.
    return {.touches = elements_short_of(-std::int32_t{two_taps_}) / group_size,
            .entered = groups_for(elements_short_of(0)),
            .leaves = elements_short_of(size_ - two_taps_) / group_size,
            .gone = groups_for(elements_short_of(size_))};
  }

 private:
  bool within_reach(std::int64_t tap) const {
    constexpr std::int64_t reach = 1 << 30;
    return tap >= -reach && tap + two_taps_ <= reach;
  }

  // How far an element's hind tap lies from the edge that the run enters through.
  std::int64_t progress(std::int64_t tap) const {
    return step_ < 0 ? size_ - 1 - (tap + two_taps_) : tap;
  }

  std::size_t elements_short_of(std::int32_t distance) const {
    if (progress(first_) >= distance) return 0;
    if (progress(last_) < distance) return elements_;
    const auto gap = static_cast<std::uint32_t>(distance - progress(first_));
    return (gap - 1) / static_cast<std::uint32_t>(step_ < 0 ? -step_ : step_) + 1;
  }

  std::int64_t first_;  // the first taps of the first and the last element written
  std::int64_t last_;
  std::int64_t step_;
  std::size_t elements_;
  std::int32_t size_;
  float weight_;
  bool two_taps_;
  bool exact_;
};

}  // namespace orvel::ORVEL_BUILD::run
