// Cameras on the null device: view and projection, moves and turns, the orbit camera, the
// world box and the terrain, the setters and the follow camera.
#include "engine/engine.h"
#include "frame_fakes.h"
#include "scene_fakes.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using namespace d3d;
using testing::FakeTerrain;
using testing::FrameLog;
using testing::LoggedMesh;
using testing::LoggedSimple;

// Absolute, in world units or radians, and small enough to tell a target at 1 from one at 1.0004,
// as the follow test needs.
constexpr float kEps = 1e-4f;

// Each component within kEps.
::testing::AssertionResult Near(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected) {
    if (std::fabs(actual.x - expected.x) <= kEps && std::fabs(actual.y - expected.y) <= kEps &&
        std::fabs(actual.z - expected.z) <= kEps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// The callbacks below capture nothing, so what they report goes to namespace scope and outlives a
// test. movedCalls is zeroed for each test; rotatedTo keeps its last value, so read it after a
// turn.
int movedCalls = 0;
D3DXVECTOR3 rotatedTo;

// Tests write camera fields, call an engine operation and read fields or matrices back; nothing is
// drawn. The starting camera is at (0, 1, 0).
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        InstallNullBackend();
        // The tick source stands still at 0, so real time cannot leak into the results; tests that
        // need a frame time write AverageFrameTime themselves.
        engine = std::make_unique<TEngine>(TTickSource{[] { return int64_t(0); }, 1000});
        Engine = engine.get();
        engine->InitDevice(nullptr);
        // Counting starts after InitDevice, so camera changes made while the engine starts up are
        // left out.
        movedCalls = 0;
        engine->OnCameraMoved = [](TEngine*) { ++movedCalls; };
        engine->OnCameraRotated = [](const D3DXVECTOR3& angles) { rotatedTo = angles; };
    }
    ~CameraTest() override {
        // The engine goes while the backend that made its device is still installed; after that
        // the backend is replaced by an empty one.
        engine.reset();
        InstallDirect3DBackend({});
    }
    TKamera& Cam() { return *engine->Cameras[engine->CurrentCamera]; }
    // An orbit camera around the origin.
    void Orbit(D3DXVECTOR3 at, float minDistance, float maxDistance) {
        Cam().Mode = 1;
        Cam().Target = {0, 0, 0};
        Cam().MinDistance = minDistance;
        Cam().MaxDistance = maxDistance;
        engine->SetCameraPosition(at, true);
    }

    // Declared before the engine and so destroyed after it: fakes built on the log and the journal
    // end up in lists the engine owns.
    FrameLog log;
    testing::Journal journal;
    std::unique_ptr<TEngine> engine;
};

TEST_F(CameraTest, TheStartingCameraLooksAlongZFromOneUnitUp) {
    EXPECT_TRUE(Near(Cam().LookAxis, {0, 0, 1}));
    EXPECT_TRUE(Near(Cam().RightAxis, {1, 0, 0}));
    D3DXMATRIX expected;
    D3DXMatrixIdentity(&expected);
    // Vectors are rows, so the translation sits in the fourth row: an eye at y = 1 gives _42 = -1.
    // Without a rotation the matrices can be compared exactly.
    expected._42 = -1;
    EXPECT_EQ(engine->ViewMatrix, expected);
    D3DXMATRIX onDevice;
    engine->Device->GetTransform(D3DTS_VIEW, &onDevice);
    EXPECT_EQ(onDevice, expected);

    // A yaw of 90 degrees looks along +x; the view takes the eye to the origin.
    engine->SetCameraPose({3, 2, 1}, {0, std::numbers::pi_v<float> / 2, 0}, true);
    EXPECT_TRUE(Near(Cam().LookAxis, {1, 0, 0}));
    D3DXVECTOR3 eye(3, 2, 1), inView;
    D3DXVec3TransformCoord(&inView, &eye, &engine->ViewMatrix);
    EXPECT_TRUE(Near(inView, {0, 0, 0}));
}

TEST_F(CameraTest, AResetDeviceGetsTheViewAndProjectionBack) {
    engine->SetCameraPose({3, 2, 1}, {0.2f, 0.4f, 0}, true);
    engine->SetProjection(0.5f, 50, 0.8f);
    ASSERT_EQ(engine->ResetDevice(), S_OK);
    D3DXMATRIX view, projection;
    engine->Device->GetTransform(D3DTS_VIEW, &view);
    engine->Device->GetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_EQ(view, engine->ViewMatrix);
    EXPECT_EQ(projection, engine->ProjectionMatrix);
}

