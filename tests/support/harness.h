// The fixture that runs a test once for each build, and the seeded inputs that the tests share.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>

#include "host.h"
#include "reference/reference.h"
#include "support/test_image.h"

namespace orvel {

inline void PrintTo(Build build, std::ostream* out) { *out << host::name_of(build); }

namespace test {

using host::all_samplers;
using reference::Geometry;
using reference::Index;
using reference::Lanes;
using reference::Layout;

constexpr Layout layouts[] = {Layout::pixel_major, Layout::channel_major};

const host::Library& library();

// Says which call went wrong. Floats are shown exactly.
std::string describe(Sampler sampler, const TestImage& image);
std::string describe(Lanes lanes);

inline Float4 vector_of(Lanes lanes) { return Float4{lanes[0], lanes[1], lanes[2], lanes[3]}; }

// Whether `values` holds these intensities, each with the same bits in all four channels.
testing::AssertionResult holds_pixels(const float* values, Layout layout,
                                      std::span<const float> expected);

class EachBuild : public testing::TestWithParam<Build> {
 protected:
  void SetUp() override;

  Build build() const { return GetParam(); }

  int between(int least, int most) {
    return least + static_cast<int>(random_() % (most - least + 1));
  }
  float uniform(float least, float most) { return least + (most - least) * (random_() * 0x1p-32f); }
  std::uint32_t random_bits() { return random_(); }

  template <class Value>
  Value one_of(std::initializer_list<Value> values) {
    return values.begin()[between(0, values.size() - 1)];
  }

  // Halves near 1, and among them `odd_percent` of -0.0, infinities, NaNs and subnormals.
  Texels random_texels(int odd_percent);

  // Texel (i, j, k) holds 1 + i + 16 j + 256 k.
  static Texels numbered_texels();

  // A NaN, an infinity, or something huge or tiny.
  float extreme();

  // In texels: in and around an axis, often on a centre or an edge or one float from it.
  float near_axis(int size);

  // Anything that the sampler allows on this axis, extremes included.
  float coordinate(const reference::Image& image, Sampler sampler, int axis);

  // Runs the check on images of these sizes in each placement, until it fails. In the 64-bit form
  // the first size also comes with rows or slices more than 4 GiB from the first.
  void for_each_image(Geometry geometry, std::initializer_list<Index> sizes,
                      const std::function<void(TestImage&)>& check);

  Tables tables{};

 private:
  std::mt19937 random_{20261226};
};

#define ORVEL_SUITE_FOR_EACH_BUILD(Suite)                                \
  INSTANTIATE_TEST_SUITE_P(, Suite, testing::ValuesIn(host::all_builds), \
                           testing::PrintToStringParamName())

}  // namespace test
}  // namespace orvel
