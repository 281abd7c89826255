// The engine's cameras: view and projection, the moves and turns the frame update issues,
// the orbit camera and the world box.
#include "engine.h"
#include "frustum.h"

#include "vcl/ext_ctrls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

using namespace d3d;

namespace {

// Moves, turns and aims the current camera and keeps the view matrix, projection matrix and
// frustum planes in step with it. A command becomes a step scaled by the camera's Speed and
// AverageFrameTime, ClampCamera corrects the position against the ground and the world box, and
// UpdateView rebuilds the axes and the view. The orbit camera works out distance and angles from
// its Target and writes them back through the ordinary setters. A setter called without Update
// leaves the axes and view as they were until UpdateView runs.
constexpr float kTurnFactor = 0.1f;

// Direction of a move command along the camera's axes; zero for an unknown command.
D3DXVECTOR3 MoveDirection(const TKamera& Cam, uint8_t Command) {
    switch (Command) {
    case 1:
        return Cam.LookAxis;
    case 2:
        return -Cam.LookAxis;
    case 3:
        return -Cam.RightAxis;
    case 4:
        return Cam.RightAxis;
    case 5:
        // Up and down follow the world's Y axis and not the camera's UpAxis, so a tilted camera
        // still rises vertically.
        return {0, 1, 0};
    case 6:
        return {0, -1, 0};
    default:
        return {0, 0, 0};
    }
}

constexpr uint32_t kTerrainHeightKinds = 1u << KIND_TERRAIN;
constexpr uint32_t kAllHeightKinds = 1u << 26; // terrains, mesh objects and MD2 models

void StopCamera(TKamera& Cam) {
    // Speed scales turning as well as moving, so a stopped camera does not turn either until Speed
    // is set again.
    Cam.Speed = 0;
    Cam.MoveCommand = 0;
}

// The camera's rules over a followed terrain: off every terrain a walking camera steps back;
// a walking camera goes along the ground at eye height; any other stays MinTerrainHeight
// above it, stopped where it would sink below. True when P changed.
bool FollowTerrain(TEngine& E, TKamera& Cam, D3DXVECTOR3& P) {
    if (E.FindTerrainAt(P.x, P.z) < 0) {
        if (Cam.EyeHeight > 0)
            P = Cam.PreviousPosition;
        return true;
    }
    auto ground = [&E](const D3DXVECTOR3& At) {
        return E.GetHeightAt(kTerrainHeightKinds, 0, At.x, At.z, 0);
    };
    if (Cam.Mode == 2 && Cam.EyeHeight > 0) {
        // The walk advances its speed along the slope.
        P.y = ground(P) + Cam.EyeHeight;
        // P now lies at eye height, so this vector runs along the slope. With a planned step of 4
        // on ground rising 3, it is (4, 3), normalised (0.8, 0.6); scaled back to 4 it covers only
        // 3.2 horizontally, so walking uphill is slower over the map.
        D3DXVECTOR3 along = P - Cam.PreviousPosition;
        D3DXVec3Normalize(&along, &along); // zero when it has not moved
        P = Cam.PreviousPosition + along * (Cam.Speed * E.AverageFrameTime);
        // The shortened step ends at another X and Z, so the ground height has to be read again.
        P.y = ground(P) + Cam.EyeHeight;
        E.SetCameraPosition(P, true);
        return true;
    }
    const float height = ground(P);
    // With MinTerrainHeight 2 over ground at 10, a camera at 12 passes untouched, while one at 11
    // is lifted to 12 and stopped.
    if (P.y - Cam.MinTerrainHeight >= height)
        return false;
    P.y = height + Cam.MinTerrainHeight;
    StopCamera(Cam);
    return true;
}

} // namespace

TKamera* TEngine::Camera() const {
    // Can be null, so callers have to test it before use.
    return Cameras[CurrentCamera];
}

// ---- view and projection

void TEngine::UpdateView() {
    TKamera* current = Camera();
    if (!current)
        return;
    TKamera& cam = *current;
    D3DXQUATERNION q;
    // D3DX takes yaw, pitch, roll, which are Angles.y, x and z in that order. It applies roll
    // first, then pitch, then yaw.
    D3DXQuaternionRotationYawPitchRoll(&q, cam.Angles.y, cam.Angles.x, cam.Angles.z);
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, &q);
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    D3DXVec3TransformNormal(&cam.RightAxis, &x, &r);
    D3DXVec3TransformNormal(&cam.UpAxis, &y, &r);
    D3DXVec3TransformNormal(&cam.LookAxis, &z, &r);

    // The view matrix is the inverse of the camera's placement: the axes stand in the columns, and
    // the last row is the position measured along each axis, negated. An unturned camera at (0, 0,
    // -5) gets _43 = 5, which puts the world origin 5 units ahead.
    D3DXMATRIX view;
    D3DXMatrixIdentity(&view);
    view._11 = cam.RightAxis.x, view._21 = cam.RightAxis.y, view._31 = cam.RightAxis.z;
    view._12 = cam.UpAxis.x, view._22 = cam.UpAxis.y, view._32 = cam.UpAxis.z;
    view._13 = cam.LookAxis.x, view._23 = cam.LookAxis.y, view._33 = cam.LookAxis.z;
    view._41 = -D3DXVec3Dot(&cam.Position, &cam.RightAxis);
    view._42 = -D3DXVec3Dot(&cam.Position, &cam.UpAxis);
    view._43 = -D3DXVec3Dot(&cam.Position, &cam.LookAxis);
    SetViewMatrix(view);
}

