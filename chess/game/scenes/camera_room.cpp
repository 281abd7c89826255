#include "camera_room.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "scene_tables.h"
#include "start_view.h"

#include "engine/engine.h"

#include <cmath>
#include <optional>

namespace game {

namespace {

std::optional<engine::D3DXVECTOR3> LastEyeInRoom; // none: the view has not been in the room yet
engine::D3DXVECTOR3 LastEye{0, 0, 0};             // where the last check found the camera

} // namespace

bool CameraInRoom(engine::TEngine& E, const engine::D3DXVECTOR3& Eye, const engine::D3DXVECTOR3& Target) {
    if (!E.IsInsideWorld(Eye))
        return false;
    // A square's width above the squares: lower, the eye sinks into the board or the pieces.
    engine::TBoundBox squares;
    if (BoardSquaresBox(squares) && Eye.y < squares.Max.y + std::fabs(BoardSquareWidth()))
        return false;
    return !SceneBetween(E, Eye, Target);
}

void StartCameraInRoom(engine::TEngine& E) {
    const engine::TKamera* camera = E.Cameras[E.CurrentCamera];
    if (!camera)
        return;
    LastEye = camera->Position;
    LastEyeInRoom.reset();
    if (CameraInRoom(E, camera->Position, camera->Target))
        LastEyeInRoom = camera->Position;
}

void KeepCameraInRoom(engine::TEngine& E) {
    engine::TKamera* camera = E.Cameras[E.CurrentCamera];
    if (!camera || camera->Mode != 1 || camera->Position == LastEye)
        return;
    if (CameraInRoom(E, camera->Position, camera->Target)) {
        LastEyeInRoom = camera->Position;
    } else if (LastEyeInRoom) {
        camera->Speed = 0;
        camera->LastCommand = 0;
        E.SetCameraPosition(*LastEyeInRoom, true);
        E.MoveOrbitCamera(0);
    }
    LastEye = camera->Position;
}

void ResetCameraView() {
    engine::TEngine* e = engine::Engine;
    if (!e)
        return;
    // An orbit camera's reset starts from its target rather than from where it stands now, so
    // that every reset gives back the start view.
    if (engine::TKamera* camera = e->Cameras[e->CurrentCamera]) {
        const engine::D3DXVECTOR3 from = camera->Mode == 0 ? camera->Position : camera->Target;
        const engine::D3DXVECTOR3 reset(from.x, 12, from.z + engine::WorldBounds.Min.z);
        const float fov = SceneRow(SceneNumber).FieldOfView;
        e->SetCameraPose(StartViewPosition(*e, *camera, reset, fov), engine::D3DXVECTOR3(0.4f, 0, 0), true);
    }
    e->MoveOrbitCamera(0);
    StartCameraInRoom(*e);
}

} // namespace game
