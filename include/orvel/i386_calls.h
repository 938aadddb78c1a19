// The 32-bit form of the library takes its first four vector arguments in registers, but compilers
// pass only three that way. There, a call shape with a fourth vector is not a function type but a
// type that knows how to make the call, through which Tables calls the entry point.
#pragma once

#include <type_traits>

#include "orvel/descriptor.h"
#include "orvel/vectors.h"

namespace orvel {

namespace detail {

#ifndef __i386__

template <class Signature>
using FourthVector = Signature;

#else

// A thunk is called like the entry point without its fourth vector, so the compiler lays out all
// the rest. The entry point and the fourth vector's address ride in bytes 8-15 of the argument
// area, which the entry point takes for padding.
[[gnu::naked, maybe_unused]] static void xmm_thunk() {
  asm("mov 16(%esp), %eax; movups (%eax), %xmm3; jmp *12(%esp)");
}

[[gnu::naked, maybe_unused]] static void ymm_thunk() {
  asm("mov 16(%esp), %eax; vmovups (%eax), %ymm3; jmp *12(%esp)");
}

template <class Result, class... Arguments>
[[gnu::always_inline]] inline Result call_thunk(Entry thunk, Arguments... arguments) {
  asm("" : "+r"(thunk));  // the optimiser must not see that the types differ
  return reinterpret_cast<Result (*)(Arguments...)>(thunk)(arguments...);
}

// Each of these calls an entry point through a thunk.
struct ThunkedWrite {
  using Signature = void(const ImageDescriptor*, Float4, Float4, Float4, Float4, Int4);
  [[gnu::always_inline]] static void call(Entry entry, const ImageDescriptor* image, Float4 c0,
                                          Float4 c1, Float4 c2, Float4 c3, Int4 coordinates) {
    call_thunk<void>(xmm_thunk, image, 0, entry, &c3, c0, c1, c2, coordinates);
  }
};

template <class Vector>
struct ThunkedWrite8 {
  using Signature = void(const ImageDescriptor*, Vector, Vector, Vector, Vector, Int4);
  [[gnu::always_inline]] static void call(Entry entry, const ImageDescriptor* image,
                                          const Vector& c0, const Vector& c1, const Vector& c2,
                                          const Vector& c3, Int4 coordinates) {
    if constexpr (std::is_same_v<Vector, Float4Pair>) {
      call_thunk<void>(xmm_thunk, image, 0, entry, &c1.high, c0.low, c0.high, c1.low, c2.low,
                       c2.high, c3.low, c3.high, coordinates);
    } else {
      call_thunk<void>(ymm_thunk, image, 0, entry, &c3, c0, c1, c2, coordinates);
    }
  }
};

template <class Result>
struct ThunkedRead8 {
  using Signature = Result(const ImageDescriptor*, Float4Pair, Float4Pair);
  [[gnu::always_inline]] static Result call(Entry entry, const ImageDescriptor* image,
                                            const Float4Pair& x, const Float4Pair& y) {
    // The hidden result pointer fills bytes 0-3.
    return call_thunk<Result>(xmm_thunk, image, entry, &y.high, x.low, x.high, y.low);
  }
};

template <class Signature>
struct Thunked {
  using type = Signature;
};
template <>
struct Thunked<void(const ImageDescriptor*, Float4, Float4, Float4, Float4, Int4)> {
  using type = ThunkedWrite;
};
template <class Vector>
struct Thunked<void(const ImageDescriptor*, Vector, Vector, Vector, Vector, Int4)> {
  using type = ThunkedWrite8<Vector>;
};
template <class Result>
struct Thunked<Result(const ImageDescriptor*, Float4Pair, Float4Pair)> {
  using type = ThunkedRead8<Result>;
};

template <class Signature>
using FourthVector = typename Thunked<Signature>::type;

#endif

}  // namespace detail
}  // namespace orvel
