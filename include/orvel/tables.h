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
    if constexpr (std::is_function_v<Shape>) {
      return reinterpret_cast<Shape*>(entry);
    } else {
      return Shape{{entry}};
    }
  }
};

}  // namespace orvel
