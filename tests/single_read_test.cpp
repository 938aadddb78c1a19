/*
 * Holds single-pixel reads in each supported build to the reference model, to values worked out by
 * hand and to the limits of memory and range. A Family gathers the function groups for one
 * geometry; a sampler picks a slot from a group, and the slot picks a function from the fixture's
 * tables. The two randomised tests go through for_each_family, whose check draws coordinates, asks
 * image.model for the answer and compares the library's pixel with it. The remaining tests make
 * their own images or descriptors, so their expected values do not come from the model's reads.
 */
#include <bit>
#include <climits>
#include <cmath>

#include "support/harness.h"

namespace orvel::test {
namespace {

template <class Pixel, class Coordinates>
using Group = slots::GroupT<Read<Pixel, Coordinates>>;

// The groups that serve one kind of image.
struct Family {
  Geometry geometry;
  Group<Float4, Float4> float_at_floats;
  Group<Int4, Float4> int_at_floats;
  Group<UInt4, Float4> uint_at_floats;
  Group<Float4, Int4> float_at_ints;
  Group<Int4, Int4> int_at_ints;
  Group<UInt4, Int4> uint_at_ints;

  bool one_row() const { return geometry == Geometry::image_1d || geometry == Geometry::array_1d; }
  // True where the third coordinate is neither a depth nor a layer.
  bool flat() const { return geometry == Geometry::image_1d || geometry == Geometry::image_2d; }
  // Sets the axes that the geometry lacks to 1, so that one size can serve every family: {41, 3,
  // 6} becomes {41, 1, 1} for image_1d, {41, 3, 1} for image_2d and {41, 1, 6} for array_1d, whose
  // layers stay in the third place.
  Index fit(Index size) const { return {size[0], one_row() ? 1 : size[1], flat() ? 1 : size[2]}; }
};

// The initialiser is positional, so the slots must follow the order of Family's fields. `own`
// names only the group for float pixels at float coordinates; the other five come from `shared`,
// which is how image_1d is read through 2d slots for everything else.
#define FAMILY(geometry, own, shared)                                                            \
  Family {                                                                                       \
    Geometry::geometry, slots::read_##own##_ff_transposed, slots::read_##shared##_if_transposed, \
        slots::read_##shared##_uf_transposed, slots::read_##shared##_fi_transposed,              \
        slots::read_##shared##_ii_transposed, slots::read_##shared##_ui_transposed               \
  }

constexpr Family image_1d = FAMILY(image_1d, 1d, 2d);
constexpr Family image_2d = FAMILY(image_2d, 2d, 2d);
constexpr Family image_3d = FAMILY(image_3d, 3d, 3d);
constexpr Family array_1d = FAMILY(array_1d, 1d_arr, 2d_arr);
constexpr Family array_2d = FAMILY(array_2d, 2d_arr, 2d_arr);

// A Float4 is viewed as four floats in a row. With a single pixel the choice of layout makes no
// difference, since 4 * 0 + c and 1 * c + 0 are the same index.
testing::AssertionResult is_pixel(Float4 pixel, float expected) {
  return holds_pixels(reinterpret_cast<const float*>(&pixel), Layout::pixel_major, {&expected, 1});
}

// The cast lets one body serve Int4 and UInt4. A negative channel turns into a large unsigned
// number, so -1 matches only 0xFFFFFFFF.
template <class Pixel>
bool is_stored_value(Pixel pixel, unsigned expected) {
  for (int c = 0; c < 4; ++c) {
    if (static_cast<unsigned>(pixel[c]) != expected) return false;
  }
  return true;
}

class SingleRead : public EachBuild {
 protected:
  // An ASSERT inside the check returns from that lambda alone; for_each_image then notices the
  // failure and stops going through its images.
  void for_each_family(const std::function<void(const Family&, TestImage&)>& check) {
    for (const Family& family : {image_1d, image_2d, image_3d, array_1d, array_2d}) {
      SCOPED_TRACE(static_cast<int>(family.geometry));
      // The first size is also the one used for the far-apart image. With size 1 the first and
      // last texels of an axis coincide.
      for_each_image(family.geometry,
                     {family.fit({5, 4, 3}), family.fit({1, 1, 1}), family.fit({2, 2, 2}),
                      family.fit({41, 3, 6})},
                     [&](TestImage& image) { check(family, image); });
    }
  }
};
ORVEL_SUITE_FOR_EACH_BUILD(SingleRead);

TEST_P(SingleRead, FloatCoordinatesMatchTheReference) {
  for_each_family([&](const Family& family, TestImage& image) {
    const reference::Image& model = image.model;
    for (const Sampler sampler : all_samplers()) {
      for (int trial = 0; trial < 300; ++trial) {
        const bool has_z = family.geometry == Geometry::image_3d;
        // Braces evaluate their entries from left to right, which keeps the random draws in a
        // fixed order. A third lane that is not a depth is drawn under samplers::clamp, because
        // the sampler's own address mode does not apply to layers. The fourth lane may be NaN or
        // huge and must not affect the pixel.
        const Lanes at = {coordinate(model, sampler, 0),
                          family.one_row() ? 0 : coordinate(model, sampler, 1),
                          coordinate(model, has_z ? sampler : samplers::clamp, 2), extreme()};
        const Float4 coordinates = vector_of(at);
        ASSERT_TRUE(
            is_pixel(tables[family.float_at_floats[sampler]](&image.descriptor, coordinates),
                     model.read(family.geometry, sampler, at)))
            << describe(sampler, image) << describe(at);
        // A blend of several texels has no single stored value to compare the integer reads with.
        if (sampler.filter_mode == FilterMode::linear) continue;

        const unsigned stored = model.stored(model.nearest_texel(family.geometry, sampler, at));
        ASSERT_TRUE(
            is_stored_value(tables[family.int_at_floats[sampler]](&image.descriptor, coordinates),
                            stored) &&
            is_stored_value(tables[family.uint_at_floats[sampler]](&image.descriptor, coordinates),
                            stored))
            << describe(sampler, image) << describe(at);
      }
    }
  });
}

TEST_P(SingleRead, IntegerCoordinatesMatchTheReference) {
  for_each_family([&](const Family& family, TestImage& image) {
    // Depends on the order of all_samplers: integer coordinates are tried with its first three
    // entries only.
    for (const Sampler sampler : all_samplers().first(3)) {
      for (int trial = 0; trial < 200; ++trial) {
        Index at;
        for (int axis = 0; axis < 3; ++axis) {
          const int last = image.model.size[axis] - 1;
          // Under clamp_none the caller must keep coordinates inside the image, but a layer index
          // is exempt and may still fall outside.
          const bool must_be_inside = sampler.address_mode == AddressMode::clamp_none &&
                                      (axis < 2 || family.geometry == Geometry::image_3d);
          // between(0, 2) is nonzero two times in three, so about a third of the free coordinates
          // land outside. For an axis of 5 those are -1, 5, INT_MIN or INT_MAX; the last two would
          // expose arithmetic that overflows.
          at[axis] = must_be_inside || between(0, 2) ? between(0, last)
                                                     : one_of({-1, last + 1, INT_MIN, INT_MAX});
        }
        // The fourth lane is noise that the reads must ignore.
        const Int4 coordinates = {at[0], at[1], at[2], static_cast<int>(random_bits())};
        const Index texel = image.model.integer_texel(family.geometry, sampler, at);
        const unsigned stored = image.model.stored(texel);
        const ImageDescriptor* descriptor = &image.descriptor;
        ASSERT_TRUE(
            is_pixel(tables[family.float_at_ints[sampler]](descriptor, coordinates),
                     image.model.value(texel)) &&
            is_stored_value(tables[family.int_at_ints[sampler]](descriptor, coordinates), stored) &&
            is_stored_value(tables[family.uint_at_ints[sampler]](descriptor, coordinates), stored))
            << describe(sampler, image) << testing::PrintToString(at);
      }
    }
  });
}

// Worked out by hand, so that the library and the reference cannot drift together. The last column
// is infinite from row 2 on.
TEST_P(SingleRead, KnownValues) {
  using namespace samplers;
  const float nan = std::bit_cast<float>(reference::any_nan);
  // The first row lies 0.75 past the centre of column 0 and 1.25 past that of row 0, giving 1 +
  // 0.75 + 16 * 1.25 = 21.75. In the second, x is half a texel before the first centre, so half of
  // the border's 0 and half of 17 make 8.5.
  const struct {
    Family family;
    Sampler sampler;
    Lanes at;
    // For image_3d, only texel (0, 0, 3) of the eight neighbours is inside; it holds 1 + 3 * 256 =
    // 769 and weighs 1/8. Layers round to the nearest, ties to even: 2.5 picks layer 2, hence 513.
    float expected;
  } cases[] = {
      {image_2d, unnormalized_linear_clamp_none, {1.25, 1.75}, 21.75},
      {image_2d, unnormalized_linear_clamp, {-0.0f, 1.5}, 8.5},
      {image_2d, unnormalized_linear_clamp, {NAN, 1.5}, nan},
      {image_2d, unnormalized_linear_clamp, {NAN, 9}, 0},
      {image_2d, unnormalized_linear_clamp, {INFINITY, 1.5}, build() == Build::SSE3 ? nan : 0},
      {image_2d, unnormalized_linear_clamp, {0.49999997f, 0.5}, 1},  // a weight of exactly 1
      {image_2d, unnormalized_linear_clamp_edge, {NAN, 3.5}, INFINITY},
      {image_2d, unnormalized_nearest_clamp_none, {-0.5, NAN}, 49},
      {image_2d, normalized_nearest_clamp_repeat, {-0x1p-30f, -0.75}, 17},
      {image_2d, normalized_nearest_clamp_mirrored_repeat, {3, -0.25}, 20},
      {image_2d, normalized_linear_clamp_repeat, {0, 0.125}, 2.5},
      {image_1d, unnormalized_linear_clamp, {1.5, 0}, 2},
      {image_1d, unnormalized_linear_clamp, {NAN, 0}, 0},
      {image_3d, unnormalized_linear_clamp, {0, 0, 4}, 769 / 8.0f},
      {array_2d, normalized_nearest_clamp, {0, 0, 2.5}, 513},
      {array_2d, normalized_nearest_clamp, {0, 0, NAN}, 769},
      {array_1d, unnormalized_linear_clamp, {4, 0, 0.51f}, 130},
  };
  for (const auto& [family, sampler, at, expected] : cases) {
    // One-row images never reach row 2, so all their texels keep their numbers.
    TestImage image(
        build(), family.geometry, family.fit({4, 4, 4}), Placement::odd_pitch,
        [](Index at) { return at[0] == 3 && at[1] >= 2 ? 0x7C00 : numbered_texels()(at); });
    EXPECT_TRUE(is_pixel(tables[family.float_at_floats[sampler]](&image.descriptor, vector_of(at)),
                         expected))
        << describe(sampler, image) << describe(at);
  }
}

// Column 0 is infinite and the rest are 1. At x = 0 the wrap blends columns 3 and 0 to infinity.
// At y = 0.125 the position is 0.125 * 4 - 0.5 = 0, so the next row weighs exactly 0. Blending it
// in anyway gives infinity times 0, a NaN, while the other reads stay infinite.
TEST_P(SingleRead, OnlyThe2DReadBlendsAlongYWhenXWraps) {
  for (const Family& family : {image_2d, image_3d, array_2d}) {
    TestImage image(build(), family.geometry, family.fit({4, 4, 4}), Placement::odd_pitch,
                    [](Index at) { return at[0] == 0 ? 0x7C00 : 0x3C00; });
    const float value = tables[family.float_at_floats[samplers::normalized_linear_clamp_repeat]](
        &image.descriptor, Float4{0, 0.125, 0.125})[0];
    EXPECT_TRUE(family.flat() ? std::isnan(value) : value == INFINITY) << value;
  }
}

TEST_P(SingleRead, BorderReadsTouchNeitherImageNorConstants) {
  for (const Family& family : {image_1d, image_2d, image_3d, array_1d, array_2d}) {
    // Every pointer is null, so touching the memory behind one would crash. At x = -3.25 both
    // linear neighbours are outside as well, and the result must be 0.
    const ImageDescriptor image{{3, 0, 0}, {4, 1, 1}, 0, 0, nullptr, nullptr, nullptr};
    for (const Sampler sampler : {samplers::clamp, samplers::unnormalized_linear_clamp}) {
      EXPECT_TRUE(is_pixel(tables[family.float_at_floats[sampler]](&image, Float4{-3.25}), 0));
    }
  }
}

TEST_P(SingleRead, TheLongestAxisStaysInside) {
  // Floats just below 2^23 are half a texel apart, so the last centre, 2^23 - 0.5, is still exact.
  constexpr int width = 1 << 23;
  FencedArray<std::uint16_t> row(width);
  row.last(width)[0] = 0x4000;
  row.last(1)[0] = 0x4400;
  const ImageDescriptor image =
      host::describe(row.last(width), {.kind = host::ImageKind::image_1d, .width = width});
  const auto read = [&](Sampler sampler, float x) {
    return tables[slots::read_1d_ff_transposed[sampler]](&image, Float4{x})[0];
  };
  // Only the end texels, 2 and 4, are set. The second read blends 4 with the border's 0 to give 2;
  // the third blends both ends across the wrap to give 3.
  EXPECT_EQ(read(samplers::unnormalized_linear_clamp_edge, INFINITY), 4);
  EXPECT_EQ(read(samplers::normalized_linear_clamp, 1), 2);
  EXPECT_EQ(read(samplers::normalized_linear_clamp_repeat, -1e-10f), 3);
  EXPECT_EQ(read(samplers::normalized_nearest_clamp_mirrored_repeat, 1), 4);
}

}  // namespace
}  // namespace orvel::test
