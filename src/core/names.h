// Macros that spell entry-point names.
#pragma once

#define ORVEL_PASTE(a, b) a##b
#define ORVEL_WITH_BUILD(stem, build) ORVEL_PASTE(stem, build)

// ORVEL_NAME(convert_pixel_transposed) is __convert_pixel_transposed_orvel_<build>.
#define ORVEL_NAME(stem) ORVEL_WITH_BUILD(__##stem##_orvel_, ORVEL_BUILD)

// `suffix` is _transposed or nothing.
#define ORVEL_MEMBER(family, words, suffix) ORVEL_NAME(family##_##words##suffix)

// Each list expands to X(words, ...) for each of its samplers; `words` is a name in
// orvel::samplers.
#define ORVEL_INTEGER_SAMPLERS(X, ...) \
  X(clamp_none, __VA_ARGS__)           \
  X(clamp, __VA_ARGS__)                \
  X(clamp_edge, __VA_ARGS__)

#define ORVEL_SAMPLERS_WITH_FILTER(X, filter, ...)   \
  X(unnormalized_##filter##_clamp_none, __VA_ARGS__) \
  X(unnormalized_##filter##_clamp, __VA_ARGS__)      \
  X(unnormalized_##filter##_clamp_edge, __VA_ARGS__) \
  X(normalized_##filter##_clamp_none, __VA_ARGS__)   \
  X(normalized_##filter##_clamp, __VA_ARGS__)        \
  X(normalized_##filter##_clamp_edge, __VA_ARGS__)   \
  X(normalized_##filter##_clamp_repeat, __VA_ARGS__) \
  X(normalized_##filter##_clamp_mirrored_repeat, __VA_ARGS__)

#define ORVEL_NEAREST_SAMPLERS(X, ...) ORVEL_SAMPLERS_WITH_FILTER(X, nearest, __VA_ARGS__)

#define ORVEL_ALL_SAMPLERS(X, ...)       \
  ORVEL_NEAREST_SAMPLERS(X, __VA_ARGS__) \
  ORVEL_SAMPLERS_WITH_FILTER(X, linear, __VA_ARGS__)

#define ORVEL_LINEAR_CLAMP_SAMPLERS(X, ...) \
  X(unnormalized_linear_clamp, __VA_ARGS__) \
  X(normalized_linear_clamp, __VA_ARGS__)