TEST_F(CameraTest, TheProjectionTakesTheViewsAspectAndRebuildsTheFrustum) {
    engine->SetProjection(0.5f, 50, 0.8f);
    D3DXMATRIX expected;
    D3DXMatrixPerspectiveFovLH(&expected, 0.8f, 800.0f / 600.0f, 0.5f, 50);
    EXPECT_EQ(engine->ProjectionMatrix, expected);
    // The points lie at the camera's height straight ahead, so depth alone decides: 40 is before
    // the far plane at 50, 60 is behind it until SetFarPlane moves it to 100.
    EXPECT_TRUE(engine->IsPointVisible({0, 1, 40}));
    EXPECT_FALSE(engine->IsPointVisible({0, 1, 60})) << "beyond the far plane";
    engine->SetFarPlane(100);
    EXPECT_TRUE(engine->IsPointVisible({0, 1, 60}));

    D3DVIEWPORT9 viewport;
    viewport.X = 7;
    engine->GetViewport(viewport);
    EXPECT_EQ(viewport.Width, 800u);
    EXPECT_EQ(viewport.Height, 600u);
    EXPECT_EQ(viewport.X, 7u) << "only the size is filled";
}

TEST_F(CameraTest, MovesGoAlongTheCameraAxesAtSpeedTimesFrameTime) {
    struct Case {
        uint8_t command;
        D3DXVECTOR3 to;
    };
    // Speed 5 times 0.1 seconds is 0.5 units. With zero angles the camera axes are the world's:
    // commands 1 and 2 go along z, 3 and 4 along x, 5 and 6 along y.
    const Case cases[] = {{1, {0, 1, 0.5f}}, {2, {0, 1, -0.5f}}, {3, {-0.5f, 1, 0}},
                          {4, {0.5f, 1, 0}}, {5, {0, 1.5f, 0}},  {6, {0, 0.5f, 0}}};
    engine->AverageFrameTime = 0.1f;
    for (const Case& c : cases) {
        engine->SetCameraPose({0, 1, 0}, {0, 0, 0}, true);
        Cam().Speed = 5;
        movedCalls = 0;
        engine->MoveCameraByCommand(c.command);
        EXPECT_TRUE(Near(Cam().Position, c.to));
        // The position before the move is kept; ClampCamera puts a camera back there when it walks
        // off the terrain.
        EXPECT_TRUE(Near(Cam().PreviousPosition, {0, 1, 0}));
        EXPECT_EQ(movedCalls, 1);
    }
}

TEST_F(CameraTest, TurnsStepATenthOfTheSpeedPerSecond) {
    struct Case {
        uint8_t command;
        D3DXVECTOR3 angles;
    };
    // The step is 0.1 * 5 * 0.02 = 0.01 radians. Starting from zero, the step and the resulting
    // angles are equal, so one value serves both expectations.
    const Case cases[] = {{1, {0.01f, 0, 0}},  {2, {-0.01f, 0, 0}}, {3, {0, 0.01f, 0}},
                          {4, {0, -0.01f, 0}}, {5, {0, 0, 0.01f}},  {6, {0, 0, -0.01f}}};
    engine->AverageFrameTime = 0.02f;
    for (const Case& c : cases) {
        engine->SetCameraRotation({0, 0, 0}, true);
        Cam().Speed = 5;
        engine->RotateCameraByCommand(c.command);
        EXPECT_TRUE(Near(Cam().Angles, c.angles));
        EXPECT_TRUE(Near(rotatedTo, c.angles));
    }
}

