// The follow camera: the current camera's mode, orbit distances and followed object.
#include "engine.h"

namespace engine {

namespace {

// Smaller shifts of the followed centre are ignored, so rounding noise does not move the camera.
constexpr float kTargetTolerance = 0.001f;

bool IsFollowedKind(uint8_t Kind) {
    return Kind == KIND_XOBJECT || Kind == KIND_MD2OBJECT || Kind == KIND_TERRAIN ||
           Kind == KIND_PARTICLESYSTEM;
}

} // namespace

// Stores the object as kind and index, not as a pointer, so UpdateFollowCamera looks it up anew
// each time. An unknown id clears the link, but mode and distances are still set.
void TEngine::FollowObject(uint8_t Mode, const D3DXVECTOR3* Target, float MinDistance, float MaxDistance,
                           int32_t Id) {
    TKamera* current = Camera();
    if (!current)
        return;
    TKamera& cam = *current;
    TObjectInfo info;
    if (GetObjectInfo(Id, info)) {
        cam.FollowKind = info.Kind;
        cam.FollowIndex = info.Index;
    } else {
        cam.FollowKind = 0;
        cam.FollowIndex = -1;
    }
    cam.Mode = Mode;
    cam.MinDistance = MinDistance;
    cam.MaxDistance = MaxDistance;
    if (Mode == 1) {
        // Without a target the camera keeps the one it had.
        if (Target)
            cam.Target = *Target;
        // Puts the camera behind the target, MinDistance back along its line of sight.
        SetCameraPosition(cam.Target - cam.LookAxis * MinDistance, true);
    }
    UpdateFollowCamera();
}

void TEngine::UpdateFollowCamera() {
    TKamera* current = Camera();
    if (!current)
        return;
    TKamera& cam = *current;
    if (!IsFollowedKind(cam.FollowKind))
        return;
    const TRenderobject* object = GetObjectList(cam.FollowKind)->Object(cam.FollowIndex);
    // The object may have gone since it was chosen; the camera then stays where it is.
    if (!object)
        return;
    const D3DXVECTOR3 centre = object->WorldBox.Min + (object->WorldBox.Max - object->WorldBox.Min) * 0.5f;
    const D3DXVECTOR3 offset = centre - cam.Target;
    if (D3DXVec3Length(&offset) <= kTargetTolerance)
        return;
    cam.Target = centre;
    // The target is set first, because the orbit is taken around it; 0 is none of the move
    // commands, which start at 1.
    MoveOrbitCamera(0);
}

} // namespace engine
