/*
 * Builds the images that the tests read and write. Reservation maps a closed range with a spare
 * closed page at either end, and open makes parts of it usable. TestImage derives its pitches from
 * the placement, asks for each texel once, keeps it in the model and copies each finished row into
 * opened pages. stored and contents read back through the descriptor, so a test can compare what a
 * write left behind with model.texels.
 */
#include "support/test_image.h"

#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <system_error>

#include "host.h"

namespace orvel::test {
namespace {

using reference::Geometry;
using reference::Index;

constexpr std::size_t page = 4096;
// One such step does not fit a signed 32-bit offset, and two steps, 6 GiB, do not fit 32 bits at
// all.
constexpr std::size_t far = std::size_t{3} << 30;

std::size_t whole_pages(std::size_t bytes) { return (bytes + page - 1) / page * page; }

std::size_t row_pitch_for(Index size, Placement placement) {
  if (placement == Placement::odd_pitch) return 2 * size[0] + 1;
  if (placement == Placement::far_apart && size[2] == 1) return far;
  // The added page stays closed between rows: 5 texels take 10 bytes, so rows lie 8192 bytes apart
  // and open one page each.
  return whole_pages(2 * size[0]) + page;
}

host::ImageKind kind_of(Geometry geometry) {
  switch (geometry) {
    case Geometry::image_1d: return host::ImageKind::image_1d;
    case Geometry::image_2d: return host::ImageKind::image_2d;
    case Geometry::image_3d: return host::ImageKind::image_3d;
    case Geometry::array_1d: return host::ImageKind::array_1d;
    default: return host::ImageKind::array_2d;
  }
}

}  // namespace

Reservation::Reservation(std::size_t bytes) : bytes_(whole_pages(bytes) + 2 * page) {
  void* pages =
      mmap(nullptr, bytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (pages == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
  base_ = static_cast<std::byte*>(pages) + page;
}

Reservation::~Reservation() { munmap(base_ - page, bytes_); }

std::byte* Reservation::open(std::size_t offset, std::size_t bytes) {
  // mprotect needs a start on a page boundary, so the span grows outwards to whole pages: 10 bytes
  // at offset 8190 open 4096 up to 12288.
  const std::size_t first = offset / page * page;
  if (mprotect(base_ + first, whole_pages(offset + bytes) - first, PROT_READ | PROT_WRITE) != 0) {
    throw std::system_error(errno, std::generic_category(), "mprotect");
  }
  return base_ + offset;
}

reference::Quirks quirks_of(Build build) {
  return {.hardware_conversion = build == Build::F16C, .integer_floor = build == Build::SSE3};
}

TestImage::TestImage(Build build, Geometry geometry, Index size, Placement placement,
                     const Texels& texels)
    : model{size, {}, quirks_of(build)},
      row_pitch_(row_pitch_for(size, placement)),
      slice_pitch_(placement == Placement::far_apart ? far : row_pitch_ * size[1]),
      pages_(slice_pitch_ * (size[2] - 1) + row_pitch_ * size[1] + page) {
  const std::size_t row_bytes = 2 * size[0];
  // The distance from the first texel to the page boundary that the data must touch. With
  // odd_pitch, 5 by 3 texels have a pitch of 11, the last spare byte is dropped, and 33 - 1 = 32
  // gives a start of 4064, so the last row ends exactly at 4096.
  const std::size_t to_fence = placement == Placement::odd_pitch ? slice_pitch_ * size[2] - 1
                               : placement == Placement::rows_start_at_fences ? 0
                                                                              : row_bytes;
  const std::size_t start = whole_pages(to_fence) - to_fence;
  for (int k = 0; k < size[2]; ++k) {
    for (int j = 0; j < size[1]; ++j) {
      for (int i = 0; i < size[0]; ++i) model.texels.push_back(texels({i, j, k}));
      // The row is the last size[0] texels of the model so far. Rows may share a page, and opening
      // it twice does no harm.
      std::memcpy(pages_.open(start + j * row_pitch_ + k * slice_pitch_, row_bytes),
                  &model.texels[model.texels.size() - size[0]], row_bytes);
    }
  }

  descriptor = host::describe(pages_.open(start, row_bytes),
                              {kind_of(geometry), std::size_t(size[0]), std::size_t(size[1]),
                               std::size_t(size[2]), row_pitch_, slice_pitch_});
  descriptor.max_index[3] = INT32_MIN;
  descriptor.float_size[3] = -1;
  if (geometry == Geometry::image_1d || geometry == Geometry::image_2d) {
    descriptor.max_index[2] = -7;
    descriptor.float_size[2] = -INFINITY;
    descriptor.slice_pitch = 0xDEADBEEF;
  }

  std::memset(&half_to_float_, 0xA5, sizeof half_to_float_);
  std::memset(&float_to_half_, 0x5A, sizeof float_to_half_);
  host::fill(half_to_float_);
  host::fill(float_to_half_);
  descriptor.half_to_float_consts = block_pointer(half_to_float_);
  descriptor.float_to_half_consts = block_pointer(float_to_half_);
}

std::uint16_t TestImage::stored(Index at) const {
  std::uint16_t half;
  const std::size_t offset = 2 * at[0] + at[1] * row_pitch_ + at[2] * slice_pitch_;
  // Odd pitches put texels at odd addresses, where a std::uint16_t may not be read directly.
  std::memcpy(&half, static_cast<const std::byte*>(descriptor.data) + offset, sizeof half);
  return half;
}

std::vector<std::uint16_t> TestImage::contents() const {
  std::vector<std::uint16_t> halves;
  for (int k = 0; k < model.size[2]; ++k) {
    for (int j = 0; j < model.size[1]; ++j) {
      for (int i = 0; i < model.size[0]; ++i) halves.push_back(stored({i, j, k}));
    }
  }
  return halves;
}

}  // namespace orvel::test
