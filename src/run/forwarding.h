// The plainest path: every group is one four-wide read.
#pragma once

#include "run/run.h"
#include "wide/sample.h"

namespace orvel::ORVEL_BUILD::run {

template <Sampler sampler, class Output>
ORVEL_INLINE void forwarding(const Run& run, Output output) {
  write_groups(run, output, run.all_groups(), [&](Positions at) ORVEL_INLINE_LAMBDA {
    return wide::sample<sampler>(run.image, at.x, at.y);
  });
}

}  // namespace orvel::ORVEL_BUILD::run
