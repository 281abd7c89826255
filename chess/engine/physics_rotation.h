// Rotations handed between the render objects and ODE. A render object's rotation works on
// row vectors, ODE's on column vectors: ODE's 3 x 3 rotation (three rows of four, the
// fourth entry 0) is the transpose of the upper-left 3 x 3 of the object's matrix.
#pragma once

#include "global_types.h"

#include <ode/common.h>

namespace engine {

// R := the transposed upper-left 3 x 3 of M.
void ToOdeRotation(const D3DXMATRIX& M, dMatrix3 R);
// The upper-left 3 x 3 of M := the transpose of R; the rest of the first three rows
// becomes 0, the fourth row stays.
void FromOdeRotation(const dReal* R, D3DXMATRIX& M);

} // namespace engine
