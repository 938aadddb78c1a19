// The few groups that the fast paths leave at the image's edges are not worth a copy of the
// four-wide read in each path, so they share these.
#pragma once

#include "run/run.h"
#include "wide/sample.h"

namespace orvel::ORVEL_BUILD::run {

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

// The groups of a stepped run that reach outside the image take their own positions and weights.
template <AddressMode address_mode, class Output>
void write_across_edge(const Run& run, Output output, Groups groups) {
  for (std::size_t group = groups.begin; group < groups.end; ++group) {
    output.store(group * group_size, four_wide_read<unnormalized_linear<address_mode>>(
                                         run.image, run.positions(run.indices(group))));
  }
}

}  // namespace orvel::ORVEL_BUILD::run
