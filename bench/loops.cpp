// Nothing here may call an inline function that other files use too: the linker could give them a
// copy compiled for a later processor.
#include "loops.h"

#include <immintrin.h>

namespace orvel::bench {
namespace {

// Copies the bytes rather than casting the pointer, so `from` needs neither the alignment of Value
// nor an object of that type. The coordinate arrays are plain floats, read as whole vectors this
// way.
template <class Value>
Value load(const void* from) {
  Value value;
  __builtin_memcpy(&value, from, sizeof value);
  return value;
}

// ---- The sampler that one would write without the library ----

float plain_half_to_float(std::uint16_t half) {
#ifdef __F16C__
  return _cvtsh_ss(half);
#else
  // The shift by 13 puts the half's 10 fraction bits at the top of the float's 23. The exponent
  // still has the half's bias of 15, and the factor 2^112 raises it to 127: 0x3C00 becomes
  // 0x07800000, which is 2^-112, and then 1.0.
  const std::uint32_t magnitude = half & 0x7FFF;
  const std::uint32_t bits = (half & 0x8000u) << 16 | magnitude << 13;
  // Infinity and NaN must skip the product, which would make ordinary numbers of them. Setting the
  // whole exponent leaves the fraction, and so the NaN, as it was.
  if (magnitude >= 0x7C00) return __builtin_bit_cast(float, bits | 0x7F800000);
  return __builtin_bit_cast(float, bits) * 0x1p112f;
#endif
}

struct PlainTaps {
  int first, second;
  float weight;
};

PlainTaps plain_taps(float c, float size, int last) {
  c = c < size ? c : size;
  c = c > 0 ? c : 0;
  const int second = static_cast<int>(c + 0.5f);
  return {second > 0 ? second - 1 : 0, second < last ? second : last, c + 0.5f - second};
}

Float4 plain_bilinear(const ImageDescriptor* image, Float4 at) {
  const PlainTaps x = plain_taps(at[0], image->float_size[0], image->max_index[0]);
  const PlainTaps y = plain_taps(at[1], image->float_size[1], image->max_index[1]);
  const auto row = [&](int j) {
    const char* texels = static_cast<const char*>(image->data) + j * image->row_pitch;
    const float left = plain_half_to_float(load<std::uint16_t>(texels + 2 * x.first));
    const float right = plain_half_to_float(load<std::uint16_t>(texels + 2 * x.second));
    return left + x.weight * (right - left);
  };
  const float top = row(y.first);
  const float value = top + y.weight * (row(y.second) - top);
  return Float4{value, value, value, value};
}

// ---- Loops ----

[[gnu::noinline]] void read_singly(Read<Float4, Float4>* read, const ImageDescriptor* image,
                                   Points points, float* out) {
  asm("" : "+r"(read));  // always a call through a pointer
  for (std::size_t i = 0; i < points.count; ++i) out[i] = read(image, points.vectors[i])[0];
}

void plain_scalar(const Tables&, Sampler, const ImageDescriptor* image, const Points& points,
                  float* out) {
  read_singly(plain_bilinear, image, points, out);
}

template <auto group>
void single(const Tables& tables, Sampler sampler, const ImageDescriptor* image,
            const Points& points, float* out) {
  // Through a bare pointer, as the plain sampler is called.
  read_singly(reinterpret_cast<Read<Float4, Float4>*>(tables.entry(group[sampler])), image, points,
              out);
}

// The first parameter serves only for its type. Groups of FunctionTable yield whole pixels, so
// pixel 2 starts at values[8]; otherwise the channels are contiguous and it is values[2].
template <class Table, class Shape, class Values>
void store_first_channel(SamplerGroup<Table, Shape>, const Values& values, int pixels, float* out) {
  for (int k = 0; k < pixels; ++k) out[k] = values[__is_same(Table, FunctionTable) ? 4 * k : k];
}

// The count has to be a multiple of four, since the last pass loads and stores four elements
// whatever is left.
template <auto group, bool with_z>
void four(const Tables& tables, Sampler sampler, const ImageDescriptor* image, const Points& points,
          float* out) {
  const auto read = tables.wide<native_registers>(group[sampler]);
  const auto [x, y, z, vectors, count] = points;
  for (std::size_t i = 0; i < count; i += 4) {
    Float16 pixels;
    if constexpr (with_z) {
      pixels = read(image, load<Float4>(x + i), load<Float4>(y + i), load<Float4>(z + i));
    } else {
      pixels = read(image, load<Float4>(x + i), load<Float4>(y + i));
    }
    store_first_channel(group, pixels, 4, out + i);
  }
}

// Here the count has to be a multiple of eight, for the same reason as in `four`.
template <auto group>
void eight(const Tables& tables, Sampler sampler, const ImageDescriptor* image,
           const Points& points, float* out) {
  using Eight = EightLanes<native_registers>;
  const auto read = tables.wide<native_registers>(group[sampler]);
  const auto [x, y, z, vectors, count] = points;
  for (std::size_t i = 0; i < count; i += 8) {
    const auto pixels = read(image, load<Eight>(x + i), load<Eight>(y + i));
    store_first_channel(group, pixels.values, 8, out + i);
  }
}

}  // namespace

// A const object is local to its file unless it was declared extern before, so LOOPS has to stand
// for one of the names in loops.h. In each pair the pixel-major loop comes first, as callers index
// them by layout.
const Loops LOOPS = {
    plain_scalar,
    single<slots::read_2d_ff_transposed>,
    single<slots::read_3d_ff_transposed>,
    {four<slots::read4_2d_ff, false>, four<slots::read4_2d_ff_transposed, false>},
    {eight<slots::read8_2d_ff>, eight<slots::read8_2d_ff_transposed>},
    {four<slots::read4_3d_ff, true>, four<slots::read4_3d_ff_transposed, true>},
};

}  // namespace orvel::bench
