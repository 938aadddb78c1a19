// Images and buffers that lie against unmapped pages, so that a stray access ends the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "orvel/orvel.h"
#include "reference/reference.h"

namespace orvel::test {

// Address space in which nothing is accessible until it is opened.
class Reservation {
 public:
  explicit Reservation(std::size_t bytes);
  Reservation(const Reservation&) = delete;
  ~Reservation();

  // Opens the pages under these bytes, counted from the start of the reservation.
  std::byte* open(std::size_t offset, std::size_t bytes);

  // An address in the reservation, open or not.
  const std::byte* at(std::size_t offset) const { return base_ + offset; }

 private:
  std::byte* base_;  // one closed page comes before it
  std::size_t bytes_;
};

// An array that ends at an unmapped page.
template <class Element>
class FencedArray {
 public:
  explicit FencedArray(std::size_t capacity)
      : bytes_((capacity * sizeof(Element) / 4096 + 1) * 4096),
        pages_(bytes_),
        end_(reinterpret_cast<Element*>(pages_.open(0, bytes_) + bytes_)) {}

  Element* last(std::size_t count) const { return end_ - count; }

 private:
  std::size_t bytes_;
  Reservation pages_;
  Element* end_;
};

enum class Placement {
  rows_end_at_fences,    // an unmapped page follows every row
  rows_start_at_fences,  // and here precedes it
  odd_pitch,             // a byte between rows, and an unmapped page after the last
  far_apart,             // rows or slices 3 GiB apart
};

constexpr Placement placements[] = {Placement::rows_end_at_fences, Placement::rows_start_at_fences,
                                    Placement::odd_pitch};

using Texels = std::function<std::uint16_t(reference::Index)>;

// The same image twice: in guarded memory for the library, and as the reference's model. Whatever
// the library must ignore holds junk: unused lanes, and the gaps in two separate constant blocks.
class TestImage {
 public:
  TestImage(Build build, reference::Geometry geometry, reference::Index size, Placement placement,
            const Texels& texels);

  std::uint16_t stored(reference::Index at) const;

  // Every texel in the order of the model's.
  std::vector<std::uint16_t> contents() const;

  reference::Image model;
  ImageDescriptor descriptor;

 private:
  std::size_t row_pitch_;
  std::size_t slice_pitch_;
  Reservation pages_;
  HalfToFloatConstants half_to_float_;
  FloatToHalfConstants float_to_half_;
};

reference::Quirks quirks_of(Build build);

}  // namespace orvel::test