void TEngine::SetViewMatrix(const D3DXMATRIX& M) {
    ViewMatrix = M;
    if (Device)
        Device->SetTransform(D3DTS_VIEW, &ViewMatrix);
    // The planes depend on both matrices, so they are rebuilt here and in UpdateProjection. A
    // matrix set directly lasts only until the next UpdateView replaces it.
    ExtractFrustumPlanes(ViewMatrix, ProjectionMatrix, FrustumPlanes);
}

void TEngine::GetViewport(D3DVIEWPORT9& Viewport) const {
    if (RenderPanel) {
        // A negative width cast to DWORD would become a huge number, hence the floor at 0. Only
        // Width and Height are filled in.
        Viewport.Width = DWORD(std::max(RenderPanel->Width(), 0));
        Viewport.Height = DWORD(std::max(RenderPanel->Height(), 0));
    } else {
        Viewport.Width = PresentParams.BackBufferWidth;
        Viewport.Height = PresentParams.BackBufferHeight;
    }
}

void TEngine::UpdateProjection() {
    D3DVIEWPORT9 viewport;
    GetViewport(viewport);
    // A panel squeezed to nothing keeps a square view rather than dividing by zero.
    const float aspect =
        viewport.Width > 0 && viewport.Height > 0 ? float(viewport.Width) / float(viewport.Height) : 1.0f;
    // The formula divides by FarPlane minus NearPlane, so the two must differ.
    D3DXMatrixPerspectiveFovLH(&ProjectionMatrix, FieldOfView, aspect, NearPlane, FarPlane);
    if (Device)
        Device->SetTransform(D3DTS_PROJECTION, &ProjectionMatrix);
    ExtractFrustumPlanes(ViewMatrix, ProjectionMatrix, FrustumPlanes);
}

void TEngine::SetProjection(float Near, float Far, float Fov) {
    NearPlane = Near;
    FarPlane = Far;
    FieldOfView = Fov;
    UpdateProjection();
}

void TEngine::SetFieldOfView(float Fov) {
    FieldOfView = Fov;
    UpdateProjection();
    UpdateView();
}

void TEngine::SetFarPlane(float Far) {
    FarPlane = Far;
    UpdateProjection();
    UpdateView();
}

// ---- moving and turning

void TEngine::MoveCameraByCommand(uint8_t Command) {
    // An unknown command gives a zero direction but still goes through MoveCamera, with its
    // clamping, callback and view update.
    if (const TKamera* cam = Camera())
        MoveCamera(MoveDirection(*cam, Command));
}

void TEngine::MoveCamera(const D3DXVECTOR3& Delta) {
    TKamera* current = Camera();
    if (!current)
        return;
    TKamera& cam = *current;
    const float step = cam.Speed * AverageFrameTime;
    // Must be saved before the move: FollowTerrain sends a walking camera back here when it leaves
    // the terrain, and measures the slope from here.
    cam.PreviousPosition = cam.Position;
    cam.Position += Delta * step;
    // The camera's own Position goes in by reference, so whatever ClampCamera writes to P is
    // already in the camera, even on paths that do not call SetCameraPosition.
    ClampCamera(cam.Position);
    // The handler runs before UpdateView, so a change it makes to the camera still enters this
    // view.
    if (OnCameraMoved)
        OnCameraMoved(this);
    UpdateView();
}

void TEngine::RotateCameraByCommand(uint8_t Command) {
    TKamera* current = Camera();
    if (!current)
        return;
    TKamera& cam = *current;
    // With Speed 50 and AverageFrameTime 0.02, a move covers 1 unit and a turn 0.1 radian.
    const float step = cam.Speed * kTurnFactor * AverageFrameTime;
    // 1 / 2 pitch, 3 / 4 yaw, 5 / 6 roll; the odd command adds.
    if (Command >= 1 && Command <= 6) {
        float D3DXVECTOR3::*const angle[] = {&D3DXVECTOR3::x, &D3DXVECTOR3::y, &D3DXVECTOR3::z};
        // Integer division pairs the commands: 3 and 4 both give index 1, the yaw, and 3 adds
        // while 4 subtracts.
        cam.Angles.*angle[(Command - 1) / 2] += Command % 2 ? step : -step;
    }
    UpdateView();
    if (OnCameraRotated)
        OnCameraRotated(cam.Angles);
}

