// Everything a caller of liborvel.so compiles against.
#pragma once

#include "orvel/call_shapes.h"
#include "orvel/descriptor.h"
#include "orvel/sampler.h"
#include "orvel/slots.h"
#include "orvel/tables.h"
#include "orvel/vectors.h"
