// The start view: raised where it is too low, moved back where the board does not fit, kept
// where it already shows everything, and kept out of walls, ceilings and the world's bounds.
#include "game/scenes/start_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace game {
namespace {

// A board of 8 units a side around the origin with pieces 1.5 high, seen at 15 degrees.
TViewFrame BoardFrame(const D3DXVECTOR3& Position) {
    TViewFrame frame;
    frame.Target = D3DXVECTOR3(0, 0, 0);
    frame.Position = Position;
    for (float x : {-4.0f, 4.0f})
        for (float z : {-4.0f, 4.0f})
            for (float y : {0.0f, 1.5f})
                frame.Points.emplace_back(x, y, z);
    d3d::D3DXMatrixPerspectiveFovLH(&frame.Projection, std::numbers::pi_v<float> / 12, 1.25f, 0.1f, 1000);
    return frame;
}

float PitchOf(const D3DXVECTOR3& Eye) {
    return std::atan2(Eye.y, std::hypot(Eye.x, Eye.z));
}

// Every point within Fill of the picture seen from Eye (all points lie in front of it here).
bool ShowsBoard(const TViewFrame& Frame, const D3DXVECTOR3& Eye, float Fill = StartViewFill) {
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view;
    d3d::D3DXMatrixLookAtLH(&view, &Eye, &Frame.Target, &up);
    const D3DXMATRIX viewProjection = view * Frame.Projection;
    return std::all_of(Frame.Points.begin(), Frame.Points.end(), [&](const D3DXVECTOR3& Point) {
        D3DXVECTOR3 seen;
        d3d::D3DXVec3TransformCoord(&seen, &Point, &viewProjection);
        return std::max(std::fabs(seen.x), std::fabs(seen.y)) <= Fill + 1e-3f;
    });
}

TEST(StartView, RaisesWhereTooLowAndComesAsNearAsTheBoardAllows) {
    struct Row {
        std::string name;
        D3DXVECTOR3 position;
    };
    const Row rows[] = {
        {"high and far: brought near", {0, 60, -40}},
        {"far but low: raised and brought near", {0, 5, -80}},
        {"high but too near: moved back", {0, 10, -10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TViewFrame frame = BoardFrame(row.position);
        const D3DXVECTOR3 eye = FramedCameraPosition(frame);
        EXPECT_NEAR(PitchOf(eye), std::max(PitchOf(row.position), StartViewMinPitch), 1e-3f);
        EXPECT_TRUE(ShowsBoard(frame, eye));
        // A little nearer the board no longer fits: the board fills the picture.
        EXPECT_FALSE(ShowsBoard(frame, eye * 0.9f));
        EXPECT_LT(eye.z, 0.0f) << "the camera looks from White's side";
        EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
    }
}

TEST(StartView, ACeilingLowersTheCameraAndAWallStopsItGoingBack) {
    TViewFrame frame = BoardFrame(D3DXVECTOR3(0, 8, -60));
    frame.Blocked = [](const D3DXVECTOR3& Eye) { return Eye.y > 20 || Eye.z < -70; };
    const D3DXVECTOR3 eye = FramedCameraPosition(frame);
    EXPECT_LE(eye.y, 20.0f);
    EXPECT_GE(eye.z, -70.0f);
    EXPECT_GT(PitchOf(eye), PitchOf(frame.Position)) << "as high as the ceiling lets it";
    EXPECT_TRUE(ShowsBoard(frame, eye, 1.0f));
}

TEST(StartView, WhereNothingFreeShowsTheBoardItGoesBackAsFarAsItMay) {
    // A low room: at its own elevation the camera backs off until the wall.
    TViewFrame frame = BoardFrame(D3DXVECTOR3(0, 2, -12));
    frame.Blocked = [](const D3DXVECTOR3& Eye) { return Eye.y > 3 || Eye.z < -20; };
    const D3DXVECTOR3 eye = FramedCameraPosition(frame);
    EXPECT_NEAR(PitchOf(eye), PitchOf(frame.Position), 1e-3f);
    EXPECT_LT(eye.z, -17.0f);
    EXPECT_GE(eye.z, -20.0f);
    // Blocked everywhere: the reset's own place.
    frame.Blocked = [](const D3DXVECTOR3&) { return true; };
    const D3DXVECTOR3 own = FramedCameraPosition(frame);
    EXPECT_NEAR(own.y, 2.0f, 1e-3f);
    EXPECT_NEAR(own.z, -12.0f, 1e-3f);
}

// A room too low for a view from 0.6 rad up that shows the rows beside the board too: the
// camera comes nearer and looks down on the board alone rather than lowering its view.
TEST(StartView, UnderALowCeilingTheBoardAloneKeepsTheViewSteep) {
    TViewFrame frame = BoardFrame(D3DXVECTOR3(0, 8, -60));
    for (float x : {-12.0f, 12.0f})
        frame.Beside.emplace_back(x, 0, 0);
    frame.Blocked = [](const D3DXVECTOR3& Eye) { return Eye.y > 30; };
    const D3DXVECTOR3 eye = FramedCameraPosition(frame);
    EXPECT_NEAR(PitchOf(eye), StartViewMinPitch, 1e-3f);
    EXPECT_LE(eye.y, 30.0f);
    EXPECT_TRUE(ShowsBoard(frame, eye));
    // With room enough the rows beside the board are in the picture as well.
    frame.Blocked = nullptr;
    const D3DXVECTOR3 free = FramedCameraPosition(frame);
    TViewFrame everything = frame;
    everything.Points.insert(everything.Points.end(), frame.Beside.begin(), frame.Beside.end());
    EXPECT_TRUE(ShowsBoard(everything, free));
}

TEST(StartView, StaysInsideTheWorldBox) {
    TViewFrame frame = BoardFrame(D3DXVECTOR3(0, 5, -30));
    frame.World = {D3DXVECTOR3(-50, 0, -40), D3DXVECTOR3(50, 25, 40)};
    const D3DXVECTOR3 eye = FramedCameraPosition(frame);
    EXPECT_LE(eye.y, 25.0f);
    EXPECT_GE(eye.z, -40.0f);
    EXPECT_TRUE(ShowsBoard(frame, eye));
}

// Lower still: the board alone does not fit at 0.6 rad under the ceiling. The camera goes
// only as low as it must to frame it, not down to where everything beside it shows too.
TEST(StartView, UnderAVeryLowCeilingTheBoardAloneLowersTheViewLeast) {
    TViewFrame frame = BoardFrame(D3DXVECTOR3(0, 8, -60));
    for (float x : {-12.0f, 12.0f})
        frame.Beside.emplace_back(x, 0, 0);
    frame.Blocked = [](const D3DXVECTOR3& Eye) { return Eye.y > 16; };
    const D3DXVECTOR3 eye = FramedCameraPosition(frame);
    EXPECT_LT(PitchOf(eye), StartViewMinPitch - 1e-3f);
    EXPECT_GE(PitchOf(eye), StartViewLowestFramedPitch - 1e-3f);
    EXPECT_LE(eye.y, 16.0f);
    EXPECT_TRUE(ShowsBoard(frame, eye, 1.0f));
}

// A landmark far off the board: the camera turns from White's side towards the side opposite
// it, as far as it needs up to the limit, at the backdrop's own elevation.
TEST(StartView, ABackdropTurnsTheViewTowardsTheSideOppositeItUpToTheLimit) {
    struct Row {
        std::string name;
        float bearing; // of the landmark from the board, from the far side towards -x
        float turn;    // of the camera from White's side towards +x
    };
    const Row rows[] = {
        {"straight behind the board: no turn", 0, 0},
        {"30 degrees off: turned as much", 0.52f, 0.52f},
        {"90 degrees off: turned as far as allowed", 1.57f, StartViewMaxBackdropTurn},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TViewFrame frame = BoardFrame(D3DXVECTOR3(0, 5, -80));
        const D3DXVECTOR3 landmark(-100 * std::sin(row.bearing), 10, 100 * std::cos(row.bearing));
        frame.Backdrop = TStartViewBackdrop{landmark, 0.25f, 0};
        const D3DXVECTOR3 eye = FramedCameraPosition(frame);
        EXPECT_NEAR(std::atan2(eye.x, -eye.z), row.turn, 1e-3f);
        EXPECT_NEAR(PitchOf(eye), 0.25f, 1e-3f);
        EXPECT_TRUE(ShowsBoard(frame, eye));
    }
    // Where the scene blocks that side, the view from White's side as without a landmark.
    TViewFrame frame = BoardFrame(D3DXVECTOR3(0, 5, -80));
    frame.Backdrop = TStartViewBackdrop{D3DXVECTOR3(-100, 10, 0), 0.25f, 0};
    frame.Blocked = [](const D3DXVECTOR3& Eye) { return Eye.x > 1; };
    const D3DXVECTOR3 eye = FramedCameraPosition(frame);
    EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
    EXPECT_GE(PitchOf(eye), StartViewMinPitch - 1e-4f);
}

} // namespace
} // namespace game
