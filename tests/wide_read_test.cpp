/*
 * Compares reads of four and eight pixels with the reference at random coordinates, for each
 * sampler and both layouts. WideRead draws the coordinates lane by lane, and the calls go through
 * wide_calls because their registers depend on the build. Two further tests use values worked out
 * by hand, to show when the blend along an axis is left out and that lanes in the border touch no
 * memory.
 */
#include <bit>
#include <cmath>

#include "support/harness.h"
#include "support/wide_calls.h"

namespace orvel::test {
namespace {

class WideRead : public EachBuild {
 protected:
  // Four lanes, scattered or evenly spaced so as to reach each fetch, sometimes with one astray.
  Lanes lanes(const reference::Image& image, Sampler sampler, int axis) {
    // The width of a texel in the units of the sampler, so that the spacings below count texels
    // either way.
    const float texel = sampler.normalized_coords ? 1.0f / image.size[axis] : 1;
    // NAN is not a spacing but a mark that each lane gets an unrelated coordinate.
    const float spacing = axis == 0 ? one_of<float>({1, 1, 2, 2, 0, -1, 0.25, NAN})
                                    : one_of<float>({0, 0, 0, 0.125, 1, NAN});
    const float first = coordinate(image, sampler, axis);
    // Only 0 to 3 name a lane; a larger draw leaves none astray.
    const int astray = between(0, 24);
    Lanes lanes;
    for (int l = 0; l < 4; ++l) {
      lanes[l] = first + l * spacing * texel;
      // Spacing can carry a lane to a place the reference does not allow for this sampler, and
      // such a lane is drawn again.
      if (l == astray || std::isnan(spacing) || !image.allows(sampler, axis, lanes[l])) {
        lanes[l] = coordinate(image, sampler, axis);
      }
    }
    return lanes;
  }

  Lanes read4(const TestImage& image, Sampler sampler, Lanes x, Lanes y) {
    float values[16];
    wide_calls(build()).read4_2d(tables, Layout::channel_major, sampler, &image.descriptor,
                                 vector_of(x), vector_of(y), values);
    // In channel-major order the first four values are the first channel of the four pixels.
    return {values[0], values[1], values[2], values[3]};
  }
};
ORVEL_SUITE_FOR_EACH_BUILD(WideRead);

TEST_P(WideRead, FourAndEightIn2DMatchTheReference) {
  const WideCalls& calls = wide_calls(build());
  const auto check = [&](TestImage& image) {
    const reference::Image& model = image.model;
    for (const Sampler sampler : all_samplers()) {
      for (int trial = 0; trial < 400; ++trial) {
        const Lanes x[2] = {lanes(model, sampler, 0), lanes(model, sampler, 0)};
        const Lanes y[2] = {lanes(model, sampler, 1), lanes(model, sampler, 1)};
        // The model reads four pixels at a time, so the eight are two separate reads, joined below
        // in lane order.
        const Lanes expected[2] = {model.read4(sampler, x[0], y[0]),
                                   model.read4(sampler, x[1], y[1])};
        for (const Layout layout : layouts) {
          float values[32];
          calls.read4_2d(tables, layout, sampler, &image.descriptor, vector_of(x[0]),
                         vector_of(y[0]), values);
          ASSERT_TRUE(holds_pixels(values, layout, expected[0]))
              << describe(sampler, image) << describe(x[0]) << describe(y[0]);
          // This overwrites the four pixels checked above, so the order of call and check must
          // stay.
          calls.read8(tables, layout, sampler, &image.descriptor,
                      {vector_of(x[0]), vector_of(x[1])}, {vector_of(y[0]), vector_of(y[1])},
                      values);
          ASSERT_TRUE(holds_pixels(values, layout, std::bit_cast<std::array<float, 8>>(expected)))
              << describe(sampler, image) << describe(x[0]) << describe(x[1]) << describe(y[0])
              << describe(y[1]);
        }
      }
    }
  };
  // In the image of one texel every neighbour lies outside.
  for_each_image(Geometry::image_2d, {{16, 4, 1}, {8, 2, 1}, {5, 3, 1}, {1, 1, 1}}, check);
}

TEST_P(WideRead, FourIn3DMatchesTheReference) {
  for_each_image(Geometry::image_3d, {{8, 4, 3}, {5, 2, 2}, {1, 1, 1}}, [&](TestImage& image) {
    const reference::Image& model = image.model;
    for (const Sampler sampler : all_samplers()) {
      for (int trial = 0; trial < 300; ++trial) {
        const Lanes x = lanes(model, sampler, 0), y = lanes(model, sampler, 1),
                    z = lanes(model, sampler, 2);
        const Lanes expected = model.read4(sampler, x, y, z);
        for (const Layout layout : layouts) {
          float values[16];
          wide_calls(build()).read4_3d(tables, layout, sampler, &image.descriptor, vector_of(x),
                                       vector_of(y), vector_of(z), values);
          ASSERT_TRUE(holds_pixels(values, layout, expected))
              << describe(sampler, image) << describe(x) << describe(y) << describe(z);
        }
      }
    }
  });
}

TEST_P(WideRead, AnAxisIsSkippedOnlyWhenAllFourLanesAgree) {
  // Texel 1 is infinity and the others are -0, the values that a blend of weight 0 does not leave
  // alone. In a + f * (b - a) with f = 0, infinity next to -0 gives 0 * -infinity, a NaN, and -0
  // next to -0 gives -0 + 0 = +0. Lanes 1 and 2 sit on the centres of texels 1 and 2, so their
  // results tell whether the blend in x took place. Lane 0 alone decides that.
  const TestImage image(build(), Geometry::image_2d, {4, 1, 1}, Placement::odd_pitch,
                        [](Index at) { return at[0] == 1 ? 0x7C00 : 0x8000; });
  const Lanes y = {0.5, 0.5, 0.5, 0.5};
  const Sampler sampler = samplers::unnormalized_linear_clamp;

  // Beyond the far edge both taps are marked alike; before the near edge they differ.
  const Lanes skipped = read4(image, sampler, {7.7f, 1.5, 2.5, 2.5}, y);
  EXPECT_EQ(skipped[1], INFINITY);
  // -0 == 0 holds, so the sign has to be looked at separately.
  EXPECT_TRUE(skipped[2] == 0 && std::signbit(skipped[2]));
  const Lanes blended = read4(image, sampler, {-3.3f, 1.5, 2.5, 2.5}, y);
  EXPECT_TRUE(std::isnan(blended[1]));
  EXPECT_TRUE(blended[2] == 0 && !std::signbit(blended[2]));
}

TEST_P(WideRead, BorderLanesLoadNothing) {
  TestImage image(build(), Geometry::image_2d, {4, 4, 1}, Placement::odd_pitch, numbered_texels());
  // Any load would now fault, and so would stored or contents.
  image.descriptor.data = nullptr;
  for (const Sampler sampler : {samplers::clamp, samplers::unnormalized_linear_clamp}) {
    // Each lane is outside along one axis: -1 and 4.5 in x, -0.5 and 3e9 in y. The last does not
    // even fit a 32-bit int.
    EXPECT_EQ(read4(image, sampler, {-1, 1, 4.5, 2}, {1, -0.5, 1, 3e9}), Lanes{});
  }
}

}  // namespace
}  // namespace orvel::test
