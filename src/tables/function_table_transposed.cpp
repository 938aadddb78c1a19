// __FunctionTableTransposed_<build>; compiled once for each build.
#include "tables/table_builder.h"

namespace orvel::ORVEL_BUILD {

// A 1D image is read as a 2D image of height 1. Only linear `clamp` needs members of its own: in 2D
// it would blend the one row with the border.
#define ORVEL_1D_GROUP(family_1d, family_2d)                                             \
  place_traps(table, slots::family_1d##_transposed, GroupKind::float_pixels);            \
  ORVEL_ALL_SAMPLERS(ORVEL_PLACE_MEMBER, family_1d##_transposed, family_2d, _transposed) \
  ORVEL_LINEAR_CLAMP_SAMPLERS(ORVEL_PLACE_MEMBER, family_1d##_transposed, family_1d, _transposed)

// Order matters in here: where two placements name the same slot, the later one is meant to stand.
static consteval FunctionTableTransposed make_table() {
  FunctionTableTransposed table{};
  // The macro places traps, then 2D members, then the 1D members for linear `clamp` over those.
  // With y = 0.25 in texels, the 2D member would give the single row a weight of 0.75 and the zero
  // border the rest; the 1D member ignores y.
  ORVEL_1D_GROUP(read_1d_ff, read_2d_ff);
  // The 2D array members can stand in because both array geometries take the layer from lane 2.
  ORVEL_1D_GROUP(read_1d_arr_ff, read_2d_arr_ff);
  ORVEL_GROUP(read_2d_ff, _transposed, float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_GROUP(read_3d_ff, _transposed, float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_GROUP(read_2d_arr_ff, _transposed, float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_GROUP(read4_2d_ff, _transposed, float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_GROUP(read4_3d_ff, _transposed, float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_GROUP(read8_2d_ff, _transposed, float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_GROUP(read_array_2d_ff, _transposed, float_pixels, ORVEL_ALL_SAMPLERS);

  // Integer pixels are not blended, so only nearest samplers have members here; integer_pixels
  // selects the trap rule for the rest of the group.
  ORVEL_GROUP(read_2d_if, _transposed, integer_pixels, ORVEL_NEAREST_SAMPLERS);
  ORVEL_GROUP(read_3d_if, _transposed, integer_pixels, ORVEL_NEAREST_SAMPLERS);
  ORVEL_GROUP(read_2d_arr_if, _transposed, integer_pixels, ORVEL_NEAREST_SAMPLERS);
  ORVEL_GROUP(read_2d_uf, _transposed, integer_pixels, ORVEL_NEAREST_SAMPLERS);
  ORVEL_GROUP(read_3d_uf, _transposed, integer_pixels, ORVEL_NEAREST_SAMPLERS);
  ORVEL_GROUP(read_2d_arr_uf, _transposed, integer_pixels, ORVEL_NEAREST_SAMPLERS);

  // The pixel type varies over f, i and u, but the coordinates are Int4 throughout, so all nine
  // groups share one kind and one sampler list.
  ORVEL_GROUP(read_2d_fi, _transposed, integer_coordinates, ORVEL_INTEGER_SAMPLERS);
  ORVEL_GROUP(read_3d_fi, _transposed, integer_coordinates, ORVEL_INTEGER_SAMPLERS);
  ORVEL_GROUP(read_2d_arr_fi, _transposed, integer_coordinates, ORVEL_INTEGER_SAMPLERS);
  ORVEL_GROUP(read_2d_ii, _transposed, integer_coordinates, ORVEL_INTEGER_SAMPLERS);
  ORVEL_GROUP(read_3d_ii, _transposed, integer_coordinates, ORVEL_INTEGER_SAMPLERS);
  ORVEL_GROUP(read_2d_arr_ii, _transposed, integer_coordinates, ORVEL_INTEGER_SAMPLERS);
  ORVEL_GROUP(read_2d_ui, _transposed, integer_coordinates, ORVEL_INTEGER_SAMPLERS);
  ORVEL_GROUP(read_3d_ui, _transposed, integer_coordinates, ORVEL_INTEGER_SAMPLERS);
  ORVEL_GROUP(read_2d_arr_ui, _transposed, integer_coordinates, ORVEL_INTEGER_SAMPLERS);

  // Two slots that name a different broken rule than the trap rule would.
  constexpr Sampler odd_mode{false, FilterMode::linear, AddressMode::clamp_mirrored_repeat};
  // This sampler breaks two rules at once for an integer pixel: it filters linearly, and it
  // mirrors without normalized coordinates. These slots report the second.
  constexpr Entry odd_trap = trap::clamp_mirrored_repeat_must_use_normalized_coords;
  // This has to follow the read_3d_if and read_2d_arr_if groups, which cover the same slots.
  place(table, slots::read_3d_if_transposed[odd_mode], odd_trap);
  place(table, slots::read_2d_arr_if_transposed[odd_mode], odd_trap);

  ORVEL_WRITE_SLOT(write_2d_fi, _transposed);
  ORVEL_WRITE_SLOT(write_2d_ii, _transposed);
  ORVEL_WRITE_SLOT(write_2d_ui, _transposed);
  ORVEL_WRITE_SLOT(write_3d_fi, _transposed);
  ORVEL_WRITE_SLOT(write_3d_ii, _transposed);
  ORVEL_WRITE_SLOT(write_3d_ui, _transposed);
  ORVEL_WRITE_SLOT(write4_2d_fi, _transposed);
  ORVEL_WRITE_SLOT(write8_2d_fi, _transposed);
  ORVEL_WRITE_SLOT(write_array_2d_fi, _transposed);
  // The body behind this slot stores nothing and returns 1.
  ORVEL_WRITE_SLOT(write8_array_2d_fi, _transposed);
  // This entry point has neither a sampler nor clamp_none in its name, so it is placed by its full
  // name.
  ORVEL_PLACE(convert_pixel_transposed, ORVEL_NAME(convert_pixel_transposed));
  return table;
}

// A slot added to the table type but not filled above should fail here, at compile time.
static_assert(is_complete(make_table()));

}  // namespace orvel::ORVEL_BUILD

[[gnu::visibility("default")]] constinit const orvel::FunctionTableTransposed ORVEL_WITH_BUILD(
    __FunctionTableTransposed_, ORVEL_BUILD) = orvel::ORVEL_BUILD::make_table();
