// The intensities of four work-items in a 3D image. No axis is ever skipped, so each lane's value
// depends on that lane alone.
#pragma once

#include "core/address_rules.h"
#include "wide/row_fetch.h"

namespace orvel::ORVEL_BUILD::wide {

template <Sampler sampler>
ORVEL_INLINE Float4 sample_nearest(const Image& image, Float4 x, Float4 y, Float4 z) {
  const Int4 i = nearest_index<sampler>(x, image.x_axis());
  const Rows rows = rows_at(image, nearest_index<sampler>(y, image.y_axis())) +
                    slices_at(image, nearest_index<sampler>(z, image.z_axis()));
  if (sampler.address_mode == clamp && any(i | rows.marks)) {
    return fetch_texels<MaskedGatherFetch>(image, i, rows);
  }
  return fetch_texels<GatherFetch>(image, i, rows);
}

// Where all four lanes have equal taps, what the second would fetch is at hand already. It is still
// blended.
template <class Value>
ORVEL_INLINE Float4 blend_axis(const Taps& taps, Value value) {
  const Float4 first = value(taps.first);
  return lerp(first, all(taps.equal()) ? first : value(taps.second), taps.weight);
}

template <class Fetch>
ORVEL_INLINE Float4 trilinear(const Image& image, const Taps& columns, const Taps& rows,
                              const Taps& slices) {
  return blend_axis(slices, [&](Int4 k) ORVEL_INLINE_LAMBDA {
    return blend_axis(rows, [&](Int4 j) ORVEL_INLINE_LAMBDA {
      const Rows row = rows_at(image, j) + slices_at(image, k);
      if constexpr (Fetch::gives_pairs) {
        return blend_row<Fetch>(image, columns, row, false);
      } else {
        return blend_axis(columns, [&](Int4 i) ORVEL_INLINE_LAMBDA {
          return fetch_texels<Fetch>(image, i, row);
        });
      }
    });
  });
}

// Any coordinates. One copy for each sampler serves both layouts.
template <Sampler sampler>
[[gnu::noinline]] Float4 sample_linear_anywhere(const ImageDescriptor* descriptor, Float4 x,
                                                Float4 y, Float4 z) {
  const Image image(descriptor);
  const Taps columns = linear_taps<sampler>(x, image.x_axis());
  const Taps rows = linear_taps<sampler>(y, image.y_axis());
  const Taps slices = linear_taps<sampler>(z, image.z_axis());
  if (sampler.address_mode == clamp &&
      any(columns.any_outside() | rows.any_outside() | slices.any_outside())) {
    return trilinear<MaskedGatherFetch>(image, columns, rows, slices);
  }
  if (all(columns.adjacent())) return trilinear<PairGatherFetch>(image, columns, rows, slices);
  return trilinear<GatherFetch>(image, columns, rows, slices);
}

// The usual call has all lanes between texel centres.
template <Sampler sampler>
ORVEL_INLINE Float4 sample_linear(const Image& image, Float4 x, Float4 y, Float4 z) {
  const InnerTaps columns = inner_taps<sampler>(x, image.x_axis());
  const InnerTaps rows = inner_taps<sampler>(y, image.y_axis());
  const InnerTaps slices = inner_taps<sampler>(z, image.z_axis());
  if (!all(columns.valid & rows.valid & slices.valid)) [[unlikely]] {
    return sample_linear_anywhere<sampler>(image.descriptor(), x, y, z);
  }
  const Rows front = rows_at(image, rows.first) + slices_at(image, slices.first);
  const Rows back = front + image.pitch(z_lane);
  return lerp(blend_inner<PairGatherFetch>(image, columns, front, rows.weight),
              blend_inner<PairGatherFetch>(image, columns, back, rows.weight), slices.weight);
}

}  // namespace orvel::ORVEL_BUILD::wide
