// What all run reads share. A run is produced in groups of four elements; the last group is always
// written whole, its surplus elements included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/image.h"
#include "core/vector.h"

namespace orvel::ORVEL_BUILD::run {

constexpr std::size_t group_size = 4;

// Wraps like the count itself: the largest three counts give no groups.
inline std::size_t groups_for(std::size_t elements) {
  return (elements + group_size - 1) / group_size;
}

// The groups that one step of a loop over the widest registers covers.
constexpr std::size_t wide_groups = wide_lanes / group_size;

// The groups from `begin` up to, but not including, `end`.
struct Groups {
  std::size_t begin;
  std::size_t end;

  std::size_t size() const { return end - begin; }
  std::size_t first_element() const { return begin * group_size; }
  std::size_t end_element() const { return end * group_size; }

  // As many of the groups as fill the widest registers.
  Groups wide_part() const { return {begin, end - size() % wide_groups}; }
};

// The first group for which `holds` is true, given that it stays true from there on. Most runs lie
// inside the image, so the two ends are tried first.
template <class Predicate>
ORVEL_INLINE std::size_t first_group_where(Groups groups, Predicate holds) {
  if (groups.size() == 0 || holds(groups.begin)) return groups.begin;
  std::size_t fails = groups.begin;
  std::size_t passes = groups.end - 1;
  if (!holds(passes)) return groups.end;
  while (passes - fails > 1) {
    const std::size_t middle = fails + (passes - fails) / 2;
    (holds(middle) ? passes : fails) = middle;
  }
  return passes;
}

// Where the four elements of a group lie.
struct Positions {
  Float4 x;
  Float4 y;
};

struct Run {
  Run(const ImageDescriptor* descriptor, std::int32_t start_index, std::size_t count, Float4 origin,
      Float4 step)
      : image(descriptor),
        start_index(start_index),
        count(count),
        groups(groups_for(count)),
        origin(origin),
        step(step) {}

  Groups all_groups() const { return {0, groups}; }

  // Wraps in 32 bits.
  std::int32_t index(std::size_t element) const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(start_index) + element);
  }

  // Of the last element written, without wrapping.
  std::int64_t last_written_index() const {
    return start_index + static_cast<std::int64_t>(groups * group_size - 1);
  }

  // Beyond 2^24 a float skips indices, and adding to one can leave it where it is.
  bool has_exact_indices() const {
    constexpr std::int32_t limit = 1 << 24;
    return start_index >= -limit && last_written_index() <= limit;
  }

  Float4 indices(std::size_t group) const {
    return to_float(splat(index(group * group_size)) + image.half_to_float_block()->lane_ramp);
  }

  Positions positions(Float4 indices) const {
    return {broadcast<x_lane>(origin) + broadcast<x_lane>(step) * indices,
            broadcast<y_lane>(origin) + broadcast<y_lane>(step) * indices};
  }

  // One element's coordinate vector.
  Float4 position(std::size_t element) const {
    return origin + step * to_float(splat(index(element)));
  }

  // A fraction below this is still a fraction after a whole number up to `reach` is added to it: 1
  // less the spacing of floats at `reach`.
  Float4 fraction_limit(std::int32_t reach) const {
    constexpr float relative_spacing = 0x1p-23f;
    const UInt4 scaled = bits_as<UInt4>(to_float(splat(reach)) * relative_spacing);
    return image.half_to_float_block()->one - bits_as<Float4>(scaled & image.exponent_mask());
  }

  Image image;
  std::int32_t start_index;
  std::size_t count;
  std::size_t groups;
  Float4 origin;
  Float4 step;
};

// Stores read(positions) for each group. The indices are carried from group to group as floats,
// which decides the positions once they are no longer exact.
template <class Output, class Read>
ORVEL_INLINE void write_groups(const Run& run, Output output, Groups groups, Read read) {
  const Float4 group_step = run.image.half_to_float_block()->group_step;
  Float4 indices = run.indices(groups.begin);
  for (std::size_t group = groups.begin; group < groups.end; ++group, indices += group_step) {
    output.store(group * group_size, read(run.positions(indices)));
  }
}

}  // namespace orvel::ORVEL_BUILD::run
