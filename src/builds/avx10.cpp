// The AVX10 build: the first AVX, which has no 256-bit integer operations. It converts halves in
// software.
#include "tables/entry_points.h"

namespace orvel::AVX10 {
static_assert(instruction_set == InstructionSet::avx, "wrong compiler flags for this build");
}
