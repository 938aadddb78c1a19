// The run reads, as a walk over the groups that asks about each group in turn, where the library
// works its stretches out in advance. It is not independent of the library all the same: the last
// bits of a run depend on its path, so the walk takes the path that the library takes (the unit
// row; the whole-run border test and the exactness test; then the general, fixed-row, diagonal,
// horizontal or constant path) and keeps the rules in which the layouts differ (the closing group,
// the x skip on texel centres, the counted spans). A wrong choice that both make goes unseen here.
// RunsInEighthsEqualSingleReads shares none of it: no position of those runs rounds, so every path
// must give the bits of the single read, whichever is taken.
#include <algorithm>
#include <bit>
#include <cmath>

#include "reference.h"

namespace reference {
namespace {

using enum AddressMode;

template <class Test>
bool all(Lanes lanes, Test test) {
  return std::all_of(lanes.begin(), lanes.end(), test);
}

template <class Test>
bool any(Lanes lanes, Test test) {
  return std::any_of(lanes.begin(), lanes.end(), test);
}

template <class Value>
Lanes each_lane(Value value) {
  return {value(0), value(1), value(2), value(3)};
}

// The distance between neighbouring floats at the size of n: 2^-23 at 1, and 2 at 2^24. Zero is
// handled apart because it has no binary exponent.
float spacing_at(std::int32_t n) {
  return n == 0 ? 0 : std::ldexp(1.0f, std::ilogb(static_cast<float>(n)) - 23);
}

// The size of out_ is the cursor of the walk. put() appends one group and moves on, and every
// question about "the current group" is answered from that size or from carried_. A Walk serves
// one call of finish(), which gives its output away.
class Walk {
 public:
  Walk(const Image& image, Sampler sampler, Layout layout, const Run& run)
      : image_(image), sampler_(sampler), layout_(layout), run_(run) {
    carried_ = each_lane([&](int l) { return static_cast<float>(index(l)); });
  }

  // The special paths may write the whole run or nothing; the closing loop reads four-wide
  // whatever they leave. more() keeps an empty run out of linear(), which asks about element count
  // - 1.
  std::vector<float> finish() {
    const AddressMode mode = sampler_.address_mode;
    if (sampler_.filter_mode == FilterMode::nearest) {
      if (mode == clamp && is_unit_row()) unit_row();
    } else if (!sampler_.normalized_coords && mode != clamp_none && more()) {
      linear();
    }
    while (more()) put(four_wide());
    return std::move(out_);
  }

 private:
  // ---- The current group ----

  bool more() const { return out_.size() < run_.written(); }

  // Wraps modulo 2^32 where a signed sum would overflow: element 1 after start index 2147483647
  // has index -2147483648.
  std::int32_t index(std::size_t element) const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(run_.start_index) + element);
  }

  float position(int axis, float index) const {
    return run_.origin[axis] + run_.step[axis] * index;
  }

  Lanes positions(int axis) const {
    return each_lane([&](int l) {
      return position(axis, stepping_ ? static_cast<float>(index(out_.size() + l)) : carried_[l]);
    });
  }

  Lanes four_wide() const { return image_.read4(sampler_, positions(0), positions(1)); }

  void put(Lanes values) {
    // Taken before the first push_back, since stepped positions depend on the size of out_.
    const Lanes x = positions(0), y = positions(1);
    for (int l = 0; l < 4; ++l) {
      const bool open = non_finite_is_open_ && !(std::isfinite(x[l]) && std::isfinite(y[l]));
      out_.push_back(open ? std::bit_cast<float>(zero_or_nan) : values[l]);
    }
    // A float sum, which can drift from the true index: at 2^26 floats are 8 apart, so adding 4 is
    // a tie that rounds back to 2^26. Converting the index afresh, as positions() does once
    // stepping_ is set, has no such drift.
    for (float& index : carried_) index += 4;
  }

  template <class Test>
  void fill_while(Test test, float value) {
    while (more() && test()) put({value, value, value, value});
  }

  void fill_rest(float value) {
    fill_while([] { return true; }, value);
  }

  float single() const {
    return image_.read(Geometry::image_2d, sampler_, {positions(0)[0], positions(1)[0]});
  }

  // ---- Nearest clamp ----

  bool is_unit_row() const {
    // Indices within 2^24 of zero convert to float exactly. The fraction of x0 must also leave
    // room for rounding, or a position could slip into the next column: with 4194305 elements the
    // spacing at the last is 0.5, so the fraction must be below 0.5. A NaN origin fails the
    // comparison.
    const std::int64_t last = run_.start_index + static_cast<std::int64_t>(run_.written()) - 1;
    const float x0 = run_.origin[0];
    return run_.step[0] == 1 && run_.step[1] == 0 && run_.start_index >= -(1 << 24) &&
           last <= 1 << 24 &&
           x0 - std::floor(x0) < 1 - spacing_at(static_cast<std::int32_t>(run_.count - 1));
  }

