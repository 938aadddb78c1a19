// ORVEL_WRITE4, ORVEL_WRITE8 and ORVEL_READ8 define the entry points that may have a fourth vector
// argument.
//
// The 32-bit form takes its first four vector arguments in registers, but clang passes only three
// that way. There such an entry point is a stub, which leaves the four registers alone and calls a
// body under a convention that has enough of them.
#pragma once

#include "core/layout.h"
#include "orvel/call_shapes.h"
#include "single/write.h"
#include "wide/read8.h"

namespace orvel::ORVEL_BUILD {

using Lanes8 = EightLanes<native_registers>;

#ifndef __i386__

#define ORVEL_WRITE4(name, layout)                                                               \
  extern "C" void name(const ImageDescriptor* image, Float4 c0, Float4 c1, Float4 c2, Float4 c3, \
                       Int4 at) {                                                                \
    single::write4<layout>(Image(image), c0, c1, c2, c3, at);                                    \
  }
#define ORVEL_WRITE8(name, layout)                                                               \
  extern "C" void name(const ImageDescriptor* image, Lanes8 c0, Lanes8 c1, Lanes8 c2, Lanes8 c3, \
                       Int4 at) {                                                                \
    const CleanUpperHalves clean;                                                                \
    single::write8<layout>(Image(image), c0, c1, c2, c3, at);                                    \
  }

#else

// The body gets the address of the stack arguments in eax, and returns its result there.
#define ORVEL_STUB(name, popped_bytes, ...)         \
  extern "C" [[gnu::naked]] void name() {           \
    asm("lea 4(%%esp), %%eax\n"                     \
        "sub $12, %%esp\n"                          \
        ".cfi_adjust_cfa_offset 12\n"               \
        "call %P0\n"                                \
        "add $12, %%esp\n"                          \
        ".cfi_adjust_cfa_offset -12\n"              \
        "ret $" #popped_bytes ::"X"(&__VA_ARGS__)); \
  }

namespace stubbed {

// The stack arguments of each call shape. A vector sits at the next 16-byte boundary.
struct WriteArguments {
  const ImageDescriptor* image;
  Int4 coordinates;
};

struct HalvedWrite8Arguments {
  const ImageDescriptor* image;
  Float4 c2_low, c2_high, c3_low, c3_high;
  Int4 coordinates;
};

struct Read8Arguments {
  wide::Pixels8* result;
  const ImageDescriptor* image;
};

template <Layout layout>
static __regcall void write4(const WriteArguments* stack, Float4 c0, Float4 c1, Float4 c2,
                             Float4 c3) {
  single::write4<layout>(Image(stack->image), c0, c1, c2, c3, stack->coordinates);
}

template <Layout layout>
static __regcall void write8(const WriteArguments* stack, Float8 c0, Float8 c1, Float8 c2,
                             Float8 c3) {
  const CleanUpperHalves clean;
  single::write8<layout>(Image(stack->image), c0, c1, c2, c3, stack->coordinates);
}

// Without AVX, eight lanes travel as two halves.
template <Layout layout>
static __regcall void halved_write8(const HalvedWrite8Arguments* stack, Float4 c0_low,
                                    Float4 c0_high, Float4 c1_low, Float4 c1_high) {
  single::write8<layout, Float4Pair>(Image(stack->image), {c0_low, c0_high}, {c1_low, c1_high},
                                     {stack->c2_low, stack->c2_high},
                                     {stack->c3_low, stack->c3_high}, stack->coordinates);
}

template <Sampler sampler, Layout layout>
static __regcall wide::Pixels8* halved_read8(const Read8Arguments* stack, Float4 x_low,
                                             Float4 x_high, Float4 y_low, Float4 y_high) {
  *stack->result = wide::read8<sampler, layout, Float4Pair>(Image(stack->image), {x_low, x_high},
                                                            {y_low, y_high});
  return stack->result;
}

}  // namespace stubbed

#define ORVEL_WRITE4(name, layout) ORVEL_STUB(name, 0, stubbed::write4<layout>)
#ifdef __AVX__
#define ORVEL_WRITE8(name, layout) ORVEL_STUB(name, 0, stubbed::write8<layout>)
#else
#define ORVEL_WRITE8(name, layout) ORVEL_STUB(name, 0, stubbed::halved_write8<layout>)
#endif

#endif

// With AVX an eight-wide read has only two vector arguments. The stub pops the result pointer.
#if !defined(__i386__) || defined(__AVX__)
#define ORVEL_READ8(name, ...)                                                      \
  extern "C" wide::Pixels8 name(const ImageDescriptor* image, Lanes8 x, Lanes8 y) { \
    const CleanUpperHalves clean;                                                   \
    return wide::read8<__VA_ARGS__>(Image(image), x, y);                            \
  }
#else
#define ORVEL_READ8(name, ...) ORVEL_STUB(name, 4, stubbed::halved_read8<__VA_ARGS__>)
#endif

}  // namespace orvel::ORVEL_BUILD
