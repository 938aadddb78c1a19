// The calls whose registers depend on the build, behind signatures that do not. wide_calls.cpp is
// compiled twice, with and without AVX.
#pragma once

#include "orvel/orvel.h"
#include "reference/reference.h"

namespace orvel::test {

struct WideCalls {
  void (*read4_2d)(const Tables&, reference::Layout, Sampler, const ImageDescriptor*, Float4 x,
                   Float4 y, float* values16);
  void (*read4_3d)(const Tables&, reference::Layout, Sampler, const ImageDescriptor*, Float4 x,
                   Float4 y, Float4 z, float* values16);
  void (*read8)(const Tables&, reference::Layout, Sampler, const ImageDescriptor*, Float4Pair x,
                Float4Pair y, float* values32);
  void (*write8)(const Tables&, reference::Layout, const ImageDescriptor*, const float* colours32,
                 Int4 coordinates);
};

extern const WideCalls xmm_calls, ymm_calls;

static inline const WideCalls& wide_calls(Build build) {
  return registers_of(build) == Registers::ymm ? ymm_calls : xmm_calls;
}

}  // namespace orvel::test