TEST_F(CameraTest, TheOrbitCameraKeepsItsDistanceAndLooksAtTheTarget) {
    EXPECT_FALSE(engine->MoveOrbitCamera(0)) << "a free camera does not orbit";

    Orbit({0, 0, -10}, 2, 8);
    // Command 0 moves nothing but still applies the limits: a distance of 10 becomes 8, on the
    // same side of the target.
    ASSERT_TRUE(engine->MoveOrbitCamera(0));
    EXPECT_TRUE(Near(Cam().Position, {0, 0, -8})) << "pulled in to the largest distance";
    EXPECT_TRUE(Near(Cam().LookAxis, {0, 0, 1}));

    // Up one unit: still 8 across, looking down at the target.
    engine->AverageFrameTime = 0.2f;
    Cam().Speed = 5;
    ASSERT_TRUE(engine->MoveOrbitCamera(5));
    EXPECT_EQ(Cam().LastCommand, 5);
    const D3DXVECTOR3 up = Cam().Position;
    EXPECT_NEAR(up.y, 1, kEps);
    const D3DXVECTOR3 toTarget = -up;
    D3DXVECTOR3 expectedLook;
    D3DXVec3Normalize(&expectedLook, &toTarget);
    EXPECT_TRUE(Near(Cam().LookAxis, expectedLook));

    // Around: the horizontal distance stays, the yaw turns by a tenth of the speed.
    engine->SetCameraPosition({0, 0, -8}, true);
    // Command 3 circles here instead of stepping sideways, by 0.1 * 5 * 0.2 = 0.1 radians around
    // the target.
    ASSERT_TRUE(engine->MoveOrbitCamera(3));
    EXPECT_NEAR(std::hypot(Cam().Position.x, Cam().Position.z), 8, kEps);
    EXPECT_NEAR(Cam().Angles.y, 0.1f, kEps);

    // Closer stops at the smallest distance.
    engine->SetCameraPose({0, 0, -2}, {0, 0, 0}, true);
    ASSERT_TRUE(engine->MoveOrbitCamera(1));
    EXPECT_TRUE(Near(Cam().Position, {0, 0, -2}));
}

TEST_F(CameraTest, AnOrbitCameraAboveOrOnItsTargetKeepsItsAngles) {
    // Straight above or on the target there is no horizontal direction to take a yaw from, so the
    // angles must stay as set.
    for (const D3DXVECTOR3 at : {D3DXVECTOR3(0, 10, 0), D3DXVECTOR3(0, 0, 0)}) {
        Orbit(at, 2, 20);
        engine->SetCameraRotation({0.3f, 0.7f, 0}, true);
        ASSERT_TRUE(engine->MoveOrbitCamera(0));
        EXPECT_TRUE(Near(Cam().Angles, {0.3f, 0.7f, 0}));
        EXPECT_FALSE(std::isnan(Cam().Position.x));
        EXPECT_NEAR(D3DXVec3Length(&Cam().Position), at.y > 0 ? 10 : 2, kEps);
    }
}

TEST_F(CameraTest, TheCameraStaysInTheWorldBox) {
    struct Case {
        D3DXVECTOR3 p, clamped;
        bool changed;
    };
    // The box runs from -10000 to 10000 on x and z and from -100 to 10000 on y. The limits
    // themselves count as inside, and each axis is clamped on its own.
    const Case cases[] = {
        {{20000, 5, 0}, {10000, 5, 0}, true},
        {{0, -200, 0}, {0, -100, 0}, true},
        {{-10000, 10000, 10000}, {-10000, 10000, 10000}, false},
        {{-20000, 20000, -20000}, {-10000, 10000, -10000}, true},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 p = c.p;
        EXPECT_EQ(engine->ClampCamera(p), c.changed);
        EXPECT_TRUE(Near(p, c.clamped));
        EXPECT_EQ(TEngine::IsInsideWorld(c.p), !c.changed);
    }
}

TEST_F(CameraTest, AWalkingCameraLeavingTheTerrainStepsBack) {
    engine->Terrains.Append(nullptr);
    auto ground = std::make_unique<FakeTerrain>(journal, "ground", 1, KIND_TERRAIN);
    ground->Half = 10;
    engine->Terrains.Append(std::move(ground));
    EXPECT_EQ(engine->FindTerrainAt(5, -5), 1);
    EXPECT_EQ(engine->FindTerrainAt(15, 0), -1);

    Cam().FollowKind = KIND_TERRAIN;
    Cam().EyeHeight = 1.7f;
    // x = 15 is past the edge at 10. The result is 5, not 10: the camera returns to this position
    // and is not slid to the edge.
    Cam().PreviousPosition = {5, 2, 5};
    D3DXVECTOR3 p(15, 2, 5);
    EXPECT_TRUE(engine->ClampCamera(p));
    EXPECT_TRUE(Near(p, {5, 2, 5}));
}

