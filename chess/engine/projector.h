// TProjector: casts a texture onto the scene like a slide projector. It keeps the view and
// projection matrices the effect parameters need for projected texture coordinates. A caller
// may move it for a pass between SaveState and RestoreState.
#pragma once

#include "global_types.h"

#include <cstdint>

namespace engine {

class TProjector {
public:
    int32_t GetTextureIndex() const { return TextureIndex; }
    D3DXVECTOR3 GetPosition() const { return Position; }
    D3DXVECTOR3 GetDirection() const { return Direction; }
    D3DXMATRIX GetProjection() const { return Projection; }
    D3DXMATRIX GetView() const { return View; }
    // Stores both, then Update.
    void SetPositionTarget(const D3DXVECTOR3& NewPosition, const D3DXVECTOR3& NewTarget);
    // View looks from Position to Target (up y); Projection: Fov, aspect 1, near 1, far 200;
    // Direction: the unit vector towards Target.
    void Update();
    void SaveState();
    // Puts back position, target and direction; the matrices stay those of the last Update.
    void RestoreState();

    int32_t TextureIndex = 0;
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Target{0, 0, 0};
    D3DXVECTOR3 Direction{0, 0, 0};
    float Fov = 0; // vertical, radians
    D3DXMATRIX Projection{}, View{};

private:
    struct TPlacement {
        D3DXVECTOR3 Position{0, 0, 0}, Target{0, 0, 0}, Direction{0, 0, 0};
    } SavedPlacement;
};

} // namespace engine
