// The library's exports, and the way from a named slot to something callable.
#pragma once

#include <type_traits>

#include "orvel/slots.h"

extern "C" {
extern const orvel::FunctionTable __FunctionTable_SSE3, __FunctionTable_SSE41,
    __FunctionTable_AVX10;
extern const orvel::FunctionTableTransposed __FunctionTableTransposed_SSE3,
    __FunctionTableTransposed_SSE41, __FunctionTableTransposed_AVX10;
#ifndef __i386__
extern const orvel::FunctionTable __FunctionTable_F16C;
extern const orvel::FunctionTableTransposed __FunctionTableTransposed_F16C;
#endif
}

namespace orvel {

namespace detail {

// Clang converts a vector silently into any other of its size, so an Int4 passed for a Float4
// would have its bits read as floats. This says whether a call would pass a vector argument of
// another type than its parameter's.
template <class Signature, class... Arguments>
constexpr bool converts_a_vector = false;

template <class Result, class... Parameters, class... Arguments>
constexpr bool converts_a_vector<Result(Parameters...), Arguments...> = [] {
  if constexpr (sizeof...(Parameters) != sizeof...(Arguments)) {
    return false;
  } else {
    return ((!std::is_scalar_v<Parameters> &&
             !std::is_same_v<std::remove_cvref_t<Arguments>, Parameters>) ||
            ...);
  }
}();

// Calls an entry point as a function of its shape.
template <class Signature>
struct Direct;

template <class Result, class... Parameters>
struct Direct<Result(Parameters...)> {
  using Signature = Result(Parameters...);
  [[gnu::always_inline]] static Result call(Entry entry, Parameters... arguments) {
    return reinterpret_cast<Signature*>(entry)(arguments...);
  }
};

template <class Shape>
struct InvokerOf {
  using type = Direct<Shape>;
};

// The 32-bit shapes with a fourth vector are invokers themselves.
template <class Shape>
requires std::is_class_v<Shape>
struct InvokerOf<Shape> {
  using type = Shape;
};

}  // namespace detail

// What a slot gives: an entry point that takes only arguments of its shape's types.
template <class Invoker, class Signature = typename Invoker::Signature>
class Callable;

template <class Invoker, class Result, class... Parameters>
class Callable<Invoker, Result(Parameters...)> {
 public:
  [[gnu::always_inline]] explicit Callable(Entry entry) : entry_(entry) {}

  [[gnu::always_inline]] explicit operator bool() const { return entry_ != nullptr; }

  [[gnu::always_inline]] Result operator()(Parameters... arguments) const {
    return Invoker::call(entry_, arguments...);
  }

  // Where a vector argument has another type than its parameter, this matches better than the call
  // above, which would take it converted.
  template <
      class... Arguments,
      std::enable_if_t<detail::converts_a_vector<Result(Parameters...), Arguments...>, int> = 0>
  void operator()(Arguments&&...) const {
    static_assert(!detail::converts_a_vector<Result(Parameters...), Arguments...>,
                  "Pass every vector as the shape's own type: an Int4 is no Float4, though clang "
                  "would pass one for the other and the library read its bits as floats.");
  }

 private:
  Entry entry_;
};

// Each build needs more of the processor than the one before.
enum class Build {
  SSE3,   // SSE2
  SSE41,  // SSE4.1
  AVX10,  // AVX
  F16C,   // AVX and F16C; the 32-bit form has no such build
};

[[gnu::always_inline]] constexpr Registers registers_of(Build build) {
  return build >= Build::AVX10 ? Registers::ymm : Registers::xmm;
}

// The two tables of one build. Everything here is inlined, so that the linker cannot hand code
// compiled for AVX to a caller that was compiled without.
struct Tables {
  Build build;
  const FunctionTable* function_table;
  const FunctionTableTransposed* function_table_transposed;

  // tables[slots::read_2d_ff_transposed[sampler]](&image, coordinates)
  template <class Table, class Shape>
  [[gnu::always_inline]] auto operator[](Slot<Table, Shape> slot) const {
    return callable<Shape>(entry(slot));
  }

  // tables.wide<Registers::ymm>(slots::read4_2d_ff[sampler])(&image, x, y)
  // Null if the build does not use those registers.
  template <Registers registers, class Table, template <Registers> class Shape>
  [[gnu::always_inline]] auto wide(Slot<Table, Wide<Shape>> slot) const {
    return callable<Shape<registers>>(registers_of(build) == registers ? entry(slot) : nullptr);
  }

  template <class Table, template <Registers> class Shape>
  void operator[](Slot<Table, Wide<Shape>>) const = delete;  // use wide()

  // The bare address, for a caller that generates its own code.
  template <class Table, class Shape>
  [[gnu::always_inline]] Entry entry(Slot<Table, Shape> slot) const {
    return std::is_same_v<Table, FunctionTable> ? function_table->slots[slot.index]
                                                : function_table_transposed->slots[slot.index];
  }

 private:
  template <class Shape>
  [[gnu::always_inline]] static auto callable(Entry entry) {
    return Callable<typename detail::InvokerOf<Shape>::type>(entry);
  }
};

}  // namespace orvel