// A terrain over [-10, 10] on x and z rising half a unit per unit of x.
struct SlopeTerrain : FakeTerrain {
    explicit SlopeTerrain(testing::Journal& journal) : FakeTerrain(journal, "slope", 0, KIND_TERRAIN) {
        Half = 10;
        WorldBox = {{-10, -10, -10}, {10, 10, 10}};
    }
    // Gives a height for every x, even outside the area, and returns true through the comma. The
    // ground at x = 4 is 2.
    bool GetHeight(float& Height, float X, float) override { return Height = 0.5f * X, true; }
};

TEST_F(CameraTest, TheCameraKeepsAboveTheGround) {
    engine->Terrains.Append(std::make_unique<SlopeTerrain>(journal));
    struct Case {
        const char* rule;
        uint8_t followKind, mode;
        float eyeHeight;
        D3DXVECTOR3 p, expected;
        bool changed, stopped;
    };
    // The slope's direction is (2, 1) / sqrt(5), so one unit along it adds about 0.894 to x and
    // 0.447 to the height. Speed 2 for 0.5 seconds makes that unit.
    const float step = 1 / std::sqrt(5.0f); // one unit along the slope from x = 0
    // The ground at x = 4 is 2. A followed terrain without eye height lifts the camera to 2 + 1 =
    // 3. With eye height 1.5, a camera at 1 is under the ground and goes to 2 + 1.5 = 3.5, while
    // one at 2.5 stays although it is lower than that. Mode 2 does not jump to x = 4: it makes one
    // step up the slope, to 0.447 + 1.5 = 1.947.
    const Case cases[] = {
        {"below the followed terrain's minimum height", 9, 0, 0, {4, 2.5f, 0}, {4, 3, 0}, true, true},
        {"high enough over the followed terrain", 9, 0, 0, {4, 3.5f, 0}, {4, 3.5f, 0}, false, false},
        {"walking along the followed terrain",
         9,
         2,
         1.5f,
         {4, 0, 0},
         {2 * step, step + 1.5f, 0},
         true,
         false},
        {"walking below what lies under it", 0, 0, 1.5f, {4, 1, 0}, {4, 3.5f, 0}, true, true},
        {"walking above what lies under it", 0, 0, 1.5f, {4, 2.5f, 0}, {4, 2.5f, 0}, false, false},
        {"free without eye height", 0, 0, 0, {4, 1, 0}, {4, 1, 0}, false, false},
    };
    engine->AverageFrameTime = 0.5f;
    for (const Case& c : cases) {
        engine->SetCameraPosition({0, 1.5f, 0}, false);
        Cam().FollowKind = c.followKind;
        Cam().Mode = c.mode;
        Cam().EyeHeight = c.eyeHeight;
        Cam().Speed = 2;
        Cam().MoveCommand = 1;
        D3DXVECTOR3 p = c.p;
        EXPECT_EQ(engine->ClampCamera(p), c.changed) << c.rule;
        EXPECT_TRUE(Near(p, c.expected)) << c.rule;
        EXPECT_EQ(Cam().Speed == 0 && Cam().MoveCommand == 0, c.stopped) << c.rule;
        // With an eye height ClampCamera also writes the camera's own position, besides correcting
        // p.
        if (c.eyeHeight > 0 && c.changed) {
            EXPECT_TRUE(Near(Cam().Position, c.expected)) << c.rule << ": the camera is placed there";
        }
    }
}

TEST_F(CameraTest, SettersActOnTheCameraNamedAndIgnoreOthers) {
    const int32_t second = engine->AddCamera();
    engine->SetCameraPoseAt(second, {1, 2, 3}, {0.1f, 0.2f, 0.3f}, true);
    EXPECT_TRUE(Near(engine->Cameras[second]->Position, {1, 2, 3}));
    EXPECT_TRUE(Near(engine->Cameras[second]->PreviousPosition, {0, 1, 0}));
    EXPECT_TRUE(Near(engine->Cameras[second]->Angles, {0.1f, 0.2f, 0.3f}));
    EXPECT_TRUE(Near(Cam().Position, {0, 1, 0})) << "the current camera stays";
    EXPECT_EQ(engine->ViewMatrix._42, -1) << "the view is the current camera's";

    engine->SetCameraPoseAt(5, {9, 9, 9}, {1, 1, 1}, true);
    engine->SetCameraPositionAt(-1, {9, 9, 9}, true);
    EXPECT_TRUE(Near(Cam().Position, {0, 1, 0}));
}

