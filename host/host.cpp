/*
 * Loads the library at run time, finds out which of its builds the processor can run, and
 * describes images in the form that its functions take. A caller chooses a Build, gets the Tables
 * for it from a Library, and passes them descriptors made by describe(). The tables point into the
 * loaded library and a descriptor points at the caller's texels, so both must outlive their use.
 * Bad shapes, a library that cannot be loaded and absent tables are reported as exceptions.
 */
#include "host.h"

#include <cpuid.h>
#include <dlfcn.h>

#include <stdexcept>
#include <vector>

namespace orvel::host {
namespace {

bool processor_has_f16c() {
  unsigned eax, ebx, ecx, edx;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C) != 0;
}

// Each Block type has one block, filled on the first call and then shared by all descriptors. It
// is static because descriptors keep its address. Members that `fill` does not set stay zero.
template <class Block>
const void* shared_block() {
  static const Block block = [] {
    Block filled{};
    fill(filled);
    return filled;
  }();
  return block_pointer(block);
}

void require(const char* what, std::uint64_t value, std::uint64_t least, std::uint64_t most) {
  if (value < least || value > most) {
    throw std::invalid_argument("the image's " + std::string(what) + " is " +
                                std::to_string(value) + ", but must be from " +
                                std::to_string(least) + " to " + std::to_string(most));
  }
}

}  // namespace

// The repeating modes are listed only with normalized coordinates. That makes 3 + 5 = 8 samplers
// for each filter and 16 in all. The list is static, so the span stays valid.
std::span<const Sampler> all_samplers() {
  static const std::vector<Sampler> samplers = [] {
    std::vector<Sampler> list;
    for (const FilterMode filter : {FilterMode::nearest, FilterMode::linear}) {
      for (const bool normalized : {false, true}) {
        const AddressMode last =
            normalized ? AddressMode::clamp_mirrored_repeat : AddressMode::clamp_edge;
        for (int mode = 0; mode <= static_cast<int>(last); ++mode) {
          list.push_back({normalized, filter, static_cast<AddressMode>(mode)});
        }
      }
    }
    return list;
  }();
  return samplers;
}

const char* name_of(Build build) {
  constexpr const char* names[] = {"SSE3", "SSE41", "AVX10", "F16C"};
  return names[static_cast<int>(build)];
}

bool processor_supports(Build build) {
  // The test for AVX includes whether the operating system saves the ymm registers.
  switch (build) {
    case Build::SSE3: return __builtin_cpu_supports("sse2");
    case Build::SSE41: return __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
    case Build::AVX10: return __builtin_cpu_supports("avx");
    // The F16C instructions work on the AVX register state, so the processor's own flag is not
    // enough without the AVX test.
    case Build::F16C: return __builtin_cpu_supports("avx") && processor_has_f16c();
  }
  return false;
}

// The last supported build wins, so all_builds has to run from the least to the most capable.
Build best_build() {
  Build best = Build::SSE3;
  for (const Build build : all_builds) {
    if (processor_supports(build)) best = build;
  }
  return best;
}

Library::Library(const std::string& path) : path_(path) {
  // RTLD_NOW resolves all symbols here, so an unusable library fails at once rather than at some
  // later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error("cannot load Orvel: " + std::string(dlerror()));
  // Takes ownership only after the null check, so dlclose never gets a null handle.
  handle_.reset(handle, dlclose);
}

Tables Library::tables(Build build) const {
  // The suffix is part of the exported names, as in __FunctionTable_AVX10, so name_of must keep to
  // the library's spelling.
  const std::string suffix = name_of(build);
  return {
      build, static_cast<const FunctionTable*>(symbol("__FunctionTable_" + suffix)),
      static_cast<const FunctionTableTransposed*>(symbol("__FunctionTableTransposed_" + suffix))};
}

const void* Library::symbol(const std::string& name) const {
  const void* address = dlsym(handle_.get(), name.c_str());
  if (address == nullptr) throw std::runtime_error(path_ + " has no table " + name);
  return address;
}

