/*
 * Derives the view and projection matrices and the direction from position, target and field of
 * view; after a direct write to those members, Update must be called.
 */
#include "projector.h"

#include "global_math.h"

namespace engine {

void TProjector::SetPositionTarget(const D3DXVECTOR3& NewPosition, const D3DXVECTOR3& NewTarget) {
    Position = NewPosition;
    Target = NewTarget;
    Update();
}

void TProjector::Update() {
    const D3DXVECTOR3 up(0, 1, 0);
    d3d::D3DXMatrixLookAtLH(&View, &Position, &Target, &up);
    d3d::D3DXMatrixPerspectiveFovLH(&Projection, Fov, 1.0f, 1.0f, 200.0f);
    Direction = Vec3Normalize(Target - Position);
}

// There is one saved placement, so a second save before the restore overwrites the first.
void TProjector::SaveState() {
    SavedPlacement = {Position, Target, Direction};
}

void TProjector::RestoreState() {
    Position = SavedPlacement.Position;
    Target = SavedPlacement.Target;
    Direction = SavedPlacement.Direction;
}

} // namespace engine