// ---- the orbit camera

void TEngine::OrbitCameraStep(D3DXVECTOR3& P, float& Distance, float& Yaw, float& Pitch, float& H) {
    // Needs a current camera, which MoveOrbitCamera checks first. P comes back pulled into the
    // allowed distance range, and the four results describe that corrected point.
    TKamera& cam = *Camera();
    D3DXVECTOR3 d = P - cam.Target;
    Distance = D3DXVec3Length(&d);
    D3DXVECTOR3 dir;
    if (Distance > 0)
        D3DXVec3Normalize(&dir, &d);
    else
        dir = -cam.LookAxis; // on the target: step back along the view
    if (Distance < cam.MinDistance) {
        Distance = cam.MinDistance;
        // The point slides along its own line from the target: with the target at the origin and
        // MinDistance 5, (0, 0, -3) becomes (0, 0, -5).
        P = cam.Target + dir * cam.MinDistance;
        SetCameraPosition(P, true);
    } else if (Distance > cam.MaxDistance) {
        Distance = cam.MaxDistance;
        P = cam.Target + dir * cam.MaxDistance;
        SetCameraPosition(P, true);
    }
    const float dx = cam.Target.x - P.x, dz = cam.Target.z - P.z;
    H = std::sqrt(dx * dx + dz * dz);
    // Straight above or on the target the angles have no direction: keep the camera's own.
    Yaw = cam.Angles.y;
    Pitch = cam.Angles.x;
    if (H > 0) {
        // The arcsine covers only the half circle where the camera's Z is at or below the
        // target's; beyond it the angle is mirrored. A camera at (0, 0, -5) from the target gets
        // yaw 0, one at (0, 0, 5) gets pi. The clamp keeps a rounding error just past 1 from
        // giving NaN.
        Yaw = std::asin(std::clamp(dx / H, -1.0f, 1.0f));
        if (P.z > cam.Target.z)
            Yaw = std::numbers::pi_v<float> - Yaw;
    }
    // A camera 4 above the target and 3 away horizontally has Distance 5 and pitch acos(0.6),
    // about 0.93 radians, looking down.
    if (H > 0 && Distance > 0)
        Pitch = std::acos(std::clamp(H / Distance, -1.0f, 1.0f));
}

bool TEngine::MoveOrbitCamera(uint8_t Command) {
    if (!DeviceReady || !Camera() || Camera()->Mode == 0)
        return false;
    TKamera& cam = *Camera();
    // A copy, unlike in MoveCamera: corrections to p reach the camera only through
    // SetCameraPosition.
    D3DXVECTOR3 p = cam.Position;
    float distance = 0, yaw = 0, pitch = 0, h = 0;
    OrbitCameraStep(p, distance, yaw, pitch, h);
    // MoveCamera changes the camera itself, which leaves p and the measured values out of date;
    // this reads them again and enforces the distance limits.
    const auto reorbit = [&] {
        p = cam.Position;
        OrbitCameraStep(p, distance, yaw, pitch, h);
    };
    // Says whether the camera is turned to the target at the end. That final rotation also
    // rebuilds the view, which is why the cases below may set the position without an update.
    bool aim = true;
    switch (Command) {
    case 0:
        break;
    case 1:
        // Approach is judged by horizontal distance: with MinDistance 10 and h at 10 the command
        // does nothing.
        aim = h > cam.MinDistance;
        if (aim) {
            MoveCameraByCommand(1);
            reorbit();
        }
        break;
    case 2:
        MoveCameraByCommand(2);
        reorbit();
        break;
    case 3:
    case 4:
        yaw += (Command == 3 ? 1.0f : -1.0f) * cam.Speed * kTurnFactor * AverageFrameTime;
        // The reverse of the yaw calculation in OrbitCameraStep: the camera stays on a circle of
        // radius h around the target, at unchanged height.
        p.x = cam.Target.x - std::sin(yaw) * h;
        p.z = cam.Target.z - std::cos(yaw) * h;
        if (ClampCamera(p))
            OrbitCameraStep(p, distance, yaw, pitch, h);
        SetCameraPosition(p, false);
        break;
    case 5:
    case 6: {
        p.y += (Command == 5 ? 1.0f : -1.0f) * cam.Speed * AverageFrameTime;
        const D3DXVECTOR3 toTarget = cam.Target - p;
        const float length = D3DXVec3Length(&toTarget);
        // Only the height has changed, so h and yaw still hold and pitch alone is worked out anew.
        // On the target itself the old pitch stays.
        if (length > 0)
            pitch = std::acos(std::clamp(h / length, -1.0f, 1.0f));
        // A vertical step out of the world box is refused outright and not clamped to its edge.
        aim = IsInsideWorld(p);
        if (aim) {
            if (ClampCamera(p))
                OrbitCameraStep(p, distance, yaw, pitch, h);
            SetCameraPosition(p, false);
        }
        break;
    }
    default:
        aim = false;
        break;
    }
    // Roll is always reset to 0 here, so an orbiting camera stays level.
    if (aim)
        SetCameraRotation(D3DXVECTOR3(pitch, yaw, 0), true);
    // Recorded even when the command was refused or unknown; the method returns false only when it
    // could not start at all.
    cam.LastCommand = Command;
    return true;
}