TEST_F(CameraTest, WithoutACameraTheCameraOperationsDoNothing) {
    engine->Shutdown();
    ASSERT_EQ(engine->Cameras.Count(), 0);
    const D3DXVECTOR3 target(1, 2, 3);
    // Far outside the world box: with a camera ClampCamera would change it and return true.
    D3DXVECTOR3 p(20000, 0, 0);
    engine->MoveCameraByCommand(1);
    engine->RotateCameraByCommand(3);
    engine->SetFieldOfView(0.5f);
    engine->SetCameraPose({1, 1, 1}, {0, 0, 0}, true);
    engine->FollowObject(1, &target, 2, 8, -1);
    engine->UpdateFollowCamera();
    EXPECT_FALSE(engine->MoveOrbitCamera(0));
    EXPECT_FALSE(engine->ClampCamera(p));
    EXPECT_EQ(movedCalls, 0);
}

// ---- the follow camera

TEST_F(CameraTest, FollowingAPointOrbitsItAtTheSmallestDistance) {
    const D3DXVECTOR3 target(2, 0, 4);
    // After the target come the smallest and the largest distance, and -1 names no object. The
    // camera starts 5 before z = 4, at z = -1.
    engine->FollowObject(1, &target, 5, 20, -1);
    EXPECT_EQ(Cam().Mode, 1);
    EXPECT_EQ(Cam().FollowKind, 0);
    EXPECT_EQ(Cam().FollowIndex, -1);
    EXPECT_TRUE(Near(Cam().Position, {2, 0, -1})) << "MinDistance in front of the target";
    EXPECT_TRUE(Near(Cam().Target, {2, 0, 4}));
}

TEST_F(CameraTest, OnlyMeshesModelsTerrainsAndParticlesMoveTheTarget) {
    // The engine's list owns the mesh; the plain pointer is kept to move its box later and is dead
    // once the object is removed.
    auto* mesh = new LoggedMesh(log, "mesh", 0, KIND_XOBJECT);
    mesh->WorldBox = {{0, -2, 8}, {2, 0, 10}}; // below the camera: it looks down
    engine->XObjects.Append(std::unique_ptr<TD3DObject>(mesh));
    auto* cube = new LoggedSimple(log, "cube", 0, KIND_SIMPLEOBJECT);
    cube->WorldBox = {{4, 0, 4}, {6, 2, 6}};
    engine->SimpleObjects.Append(std::unique_ptr<TSimpleObj>(cube));

    const D3DXVECTOR3 origin(0, 0, 0);
    // ObjectId combines kind and slot, which end up in FollowKind and FollowIndex even for a kind
    // whose box is ignored. The cube's centre would have been (5, 1, 5).
    engine->FollowObject(1, &origin, 5, 50, ObjectId(KIND_SIMPLEOBJECT, 0));
    EXPECT_EQ(Cam().FollowKind, KIND_SIMPLEOBJECT);
    EXPECT_EQ(Cam().FollowIndex, 0);
    EXPECT_TRUE(Near(Cam().Target, {0, 0, 0})) << "a simple object is not followed";

    engine->FollowObject(1, &origin, 5, 50, ObjectId(KIND_XOBJECT, 0));
    EXPECT_TRUE(Near(Cam().Target, {1, -1, 9})) << "the centre of the mesh's box";
    const D3DXVECTOR3 toTarget = Cam().Target - Cam().Position;
    D3DXVECTOR3 look;
    D3DXVec3Normalize(&look, &toTarget);
    EXPECT_TRUE(Near(Cam().LookAxis, look));

    // Within a thousandth the target stays and the camera is not re-aimed.
    mesh->WorldBox = {{0.0004f, -2, 8}, {2.0004f, 0, 10}};
    // The centre has moved by 0.0004, below the threshold of 0.001. The camera is turned away on
    // purpose, so that a new aim would show in its angles.
    engine->SetCameraRotation({0.5f, 0.5f, 0}, true);
    engine->UpdateFollowCamera();
    EXPECT_TRUE(Near(Cam().Target, {1, -1, 9}));
    EXPECT_TRUE(Near(Cam().Angles, {0.5f, 0.5f, 0}));

    // This frees the mesh, but FollowIndex still names slot 0; the next update finds it empty and
    // keeps the last target.
    engine->RemoveObject(KIND_XOBJECT, 0);
    mesh = nullptr;
    engine->UpdateFollowCamera();
    EXPECT_TRUE(Near(Cam().Target, {1, -1, 9})) << "a freed slot changes nothing";
}

} // namespace
} // namespace engine
