// The engine's shared types and stateless helpers, one header per concern.
#pragma once

#include "global_material.h"
#include "global_math.h"
#include "global_mesh.h"
#include "global_sort.h"
#include "global_system.h"
#include "global_types.h"
