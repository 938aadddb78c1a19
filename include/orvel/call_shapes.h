// A type for each way of calling an entry point. Naming a shape that this compiler, with these
// flags, would call with the wrong registers is a compile error. The check sees the flags of the
// translation unit, so do not call the wide shapes from a function with a `target` attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "orvel/descriptor.h"
#include "orvel/i386_calls.h"
#include "orvel/vectors.h"

namespace orvel {

// The widest registers that this translation unit passes values in.
#ifdef __AVX__
constexpr Registers native_registers = Registers::ymm;
#else
constexpr Registers native_registers = Registers::xmm;
#endif

namespace detail {

#if defined(__clang__) && !defined(__AVX512F__)
constexpr bool splits_wide_results = true;
#else
constexpr bool splits_wide_results = false;
#endif

template <Registers registers>
struct FourPixels {
  // The sizeof only delays the check until the shape is named.
  static_assert(splits_wide_results || sizeof(ResultBuffer<registers>) == 0,
                "A four-wide read returns in xmm0-xmm3 or ymm0-ymm1. Only clang without AVX-512 "
                "looks for the result there.");
  static_assert(registers == native_registers,
                "Call the four-wide reads of AVX10 and F16C from code compiled with -mavx, and "
                "those of SSE3 and SSE41 from code compiled without.");
  using type = Float16;
};

template <Registers registers>
struct EightLanes {
  static_assert(registers == Registers::xmm || native_registers == Registers::ymm,
                "AVX10 and F16C take eight lanes in a ymm register: compile with -mavx.");
  using type = std::conditional_t<registers == Registers::ymm, Float8, Float4Pair>;
};

}  // namespace detail

template <Registers registers>
using FourPixels = typename detail::FourPixels<registers>::type;
template <Registers registers>
using EightLanes = typename detail::EightLanes<registers>::type;

// ---- The same in every build ----

// One pixel. The coordinates are (x, y, z or layer, ignored).
template <class Pixel, class Coordinates>
using Read = Pixel(const ImageDescriptor*, Coordinates);

// Stores lane 0 of the colour at (x, y) or (x, y, z).
template <class Colour>
using Write = void(const ImageDescriptor*, Colour colour, Int4 coordinates);

// Stores the half of colour[0]; reads four floats. Neither pointer needs any alignment.
using ConvertPixel = void(const void* colour, void* half, const void* float_to_half_consts);

// Four pixels from (x, y) on. Pixel-major: the colours are pixels. Channel-major: R, G, B, A.
using Write4 =
    detail::FourthVector<void(const ImageDescriptor*, Float4, Float4, Float4, Float4, Int4)>;

// `count` pixels from (x, y) on, out of 16-byte-aligned arrays. They return 1.
using WriteArray = std::int32_t(const ImageDescriptor*, std::intptr_t x, std::intptr_t y,
                                std::size_t count, const Float4* colours);
using WriteArrayTransposed = std::int32_t(const ImageDescriptor*, std::intptr_t x, std::intptr_t y,
                                          std::size_t count, const float* r, const float* g,
                                          const float* b, const float* a);

// Writes nothing and returns 1.
using Write8Array = std::int32_t();

// Element k is the read at origin + (start_index + k) * step. The outputs are 16-byte aligned and
// have room for `count` rounded up to a multiple of four. They return 0.
using ReadArray = std::int32_t(const ImageDescriptor*, std::int32_t start_index, std::size_t count,
                               Float4* pixels, Float4 origin, Float4 step);
using ReadArrayTransposed = std::int32_t(const ImageDescriptor*, std::int32_t start_index,
                                         std::size_t count, float* r, float* g, float* b, float* a,
                                         Float4 origin, Float4 step);

// ---- Depending on the build's registers ----

// Lane k of x, y and z belongs to work-item k.
template <Registers registers>
using Read4_2d = FourPixels<registers>(const ImageDescriptor*, Float4 x, Float4 y);
template <Registers registers>
using Read4_3d = FourPixels<registers>(const ImageDescriptor*, Float4 x, Float4 y, Float4 z);
template <Registers registers>
using Read8 = detail::FourthVector<ResultBuffer<registers>(
    const ImageDescriptor*, EightLanes<registers> x, EightLanes<registers> y)>;

// Eight pixels from (x, y) on. Pixel-major: colour k holds pixels k and k + 4. Channel-major: R, G,
// B, A.
template <Registers registers>
using Write8 =
    detail::FourthVector<void(const ImageDescriptor*, EightLanes<registers>, EightLanes<registers>,
                              EightLanes<registers>, EightLanes<registers>, Int4)>;

}  // namespace orvel