void fill(HalfToFloatConstants& block) {
  // Adding a scalar to a zero vector puts it into every lane.
  block.sign_mask = UInt4{} + 0x80000000;
  block.inf_nan_threshold = UInt4{} + 0x7BFFFFFF;
  block.inf_nan_exponent = UInt4{} + 0x7F800000;
  // Float exponents have a bias of 127 and half exponents one of 15; the factor makes up the
  // difference of 112.
  block.rebias_scale = Float4{} + 0x1p112f;
  block.half_texel = Float4{} + 0.5f;
  block.one = Float4{} + 1.0f;
  // From 2^23 on a float has no fraction bits left, so it is already whole.
  block.rint_limit = Float4{} + 0x1p23f;
  block.lane_ramp = Int4{0, 1, 2, 3};
  block.group_step = Float4{} + 4.0f;
}

void fill(FloatToHalfConstants& block) {
  block.sign_mask = UInt4{} + 0x80000000;
  block.min_addend = Float4{} + 0.5f;
  block.exponent_mask = UInt4{} + 0x7F800000;
  block.overflow_limit = Float4{} + 65536.0f;
  block.addend_bias = UInt4{} + 0x067E3C00;
  block.pack_shuffle = Byte16{0, 1, 4, 5, 8, 9, 12, 13};
}

ImageDescriptor describe(void* data, const ImageShape& shape) {
  constexpr std::uint64_t longest_axis = 1 << 23;
  constexpr std::uint64_t most_layers = 1 << 24;
  constexpr std::uint64_t largest_pitch = 0xFFFFFFFF;
  const bool one_row = shape.kind == ImageKind::image_1d || shape.kind == ImageKind::array_1d;
  const bool layered = shape.kind == ImageKind::array_1d || shape.kind == ImageKind::array_2d;

  if (data == nullptr) throw std::invalid_argument("the image has no data");
  require("width", shape.width, 1, longest_axis);
  require("height", shape.height, 1, one_row ? 1 : longest_axis);
  if (layered) {
    require("layer count", shape.depth, 1, most_layers);
  } else {
    require("depth", shape.depth, 1, shape.kind == ImageKind::image_3d ? longest_axis : 1);
  }

  const std::uint64_t row_bytes = shape.width * sizeof(std::uint16_t);
  // A pitch of zero stands for rows without padding, so 96 texels take 192 bytes.
  const std::uint64_t row_pitch = shape.row_pitch != 0 ? shape.row_pitch : row_bytes;
  require("row pitch", row_pitch, row_bytes, largest_pitch);
  std::uint64_t slice_pitch = 0;
  // With a single slice the pitch is 0, and one given in the shape is ignored without a check.
  if (shape.depth > 1) {
    slice_pitch = shape.slice_pitch != 0 ? shape.slice_pitch : row_pitch * shape.height;
    // The last row of a slice needs no padding: for 96 by 96 texels and a row pitch of 256 the
    // least is 95 * 256 + 192 = 24512. The products cannot overflow 64 bits, because pitch and
    // height were checked above.
    require("slice pitch", slice_pitch, row_pitch * (shape.height - 1) + row_bytes, largest_pitch);
  }

  // The checks above keep each size at or below 2^24, which both int and float hold exactly. The
  // fourth lane is 1, so its largest index is 0.
  const Int4 size = {static_cast<int>(shape.width), static_cast<int>(shape.height),
                     static_cast<int>(shape.depth), 1};
  return {.max_index = size - 1,
          .float_size = __builtin_convertvector(size, Float4),
          .row_pitch = one_row ? 0 : row_pitch,  // a linear read at y = 0 also looks at row -1
          .slice_pitch = slice_pitch,
          .data = data,
          .half_to_float_consts = shared_block<HalfToFloatConstants>(),
          .float_to_half_consts = shared_block<FloatToHalfConstants>()};
}

}  // namespace orvel::host
