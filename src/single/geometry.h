// Which lanes of a coordinate vector address an image.
#pragma once

#include "core/address_rules.h"
#include "core/image.h"

namespace orvel::ORVEL_BUILD::single {

struct Geometry {
  int axes;      // the leading lanes, which follow the sampler
  bool layered;  // lane 2 picks a layer
};

constexpr Geometry image_1d{1, false};
constexpr Geometry image_2d{2, false};
constexpr Geometry image_3d{3, false};
constexpr Geometry image_1d_arr{1, true};
constexpr Geometry image_2d_arr{2, true};

// The texel at `index`, in the layer that `coordinates` pick.
template <Geometry geometry, class Coordinates>
Offset texel_offset(const Image& image, Int4 index, Coordinates coordinates) {
  const int j = geometry.axes > y_lane ? index[y_lane] : 0;
  const int k = geometry.axes > z_lane ? index[z_lane]
                : geometry.layered     ? layer_index(coordinates, image.axes())[z_lane]
                                       : 0;
  return image.offset(index[x_lane], j, k);
}

}  // namespace orvel::ORVEL_BUILD::single
