// The least that stands in for a calling runtime: it loads the library, picks a build and fills
// descriptors. It serves the example, the tests and the benchmark, and is no part of the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "orvel/orvel.h"

namespace orvel::host {

// The builds of this form of the library, oldest processor first.
inline constexpr Build all_builds[] = {
    Build::SSE3,
    Build::SSE41,
    Build::AVX10,
#ifndef __i386__
    Build::F16C,
#endif
};

// The sixteen legal ones. The three that integer coordinates allow come first.
std::span<const Sampler> all_samplers();

const char* name_of(Build build);
bool processor_supports(Build build);
Build best_build();

class Library {
 public:
  // Both throw std::runtime_error, saying what is missing.
  explicit Library(const std::string& path);
  Tables tables(Build build) const;  // valid while this Library, or a copy, lives

 private:
  const void* symbol(const std::string& name) const;

  std::string path_;
  std::shared_ptr<void> handle_;
};

// These set the entries and leave the gaps between them alone.
void fill(HalfToFloatConstants& block);
void fill(FloatToHalfConstants& block);

enum class ImageKind { image_1d, image_2d, image_3d, array_1d, array_2d };

struct ImageShape {
  ImageKind kind = ImageKind::image_2d;
  std::size_t width = 1;
  std::size_t height = 1;
  std::size_t depth = 1;          // or the number of layers
  std::uint64_t row_pitch = 0;    // in bytes; 0 means tightly packed
  std::uint64_t slice_pitch = 0;  // likewise
};

// Throws std::invalid_argument for an image that the library cannot serve.
ImageDescriptor describe(void* data, const ImageShape& shape);

}  // namespace orvel::host
