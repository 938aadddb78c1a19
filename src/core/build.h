// What the compiler flags of the current build allow.
//
// Everything under src/ lives in namespace orvel::ORVEL_BUILD and calls no inline function from
// outside it, not even std::min: the linker would keep one build's copy for all four.
#pragma once

#include "orvel/vectors.h"

#ifndef ORVEL_BUILD
#error "ORVEL_BUILD must be SSE3, SSE41, AVX10 or F16C"
#endif

#if defined(__AVX2__) || defined(__FMA__) || defined(__FAST_MATH__)
#error "No build may use AVX2, fused multiply-add or fast-math"
#endif

// For the functions and lambdas that are too large for the inliner's taste, but only fast inlined.
#ifdef __OPTIMIZE__
#define ORVEL_INLINE_LAMBDA __attribute__((always_inline))
#else
#define ORVEL_INLINE_LAMBDA
#endif
#define ORVEL_INLINE ORVEL_INLINE_LAMBDA inline

namespace orvel::ORVEL_BUILD {

enum class InstructionSet { sse2, sse3, sse41, sse42, avx, f16c };

#if defined(__F16C__)
constexpr InstructionSet instruction_set = InstructionSet::f16c;
#elif defined(__AVX__)
constexpr InstructionSet instruction_set = InstructionSet::avx;
#elif defined(__SSE4_2__)
constexpr InstructionSet instruction_set = InstructionSet::sse42;
#elif defined(__SSE4_1__)
constexpr InstructionSet instruction_set = InstructionSet::sse41;
#elif defined(__SSE3__)
constexpr InstructionSet instruction_set = InstructionSet::sse3;
#else
constexpr InstructionSet instruction_set = InstructionSet::sse2;
#endif

// The lanes of the widest float register.
constexpr int wide_lanes = instruction_set >= InstructionSet::avx ? 8 : 4;

}  // namespace orvel::ORVEL_BUILD
