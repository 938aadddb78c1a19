/*
 * Checks the error messages of the host code and its choice of a build. Each failure is provoked
 * inside error_of(), which turns the exception into text, and is matched by substring, so the
 * words around the expected part may change.
 */
#include <cstdlib>

#include "support/harness.h"

namespace orvel::test {
namespace {

using host::ImageKind;

std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    // The text is copied into the returned string before the exception that owns it is destroyed.
    return error.what();
  }
  return "no error";
}

TEST(Host, SaysWhichLibraryOrTableIsMissing) {
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "cannot load Orvel: /nowhere/liborvel.so",
                      error_of([] { host::Library{"/nowhere/liborvel.so"}; }));
  // The maths library loads but has no such table, so this error comes from the lookup.
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "libm.so.6 has no table __FunctionTable_SSE41",
                      error_of([] { host::Library("libm.so.6").tables(Build::SSE41); }));
}

TEST(Host, RefusesImagesBeyondTheLimits) {
  constexpr std::size_t longest = 1 << 23;
  // Four two-byte texels need 8 bytes, so a row pitch of 7 is too short. The last slice pitch is
  // 65536 * 2 * 32768 = 2^32 bytes.
  const std::pair<host::ImageShape, const char*> cases[] = {
      {{ImageKind::image_2d, longest, longest}, "no error"},
      {{ImageKind::array_1d, 1, 1, 2 * longest}, "no error"},
      {{ImageKind::image_2d, longest + 1}, "width is 8388609"},
      {{ImageKind::image_2d, 4, 0}, "height is 0"},
      {{ImageKind::image_1d, 4, 2}, "height is 2"},
      {{ImageKind::image_3d, 1, 1, longest + 1}, "depth is 8388609"},
      {{ImageKind::array_2d, 1, 1, 2 * longest + 1}, "layer count is 16777217"},
      {{ImageKind::image_2d, 4, 4, 1, 7}, "row pitch is 7"},
      {{ImageKind::image_2d, 4, 4, 1, 1ull << 32}, "row pitch is 4294967296"},
      {{ImageKind::image_3d, 65536, 32768, 2}, "slice pitch is 4294967296"},
  };
  // One texel stands behind every shape, so the test relies on describe() not touching the texels.
  std::uint16_t texel;
  for (const auto& test_case : cases) {
    EXPECT_PRED_FORMAT2(testing::IsSubstring, test_case.second,
                        error_of([&] { host::describe(&texel, test_case.first); }));
  }
}

// The runs on emulated processors say which build they were made for.
TEST(Host, PicksTheBuildOfTheProcessor) {
  const char* expected = std::getenv("ORVEL_EXPECTED_BUILD");
  if (expected == nullptr) GTEST_SKIP() << "only known on an emulated processor";
  EXPECT_STREQ(host::name_of(host::best_build()), expected);
}

}  // namespace
}  // namespace orvel::test
