// The callers' inner loops. loops.cpp is compiled once for each build, with that build's flags.
#pragma once

#include <cstddef>

#include "orvel/orvel.h"

namespace orvel::bench {

// The same coordinates as axis arrays and as coordinate vectors, so that no caller has to shuffle.
struct Points {
  const float* x;
  const float* y;
  const float* z;
  const Float4* vectors;
  std::size_t count;
};

// Reads every point and stores one channel of each.
using Loop = void(const Tables&, Sampler, const ImageDescriptor*, const Points&, float* out);

struct Loops {
  Loop* plain_scalar;  // unnormalized linear clamp_edge, whatever the sampler
  Loop* single_2d;
  Loop* single_3d;
  Loop* four_2d[2];  // pixel-major, channel-major
  Loop* eight_2d[2];
  Loop* four_3d[2];
};

extern const Loops loops_SSE3, loops_SSE41, loops_AVX10, loops_F16C;

}  // namespace orvel::bench
