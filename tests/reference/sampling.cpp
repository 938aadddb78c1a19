/*
 * Scalar model of image reads for the tests to compare with. A coordinate is first wrapped or
 * clamped and scaled to texels; linear filtering then makes two taps and a weight of it per axis,
 * nearest filtering one index. Taps outside the image can stay out of range, because the final
 * lookup gives 0 there. Single and four-wide reads share these steps but differ in which blends
 * they skip, and that shows when a texel is infinite.
 */
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "reference.h"

namespace reference {

using enum AddressMode;

namespace {

int axes_of(Geometry geometry) { return geometry == Geometry::image_3d ? 3 : 2; }

bool is_array(Geometry geometry) {
  return geometry == Geometry::array_1d || geometry == Geometry::array_2d;
}

int layer(const Image& image, float c) {
  return static_cast<int>(max(min(std::nearbyint(c), image.size[2] - 1), 0));
}

float scaled(Sampler sampler, float size, float c) {
  if (sampler.address_mode == clamp_edge) c = max(min(c, sampler.normalized_coords ? 1 : size), 0);
  if (sampler.address_mode == clamp_repeat) c = c - std::floor(c);
  if (sampler.address_mode == clamp_mirrored_repeat) c = std::abs(c - 2 * std::nearbyint(c / 2));
  return sampler.normalized_coords ? c * size : c;
}

// One axis of a single read: a border tap is 0.0 whatever lies within it.
template <class Value>
float along(Taps taps, bool skip, Value value) {
  const float first = taps.first < 0 ? 0 : value(taps.first);
  // Blending with weight 0 is not the same as skipping: an infinite second tap would turn the
  // result into NaN.
  if (skip) return first;
  return lerp(first, taps.second < 0 ? 0 : value(taps.second), taps.weight);
}

bool equal(Taps taps) { return taps.first == taps.second; }

}  // namespace

float lerp(float p, float q, float t) {
  const float result = p + t * (q - p);
  return std::isnan(result) ? std::bit_cast<float>(any_nan) : result;
}

// NaN fails both comparisons and so gives INT_MIN, like a value out of range and like the SSE
// conversions.
int to_int(float v) { return v >= -0x1p31f && v < 0x1p31f ? static_cast<int>(v) : INT_MIN; }

bool Image::contains(Index at) const {
  for (int axis = 0; axis < 3; ++axis) {
    if (at[axis] < 0 || at[axis] >= size[axis]) return false;
  }
  return true;
}

std::size_t Image::index_of(Index at) const { return (at[2] * size[1] + at[1]) * size[0] + at[0]; }

std::uint16_t Image::stored(Index at) const { return contains(at) ? texels[index_of(at)] : 0; }

float Image::value(Index at) const { return half_to_float(stored(at), quirks); }

float Image::floor(float v) const {
  // What a floor through 32-bit integers yields: the conversion gives INT_MIN, and stepping down
  // from it wraps to INT_MAX, which is 2^31 as a float.
  if (quirks.integer_floor && v < -0x1p31f) return 0x1p31f;
  if (quirks.integer_floor && !(v < 0x1p31f)) return -0x1p31f;
  return std::floor(v);
}

Taps Image::unbounded_taps(float scaled) const {
  const float u = scaled - 0.5f;
  const float below = floor(u);
  // 3.25 gives taps 2 and 3 with weight 0.75; the centre 2.5 gives tap 2 twice with weight 0. The
  // + 1 cannot overflow, as the largest float below 2^31 is 2^31 - 128.
  return {to_int(below), to_int(below) + (below != u), u - below};
}

Taps Image::taps(Sampler sampler, int axis, float c) const {
  const int n = size[axis];
  Taps taps = unbounded_taps(scaled(sampler, n, c));
  for (int* tap : {&taps.first, &taps.second}) {
    switch (sampler.address_mode) {
      case clamp: *tap = *tap >= n ? -1 : *tap; break;
      // Scaled repeat coordinates lie in 0 to n, so taps run from -1, which becomes n - 1, to n,
      // which becomes 0.
      case clamp_repeat: *tap = (*tap + n) % n; break;
      case clamp_none: break;
      default: *tap = std::clamp(*tap, 0, n - 1);
    }
  }
  return taps;
}

int Image::nearest(Sampler sampler, int axis, float c) const {
  const int n = size[axis];
  const float u = scaled(sampler, n, c);
  switch (sampler.address_mode) {
    case clamp_none: return to_int(min(u, n - 1));
    // The test precedes the conversion because truncation would pull -0.5 into texel 0.
    case clamp: return u >= 0 && u < n ? to_int(u) : -1;
    case clamp_repeat: return to_int(u) % n;
    default: return std::min(to_int(u), n - 1);
  }
}

bool Image::allows(Sampler sampler, int axis, float c) const {
  if (sampler.address_mode == clamp || sampler.address_mode == clamp_edge) return true;
  if (sampler.address_mode != clamp_none) return std::abs(c) < 0x1p31f;
  const float u = scaled(sampler, size[axis], c);
  if (sampler.filter_mode == FilterMode::nearest) return !(u <= -1);
  // Keeps both taps inside: at size - 0.5 they are both the last texel.
  return u >= 0.5f && u <= size[axis] - 0.5f;
}

Index Image::nearest_texel(Geometry geometry, Sampler sampler, Lanes coordinates) const {
  Index at{0, 0, is_array(geometry) ? layer(*this, coordinates[2]) : 0};
  for (int axis = 0; axis < axes_of(geometry); ++axis) {
    at[axis] = nearest(sampler, axis, coordinates[axis]);
  }
  return at;
}

Index Image::integer_texel(Geometry geometry, Sampler sampler, Index coordinates) const {
  for (int axis = 0; axis < 3; ++axis) {
    // Layers and unused axes are clamped for all samplers; other coordinates may stay outside,
    // where the lookup gives 0.
    if (axis >= axes_of(geometry) || sampler.address_mode == clamp_edge) {
      coordinates[axis] = std::clamp(coordinates[axis], 0, size[axis] - 1);
    }
  }
  return coordinates;
}

float Image::read(Geometry geometry, Sampler sampler, Lanes coordinates) const {
  if (sampler.filter_mode == FilterMode::nearest) {
    return value(nearest_texel(geometry, sampler, coordinates));
  }
  const Taps x = taps(sampler, 0, coordinates[0]);
  Taps y = taps(sampler, 1, coordinates[1]);
  const int k = is_array(geometry) ? layer(*this, coordinates[2]) : 0;
  const Taps z = geometry == Geometry::image_3d ? taps(sampler, 2, coordinates[2]) : Taps{k, k, 0};
  bool skip_y = equal(y);

  if (geometry == Geometry::image_1d || geometry == Geometry::array_1d) {
    // Where x is so far out that its weight is not finite, blending two border zeros would give
    // NaN.
    if (sampler.address_mode == clamp && x.first < 0 && x.second < 0) return 0;
    skip_y = skip_y || sampler.address_mode == clamp;
    y.first = y.second = 0;  // with a row pitch of 0, row -1 is row 0
  }
  const bool x_wraps = sampler.address_mode == clamp_repeat && x.second < x.first;
  // Across the seam the row is blended with itself even on a y centre, which turns an infinite
  // texel into NaN.
  if (x_wraps && !is_array(geometry) && geometry != Geometry::image_3d) skip_y = false;

  return along(z, equal(z), [&](int k) {
    return along(y, skip_y, [&](int j) {
      return along(x, equal(x), [&](int i) { return value({i, j, k}); });
    });
  });
}

float Image::bilinear(Taps x, Taps y, int k, bool skip_x, bool skip_y) const {
  const auto row = [&](int j) {
    const float left = value({x.first, j, k});
    return skip_x ? left : lerp(left, value({x.second, j, k}), x.weight);
  };
  return skip_y ? row(y.first) : lerp(row(y.first), row(y.second), y.weight);
}

Lanes Image::read4(Sampler sampler, Lanes x, Lanes y) const {
  // One lane off a centre makes all four lanes blend along that axis.
  bool skip_x = true, skip_y = true;
  for (int l = 0; l < 4 && sampler.filter_mode == FilterMode::linear; ++l) {
    skip_x = skip_x && equal(taps(sampler, 0, x[l]));
    skip_y = skip_y && equal(taps(sampler, 1, y[l]));
  }
  Lanes result;
  for (int l = 0; l < 4; ++l) {
    result[l] = sampler.filter_mode == FilterMode::nearest
                    ? read(Geometry::image_2d, sampler, {x[l], y[l]})
                    : bilinear(taps(sampler, 0, x[l]), taps(sampler, 1, y[l]), 0, skip_x, skip_y);
  }
  return result;
}

Lanes Image::read4(Sampler sampler, Lanes x, Lanes y, Lanes z) const {
  Lanes result;
  for (int l = 0; l < 4; ++l) {
    if (sampler.filter_mode == FilterMode::nearest) {
      result[l] = read(Geometry::image_3d, sampler, {x[l], y[l], z[l]});
      continue;
    }
    // No axis is skipped here, so an infinite texel gives NaN even on its centre.
    const auto slice = [&](int k) {
      return bilinear(taps(sampler, 0, x[l]), taps(sampler, 1, y[l]), k, false, false);
    };
    const Taps depth = taps(sampler, 2, z[l]);
    result[l] = lerp(slice(depth.first), slice(depth.second), depth.weight);
  }
  return result;
}

}  // namespace reference