  void unit_row() {
    const float w = image_.size[0], y0 = run_.origin[1];
    // Written as a negation so that a NaN row counts as outside too.
    if (!(y0 >= 0 && y0 < image_.size[1])) return fill_rest(0);
    const bool counted = layout_ == Layout::channel_major && !sampler_.normalized_coords;
    Lanes x = positions(0);
    // Call it after put(). Unless the spans are counted it ignores `groups` and reads the
    // positions that put() has just moved on.
    const auto advance = [&](int groups) {
      x = counted ? each_lane([&](int l) { return x[l] + 4.0f * groups; }) : positions(0);
    };
    const auto not_left = [](float x) { return x >= 0; };
    const auto not_right = [&](float x) { return (sampler_.normalized_coords ? x * w : x) < w; };

    for (; more() && !any(x, not_left); advance(1)) put({});
    if (more() && !all(x, not_left)) {
      put(image_.read4(sampler_, x, positions(1)));
      advance(1);
    }
    // With w = 8 and x[0] = 0.5 this is 8 * 0.25 = 2 spans, columns 0 to 7.
    const int planned = to_int((w + 0.5f - x[0]) * 0.25f);
    const int first_column = to_int(x[0]);
    int spans = 0;
    // With normalized coordinates this loop never runs: the lanes are 1 apart and none is negative
    // by now, so they cannot all lie below 1.
    for (; more() && (counted ? spans < planned : all(positions(0), not_right)); ++spans) {
      put(each_lane([&](int l) {
        return image_.value({first_column + 4 * spans + l, to_int(y0)});
      }));
    }
    advance(spans);
    if (more() && any(x, not_right)) put(image_.read4(sampler_, x, positions(1)));
    fill_rest(0);
  }

  // ---- Unnormalized linear clamp and clamp_edge ----

  bool border() const { return sampler_.address_mode == clamp; }

  Taps origin_taps(int axis) const { return image_.unbounded_taps(run_.origin[axis]); }

  // Positions change in one direction along a run, so its two ends bound them all. For a size of 8
  // the run misses from 8.5 on, where the first tap is texel 8.
  bool misses_image(int axis) const {
    const float first = position(axis, index(0)), last = position(axis, index(run_.count - 1));
    return max(first, last) <= -0.5f || min(first, last) - 0.5f >= image_.size[axis];
  }

  // Whether each tap of the run is the origin's tap moved by whole texels, with an unchanged
  // weight. That takes a whole step, an origin small enough to have a fraction, a weight that
  // rounding cannot carry over to the next texel, and taps within 2^30 of zero at both ends.
  bool exact(int axis) const {
    const float step = run_.step[axis];
    const Taps taps = origin_taps(axis);
    const auto reachable = [&](double element) {
      const double moved = step * (run_.start_index + element);
      return taps.first + moved >= -0x1p30 && taps.second + moved <= 0x1p30;
    };
    return static_cast<float>(to_int(step)) == step && std::abs(run_.origin[axis]) < 0x1p23f &&
           taps.weight < 1 - spacing_at(index(run_.count - 1)) && reachable(0) &&
           reachable(run_.written() - 1);
  }

  void linear() {
    if (border() && (misses_image(0) || misses_image(1))) return fill_rest(0);
    non_finite_is_open_ = border();
    // min() gives its second argument on a NaN, so a NaN origin becomes 2^30 as well.
    if (!border()) run_.origin = {min(run_.origin[0], 0x1p30f), min(run_.origin[1], 0x1p30f)};

    if (!exact(1)) return general();
    if (!exact(0)) {
      const Taps y = origin_taps(1);
      return run_.step[1] == 0 && y.first >= 0 && y.second < image_.size[1] ? fixed_row()
                                                                            : general();
    }
    // Set only once both axes are exact; from here on positions come from the index itself and not
    // from carried_.
    stepping_ = true;
    if (run_.step[1] != 0) return diagonal();
    if (run_.step[0] != 0) return horizontal();
    fill_rest(single());
  }

  Lanes blend_positions(bool skip_x, bool skip_y) const {
    const Lanes x = positions(0), y = positions(1);
    return each_lane([&](int l) {
      return image_.bilinear(image_.taps(sampler_, 0, x[l]), image_.taps(sampler_, 1, y[l]), 0,
                             skip_x, skip_y);
    });
  }

  void general() {
    while (more()) put(blend_positions(false, false));
  }

  void fixed_row() {
    const bool one_row = origin_taps(1).first == origin_taps(1).second;
    const bool rightward = run_.step[0] >= 0;
    // The x skip shows in the bits, since blending a texel with itself turns -0.0 into +0.0. It is
    // open to rightward runs only: under clamp_edge in both layouts, and under clamp just in
    // pixel-major order with two distinct rows.
    bool skips = rightward && !border();
    if (layout_ == Layout::pixel_major && rightward && !one_row) skips = true;
    const auto inside = [&](float x) { return x >= 0.5f && x - 0.5f <= image_.size[0] - 1; };
    const auto centred = [](float x) { return x - 0.5f == std::floor(x - 0.5f); };
    while (more()) {
      const Lanes x = positions(0);
      put(all(x, inside) ? blend_positions(skips && all(x, centred), one_row) : four_wide());
    }
  }

