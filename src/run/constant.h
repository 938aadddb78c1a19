// Groups that all hold one value, for the price of one single read.
#pragma once

#include "core/names.h"
#include "run/edges.h"
#include "run/output.h"
#include "single/read_linear.h"

namespace orvel::ORVEL_BUILD::run {

// The run reads' own copy of the single read. It has an entry point's name but sits in no table.
extern "C" [[gnu::noinline]] inline Float4 ORVEL_NAME(read_2d_ff_unnormalized_linear_clamp_edge)(
    const ImageDescriptor* descriptor, Float4 coordinates) {
  return single::read_linear<single::image_2d, unnormalized_linear<clamp_edge>>(Image(descriptor),
                                                                                coordinates);
}

template <AddressMode address_mode, class Output>
void constant(const Run& run, Output output, Groups groups) {
  if (groups.size() == 0) return;
  const Float4 position = run.position(groups.first_element());
  if constexpr (address_mode == clamp_edge) {
    fill(output, groups,
         ORVEL_NAME(read_2d_ff_unnormalized_linear_clamp_edge)(run.image.descriptor(), position));
  } else {
    fill(output, groups,
         single::read_linear<single::image_2d, unnormalized_linear<clamp>>(run.image, position));
  }
}

}  // namespace orvel::ORVEL_BUILD::run
