// The player's camera stays in the scene's room: inside the world box, above the board's
// squares, and with no wall, ceiling, floor or hill between it and the board it looks at. A
// move that would leave the room (a key held, the wheel turned) is taken back and the camera
// stops there. Main thread only.
#pragma once

#include "engine/global_types.h"

namespace engine {
class TEngine;
}

namespace game {

// Whether a camera at Eye that looks at Target lies in the room.
bool CameraInRoom(engine::TEngine& E, const engine::D3DXVECTOR3& Eye, const engine::D3DXVECTOR3& Target);

// The view just set (the reset) is where the camera goes back to should its next move leave
// the room.
void StartCameraInRoom(engine::TEngine& E);

// After the frame's camera moves: an orbit camera that left the room goes back to its last
// place in it. A view that starts outside the room (nothing better was free) moves freely
// until it enters the room.
void KeepCameraInRoom(engine::TEngine& E);
// The current camera back above the board, re-aimed at its target, at the start view of the
// scene SceneNumber.
void ResetCameraView();

} // namespace game
