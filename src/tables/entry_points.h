// Every entry point of a build: its name, its call shape, and the body that it runs.
#pragma once

#include "core/layout.h"
#include "core/names.h"
#include "orvel/call_shapes.h"
#include "run/read_array.h"
#include "single/read.h"
#include "single/write.h"
#include "tables/fourth_vector.h"
#include "wide/read8.h"
#include "wide/sample.h"

namespace orvel::ORVEL_BUILD {

// ---- Single reads ----

#define ORVEL_READ(words, family, Pixel, Coordinates, geometry)                               \
  extern "C" Pixel ORVEL_MEMBER(family, words, _transposed)(const ImageDescriptor* image,     \
                                                            Coordinates coordinates) {        \
    return single::read<Pixel, single::geometry, samplers::words>(Image(image), coordinates); \
  }

// The two letters that end a family name give the pixel type and then the coordinate type: f is
// Float4, i is Int4, u is UInt4. ORVEL_READS(2d_arr) thus makes read_2d_arr_uf, which returns
// UInt4 from Float4 coordinates by way of single::image_2d_arr. As read_linear takes and returns
// Float4, ff is the one family whose types fit a linear sampler. The argument is pasted into both
// names, so a new geometry needs an image_ constant with the same ending.
#define ORVEL_READS(geometry)                                                               \
  ORVEL_ALL_SAMPLERS(ORVEL_READ, read_##geometry##_ff, Float4, Float4, image_##geometry)    \
  ORVEL_NEAREST_SAMPLERS(ORVEL_READ, read_##geometry##_if, Int4, Float4, image_##geometry)  \
  ORVEL_NEAREST_SAMPLERS(ORVEL_READ, read_##geometry##_uf, UInt4, Float4, image_##geometry) \
  ORVEL_INTEGER_SAMPLERS(ORVEL_READ, read_##geometry##_fi, Float4, Int4, image_##geometry)  \
  ORVEL_INTEGER_SAMPLERS(ORVEL_READ, read_##geometry##_ii, Int4, Int4, image_##geometry)    \
  ORVEL_INTEGER_SAMPLERS(ORVEL_READ, read_##geometry##_ui, UInt4, Int4, image_##geometry)

// These three geometries get all six families, while the two 1D ones below get Float4 reads for
// linear `clamp` and nothing else. The transposed table fills the other slots of read_1d_ff and
// read_1d_arr_ff with the 2d and 2d_arr members, so dropping a sampler from those would leave a 1D
// slot without its body too.
ORVEL_READS(2d)
ORVEL_READS(3d)
ORVEL_READS(2d_arr)
ORVEL_LINEAR_CLAMP_SAMPLERS(ORVEL_READ, read_1d_ff, Float4, Float4, image_1d)
ORVEL_LINEAR_CLAMP_SAMPLERS(ORVEL_READ, read_1d_arr_ff, Float4, Float4, image_1d_arr)

// ---- Four- and eight-wide reads ----

#define ORVEL_WIDE_READS(words, suffix, layout)                                               \
  extern "C" Float16 ORVEL_MEMBER(read4_2d_ff, words, suffix)(const ImageDescriptor* image,   \
                                                              Float4 x, Float4 y) {           \
    return four_pixels<layout>(wide::sample<samplers::words>(Image(image), x, y));            \
  }                                                                                           \
  extern "C" Float16 ORVEL_MEMBER(read4_3d_ff, words, suffix)(const ImageDescriptor* image,   \
                                                              Float4 x, Float4 y, Float4 z) { \
    return four_pixels<layout>(wide::sample<samplers::words>(Image(image), x, y, z));         \
  }                                                                                           \
  ORVEL_READ8(ORVEL_MEMBER(read8_2d_ff, words, suffix), samplers::words, layout)

ORVEL_ALL_SAMPLERS(ORVEL_WIDE_READS, , Layout::pixel_major)
ORVEL_ALL_SAMPLERS(ORVEL_WIDE_READS, _transposed, Layout::channel_major)

// ---- Run reads ----

#define ORVEL_RUN_READS(words, ...)                                                              \
  extern "C" std::int32_t ORVEL_MEMBER(read_array_2d_ff, words, )(                               \
      const ImageDescriptor* image, std::int32_t start_index, std::size_t count, Float4* pixels, \
      Float4 origin, Float4 step) {                                                              \
    const CleanUpperHalves clean;                                                                \
    const run::PixelMajor output{reinterpret_cast<float*>(pixels)};                              \
    run::read_array<samplers::words>(image, start_index, count, output, origin, step);           \
    return 0;                                                                                    \
  }                                                                                              \
  extern "C" std::int32_t ORVEL_MEMBER(read_array_2d_ff, words, _transposed)(                    \
      const ImageDescriptor* image, std::int32_t start_index, std::size_t count, float* r,       \
      float* g, float* b, float* a, Float4 origin, Float4 step) {                                \
    const CleanUpperHalves clean;                                                                \
    const run::ChannelMajor output{r, g, b, a};                                                  \
    run::read_array<samplers::words>(image, start_index, count, output, origin, step);           \
    return 0;                                                                                    \
  }

ORVEL_ALL_SAMPLERS(ORVEL_RUN_READS, )

// ---- Writes of one pixel ----

#define ORVEL_WRITE(family, Colour, geometry)                                                 \
  extern "C" void ORVEL_MEMBER(family, clamp_none, _transposed)(const ImageDescriptor* image, \
                                                                Colour colour, Int4 at) {     \
    single::write<single::geometry>(Image(image), colour, at);                                \
  }

ORVEL_WRITE(write_2d_fi, Float4, image_2d)
ORVEL_WRITE(write_2d_ii, Int4, image_2d)
ORVEL_WRITE(write_2d_ui, UInt4, image_2d)
ORVEL_WRITE(write_3d_fi, Float4, image_3d)
ORVEL_WRITE(write_3d_ii, Int4, image_3d)
ORVEL_WRITE(write_3d_ui, UInt4, image_3d)

extern "C" void ORVEL_NAME(convert_pixel_transposed)(const void* colour, void* half,
                                                     const void* float_to_half_consts) {
  // There is no image here, so the conversion constants come from the caller instead of a
  // descriptor. The load takes a whole Float4, so `colour` must have 16 readable bytes although
  // only the first component is stored, as 2 bytes at `half`.
  single::convert_pixel(colour, half, float_to_half_consts);
}

// ---- Writes of several pixels ----

ORVEL_WRITE4(ORVEL_NAME(write4_2d_fi_clamp_none), Layout::pixel_major)
ORVEL_WRITE4(ORVEL_NAME(write4_2d_fi_clamp_none_transposed), Layout::channel_major)
ORVEL_WRITE8(ORVEL_NAME(write8_2d_fi_clamp_none), Layout::pixel_major)
ORVEL_WRITE8(ORVEL_NAME(write8_2d_fi_clamp_none_transposed), Layout::channel_major)

extern "C" std::int32_t ORVEL_NAME(write_array_2d_fi_clamp_none)(const ImageDescriptor* image,
                                                                 std::intptr_t x, std::intptr_t y,
                                                                 std::size_t count,
                                                                 const Float4* colours) {
  // A Float4 pointer selects the overloads that take lane 0 of each pixel. For example, with 15
  // pixels and pixel 0 at an address 12 past a 16-byte boundary, two pixels go alone, eight as two
  // groups, four as one group, and the last one alone.
  single::write_array(Image(image), x, y, count, colours);
  // The result is 1 even when count is 0, so it does not tell whether a pixel was stored. The run
  // reads return 0 instead.
  return 1;
}

// The image keeps one component, so g, b and a are not read; they stay in the signature because
// the call shape passes four channel arrays.
extern "C" std::int32_t ORVEL_NAME(write_array_2d_fi_clamp_none_transposed)(
    const ImageDescriptor* image, std::intptr_t x, std::intptr_t y, std::size_t count,
    const float* r, const float* /*g*/, const float* /*b*/, const float* /*a*/) {
  // A float pointer selects the overloads that read consecutive elements of r, one for each pixel.
  // Four are loaded at once only while at least four pixels remain, so no load goes past r[count -
  // 1].
  single::write_array(Image(image), x, y, count, r);
  return 1;
}

// These write nothing, and callers of the second rely on that. The first sits in no table.
extern "C" std::int32_t ORVEL_NAME(write8_array_2d_fi_clamp_none)() { return 1; }
// The transposed table has a slot for this one, so it must stay defined although its body is
// empty. It returns the same 1 as write_array, so the result cannot show a caller that the image
// is unchanged.
extern "C" std::int32_t ORVEL_NAME(write8_array_2d_fi_clamp_none_transposed)() { return 1; }

}  // namespace orvel::ORVEL_BUILD
