// The plainest path: every group is one four-wide read.
#pragma once

#include "run/run.h"
#include "wide/sample_2d.h"

namespace orvel::ORVEL_BUILD::run {

template <Sampler sampler, class Output>
ORVEL_INLINE void forwarding(const Run& run, Output output) {
  write_groups(run, output, run.all_groups(), [&](Positions at) ORVEL_INLINED {
    return wide::sample<sampler>(run.image, at.x, at.y);
  });
}

// For the few groups that the other paths leave at the image's edges; not worth a copy in each.
template <Sampler sampler>
[[gnu::noinline]] Float4 four_wide_read(const Image& image, Positions at) {
  return wide::sample<sampler>(image, at.x, at.y);
}

template <AddressMode address_mode>
[[gnu::noinline]] Float4 four_wide_blend(const Image& image, const Taps& columns, const Taps& rows,
                                         wide::Skips skips) {
  return wide::bilinear<address_mode>(image, columns, rows, skips);
}

template <AddressMode address_mode>
constexpr Sampler unnormalized_linear{false, FilterMode::linear, address_mode};

}  // namespace orvel::ORVEL_BUILD::run
