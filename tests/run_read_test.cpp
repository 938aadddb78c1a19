/*
 * Tests reads of whole runs, whose element k lies at origin + step * (start index + k), in both
 * layouts. A helper calls the entry points with arrays fenced by unmapped pages and collects what
 * they wrote. Random runs are drawn in texels, then rescaled and shortened to what the sampler
 * allows, and compared with the reference. Other tests use hand-computed values, single reads, or
 * runs that are empty, huge or not finite. Runs are written in groups of four, so elements beyond
 * the count are compared as well.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "support/harness.h"

namespace orvel::test {
namespace {

using namespace samplers;
using Line = reference::Run;  // within a test, Run is GoogleTest's

constexpr Sampler edge = unnormalized_linear_clamp_edge;
constexpr Sampler border = unnormalized_linear_clamp;

// The samplers that do more than forward each group.
constexpr Sampler with_own_paths[] = {edge, border, unnormalized_nearest_clamp,
                                      normalized_nearest_clamp};

std::string describe(const Line& run) {
  return "origin and step " +
         test::describe({run.origin[0], run.origin[1], run.step[0], run.step[1]}) + "from " +
         std::to_string(run.start_index) + " count " + std::to_string(run.count);
}

// Calls run reads into arrays that end at unmapped pages.
class Reader {
 public:
  // The capacity counts elements and must cover the count rounded up to whole groups. The first
  // array is four times as long because it also takes whole pixels, and the extra float in each
  // array is a guard in front of the values.
  Reader(const Tables& tables, std::size_t capacity = 400)
      : tables_(tables),
        arrays_{FencedArray<float>(4 * capacity + 1), FencedArray<float>(capacity + 1),
                FencedArray<float>(capacity + 1), FencedArray<float>(capacity + 1)} {}

  // The values in the order of the layout; channel arrays follow one another.
  std::vector<float> values(const TestImage& image, Sampler sampler, Layout layout,
                            const Line& run) {
    const bool pixels = layout == Layout::pixel_major;
    const std::size_t size = pixels ? 4 * run.written() : run.written();
    const int used = pixels ? 1 : 4;
    constexpr float unwritten = -12345;
    // Whatever the read leaves out keeps this value and fails the comparison later. The fill
    // begins one float early, at the guard.
    for (int c = 0; c < used; ++c) std::fill_n(arrays_[c].last(size + 1), size + 1, unwritten);

    // Lanes 2 and 3 carry values that would spoil the result if they entered it; a 2D run may use
    // just x and y.
    const Float4 origin = {run.origin[0], run.origin[1], -1e30f, NAN};
    const Float4 step = {run.step[0], run.step[1], 0.3f, INFINITY};
    const auto array = [&](int c) { return arrays_[c].last(size); };
    const int status = pixels ? tables_[slots::read_array_2d_ff[sampler]](
                                    &image.descriptor, run.start_index, run.count,
                                    reinterpret_cast<Float4*>(array(0)), origin, step)
                              : tables_[slots::read_array_2d_ff_transposed[sampler]](
                                    &image.descriptor, run.start_index, run.count, array(0),
                                    array(1), array(2), array(3), origin, step);
    EXPECT_EQ(status, 0);

    std::vector<float> values;
    for (int c = 0; c < used; ++c) {
      // The unmapped page catches a write past the end, this guard a write just before the start.
      EXPECT_EQ(array(c)[-1], unwritten);
      values.insert(values.end(), array(c), array(c) + size);
    }
    return values;
  }

  // The first channel of element k. With channel arrays this is value k, as the first array comes
  // first. Each call repeats the whole run.
  float element(const TestImage& image, Sampler sampler, Layout layout, const Line& run, int k) {
    return values(image, sampler, layout, run)[layout == Layout::pixel_major ? 4 * k : k];
  }

  testing::AssertionResult matches_reference(const TestImage& image, Sampler sampler,
                                             const Line& run) {
    for (const Layout layout : layouts) {
      // The reference needs the layout too, because the two entry points do not round alike in
      // some runs.
      auto result = holds_pixels(values(image, sampler, layout, run).data(), layout,
                                 reference::read_run(image.model, sampler, layout, run));
      if (!result) return result << "\n" << test::describe(sampler, image) << describe(run);
    }
    return testing::AssertionSuccess();
  }

 private:
  // Kept by reference, so the tables must outlive the reader.
  const Tables& tables_;
  FencedArray<float> arrays_[4];
};

class RunRead : public EachBuild {
 protected:
  // A run in texels that usually passes through the image, with steps that reach every path.
  Line random_run(Index size, bool in_eighths) {
    // Multiples of 1/8 keep positions exact: the largest step, 70, times an index of about 20300
    // is some 1.42 million, or 11.4 million eighths, still below the 2^24 up to which a float
    // holds each integer.
    const auto any_step = [&] { return in_eighths ? between(-20, 20) / 8.0f : uniform(-2.5, 2.5); };
    Line run;
    run.count = between(0, 3) ? between(1, 60) : between(1, 300);
    run.start_index = one_of({0, 0, between(-40, 40), between(-20000, 20000)});
    // Repeated entries are drawn more often: unit steps in x and a step of 0 in y come up most.
    run.step = {one_of<float>({1, 1, 1, -1, -1, 2, -2, 3, -5, 0, 70, any_step(), any_step(),
                               any_step() / (in_eighths ? 1 : 16), in_eighths ? -0.0f : 1e-9f}),
                one_of<float>({0, 0, 0, 0, -0.0f, 1, -1, -2, any_step(),
                               any_step() / (in_eighths ? 1 : 32)})};
    // Picks an index within the run and solves for the origin that puts it at the chosen position.
    // With step 2, index 5 and position 7.5 the origin is 7.5 - 10 = -2.5.
    const int passing = run.start_index + between(0, run.count - 1);
    for (int axis = 0; axis < 2; ++axis) {
      const float through =
          in_eighths ? between(-16, 8 * size[axis] + 16) / 8.0f : near_axis(size[axis]);
      run.origin[axis] = through - run.step[axis] * passing;
    }
    return run;
  }

  // Rescales a run for the sampler and shortens it until the sampler allows all its positions.
  static Line fitted(Line run, const reference::Image& image, Sampler sampler) {
    for (int axis = 0; axis < 2 && sampler.normalized_coords; ++axis) {
      run.origin[axis] /= image.size[axis];
      // With normalized_nearest_clamp, runs of even count keep the step in texels, so that a step
      // of 1 crosses the whole image at each element.
      if (sampler_mode(sampler) != sampler_mode(normalized_nearest_clamp) || run.count % 2) {
        run.step[axis] /= image.size[axis];
      }
    }
    const auto allowed = [&](int index) {
      return image.allows(sampler, 0, run.origin[0] + run.step[0] * index) &&
             image.allows(sampler, 1, run.origin[1] + run.step[1] * index);
    };
    // Testing the two ends is enough: positions move in one direction on each axis, and what a
    // sampler allows on an axis is one interval. The front is cut first, then the back, where the
    // surplus elements of the last group count too. A run that is nowhere allowed ends with count
    // 0.
    for (; run.count > 0 && !allowed(run.start_index); --run.count) ++run.start_index;
    while (run.count > 0 && !allowed(run.start_index + run.written() - 1)) --run.count;
    return run;
  }

  Reader reader{tables};
};
ORVEL_SUITE_FOR_EACH_BUILD(RunRead);

TEST_P(RunRead, RandomRunsMatchTheReference) {
  for_each_image(Geometry::image_2d, {{40, 24, 1}, {16, 4, 1}, {203, 3, 1}, {3, 9, 1}, {1, 1, 1}},
                 [&](TestImage& image) {
                   for (const Sampler sampler : all_samplers()) {
                     const bool has_paths =
                         std::ranges::count(with_own_paths, sampler_mode(sampler), sampler_mode);
                     for (int trial = 0; trial < (has_paths ? 250 : 15); ++trial) {
                       const Line run = fitted(random_run(image.model.size, trial % 4 == 0),
                                               image.model, sampler);
                       ASSERT_TRUE(reader.matches_reference(image, sampler, run));
                     }
                   }
                 });
}

// Every kind of stepped loop, with the groups at every offset from both edges.
TEST_P(RunRead, HorizontalRunsMatchTheReference) {
  for_each_image(Geometry::image_2d, {{27, 2, 1}, {30, 2, 1}}, [&](TestImage& image) {
    for (const float step : {1, -1, 2, -2, 3, -3}) {
      // In an image of two rows, 0.25 has a tap above the image, 0.5 is on a centre, 1.3 blends
      // both rows and 1.75 has a tap below.
      for (const float y : {0.25f, 0.5f, 1.3f, 1.75f}) {
        for (int offset = 0; offset < 12; ++offset) {
          // The bits of 0.3 do not survive a move, so the origin's weight can be told apart.
          const Line run{{offset % 2 ? 0.5f : 0.3f, y}, {step, 0}, -36 - offset / 2, 76};
          for (const Sampler sampler : {edge, border}) {
            ASSERT_TRUE(reader.matches_reference(image, sampler, run));
          }
        }
      }
    }
  });
}

// This needs no model of the paths: where nothing rounds, none of them may show.
TEST_P(RunRead, RunsInEighthsEqualSingleReads) {
  const TestImage image(build(), Geometry::image_2d, {37, 21, 1}, Placement::rows_end_at_fences,
                        random_texels(0));
  for (int trial = 0; trial < 2000; ++trial) {
    // Leaves out the normalized sampler at the end of the list, since dividing by the size would
    // round. The cycles of 3 and 2 combine each sampler with both layouts.
    const Sampler sampler = with_own_paths[trial % 3];
    const Layout layout = layouts[trial % 2];
    const Line run = random_run(image.model.size, true);
    const std::vector<float> values = reader.values(image, sampler, layout, run);
    for (std::size_t k = 0; k < run.count; ++k) {
      const float index = run.start_index + static_cast<int>(k);
      const Float4 at = {run.origin[0] + run.step[0] * index, run.origin[1] + run.step[1] * index};
      ASSERT_EQ(values[layout == Layout::pixel_major ? 4 * k : k],
                tables[slots::read_2d_ff_transposed[sampler]](&image.descriptor, at)[0])
          << test::describe(sampler, image) << describe(run) << " element " << k;
    }
  }
}

TEST_P(RunRead, HostileRunsStayInsideAndMatchTheReference) {
  // Samplers of the modes clamp and clamp_edge, which allow any coordinate, even an infinite one.
  // The runs therefore need no fitting.
  const Sampler safe[] = {edge,
                          border,
                          edge,
                          border,
                          unnormalized_nearest_clamp,
                          normalized_nearest_clamp,
                          unnormalized_nearest_clamp_edge,
                          normalized_linear_clamp,
                          normalized_linear_clamp_edge};
  for_each_image(Geometry::image_2d, {{16, 4, 1}, {256, 2, 1}}, [&](TestImage& image) {
    for (int trial = 0; trial < 3000; ++trial) {
      Line run = random_run(image.model.size, false);
      run.count = between(1, 70);
      for (float* value : {&run.origin[0], &run.origin[1], &run.step[0], &run.step[1]}) {
        // Three steps of 1431655808 make 2^32 + 128. In 32-bit arithmetic that wraps to 128, which
        // lies inside the image of width 256, although the true position is far outside.
        if (between(0, 4) == 0) *value = between(0, 5) ? extreme() : 1431655808.0f;
      }
      if (between(0, 1)) {
        // From 2^24 on a float no longer holds each integer, so these indices round when they are
        // converted.
        const int far = one_of({1 << 22, 1 << 23, 1 << 24, 1 << 26, 1 << 30, INT_MAX - 40});
        // The offsets reach the ends of int without passing them: INT_MAX - 40 + 40 is INT_MAX,
        // and -(INT_MAX - 40) - 41 is INT_MIN.
        run.start_index = one_of({-far, far}) + between(-41, 40);
        // Bring the run back to the image, if floats that large allow it.
        for (int axis = 0; axis < 2; ++axis) {
          if (between(0, 2))
            run.origin[axis] = near_axis(image.model.size[axis]) - run.step[axis] * run.start_index;
        }
      }
      ASSERT_TRUE(reader.matches_reference(image, safe[trial % std::size(safe)], run));
    }
  });
}

// Texel (i, j) holds 1 + i + 16 j. Lane 3 of the image's float_size is -1 throughout.
TEST_P(RunRead, KnownValues) {
  // Two cases traced: -1e7 + 2 * 5000001 is x 2, halfway between texels 1 and 2 of row 1, so 1 +
  // 1.5 + 16 = 18.5. And 11.75 - 11 is x 0.75, a quarter of the way from texel 0 to texel 1 of row
  // 0, so 1.25. An element may exceed the count, as long as it lies in the last group.
  const struct {
    const char* what;
    Sampler sampler;
    int width;
    Line run;
    int element;
    float expected;
  } cases[] = {
      {"only x and y can miss the image", border, 16, {{2.5, 1.5}, {1, 0}, 0, 4}, 1, 20},
      {"a surplus row tap overflows", edge, 16, {{2.5, 1.5}, {0, 1e9}, 0, 1}, 3, 51},
      {"the origin's row tap overflows", edge, 16, {{2.5, -3e9}, {0, -1}, 0, 4}, 1, 3},
      {"an infinite origin", edge, 16, {{2.5, -INFINITY}, {0, -1}, 0, 4}, 1, 3},
      {"three steps wrap back inside", border, 256, {{0.5, 1.5}, {1431655808.0f, 0}, 0, 4}, 3, 0},
      {"an origin without a half", edge, 16, {{-1e7, 1.5}, {2, 0}, 5000001, 4}, 0, 18.5},
      {"a NaN x is not inside", edge, 16, {{-INFINITY, 1.5}, {3e38, 0}, 2, 4}, 0, 32},
      {"a single row can be row -1", border, 16, {{2.75, -0.49999997f}, {1, 0}, 0, 8}, 1, 0},
      {"a float index sticks", clamp, 16, {{-0x1p26, 1.5}, {1, 0}, 1 << 26, 64}, 63, 17},
      {"a NaN step is no unit step", clamp, 16, {{2.5, 1.5}, {1, NAN}, 0, 4}, 1, 0},
      {"the origin is limited to 2^30", edge, 16, {{0x3p30, 1.5}, {-0x1p30, 0}, 0, 4}, 1, 17},
      {"a unit row is consecutive", clamp, 80, {{64 - 0x1p-18f, 1.5}, {1, 0}, 0, 8}, 1, 81},
      {"surplus elements are sampled", edge, 16, {{0.5, 0.5}, {1, 0}, 0, 5}, 7, 8},
      {"unless the run misses", border, 16, {{-2.5, 0.5}, {1, 0}, 0, 1}, 3, 0},
      {"a leftward group at tap 3", edge, 20, {{11.75, 0.5}, {-1, 0}, 0, 16}, 11, 1.25},
  };
  for (const auto& [what, sampler, width, run, element, expected] : cases) {
    for (const Placement placement : placements) {
      const TestImage image(build(), Geometry::image_2d, {width, 4, 1}, placement,
                            numbered_texels());
      // Checks the model against the case as well, so that an error common to both sides cannot
      // hide.
      EXPECT_TRUE(reader.matches_reference(image, sampler, run)) << what;
      for (const Layout layout : layouts) {
        EXPECT_TRUE(
            reference::matches(expected, reader.element(image, sampler, layout, run, element)))
            << what;
      }
    }
  }
}

// The origin's y rounds onto a centre, so the taps of element 4 are outside; its position is not.
TEST_P(RunRead, ADiagonalRunStillSamplesTheGroupThatHasJustLeft) {
  const TestImage image(build(), Geometry::image_2d, {16, 3, 1}, Placement::odd_pitch,
                        numbered_texels());
  const Line run{{0.5, -3.5000002f}, {1, 1}, 3, 12};
  EXPECT_TRUE(reader.matches_reference(image, border, run));
  // Element 4 has index 7 and y 3.4999998, just short of 3.5, the first centre below the three
  // rows. Row 2 still has a small weight there, while a group taken as outside would give 0.
  EXPECT_GT(reader.element(image, border, Layout::pixel_major, run, 4), 0);
}

TEST_P(RunRead, SteppedRunsKeepTheOriginsWeights) {
  // Even columns hold 1 and odd ones 0, so between an odd column and the even one after it the
  // result is the weight itself. At 16000.3 that is 0.8.
  const TestImage image(build(), Geometry::image_2d, {16384, 4, 1}, Placement::odd_pitch,
                        [](Index at) { return at[0] % 2 ? 0 : 0x3C00; });
  for (const Layout layout : layouts) {
    // At 16000.3 itself a float has only the weight 0.7998046875.
    EXPECT_EQ(reader.element(image, edge, layout, {{0.3f, 1.5}, {1, 0}, 16000, 4}, 0), 0.8f);
    EXPECT_EQ(reader.element(image, edge, layout, {{0.3f, -15999.5}, {1, 1}, 16000, 4}, 0), 0.8f);
    // The same position as above, but the run starts one element earlier, at y -0.5 above the
    // image. Its weight comes from the rounded position: floats near 16000 are 1/1024 apart, and
    // 819/1024 is 0.7998046875.
    EXPECT_EQ(reader.element(image, edge, layout, {{0.3f, -15999.5}, {1, 1}, 15999, 8}, 1),
              0.7998046875f);
  }
}

// The last case in numbers: element 4 has index 8 and x = 9 - 0.625 * 2^-20. Rounded once, this is
// 9 - 2^-20, in texel 8, which holds 9. Adding the index as 4 and 4 gives 5 - 2^-21 first and then
// a tie that rounds to 9, in texel 9, which holds 10.
TEST_P(RunRead, TheLayoutsDifferInThreePlaces) {
  const auto both = [&](Sampler sampler, Index size, const Texels& texels, Line run, int k) {
    const TestImage image(build(), Geometry::image_2d, size, Placement::rows_end_at_fences, texels);
    EXPECT_TRUE(reader.matches_reference(image, sampler, run));
    return std::pair(reader.element(image, sampler, Layout::pixel_major, run, k),
                     reader.element(image, sampler, Layout::channel_major, run, k));
  };

  // The closing group keeps the origin's weight.
  const Texels stripes = [](Index at) { return at[0] % 2 ? 0 : 0x3C00; };
  // Elements 4 to 7 form the closing group; the last lies at x 16007.3, past the final column
  // 16006.
  EXPECT_EQ(both(edge, {16007, 1, 1}, stripes, {{0.3f, 0.5}, {1, 0}, 16000, 8}, 4),
            std::pair(0.7998046875f, 0.8f));

  // Between two rows, only the pixel-major `clamp` run skips x on centres.
  const Texels infinite_row = [](Index at) { return at[1] == 1 ? 0x7C00 : 0x3C00; };
  for (const float centre : {2.5f, 7.5f}) {
    // The step of 1e-9 is lost when added to the origin, so x stays on the centre although the
    // step is not 0. Blending the infinite row with itself then computes infinity minus infinity,
    // which is NaN.
    const auto [skipped, blended] =
        both(border, {8, 2, 1}, infinite_row, {{centre, 1}, {1e-9f, 0}, 0, 8}, 0);
    EXPECT_EQ(skipped, INFINITY);
    EXPECT_TRUE(std::isnan(blended));
  }

  // The counted spans add to x, so it is rounded twice, and here up to the next texel.
  EXPECT_EQ(both(clamp, {12, 1, 1}, numbered_texels(), {{1 - 10 * 0x1p-24f, 0.5}, {1, 0}, 4, 8}, 4),
            std::pair(9.0f, 10.0f));
}

// The group count wraps like the count, so the largest three counts are empty runs too. An empty
// run reads nothing, not even the descriptor, which lies on an unreadable page here.
TEST_P(RunRead, EmptyRunsTouchNothing) {
  const Reservation closed(4096);
  const auto* unreadable = reinterpret_cast<const ImageDescriptor*>(closed.at(0));
  // Rounding up to groups adds 3: SIZE_MAX - 2 wraps to 0 and SIZE_MAX to 2, both less than a
  // group of four.
  for (const std::size_t count : {std::size_t{0}, SIZE_MAX - 2, SIZE_MAX - 1, SIZE_MAX}) {
    for (const Sampler sampler : all_samplers()) {
      // The output pointers are null, so a write would fault just as a read of the descriptor
      // would.
      EXPECT_EQ(tables[slots::read_array_2d_ff[sampler]](unreadable, 0, count, nullptr, Float4{},
                                                         Float4{1}),
                0);
      EXPECT_EQ(tables[slots::read_array_2d_ff_transposed[sampler]](
                    unreadable, 0, count, nullptr, nullptr, nullptr, nullptr, Float4{}, Float4{1}),
                0);
    }
  }
}

// Indices that start beyond -2^24 are rounded, and stay off by that much once they are back in
// range.
TEST_P(RunRead, LongRunsCarryTheirRoundedIndices) {
  // The last index is -2^23 + 54, where x = 2^22 + 0.5 * index is 27. The final 55 elements thus
  // lie at x 0 to 27, inside the 40 texels, after millions to the left of the image.
  constexpr int start = -(1 << 24) - 9;
  constexpr std::size_t count = (1 << 23) + 64;
  const TestImage image(build(), Geometry::image_2d, {40, 4, 1}, Placement::odd_pitch,
                        random_texels(6));
  // The fixture's reader holds 400 elements, far too few for this run.
  Reader long_reader(tables, count);
  EXPECT_TRUE(
      long_reader.matches_reference(image, edge, {{0x1p22f, 1.75}, {0.5, 0}, start, count}));
}

}  // namespace
}  // namespace orvel::test
