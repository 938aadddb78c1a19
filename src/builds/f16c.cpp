// The F16C build: AVX, with the processor's own half conversions.
#include "tables/entry_points.h"

namespace orvel::F16C {
static_assert(instruction_set == InstructionSet::f16c, "wrong compiler flags for this build");
}
