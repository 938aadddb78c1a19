/*
 * Draws the tests' random texels and coordinates, runs checks on images in each placement and
 * judges the pixels that come back. SetUp must fill `tables` before a test calls through them. The
 * random inputs share the fixture's one generator, so an added or moved draw changes those that
 * follow it.
 */
#include "support/harness.h"

#include <bit>
#include <cmath>
#include <sstream>

namespace orvel::test {

// Loaded on the first call, then shared by all tests until the program exits.
const host::Library& library() {
  static const host::Library loaded(ORVEL_LIBRARY);
  return loaded;
}

std::string describe(Sampler sampler, const TestImage& image) {
  const Index size = image.model.size;
  return (std::ostringstream() << "mode " << int{sampler_mode(sampler)} << " on " << size[0] << 'x'
                               << size[1] << 'x' << size[2] << ' ')
      .str();
}

std::string describe(Lanes lanes) {
  std::ostringstream text;
  // Nine significant digits tell any two floats apart: 0.1f prints as 0.100000001.
  text.precision(9);
  text << '(' << lanes[0] << ", " << lanes[1] << ", " << lanes[2] << ", " << lanes[3] << ") ";
  return text.str();
}

testing::AssertionResult holds_pixels(const float* values, Layout layout,
                                      std::span<const float> expected) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const auto channel = [&](int c) {
      // For 8 pixels, channel 2 of pixel 3 is at 4 * 3 + 2 = 14 or at 8 * 2 + 3 = 19.
      return layout == Layout::pixel_major ? values[4 * k + c] : values[expected.size() * c + k];
    };
    const Lanes pixel{channel(0), channel(1), channel(2), channel(3)};
    bool good = reference::matches(expected[k], pixel[0]);
    // Compares bits because == would reject equal NaNs and accept 0.0 for -0.0.
    for (const float value : pixel) good = good && bits(value) == bits(pixel[0]);
    if (!good) {
      return testing::AssertionFailure()
             << (layout == Layout::pixel_major ? "pixel" : "channel") << "-major pixel " << k
             << " is " << describe(pixel) << "with bits " << bits(pixel[0]) << ", not "
             << expected[k] << " with bits " << bits(expected[k]);
    }
  }
  return testing::AssertionSuccess();
}

void EachBuild::SetUp() {
  // A skip in SetUp also keeps the test body from running, so the empty tables go unused.
  if (!host::processor_supports(build())) GTEST_SKIP() << "this processor lacks the build";
  tables = library().tables(build());
}

Texels EachBuild::random_texels(int odd_percent) {
  // Captures the fixture, so the function must not outlive it.
  return [this, odd_percent](Index) -> std::uint16_t {
    if (between(0, 99) < odd_percent) {
      // The repeated entries come up twice as often as the others.
      return one_of(
          {0x8000, 0x8000, 0x7C00, 0x7C00, 0xFC00, 0x7D01, 0xFE00, 0x0000, 0x8003, 0x7BFF});
    }
    return between(0x3000, 0x4800) | between(0, 1) << 15;
  };
}

Texels EachBuild::numbered_texels() {
  return [](Index at) {
    // Halves hold integers exactly up to 2048; a 4 x 4 x 4 image reaches 1 + 3 + 48 + 768 = 820.
    const float number = 1 + at[0] + 16 * at[1] + 256 * at[2];
    return reference::float_to_half(std::bit_cast<std::uint32_t>(number), {});
  };
}

float EachBuild::extreme() {
  const float magnitude =
      one_of<float>({NAN, INFINITY, 3e38f, 3e9f, 0x1p31f, 0x1p31f - 128, 0x1p30f, 0x1p26f, 0x1p24f,
                     1e7f, 0x1p23f - 0.5f, 1e-10f, 1e-45f, 0});
  return between(0, 1) ? magnitude : -magnitude;
}

float EachBuild::near_axis(int size) {
  // Whole numbers are texel edges and halves are centres. Size 5 gives -2 to 7.
  const float half_steps = between(-4, 2 * size + 4) / 2.0f;
  switch (between(0, 3)) {
    case 0: return half_steps;
    case 1: return std::nextafter(half_steps, one_of({-INFINITY, INFINITY}));
    default: return uniform(-2, size + 2);
  }
}

float EachBuild::coordinate(const reference::Image& image, Sampler sampler, int axis) {
  const int size = image.size[axis];
  for (;;) {
    float c = near_axis(size);
    if (sampler.normalized_coords) c /= size;
    // Whole periods are added after the division, and only for the modes from clamp_repeat on, so
    // the enum's order matters. Odd shifts reach the reflected periods of a mirrored axis.
    if (sampler.address_mode >= AddressMode::clamp_repeat) c += one_of({0, 0, 0, 1, -1, 2, -3});
    if (between(0, 11) == 0) c = extreme();
    if (image.allows(sampler, axis, c)) return c;
  }
}

void EachBuild::for_each_image(Geometry geometry, std::initializer_list<Index> sizes,
                               const std::function<void(TestImage&)>& check) {
  for (const Index size : sizes) {
    for (const Placement placement : placements) {
      const int odd_percent = placement == Placement::rows_start_at_fences ? 30 : 6;
      TestImage image(build(), geometry, size, placement, random_texels(odd_percent));
      check(image);
      if (HasFailure()) return;
    }
  }
#ifndef __i386__
  // Needs a nonempty size list, and is skipped once a check has failed.
  TestImage sparse(build(), geometry, *sizes.begin(), Placement::far_apart, random_texels(6));
  check(sparse);
#endif
}

}  // namespace orvel::test