  // The stepped taps of one lane of the current group.
  Taps stepped(int axis, int lane) const {
    // The product is taken in double because an int could overflow; exact() has bounded the
    // result, so the cast fits. An origin tap of 2 and a step of 3 put element 5 on 2 + 15 = 17.
    const Taps taps = origin_taps(axis);
    const auto moved =
        static_cast<int>(static_cast<double>(run_.step[axis]) *
                         (run_.start_index + static_cast<double>(out_.size() + lane)));
    return {taps.first + moved, taps.second + moved, taps.weight};
  }

  // "Before" is the side where the run enters, which is the right edge for a negative step. Taps
  // move one way across the lanes, so testing lane 0 or lane 3 settles the whole group.
  bool backward(int axis) const { return run_.step[axis] < 0; }
  bool wholly_before(int axis) const {
    return backward(axis) ? stepped(axis, 3).first >= image_.size[axis]
                          : stepped(axis, 3).second < 0;
  }
  bool partly_before(int axis) const {
    return backward(axis) ? stepped(axis, 0).second >= image_.size[axis]
                          : stepped(axis, 0).first < 0;
  }
  bool partly_beyond(int axis) const {
    return backward(axis) ? stepped(axis, 3).first < 0
                          : stepped(axis, 3).second >= image_.size[axis];
  }
  bool wholly_beyond(int axis) const {
    return backward(axis) ? stepped(axis, 0).second < 0
                          : stepped(axis, 0).first >= image_.size[axis];
  }

  Lanes blend_stepped() const {
    return each_lane([&](int l) {
      Taps taps[2] = {stepped(0, l), stepped(1, l)};
      // Decided before clamping: at width 8 the taps 7 and 8 both become 7 but are still blended.
      // The y skip is decided after clamping.
      const bool skip_x = taps[0].first == taps[0].second;
      for (int axis = 0; axis < 2 && !border(); ++axis) {
        taps[axis].first = std::clamp(taps[axis].first, 0, image_.size[axis] - 1);
        taps[axis].second = std::clamp(taps[axis].second, 0, image_.size[axis] - 1);
      }
      return image_.bilinear(taps[0], taps[1], 0, skip_x, taps[1].first == taps[1].second);
    });
  }

  bool closes_carry(int interior_groups) const {
    const Taps x = stepped(0, 0);
    if (layout_ != Layout::channel_major || interior_groups == 0 || x.first == x.second)
      return false;
    if (border() && origin_taps(1).second >= image_.size[1]) return false;
    // The group may have just one tap outside, in its last lane. At width 8 and step 1, first taps
    // 4 to 7 have second taps 5 to 8, and 4 + 4 == 8 holds.
    return (run_.step[0] == 1 && x.first + 4 == image_.size[0]) ||
           (run_.step[0] == -1 && x.first == 2 && interior_groups % 2 == 0);
  }

  void horizontal() {
    // Under clamp_edge all lanes out here read the same edge column, so one single read gives the
    // value for the whole stretch.
    fill_while([&] { return wholly_before(0); }, border() ? 0 : single());
    if (more() && partly_before(0)) put(four_wide());
    int interior_groups = 0;
    for (; more() && !partly_beyond(0); ++interior_groups) put(blend_stepped());
    if (more() && closes_carry(interior_groups)) put(blend_stepped());
    if (more() && !wholly_beyond(0)) put(four_wide());
    fill_rest(border() ? 0 : single());
  }

  void diagonal() {
    fill_while([&] { return border() && wholly_before(1); }, 0);
    fill_while([&] { return border() && wholly_before(0); }, 0);
    while (more() && (partly_before(0) || partly_before(1))) put(four_wide());
    while (more() && !partly_beyond(0) && !partly_beyond(1)) put(blend_stepped());
    // Under clamp_edge this runs to the end of the run, so the fill below has work only under
    // clamp.
    while (more() && !(border() && wholly_beyond(0) && wholly_beyond(1))) {
      put(four_wide());
      if (border() && backward(0)) break;
    }
    fill_rest(0);
  }

  const Image& image_;
  Sampler sampler_;
  Layout layout_;
  // A copy, because linear() limits its origin.
  Run run_;
  Lanes carried_;
  bool stepping_ = false;
  bool non_finite_is_open_ = false;
  std::vector<float> out_;
};

}  // namespace

std::vector<float> read_run(const Image& image, Sampler sampler, Layout layout, const Run& run) {
  return Walk(image, sampler, layout, run).finish();
}

}  // namespace reference
