// The two table records, and a name for every sampler group and single slot in them.
#pragma once

#include <cstdint>

#include "orvel/call_shapes.h"
#include "orvel/sampler.h"

namespace orvel {

// The pixel-major reads and writes of several pixels.
struct FunctionTable {
  Entry slots[1027];
};

// The channel-major reads and writes, and everything that takes one pixel.
struct FunctionTableTransposed {
  Entry slots[6155];
};

template <class Table, class Shape>
struct Slot {
  int index;
};

inline constexpr int sampler_group_size = 256;

// One slot for each sampler_mode. The slot of a mode that is illegal for the group holds a trap
// entry, which ends the process with SIGILL.
template <class Table, class Shape>
struct SamplerGroup {
  int first;

  [[gnu::always_inline]] constexpr Slot<Table, Shape> operator[](std::uint8_t mode) const {
    return {first + mode};
  }
  [[gnu::always_inline]] constexpr Slot<Table, Shape> operator[](Sampler sampler) const {
    return (*this)[sampler_mode(sampler)];
  }
};

// Stands for a call shape until the build's registers are known.
template <template <Registers> class Shape>
struct Wide;

// The two letters are the type of the pixel and of the coordinates: float, int or uint.
namespace slots {

template <class Shape>
using Group = SamplerGroup<FunctionTable, Shape>;
template <class Shape>
using Single = Slot<FunctionTable, Shape>;

inline constexpr Group<Wide<Read4_2d>> read4_2d_ff{0};
inline constexpr Group<Wide<Read4_3d>> read4_3d_ff{256};
inline constexpr Single<Write4> write4_2d_fi{512};
inline constexpr Group<ReadArray> read_array_2d_ff{513};
inline constexpr Single<WriteArray> write_array_2d_fi{769};
inline constexpr Group<Wide<Read8>> read8_2d_ff{770};
inline constexpr Single<Wide<Write8>> write8_2d_fi{1026};

template <class Shape>
using GroupT = SamplerGroup<FunctionTableTransposed, Shape>;
template <class Shape>
using SingleT = Slot<FunctionTableTransposed, Shape>;

// 1D images and 1D image arrays have groups of their own only for float pixels at float
// coordinates. Otherwise they use the 2D and 2D-array groups.
inline constexpr GroupT<Read<Float4, Float4>> read_1d_ff_transposed{0};
inline constexpr GroupT<Read<Float4, Int4>> read_2d_fi_transposed{256};
inline constexpr GroupT<Read<Float4, Float4>> read_2d_ff_transposed{512};
inline constexpr GroupT<Wide<Read4_2d>> read4_2d_ff_transposed{768};
inline constexpr GroupT<Read<Float4, Int4>> read_3d_fi_transposed{1024};
inline constexpr GroupT<Read<Float4, Float4>> read_3d_ff_transposed{1280};
inline constexpr GroupT<Wide<Read4_3d>> read4_3d_ff_transposed{1536};
inline constexpr GroupT<Read<Float4, Float4>> read_1d_arr_ff_transposed{1792};
inline constexpr GroupT<Read<Float4, Int4>> read_2d_arr_fi_transposed{2048};
inline constexpr GroupT<Read<Float4, Float4>> read_2d_arr_ff_transposed{2304};
inline constexpr SingleT<Write<Float4>> write_2d_fi_transposed{2560};
inline constexpr SingleT<Write4> write4_2d_fi_transposed{2561};
inline constexpr SingleT<Write<Float4>> write_3d_fi_transposed{2562};
inline constexpr GroupT<ReadArrayTransposed> read_array_2d_ff_transposed{2563};
inline constexpr SingleT<WriteArrayTransposed> write_array_2d_fi_transposed{2819};
inline constexpr GroupT<Read<Int4, Int4>> read_2d_ii_transposed{2820};
inline constexpr GroupT<Read<Int4, Float4>> read_2d_if_transposed{3076};
inline constexpr GroupT<Read<Int4, Int4>> read_3d_ii_transposed{3332};
inline constexpr GroupT<Read<Int4, Float4>> read_3d_if_transposed{3588};
inline constexpr GroupT<Read<Int4, Int4>> read_2d_arr_ii_transposed{3844};
inline constexpr GroupT<Read<Int4, Float4>> read_2d_arr_if_transposed{4100};
inline constexpr SingleT<Write<Int4>> write_2d_ii_transposed{4356};
inline constexpr SingleT<Write<Int4>> write_3d_ii_transposed{4357};
inline constexpr GroupT<Read<UInt4, Int4>> read_2d_ui_transposed{4358};
inline constexpr GroupT<Read<UInt4, Float4>> read_2d_uf_transposed{4614};
inline constexpr GroupT<Read<UInt4, Int4>> read_3d_ui_transposed{4870};
inline constexpr GroupT<Read<UInt4, Float4>> read_3d_uf_transposed{5126};
inline constexpr GroupT<Read<UInt4, Int4>> read_2d_arr_ui_transposed{5382};
inline constexpr GroupT<Read<UInt4, Float4>> read_2d_arr_uf_transposed{5638};
inline constexpr SingleT<Write<UInt4>> write_2d_ui_transposed{5894};
inline constexpr SingleT<Write<UInt4>> write_3d_ui_transposed{5895};
inline constexpr SingleT<ConvertPixel> convert_pixel_transposed{5896};
inline constexpr GroupT<Wide<Read8>> read8_2d_ff_transposed{5897};
inline constexpr SingleT<Wide<Write8>> write8_2d_fi_transposed{6153};
inline constexpr SingleT<Write8Array> write8_array_2d_fi_transposed{6154};

}  // namespace slots
}  // namespace orvel
