// Nothing here may call an inline function that other files use too: the linker could give them
// the AVX copy.
#include "support/wide_calls.h"

namespace orvel::test {
namespace {

using reference::Layout;
using Eight = EightLanes<native_registers>;

// Both slots must give the same function type, since the layout is chosen at run time. The tables
// must belong to a build with the registers of this compilation, which wide_calls ensures.
template <class PixelMajor, class ChannelMajor>
auto entry(const Tables& tables, Layout layout, PixelMajor pixel_major,
           ChannelMajor channel_major) {
  return layout == Layout::pixel_major ? tables.wide<native_registers>(pixel_major)
                                       : tables.wide<native_registers>(channel_major);
}

template <class Result>
void copy_out(float* values, const Result& result) {
  // The size comes from the result: 16 floats for four pixels, 32 for eight. The copy asks no
  // alignment of values.
  __builtin_memcpy(values, &result, sizeof result);
}

// Takes eight consecutive floats, either from an array or from the two halves of a Float4Pair.
Eight eight_at(const void* values) {
  Eight lanes;
  __builtin_memcpy(&lanes, values, sizeof lanes);
  return lanes;
}

void read4_2d(const Tables& tables, Layout layout, Sampler sampler, const ImageDescriptor* image,
              Float4 x, Float4 y, float* values) {
  copy_out(values, entry(tables, layout, slots::read4_2d_ff[sampler],
                         slots::read4_2d_ff_transposed[sampler])(image, x, y));
}

void read4_3d(const Tables& tables, Layout layout, Sampler sampler, const ImageDescriptor* image,
              Float4 x, Float4 y, Float4 z, float* values) {
  copy_out(values, entry(tables, layout, slots::read4_3d_ff[sampler],
                         slots::read4_3d_ff_transposed[sampler])(image, x, y, z));
}

void read8(const Tables& tables, Layout layout, Sampler sampler, const ImageDescriptor* image,
           Float4Pair x, Float4Pair y, float* values) {
  copy_out(values,
           entry(tables, layout, slots::read8_2d_ff[sampler],
                 slots::read8_2d_ff_transposed[sampler])(image, eight_at(&x), eight_at(&y)));
}

void write8(const Tables& tables, Layout layout, const ImageDescriptor* image, const float* colours,
            Int4 coordinates) {
  // Each argument takes eight floats. Channel-major, that is one channel of all eight pixels;
  // pixel-major, argument g holds pixel g and then pixel g + 4.
  entry(tables, layout, slots::write8_2d_fi, slots::write8_2d_fi_transposed)(
      image, eight_at(colours), eight_at(colours + 8), eight_at(colours + 16),
      eight_at(colours + 24), coordinates);
}

}  // namespace

// The header's extern declaration of the table's name gives this constant external linkage, which
// a const would otherwise lack.
const WideCalls WIDE_CALLS = {read4_2d, read4_3d, read8, write8};

}  // namespace orvel::test
