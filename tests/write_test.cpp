#include <bit>
#include <climits>
#include <cmath>

#include "support/harness.h"
#include "support/wide_calls.h"

namespace orvel::test {
namespace {

class Writes : public EachBuild {
 protected:
  // Any bits, NaNs included, but mostly within the range of a half.
  std::uint32_t colour_bits() {
    return between(0, 3) ? (random_bits() & 0x8FFFFFFF) + 0x38000000 : random_bits();
  }

  Int4 junk_beyond(int axes, Index at) {
    const int junk = static_cast<int>(random_bits());
    return Int4{at[0], at[1], axes == 3 ? at[2] : junk, junk};
  }

  // Records a write in the model.
  static void expect_stored(TestImage& image, Index at, std::uint32_t float_bits) {
    reference::Image& model = image.model;
    model.texels[model.index_of(at)] = reference::float_to_half(float_bits, model.quirks);
  }

  // Fills `colours` at random, picks a place for `count` pixels, and records in the model that
  // pixel i gets colours[index_of(i)].
  Index prepare_row(TestImage& image, std::span<float> colours, int count, auto index_of) {
    const Index size = image.model.size;
    const Index at = {one_of({0, size[0] - count, between(0, size[0] - count)}),
                      between(0, size[1] - 1)};
    for (float& value : colours) value = std::bit_cast<float>(colour_bits());
    for (int i = 0; i < count; ++i) {
      expect_stored(image, {at[0] + i, at[1]}, std::bit_cast<std::uint32_t>(colours[index_of(i)]));
    }
    return at;
  }
};
ORVEL_SUITE_FOR_EACH_BUILD(Writes);

TEST_P(Writes, OnePixelOfEachColourType) {
  for (const int axes : {2, 3}) {
    const Index size = {5, 4, axes == 3 ? 3 : 1};
    for_each_image(
        axes == 3 ? Geometry::image_3d : Geometry::image_2d, {size}, [&](TestImage& image) {
          const auto check = [&]<class Colour>(slots::SingleT<Write<Colour>> slot, auto value) {
            const Index at = {between(0, size[0] - 1), between(0, size[1] - 1),
                              between(0, size[2] - 1)};
            auto colour = std::bit_cast<Colour>(UInt4{} + random_bits());
            colour[0] = value;
            tables[slot](&image.descriptor, colour, junk_beyond(axes, at));
            expect_stored(image, at, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
            ASSERT_EQ(image.contents(), image.model.texels)
                << "slot " << slot.index << ", " << value;
          };
          for (int trial = 0; trial < 100 && !HasFailure(); ++trial) {
            const int number =
                one_of({between(-70000, 70000), between(-4200, 4200), INT_MIN, INT_MAX});
            check(axes == 3 ? slots::write_3d_fi_transposed : slots::write_2d_fi_transposed,
                  uniform(-70000, 70000));
            check(axes == 3 ? slots::write_3d_ii_transposed : slots::write_2d_ii_transposed,
                  number);
            check(axes == 3 ? slots::write_3d_ui_transposed : slots::write_2d_ui_transposed,
                  static_cast<unsigned>(number));
          }
        });
  }
}

TEST_P(Writes, FourAndEightPixels) {
  for_each_image(Geometry::image_2d, {{13, 3, 1}}, [&](TestImage& image) {
    for (int trial = 0; trial < 100; ++trial) {
      const Layout layout = layouts[trial % 2];
      const bool pixels = layout == Layout::pixel_major;
      Float4 c[8];
      const std::span<float> colours(reinterpret_cast<float*>(c), 32);

      Index at = prepare_row(image, colours, 4, [&](int i) { return pixels ? 4 * i : i; });
      (pixels ? tables[slots::write4_2d_fi] : tables[slots::write4_2d_fi_transposed])(
          &image.descriptor, c[0], c[1], c[2], c[3], junk_beyond(2, at));
      ASSERT_EQ(image.contents(), image.model.texels) << "four, pixel-major: " << pixels;

      at =
          prepare_row(image, colours, 8, [&](int i) { return pixels ? i % 4 * 8 + i / 4 * 4 : i; });
      wide_calls(build()).write8(tables, layout, &image.descriptor, colours.data(),
                                 junk_beyond(2, at));
      ASSERT_EQ(image.contents(), image.model.texels) << "eight, pixel-major: " << pixels;
    }
  });
}

TEST_P(Writes, CountedPixels) {
  constexpr int width = 43;
  const FencedArray<float> buffer(4 * width);
  const std::vector<float> unused(width, NAN);
  for_each_image(Geometry::image_2d, {{width, 3, 1}}, [&](TestImage& image) {
    for (int count = 0; count <= width; ++count) {
      float* const pixels = buffer.last(4 * count);
      Index at = prepare_row(image, {pixels, 4u * count}, count, [](int i) { return 4 * i; });
      EXPECT_EQ(tables[slots::write_array_2d_fi](&image.descriptor, at[0], at[1], count,
                                                 reinterpret_cast<Float4*>(pixels)),
                1);
      ASSERT_EQ(image.contents(), image.model.texels) << count << " pixels";

      const std::size_t aligned = (count + 3) / 4 * 4;
      float* const red = buffer.last(aligned);
      at = prepare_row(image, {red, aligned}, count, [](int i) { return i; });
      EXPECT_EQ(
          tables[slots::write_array_2d_fi_transposed](&image.descriptor, at[0], at[1], count, red,
                                                      unused.data(), unused.data(), unused.data()),
          1);
      ASSERT_EQ(image.contents(), image.model.texels) << count << " from channels";
    }
    EXPECT_EQ(
        tables[slots::write_array_2d_fi](&image.descriptor, INTPTR_MIN, INTPTR_MAX, 0, nullptr), 1);
  });
}

TEST_P(Writes, TheCountedEightPixelWriteOnlyReturnsOne) {
  EXPECT_EQ(tables[slots::write8_array_2d_fi_transposed](), 1);
}

}  // namespace
}  // namespace orvel::test
