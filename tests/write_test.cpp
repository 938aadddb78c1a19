/*
 * Writes pixels one at a time, in fours, in eights and by count, and compares the whole image with
 * a model that received the same pixels, so a store to a wrong texel shows as well. prepare_row
 * fills the colours, picks the place and updates the model in one go, and so has to run before
 * each call that it describes. Another test traces the calls and compares the offset, size and
 * order of their stores with a computed list.
 */
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "support/harness.h"
#include "support/store_trace.h"
#include "support/wide_calls.h"

namespace orvel::test {
namespace {

class Writes : public EachBuild {
 protected:
  // Any bits, NaNs included, but mostly within the range of a half.
  std::uint32_t colour_bits() {
    // The mask keeps the sign, the fraction and the low five bits of the exponent, and the
    // addition raises the exponent by 112. That gives 112 to 143, or 2^-15 to 2^16, one step
    // beyond the normal halves at either end. The sum never reaches the sign bit.
    return between(0, 3) ? (random_bits() & 0x8FFFFFFF) + 0x38000000 : random_bits();
  }

  Int4 junk_beyond(int axes, Index at) {
    const int junk = static_cast<int>(random_bits());
    // Lanes past the image's axes must not influence a write, so they get random bits.
    return Int4{at[0], at[1], axes == 3 ? at[2] : junk, junk};
  }

  // Records a write in the model.
  static void expect_stored(TestImage& image, Index at, std::uint32_t float_bits) {
    reference::Image& model = image.model;
    // The conversion follows the quirks of the build, since builds may differ in the half they
    // store.
    model.texels[model.index_of(at)] = reference::float_to_half(float_bits, model.quirks);
  }

