// The inner loops of the runs whose taps step by whole texels. All their texels are inside the
// image and all elements share one weight per axis, so nothing is computed per element.
#pragma once

#include <cstddef>
#include <type_traits>

#include "core/image.h"
#include "run/run.h"

namespace orvel::ORVEL_BUILD::run {

// ---- Walks: the loads of one group, given the first tap of its first element ----

// Elements any distance apart: one load each.
struct Strided {
  static constexpr bool consecutive = false;

  Halves texels(const Image& image, Offset at) const { return image.gather(lanes(at)); }
  Halves pairs(const Image& image, Offset at) const { return image.gather_pairs(lanes(at)); }
  Offsets lanes(Offset at) const { return {{at, at + stride, at + 2 * stride, at + 3 * stride}}; }

  Offset stride;
};

// Elements one or two columns apart: wide loads that end at the group's outermost taps.
template <int step>
struct Spans {
  static constexpr bool consecutive = step == 1 || step == -1;
  static constexpr Offset stride = static_cast<Offset>(step) * texel_bytes;

  static Halves texels(const Image& image, Offset at) {
    const Halves left = image.span<4>(leftmost(at));
    if constexpr (consecutive) {
      return step > 0 ? left : shuffle<3, 2, 1, 0, 4, 5, 6, 7>(left);
    } else {
      const Halves right = image.span<4>(leftmost(at) + 3 * texel_bytes);
      return step > 0 ? shuffle<0, 2, 9, 11, -1, -1, -1, -1>(left, right)
                      : shuffle<11, 9, 2, 0, -1, -1, -1, -1>(left, right);
    }
  }

  static Halves pairs(const Image& image, Offset at) {
    const Halves pairs = image.span<8>(leftmost(at));
    return step > 0 ? pairs : shuffle<6, 7, 4, 5, 2, 3, 0, 1>(pairs);
  }

  static Offset leftmost(Offset at) { return step > 0 ? at : at + 3 * stride; }
};

// ---- One row ----

// Yields the row's values, `lanes` elements at a time; blended along x if there are two taps.
template <int lanes, bool two_taps, class Walk>
class SteppedRow {
 public:
  SteppedRow(const Image& image, Walk walk, Offset first, float weight)
      : image_(image),
        convert_(image.half_to_float()),
        walk_(walk),
        at_(first),
        weight_(splat<lanes>(weight)) {
    if constexpr (carries) {
      carried_ = splat<lanes>(convert_.four(image.span<1>(at_ + behind_tap))[0]);
    }
  }

  ORVEL_INLINE Floats<lanes> next() {
    const Offset at = at_;
    at_ += lanes * walk_.stride;
    if constexpr (!two_taps) {
      return texels(at);
    } else if constexpr (Walk::consecutive) {
      const Floats<lanes> ahead = texels(at + ahead_tap);
      const Floats<lanes> behind = carries ? shift_in(carried_, ahead) : texels(at + behind_tap);
      carried_ = ahead;
      return rightward ? lerp(behind, ahead, weight_) : lerp(ahead, behind, weight_);
    } else {
      const auto [left, right] = convert_pairs<lanes>(convert_, [&](int group) ORVEL_INLINE_LAMBDA {
        return walk_.pairs(image_, group_at(at, group));
      });
      return lerp(left, right, weight_);
    }
  }

 private:
  // Consecutive elements share a texel: the tap that is ahead in one is behind in the next. The
  // neighbour carry converts it only once, which pays unless the processor converts.
  static constexpr bool carries = two_taps && Walk::consecutive && !HalfToFloat::in_hardware;
  static constexpr bool rightward = std::is_same_v<Walk, Spans<1>>;
  static constexpr Offset ahead_tap = rightward ? texel_bytes : 0;
  static constexpr Offset behind_tap = texel_bytes - ahead_tap;

  Offset group_at(Offset at, int group) const { return at + group * group_size * walk_.stride; }

  ORVEL_INLINE Floats<lanes> texels(Offset at) const {
    return convert_texels<lanes>(convert_, [&](int group) ORVEL_INLINE_LAMBDA {
      return walk_.texels(image_, group_at(at, group));
    });
  }

  Image image_;
  HalfToFloat convert_;
  Walk walk_;
  Offset at_;
  Floats<lanes> weight_;
  Floats<lanes> carried_ = {};
};

// ---- A stretch of groups ----

// The rows that an element blends. A border row counts 0.0 and is not loaded.
enum class RowBlend { one_row, two_rows, border_above, border_below };

struct SteppedStretch {
  Groups groups;
  Offset first;  // the first element's first x tap, in the upper row that is loaded
  bool two_x_taps;
  RowBlend rows;
  Float4 weights;  // x and y
};

template <int lanes, bool two_x_taps, class Output, class Walk>
ORVEL_INLINE void write_rows(const Image& image, Output output, Walk walk,
                             const SteppedStretch& stretch, Groups groups) {
  if (groups.size() == 0) return;
  using Row = SteppedRow<lanes, two_x_taps, Walk>;
  const auto write = [&](auto next) ORVEL_INLINE_LAMBDA {
    for (std::size_t k = groups.first_element(); k < groups.end_element(); k += lanes) {
      output.store(k, next());
    }
  };
  const Offset first =
      stretch.first + (groups.first_element() - stretch.groups.first_element()) * walk.stride;
  const Floats<lanes> wy = splat<lanes>(stretch.weights[y_lane]);
  const Floats<lanes> border = {};
  Row row(image, walk, first, stretch.weights[x_lane]);
  switch (stretch.rows) {
    case RowBlend::one_row: return write([&]() ORVEL_INLINE_LAMBDA { return row.next(); });
    case RowBlend::border_above:
      return write([&]() ORVEL_INLINE_LAMBDA { return lerp(border, row.next(), wy); });
    case RowBlend::border_below:
      return write([&]() ORVEL_INLINE_LAMBDA { return lerp(row.next(), border, wy); });
    case RowBlend::two_rows: {
      Row below(image, walk, first + image.pitch(y_lane), stretch.weights[x_lane]);
      return write([&]() ORVEL_INLINE_LAMBDA { return lerp(row.next(), below.next(), wy); });
    }
  }
}

template <bool two_x_taps, class Output, class Walk>
ORVEL_INLINE void write_stretch(const Image& image, Output output, Walk walk,
                                const SteppedStretch& stretch) {
  const Groups most = stretch.groups.wide_part();
  write_rows<wide_lanes, two_x_taps>(image, output, walk, stretch, most);
  if constexpr (wide_groups > 1) {
    write_rows<4, two_x_taps>(image, output, walk, stretch, {most.end, stretch.groups.end});
  }
}

template <class Output, class Walk>
[[gnu::noinline]] void write_stepped(const Image& image, const Output& output, Walk walk,
                                     const SteppedStretch& stretch) {
  if (stretch.two_x_taps) {
    write_stretch<true>(image, output, walk, stretch);
  } else {
    write_stretch<false>(image, output, walk, stretch);
  }
}

}  // namespace orvel::ORVEL_BUILD::run