// ---- the world box and the ground

bool TEngine::ClampCamera(D3DXVECTOR3& P) {
    TKamera* current = Camera();
    if (!current)
        return false;
    TKamera& cam = *current;
    bool changed = false;
    // The ground rules come before the world box, so the box has the last word even if the ground
    // has lifted the camera above its top.
    if (cam.FollowKind == KIND_TERRAIN && Terrains.Count() > 0) {
        changed = FollowTerrain(*this, cam, P);
    } else if (cam.EyeHeight > 0 && cam.FollowKind == 0) {
        // Walking over whatever lies below: never under the ground.
        const float ground = GetHeightAt(kAllHeightKinds, 0, P.x, P.z, 0);
        // Only sinking below the ground triggers this. With ground at 10 and EyeHeight 2, a height
        // of 9 becomes 12, while 10.5 is left alone.
        if (P.y < ground) {
            P.y = ground + cam.EyeHeight;
            SetCameraPosition(P, true);
            StopCamera(cam);
            changed = true;
        }
    }
    if (!IsInsideWorld(P)) {
        P.x = std::clamp(P.x, WorldBounds.Min.x, WorldBounds.Max.x);
        P.z = std::clamp(P.z, WorldBounds.Min.z, WorldBounds.Max.z);
        P.y = std::clamp(P.y, WorldBounds.Min.y, WorldBounds.Max.y);
        SetCameraPosition(P, true);
        changed = true;
    }
    return changed;
}

bool TEngine::IsInsideWorld(const D3DXVECTOR3& P) {
    // The edges count as inside, so a point clamped to the box passes this test next time.
    return P.x >= WorldBounds.Min.x && P.x <= WorldBounds.Max.x && P.z >= WorldBounds.Min.z &&
           P.z <= WorldBounds.Max.z && P.y >= WorldBounds.Min.y && P.y <= WorldBounds.Max.y;
}

int32_t TEngine::FindTerrainAt(float X, float Z) {
    // Where terrains overlap, the lowest index wins; empty slots are skipped, and -1 means no
    // terrain there.
    for (int32_t i = 0; i < Terrains.Count(); ++i)
        if (TD3DTerrain* terrain = Terrains[i]; terrain && terrain->ContainsPoint(X, Z))
            return i;
    return -1;
}

// ---- setters

void TEngine::SetCameraPositionAt(int32_t Index, const D3DXVECTOR3& P, bool Update) {
    TKamera* cam = Cameras[Index];
    if (!cam)
        return;
    // When P is the camera's own Position, as it can be on the way from MoveCamera, this stores
    // the position already moved, and the step-back point is lost.
    cam->PreviousPosition = cam->Position;
    cam->Position = P;
    // UpdateView works on the current camera, so with another Index this does not refresh that
    // camera's axes.
    if (Update)
        UpdateView();
}

void TEngine::SetCameraRotationAt(int32_t Index, const D3DXVECTOR3& Angles, bool Update) {
    TKamera* cam = Cameras[Index];
    if (!cam)
        return;
    cam->Angles = Angles;
    if (Update)
        UpdateView();
}

void TEngine::SetCameraPoseAt(int32_t Index, const D3DXVECTOR3& P, const D3DXVECTOR3& Angles, bool Update) {
    // The position is set without an update so that the view is rebuilt at most once, after the
    // angles are in as well.
    SetCameraPositionAt(Index, P, false);
    SetCameraRotationAt(Index, Angles, Update);
}

void TEngine::SetCameraPosition(const D3DXVECTOR3& P, bool Update) {
    SetCameraPositionAt(CurrentCamera, P, Update);
}

void TEngine::SetCameraRotation(const D3DXVECTOR3& Angles, bool Update) {
    SetCameraRotationAt(CurrentCamera, Angles, Update);
}

void TEngine::SetCameraPose(const D3DXVECTOR3& P, const D3DXVECTOR3& Angles, bool Update) {
    SetCameraPoseAt(CurrentCamera, P, Angles, Update);
}

} // namespace engine
