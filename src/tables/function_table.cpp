// __FunctionTable_<build>; compiled once for each build.
#include "tables/table_builder.h"

namespace orvel::ORVEL_BUILD {

// `static` keeps this apart from the function of the same name and namespace that builds the
// transposed table.
static consteval FunctionTable make_table() {
  FunctionTable table{};
  ORVEL_GROUP(read4_2d_ff, , float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_GROUP(read4_3d_ff, , float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_GROUP(read8_2d_ff, , float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_GROUP(read_array_2d_ff, , float_pixels, ORVEL_ALL_SAMPLERS);
  ORVEL_WRITE_SLOT(write4_2d_fi, );
  ORVEL_WRITE_SLOT(write8_2d_fi, );
  ORVEL_WRITE_SLOT(write_array_2d_fi, );
  return table;
}

// The table is built during compilation, so a table that fails is_complete stops the build.
static_assert(is_complete(make_table()));

}  // namespace orvel::ORVEL_BUILD

// `constinit` rules out a run-time initializer, so other static constructors already see the
// filled table.
[[gnu::visibility("default")]] constinit const orvel::FunctionTable ORVEL_WITH_BUILD(
    __FunctionTable_, ORVEL_BUILD) = orvel::ORVEL_BUILD::make_table();
