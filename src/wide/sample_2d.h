// The intensities of four work-items in a 2D image.
#pragma once

#include "core/address_rules.h"
#include "wide/row_fetch.h"

namespace orvel::ORVEL_BUILD::wide {

template <Sampler sampler>
ORVEL_INLINE Float4 sample_nearest(const Image& image, Float4 x, Float4 y) {
  const Int4 i = nearest_index<sampler>(x, image.x_axis());
  const Int4 j = nearest_index<sampler>(y, image.y_axis());
  if (sampler.address_mode == clamp && any(i | j)) {
    return fetch_texels<MaskedGatherFetch>(image, i, rows_at(image, j));
  }
  if (all(in_step(j, 0) & in_step(i, 1))) {
    return fetch_texels<SpanFetch>(image, i, rows_at(image, j));
  }
  return fetch_texels<GatherFetch>(image, i, rows_at(image, j));
}

// The axes whose second taps are neither loaded nor blended. On any other axis a lane with equal
// taps blends its texel with itself, which turns -0.0 into +0.0 and an infinity into NaN.
struct Skips {
  bool x;
  bool y;
};

template <class Fetch>
ORVEL_INLINE Float4 blend_rows(const Image& image, const Taps& columns, const Taps& rows,
                               Skips skips) {
  const Float4 top = blend_row<Fetch>(image, columns, rows_at(image, rows.first), skips.x);
  if (skips.y) return top;
  const Float4 bottom = blend_row<Fetch>(image, columns, rows_at(image, rows.second), skips.x);
  return lerp(top, bottom, rows.weight);
}

// Blends given taps, through the cheapest fetch that they allow.
template <AddressMode address_mode>
ORVEL_INLINE Float4 bilinear(const Image& image, const Taps& columns, const Taps& rows,
                             Skips skips) {
  if (address_mode == clamp && any(columns.any_outside() | rows.any_outside())) {
    return blend_rows<MaskedGatherFetch>(image, columns, rows, skips);
  }
  if (all(in_step(rows.first, 0) & in_step(rows.second, 0))) {
    if (all(in_step(columns.first, 1) & in_step(columns.second, 1))) {
      return blend_rows<SpanFetch>(image, columns, rows, skips);
    }
    if (all(in_step(columns.first, 2) & columns.adjacent())) {
      return blend_rows<PairSpanFetch>(image, columns, rows, skips);
    }
  }
  if (all(columns.adjacent())) return blend_rows<PairGatherFetch>(image, columns, rows, skips);
  return blend_rows<GatherFetch>(image, columns, rows, skips);
}

// Any coordinates. One copy for each sampler serves every caller.
template <Sampler sampler>
[[gnu::noinline]] Float4 sample_linear_anywhere(const ImageDescriptor* descriptor, Float4 x,
                                                Float4 y) {
  const Image image(descriptor);
  const Taps columns = linear_taps<sampler>(x, image.x_axis());
  const Taps rows = linear_taps<sampler>(y, image.y_axis());
  const Skips skips{all(columns.equal()), all(rows.equal())};
  return bilinear<sampler.address_mode>(image, columns, rows, skips);
}

// The usual call, with all lanes between texel centres, has no border and nothing to skip. It
// chooses its fetch apart from bilinear(), which costs a few lines and saves a quarter of the time.
template <Sampler sampler>
ORVEL_INLINE Float4 sample_linear(const Image& image, Float4 x, Float4 y) {
  const InnerTaps columns = inner_taps<sampler>(x, image.x_axis());
  const InnerTaps rows = inner_taps<sampler>(y, image.y_axis());
  if (!all(columns.valid & rows.valid)) [[unlikely]] {
    return sample_linear_anywhere<sampler>(image.descriptor(), x, y);
  }
  const Rows top = rows_at(image, rows.first);
  if (all(in_step(rows.first, 0))) {
    if (all(in_step(columns.first, 1))) {
      return blend_inner<SpanFetch>(image, columns, top, rows.weight);
    }
    if (all(in_step(columns.first, 2))) {
      return blend_inner<PairSpanFetch>(image, columns, top, rows.weight);
    }
  }
  return blend_inner<PairGatherFetch>(image, columns, top, rows.weight);
}

}  // namespace orvel::ORVEL_BUILD::wide
