/*
 * Checks the conversions between half and float through the table entries of each build under
 * test. Both directions run exhaustively against the scalar reference, over all 65536 halves and
 * all 2^32 floats. A table of hand-written cases pins down rounding, overflow and NaNs for the
 * library and the reference alike, and one more test varies the constants that a descriptor points
 * to.
 */
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

#include "support/harness.h"

namespace orvel::test {
namespace {

class Conversion : public EachBuild {};
ORVEL_SUITE_FOR_EACH_BUILD(Conversion);

TEST_P(Conversion, EveryHalfReadsBackExactly) {
  constexpr int halves = 1 << 16;
  // Each texel holds its own column number, so column 0x3C00 holds the bits of 1.0 and the row
  // covers every half once.
  TestImage image(build(), Geometry::image_2d, {halves, 1, 1}, Placement::rows_end_at_fences,
                  [](Index at) { return at[0]; });
  std::vector<float> expected;
  for (int half = 0; half < halves; ++half) expected.push_back(image.model.value({half}));

  // One at a time, and in the widest loop there is.
  std::vector<Float4> single(halves), run(halves);
  const auto read = tables[slots::read_2d_fi_transposed[samplers::clamp_none]];
  for (int half = 0; half < halves; ++half) single[half] = read(&image.descriptor, Int4{half});
  tables[slots::read_array_2d_ff[samplers::clamp]](&image.descriptor, 0, halves, run.data(),
                                                   Float4{}, Float4{1});
  for (const auto& pixels : {single, run}) {
    EXPECT_TRUE(
        holds_pixels(reinterpret_cast<const float*>(pixels.data()), Layout::pixel_major, expected));
  }
}

TEST_P(Conversion, PixelConversionRoundsToNearestEvenAndStoresTwoBytes) {
  const bool hardware = build() == Build::F16C;
  // Halves near 2048 are 2 apart, so 2049 and 2051 are ties and go to the even neighbours 2048 and
  // 2052. 65520 is the tie above 65504, the largest finite half, and becomes infinity.
  const struct {
    float value;
    int half;
  } cases[] = {
      {0.1f, 0x2E66},         {-0.0f, 0x8000},
      {2049, 0x6800},         {2051, 0x6802},
      {65519.996f, 0x7BFF},   {65520, 0x7C00},
      {1e10f, 0x7C00},        {-INFINITY, 0xFC00},
      {0x1p-25f, 0x0000},     {0x1.000002p-25f, 0x0001},
      {0x3p-25f, 0x0002},     {-1e-45f, 0x8000},
      {0x1.FFCp-15f, 0x0400}, {NAN, hardware ? 0x7E00 : 0xFFFF},
  };
  const TestImage image(build(), Geometry::image_2d, {1, 1, 1}, Placement::odd_pitch,
                        numbered_texels());
  for (const auto& [value, half] : cases) {
    const float colour[4] = {value, NAN, 1, -INFINITY};
    // The colour starts one byte past a 16-byte boundary and the result goes to an odd address
    // between guard bytes, so an aligned load or a store wider than two bytes would show.
    alignas(16) std::uint8_t source[17];
    std::memcpy(source + 1, colour, sizeof colour);
    alignas(2) std::array<std::uint8_t, 4> bytes = {0xEE, 0xEE, 0xEE, 0xEE};
    tables[slots::convert_pixel_transposed](
        source + 1, &bytes[1], hardware ? nullptr : image.descriptor.float_to_half_consts);
    const std::array<std::uint8_t, 4> expected = {0xEE, std::uint8_t(half), std::uint8_t(half >> 8),
                                                  0xEE};
    EXPECT_EQ(bytes, expected) << value;
    // The same cases check the reference, on which the exhaustive tests rely.
    EXPECT_EQ(reference::float_to_half(std::bit_cast<std::uint32_t>(value), image.model.quirks),
              half);
  }
}

// A caller may pick any value in each range, and may put both blocks around one address.
TEST_P(Conversion, EveryAllowedBlockGivesTheSameBits) {
  TestImage image(build(), Geometry::image_2d, {1, 1, 1}, Placement::odd_pitch, numbered_texels());
  for (const bool low_ends : {true, false}) {
    union {
      HalfToFloatConstants read;
      FloatToHalfConstants write;
    } block;
    // Both fills come before the four overrides, because the members share storage and a later
    // fill could overwrite them.
    host::fill(block.write);
    host::fill(block.read);
    block.read.inf_nan_threshold = UInt4{} + (low_ends ? 0x7BFF0000 : 0x7BFFFFFF);
    block.read.inf_nan_exponent = UInt4{} + (low_ends ? 0x70000000 : 0x78000000);
    block.write.overflow_limit = Float4{} + (low_ends ? 65520.0f : 65568.0f);
    block.write.min_addend = Float4{} + (low_ends ? 0.5f : 0.75f);
    image.descriptor.half_to_float_consts = block_pointer(block);
    image.descriptor.float_to_half_consts = block_pointer(block);
    for (const float value : {1e-7f, 6e-5f, 0.1f, 65504.0f, -65520.0f, 1e30f}) {
      // Default quirks serve every build here: they change only NaN results, and none of these
      // values is a NaN.
      const auto half = reference::float_to_half(std::bit_cast<std::uint32_t>(value), {});
      tables[slots::write_2d_fi_transposed](&image.descriptor, Float4{value}, Int4{});
      EXPECT_EQ(tables[slots::read_2d_fi_transposed[samplers::clamp]](&image.descriptor, Int4{})[0],
                reference::half_to_float(half, {}));
    }
  }
}

TEST_P(Conversion, EveryFloatIsWrittenCorrectly) {
  constexpr std::uint32_t batch = 1 << 12;
  alignas(16) std::uint32_t floats[batch];
  std::uint16_t halves[batch];
  const ImageDescriptor row = host::describe(halves, {.width = batch});
  const auto* colours = reinterpret_cast<const float*>(floats);
  const reference::Quirks quirks = quirks_of(build());
  // The counter needs 64 bits to reach 2^32 and stop after 2^20 batches; a 32-bit one would wrap
  // to 0 and run forever.
  for (std::uint64_t first = 0; first >> 32 == 0; first += batch) {
    std::iota(floats, floats + batch, first);
    tables[slots::write_array_2d_fi_transposed](&row, 0, 0, batch, colours, colours, colours,
                                                colours);
    for (std::uint32_t i = 0; i < batch; ++i) {
      if (halves[i] != reference::float_to_half(floats[i], quirks)) {
        // FAIL leaves the test, so the first wrong float ends it.
        FAIL() << std::hex << floats[i] << " became " << halves[i];
      }
    }
  }
}

}  // namespace
}  // namespace orvel::test
