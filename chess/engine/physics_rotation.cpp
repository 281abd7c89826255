/*
 * Copies between the two layouts by swapping row and column, with R stored four values to a row:
 * M(0, 1) goes to R[4] and comes back from there.
 */
#include "physics_rotation.h"

namespace engine {

void ToOdeRotation(const D3DXMATRIX& M, dMatrix3 R) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            R[row * 4 + column] = M(column, row);
        R[row * 4 + 3] = 0;
    }
}

void FromOdeRotation(const dReal* R, D3DXMATRIX& M) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            M(column, row) = float(R[row * 4 + column]);
        M(row, 3) = 0;
    }
}

} // namespace engine
