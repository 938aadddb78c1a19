// The ways to fetch one row for four lanes, and the blend along it. All load the same texels, so
// the choice never shows in a result. A fetch gives either one texel for each lane or, if the taps
// are adjacent, both.
#pragma once

#include "core/address_rules.h"
#include "core/image.h"

namespace orvel::ORVEL_BUILD::wide {

// Each lane's row: where it starts, and under `clamp` whether it lies outside.
struct Rows {
  Offsets start;
  Int4 marks;

  friend Rows operator+(const Rows& a, const Rows& b) {
    return {a.start + b.start, a.marks | b.marks};
  }

  friend Rows operator+(const Rows& a, Offset b) { return {a.start + b, a.marks}; }
};

inline Rows rows_at(const Image& image, Int4 j) { return {image.rows(j), j}; }
inline Rows slices_at(const Image& image, Int4 k) { return {image.slices(k), k}; }

// The lanes that lie `stride` on from their predecessor, counted from lane 0.
inline Int4 in_step(Int4 indices, int stride) {
  return indices - lane_numbers * stride == broadcast<0>(indices);
}

// Lanes on one row at consecutive columns: one 8-byte load.
struct SpanFetch {
  static constexpr bool gives_pairs = false;
  static Halves texels(const Image& image, Int4 columns, const Rows& rows) {
    return image.span<4>(rows.start.lane[0] + image.columns(columns).lane[0]);
  }
};

// Lanes anywhere inside the image: one load each.
struct GatherFetch {
  static constexpr bool gives_pairs = false;
  static Halves texels(const Image& image, Int4 columns, const Rows& rows) {
    return image.gather(rows.start + image.columns(columns));
  }
};

// Lanes anywhere: a border texel is not loaded and counts +0.0.
struct MaskedGatherFetch {
  static constexpr bool gives_pairs = false;
  static Halves texels(const Image& image, Int4 columns, const Rows& rows) {
    return image.gather_masked(rows.start + image.columns(columns), LaneSet(columns | rows.marks));
  }
};

// Lanes on one row, two columns apart, each with adjacent taps: one 16-byte load.
struct PairSpanFetch {
  static constexpr bool gives_pairs = true;
  static Halves pairs(const Image& image, Int4 columns, const Rows& rows) {
    return image.span<8>(rows.start.lane[0] + image.columns(columns).lane[0]);
  }
};

// Lanes anywhere inside, each with adjacent taps: one 32-bit load each.
struct PairGatherFetch {
  static constexpr bool gives_pairs = true;
  static Halves pairs(const Image& image, Int4 columns, const Rows& rows) {
    return image.gather_pairs(rows.start + image.columns(columns));
  }
};

template <class Fetch>
ORVEL_INLINE Float4 fetch_texels(const Image& image, Int4 columns, const Rows& rows) {
  return image.half_to_float().four(Fetch::texels(image, columns, rows));
}

// The lanes' values on a row, blended along x.
template <class Fetch>
ORVEL_INLINE Float4 blend_row(const Image& image, const Taps& columns, const Rows& rows,
                              bool skip_x) {
  if constexpr (Fetch::gives_pairs) {
    const auto [left, right] =
        image.half_to_float().pairs(Fetch::pairs(image, columns.first, rows));
    return lerp(left, right, columns.weight);
  } else {
    const Float4 left = fetch_texels<Fetch>(image, columns.first, rows);
    if (skip_x) return left;
    return lerp(left, fetch_texels<Fetch>(image, columns.second, rows), columns.weight);
  }
}

// The lanes' values between a row and the next, when all their taps are inner taps.
template <class Fetch>
ORVEL_INLINE Float4 blend_inner(const Image& image, const InnerTaps& columns, const Rows& top,
                                Float4 wy) {
  const Taps pairs{columns.first, columns.first + 1, columns.weight};
  return lerp(blend_row<Fetch>(image, pairs, top, false),
              blend_row<Fetch>(image, pairs, top + image.pitch(y_lane), false), wy);
}

}  // namespace orvel::ORVEL_BUILD::wide
