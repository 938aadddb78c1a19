/*
 * Lets eight threads run long mixed series of reads on one shared image, then repeats each series
 * alone and expects identical results. The tables and the image are the only things the threads
 * share, and each thread fills a result vector of its own. Results are kept as integers because a
 * NaN would not compare equal to itself as a float.
 */
#include <cstring>
#include <latch>
#include <thread>

#include "support/harness.h"
#include "support/wide_calls.h"

namespace orvel::test {
namespace {

class Threads : public EachBuild {};
ORVEL_SUITE_FOR_EACH_BUILD(Threads);

TEST_P(Threads, ManyAtOnceReadTheSameBitsAsOne) {
  const TestImage image(build(), Geometry::image_3d, {64, 64, 4}, Placement::odd_pitch,
                        random_texels(6));
  // Each seed reads elsewhere, so that any state shared between calls would show.
  const auto read_everything = [&](int seed) {
    constexpr int count = 32;
    std::vector<std::uint32_t> bits;
    // Holds 32 pixels of the counted read, one of the single read, then 4 and 8 of the wide reads:
    // 32 + 1 + 4 + 8 = 45.
    Float4 pixels[count + 13];
    float* const values = reinterpret_cast<float*>(pixels + count + 1);
    for (int round = 0; round < 60; ++round) {
      for (const Sampler sampler : all_samplers()) {
        const Float4 scale =
            sampler.normalized_coords ? 1 / image.descriptor.float_size : Float4{1, 1, 1};
        const Float4 at = Float4{1.3f + seed, 1.1f + 0.37f * round, 1.7f} * scale;
        const Float4 step = Float4{round % 2 ? 1 : 0.7f, round % 3 * 0.5f} * scale;
        const Float4 x = at[0] + Float4{0, 1, 2, 3} * step[0], y = Float4{} + at[1],
                     z = Float4{} + at[2];
        tables[slots::read_array_2d_ff[sampler]](&image.descriptor, 0, count, pixels,
                                                 Float4{at[0], at[1]}, step);
        pixels[count] = tables[slots::read_3d_ff_transposed[sampler]](&image.descriptor, at);
        const WideCalls& calls = wide_calls(build());
        calls.read4_3d(tables, layouts[round % 2], sampler, &image.descriptor, x, y, z, values);
        calls.read8(tables, layouts[round % 2], sampler, &image.descriptor, {x, y}, {y, x},
                    values + 16);
        bits.resize(bits.size() + sizeof pixels / 4);
        // Copies to the start of the part just added, 180 words before the end.
        std::memcpy(&bits.back() + 1 - sizeof pixels / 4, pixels, sizeof pixels);
      }
    }
    return bits;
  };

  constexpr int thread_count = 8;
  std::vector<std::uint32_t> results[thread_count];
  // Holds every thread until the last has started, so that their reads overlap.
  std::latch start(thread_count);
  std::vector<std::thread> threads;
  for (int seed = 0; seed < thread_count; ++seed) {
    threads.emplace_back([&, seed] {
      start.arrive_and_wait();
      results[seed] = read_everything(seed);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int seed = 0; seed < thread_count; ++seed)
    EXPECT_TRUE(results[seed] == read_everything(seed));
}

}  // namespace
}  // namespace orvel::test
