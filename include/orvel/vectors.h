// An entry point, and the values that travel to and from one.
#pragma once

#include <cstdint>

#if !defined(__SSE2__) || !defined(__ELF__)
#error "Orvel's entry points take their arguments in SSE registers: compile for x86 ELF with -msse2"
#endif

namespace orvel {

// A slot's content, before it is given its call shape.
using Entry = void (*)();

using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));
using UInt4 = std::uint32_t __attribute__((vector_size(16)));
using Byte16 = std::uint8_t __attribute__((vector_size(16)));

// Eight lanes, as the AVX10 and F16C builds take them.
using Float8 = float __attribute__((vector_size(32)));

// Eight lanes, as the SSE3 and SSE41 builds take them. A struct never goes into a ymm register,
// whatever the caller's flags.
struct alignas(32) Float4Pair {
  Float4 low;
  Float4 high;
};

// What a four-wide read returns. Channel c of work-item k is lane 4k + c when pixel-major and lane
// 4c + k when channel-major.
using Float16 = float __attribute__((vector_size(64)));

// The widest registers that a build passes values in: xmm for SSE3 and SSE41, ymm for AVX10 and
// F16C.
enum class Registers { xmm, ymm };

// What an eight-wide read fills. Channel c of work-item k is values[4k + c] when pixel-major and
// values[8c + k] when channel-major.
template <Registers registers>
struct alignas(registers == Registers::ymm ? 32 : 16) ResultBuffer {
  float values[32];
};

}  // namespace orvel
