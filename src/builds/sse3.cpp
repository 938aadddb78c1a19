// The SSE3 build: SSE2 and, whatever its name says, nothing later. It forms floor and rint through
// int32 and converts halves in software.
#include "tables/entry_points.h"

namespace orvel::SSE3 {
static_assert(instruction_set == InstructionSet::sse2, "wrong compiler flags for this build");
}
