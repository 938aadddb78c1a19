// The SSE41 build: SSE4.1 and SSSE3. It converts halves in software.
#include "tables/entry_points.h"

namespace orvel::SSE41 {
static_assert(instruction_set == InstructionSet::sse41, "wrong compiler flags for this build");
}