  // Fills `colours` at random, picks a place for `count` pixels, and records in the model that
  // pixel i gets colours[index_of(i)].
  Index prepare_row(TestImage& image, std::span<float> colours, int count, auto index_of) {
    const Index size = image.model.size;
    // Tries both ends of the row as well as places between. The count must not exceed the width,
    // or the position would be negative.
    const Index at = {one_of({0, size[0] - count, between(0, size[0] - count)}),
                      between(0, size[1] - 1)};
    for (float& value : colours) value = std::bit_cast<float>(colour_bits());
    for (int i = 0; i < count; ++i) {
      // Only the first channel of a pixel goes into the model, so a write that stored another
      // channel would be noticed.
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
          // The colour type follows from the slot, so one check serves float, int and unsigned
          // writes.
          const auto check = [&]<class Colour>(slots::SingleT<Write<Colour>> slot, auto value) {
            const Index at = {between(0, size[0] - 1), between(0, size[1] - 1),
                              between(0, size[2] - 1)};
            // The other three channels hold random bits, which must not reach the image.
            auto colour = std::bit_cast<Colour>(UInt4{} + random_bits());
            colour[0] = value;
            tables[slot](&image.descriptor, colour, junk_beyond(axes, at));
            // Integers become floats before they become halves, in two roundings: INT_MAX turns
            // into 2147483648 and is then far above the largest half, 65504.
            expect_stored(image, at, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
            ASSERT_EQ(image.contents(), image.model.texels)
                << "slot " << slot.index << ", " << value;
          };
          // A failed ASSERT only leaves the lambda, so the loop itself has to look for failures.
          for (int trial = 0; trial < 100 && !HasFailure(); ++trial) {
            const int number =
                one_of({between(-70000, 70000), between(-4200, 4200), INT_MIN, INT_MAX});
            check(axes == 3 ? slots::write_3d_fi_transposed : slots::write_2d_fi_transposed,
                  uniform(-70000, 70000));
            check(axes == 3 ? slots::write_3d_ii_transposed : slots::write_2d_ii_transposed,
                  number);
            // Negative numbers wrap to large unsigned ones, such as -1 to 4294967295.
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

      // Pixel-major, the first channel of pixel i is float 4 * i. Channel-major, the first four
      // floats are the first channel of all four pixels.
      Index at = prepare_row(image, colours, 4, [&](int i) { return pixels ? 4 * i : i; });
      (pixels ? tables[slots::write4_2d_fi] : tables[slots::write4_2d_fi_transposed])(
          &image.descriptor, c[0], c[1], c[2], c[3], junk_beyond(2, at));
      ASSERT_EQ(image.contents(), image.model.texels) << "four, pixel-major: " << pixels;

      // Pixel-major, each group of eight floats holds pixels g and g + 4, so pixel 5 has its first
      // channel at 1 * 8 + 4 = 12.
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
  // last puts the end of the pixels against a closed page, so reading even one float beyond the
  // count ends the test.
  const FencedArray<float> buffer(4 * width);
  // A NaN taken from an unused channel would show in the image.
  const std::vector<float> unused(width, NAN);
  for_each_image(Geometry::image_2d, {{width, 3, 1}}, [&](TestImage& image) {
    for (int count = 0; count <= width; ++count) {
      float* const pixels = buffer.last(4 * count);
      Index at = prepare_row(image, {pixels, 4u * count}, count, [](int i) { return 4 * i; });
      EXPECT_EQ(tables[slots::write_array_2d_fi](&image.descriptor, at[0], at[1], count,
                                                 reinterpret_cast<Float4*>(pixels)),
                1);
      ASSERT_EQ(image.contents(), image.model.texels) << count << " pixels";

      // A call may read the last group of four whole, so 5 pixels get 8 floats. This also keeps
      // the start on a 16-byte boundary.
      const std::size_t aligned = (count + 3) / 4 * 4;
      float* const red = buffer.last(aligned);
      at = prepare_row(image, {red, aligned}, count, [](int i) { return i; });
      EXPECT_EQ(
          tables[slots::write_array_2d_fi_transposed](&image.descriptor, at[0], at[1], count, red,
                                                      unused.data(), unused.data(), unused.data()),
          1);
      ASSERT_EQ(image.contents(), image.model.texels) << count << " from channels";
    }
    // With no pixels to write, neither the absurd coordinates nor the null pointer may be used,
    // and the result is still 1.
    EXPECT_EQ(
        tables[slots::write_array_2d_fi](&image.descriptor, INTPTR_MIN, INTPTR_MAX, 0, nullptr), 1);
  });
}

// The stores that another thread can see: one of 2 bytes for a pixel written alone, one of 8 for a
// group of four. A counted write goes alone up to a 16-byte boundary, by groups after it, and alone
// for the rest.
std::vector<Store> expected_stores(std::uintptr_t row, int x, int count) {
  std::vector<Store> stores;
  const auto store = [&](int pixel, std::size_t bytes) {
    stores.push_back({2 * static_cast<std::size_t>(x + pixel), bytes});
  };
  int i = 0;
  // On a row at a multiple of 16, 14 pixels from x = 5 go alone at bytes 10, 12 and 14, by fours
  // at 16 and 24, and alone at 32, 34 and 36. On a row at an odd address the remainder is never 0,
  // so this loop takes all the pixels.
  for (; i < count && (row + 2 * (x + i)) % 16 != 0; ++i) store(i, 2);
  for (; count - i >= 4; i += 4) store(i, 8);
  for (; i < count; ++i) store(i, 2);
  return stores;
}

TEST_P(Writes, StoreAPixelAloneAndFourAtOnce) {
  constexpr int width = 26;
  // One row of this placement starts at an odd address, where no boundary comes.
  const TestImage image(build(), Geometry::image_2d, {width, 2, 1}, Placement::odd_pitch,
                        numbered_texels());
  alignas(32) float colours[4 * width];  // small whole numbers, whose halves hold no byte 0xAA
  for (int i = 0; i < 4 * width; ++i) colours[i] = static_cast<float>(i + 1);
  const auto* pixels = reinterpret_cast<const Float4*>(colours);
  const std::vector<float> unused(width, NAN);

  // An empty call finds out whether tracing works at all before any result is relied on.
  if (!trace_stores({}, [] {}))
    GTEST_SKIP() << "the processor does not stop after each instruction";

  // The pitch is 53 and the data ends at a page boundary, so row 0 starts 105 bytes before it, at
  // an odd address. Row 1 starts 52 bytes before it, 12 bytes past a multiple of 16, so its pixel
  // 2 is the first on a boundary.
  for (int y = 0; y < 2; ++y) {
    auto* const row =
        static_cast<std::byte*>(image.descriptor.data) + y * image.descriptor.row_pitch;
    const auto address = reinterpret_cast<std::uintptr_t>(row);
    const auto stores = [&](const std::function<void()>& call) {
      // Each call starts from the same filler, so a store changes every byte it covers, even where
      // an earlier call wrote the same pixels.
      std::memset(row, 0xAA, 2 * width);
      return trace_stores({row, 2 * width}, call).value();
    };
    const auto at = [&](int x) { return Int4{x, y, INT_MIN, -1}; };

    // Stops where eight pixels still fit in the row.
    for (int x = 0; x <= width - 8 && !HasFailure(); ++x) {
      SCOPED_TRACE("row " + std::to_string(y) + ", pixel " + std::to_string(x));
      EXPECT_EQ(stores([&] {
                  tables[slots::write_2d_fi_transposed](&image.descriptor, pixels[0], at(x));
                }),
                (std::vector<Store>{{2u * x, 2}}));
      for (const Layout layout : layouts) {
        const bool pixel_major = layout == Layout::pixel_major;
        EXPECT_EQ(
            stores([&] {
              (pixel_major ? tables[slots::write4_2d_fi] : tables[slots::write4_2d_fi_transposed])(
                  &image.descriptor, pixels[0], pixels[1], pixels[2], pixels[3], at(x));
            }),
            (std::vector<Store>{{2u * x, 8}}));
        // Eight pixels are two stores of four, the lower first, not one of 16 bytes.
        EXPECT_EQ(stores([&] {
                    wide_calls(build()).write8(tables, layout, &image.descriptor, colours, at(x));
                  }),
                  (std::vector<Store>{{2u * x, 8}, {2u * x + 8, 8}}));
      }
      for (int count = 0; x + count <= width; ++count) {
        SCOPED_TRACE(std::to_string(count) + " pixels");
        // Both layouts must split the row in the same way, so one list serves the two calls.
        const std::vector<Store> expected = expected_stores(address, x, count);
        EXPECT_EQ(stores([&] {
                    tables[slots::write_array_2d_fi](&image.descriptor, x, y, count, pixels);
                  }),
                  expected);
        EXPECT_EQ(stores([&] {
                    tables[slots::write_array_2d_fi_transposed](&image.descriptor, x, y, count,
                                                                colours, unused.data(),
                                                                unused.data(), unused.data());
                  }),
                  expected);
      }
    }
  }
}

TEST_P(Writes, TheCountedEightPixelWriteOnlyReturnsOne) {
  // The slot takes no arguments and so has no image to write to; 1 is also what the other counted
  // writes return.
  EXPECT_EQ(tables[slots::write8_array_2d_fi_transposed](), 1);
}

}  // namespace
}  // namespace orvel::test
