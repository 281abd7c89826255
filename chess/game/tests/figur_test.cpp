/*
 * Checks a single piece and the list it lives in: placement, type, size, resets, access by index
 * and the ODE body. Most tests write the files of a set, append a piece and then call
 * CreateFigurModel with its list index, so a piece exists for a moment without a model. The
 * physics tests add a world around that, which has to outlive the pieces' bodies and geoms.
 */
#include "figur_fixture.h"

#include "game/game_view.h"
#include "game/pieces/pick_mode.h"
#include "game/pieces/piece_sets.h"
#include "game/play/turn_flow.h"

#include "scene/meshes/d3d_object.h"

#include <ode/ode.h>

#include <cmath>

namespace game::testing {
namespace {

using engine::D3DXVECTOR3;

TEST_F(FigurTest, APieceWithoutModelStandsOnItsSquareAndKeepsItsRotation) {
    AddSetFiles(0);
    TFigur& figur = AddPiece(TPos{2, 3}, 4);
    EXPECT_EQ(figur.ListIndex, 0);
    EXPECT_EQ(figur.PieceSet, NoPieceSet);
    EXPECT_EQ(figur.Name, "Queen");
    EXPECT_EQ(figur.GetModelKind(), 0);
    // Square (2, 3) is terrain cell (2, 3): its centre, rows counting from the far edge.
    EXPECT_FLOAT_EQ(figur.Position.x, 2.5f);
    // Row 3 of 8 gives 8 - 3 - 0.5 = 4.5, while the column gives 2 + 0.5 = 2.5.
    EXPECT_FLOAT_EQ(figur.Position.z, 4.5f);
    // Without a model the turn is refused, so the yaw remains 0.
    figur.SetRotation(D3DXVECTOR3(0, 1, 0));
    EXPECT_FLOAT_EQ(figur.Rotation.y, 0.0f);
    TBoundBox box;
    figur.GetWorldBox(box);
    EXPECT_FLOAT_EQ(box.Max.y, 0.0f);
    EXPECT_TRUE(CreateFigurModel(0, 0, 4, 1));
    EXPECT_EQ(figur.GetModelKind(), 1);
    // Starts at 0 so that the 1 below proves GetModelRef wrote it.
    uint8_t kind = 0;
    EXPECT_EQ(figur.GetModelRef(kind), figur.XObjectIndex);
    EXPECT_EQ(kind, 1);
}

TEST_F(FigurTest, SetTypeWithoutReloadChangesOnlyNameAndType) {
    AddSetFiles(0);
    TFigur& figur = AddPiece(TPos{0, 6}, 0);
    ASSERT_TRUE(CreateFigurModel(0, 0, 0, 1));
    // Taken before the type changes; the same index afterwards shows that the queen's file was not
    // loaded in place of the old one.
    const int32_t file = figur.XModel()->XFileIndex;
    figur.SetType(4, 0);
    EXPECT_EQ(figur.Name, "Queen");
    EXPECT_EQ(figur.GetType(), 4);
    EXPECT_EQ(figur.XModel()->XFileIndex, file);
    // Type 9 brings no name of its own, so the one from the previous call remains.
    figur.SetType(9, 0);
    EXPECT_EQ(figur.Name, "Queen");
}

TEST_F(FigurTest, ScaleChangesOnlyBeyondAHundredth) {
    AddSetFiles(5);
    TFigur& figur = AddPiece(TPos{0, 6}, 0);
    // Fixes the common size before the model is made, so the scale read below belongs to 1.0.
    SetPieceScale(1.0f);
    ASSERT_TRUE(CreateFigurModel(0, 5, 0, 1));
    engine::TRenderobject* model = figur.Model();
    const float before = model->GetScale().x;
    // 1.005 is only 0.005 away from 1.0, so neither the model nor the stored Scale moves; the step
    // to 2.0 is far over the limit.
    figur.SetScale(1.005f);
    EXPECT_FLOAT_EQ(model->GetScale().x, before);
    EXPECT_FLOAT_EQ(figur.Scale, 1.0f);
    figur.SetScale(2.0f);
    EXPECT_FLOAT_EQ(model->GetScale().x, 2 * before);
    // ResetState forgets the size without touching the model: 1.0 is then no change.
    figur.ResetState();
    figur.SetScale(1.0f);
    EXPECT_FLOAT_EQ(model->GetScale().x, 2 * before);
}

TEST_F(FigurTest, ThePieceSizeResizesEveryPieceAtTheScenesFactor) {
    AddSetFiles(5);
    ArrangeGameState({.ScenePieceScale = 2.0f});
    for (int32_t i = 0; i < 2; ++i) {
        AddPiece(TPos{i, 6}, 0);
        ASSERT_TRUE(CreateFigurModel(i, 5, 0, 1));
    }
    // Each piece gets 0.9 * 2.0 = 1.8, while PieceScale keeps the plain 0.9 without the scene's
    // factor.
    SetPieceScale(0.9f);
    EXPECT_FLOAT_EQ(PieceScale, 0.9f) << "lifts and pieces made later take it";
    for (const std::unique_ptr<TFigur>& figur : FigurList)
        EXPECT_FLOAT_EQ(figur->Scale, 1.8f) << "piece " << figur->ListIndex;
}

TEST_F(FigurTest, ResetToSquareReturnsToTheLastSquareOrMutesACapturedPiece) {
    AddSetFiles(0);
    TFigur& figur = AddPiece(TPos{1, 1}, 0);
    ASSERT_TRUE(CreateFigurModel(0, 0, 0, 1));
    // Away from its square, so the return to x = 1 + 0.5 = 1.5 can be seen.
    figur.SetPosition(D3DXVECTOR3(4, 1, 4));
    figur.ResetToSquare(true);
    EXPECT_FLOAT_EQ(figur.Position.x, 1.5f);
    EXPECT_FALSE(figur.CollisionMuted);

    const D3DXVECTOR3 beside(-2, 0, 3);
    // Square (-1, -1) together with the cleared on-board flag makes the piece a captured one: the
    // reset then has no square to go back to, leaves it beside the board and mutes its collisions.
    figur.SetSquare(TPos{-1, -1});
    figur.SetOnBoard(false);
    figur.SetPosition(beside);
    figur.ResetToSquare(true);
    EXPECT_FLOAT_EQ(figur.Position.x, beside.x);
    EXPECT_FLOAT_EQ(figur.Position.z, beside.z);
    EXPECT_TRUE(figur.CollisionMuted);
    EXPECT_EQ(figur.Square, (TPos{-1, -1}));
}

TEST_F(FigurTest, ResetToStartBringsTheInitialTypeBackToTheStartSquare) {
    AddSetFiles(0);
    TFigur& figur = AddPiece(TPos{3, 6}, 0);
    ASSERT_TRUE(CreateFigurModel(0, 0, 0, 1));
    // Square, type and on-board flag are all changed, so the reset has to restore each of them
    // from what the piece was created with.
    figur.SetSquare(TPos{3, 0});
    figur.SetType(4, 0);
    figur.SetOnBoard(false);
    figur.ResetToStart();
    EXPECT_EQ(figur.Square, (TPos{3, 6}));
    EXPECT_EQ(figur.GetType(), 0);
    EXPECT_TRUE(figur.IsOnBoard());
}

TEST_F(FigurTest, TheGameReachesThePiecesThroughItsListAndViewAndFreesThemWithTheEngine) {
    AddSetFiles(5);
    TFigur& walker = AddPiece(TPos{0, 6}, 0);
    TFigur& picked = AddPiece(TPos{1, 6}, 3, -1);
    ASSERT_TRUE(CreateFigurModel(0, 5, 0, 1));
    ASSERT_TRUE(CreateFigurModel(1, 5, 3, -1));
    SetAnimated(true);
    TGameView gameView;
    EXPECT_EQ(gameView.FigurType(1), 3);
    EXPECT_EQ(gameView.FigurColour(1), -1);
    // Two pieces exist, so index 2 is one past the end and answers type 6; index -1 answers colour
    // 0.
    EXPECT_EQ(gameView.FigurType(2), 6);
    EXPECT_EQ(gameView.FigurColour(-1), 0);
    gameView.PlayFigurAnimation(1, AnimIdle, 5.0f);
    // No piece has index 5; the call must pass without effect, as must the reset of index 9
    // further down.
    gameView.PlayFigurAnimation(5, AnimIdle, 5.0f);
    EXPECT_EQ(picked.CurrentAnim, AnimIdle);

    // Putting a picked piece down stands it still, unless it walks.
    ArrangeGameState({.PickedFigur = 1});
    SetPickMode(0);
    EXPECT_EQ(picked.CurrentAnim, AnimStand);
    EXPECT_EQ(PickedFigur, -1);
    // The same steps with a walking piece: ending the pick must not replace the walk animation.
    walker.MoveToSquare(engine::TPos{0, 4}, false, 1.0f);
    ArrangeGameState({.PickedFigur = 0});
    SetPickMode(0);
    EXPECT_EQ(walker.CurrentAnim, AnimWalk);

    picked.SetSquare(TPos{5, 5});
    gameView.ResetFigurToStart(1);
    EXPECT_EQ(picked.Square, (TPos{1, 6}));
    gameView.ResetFigurToStart(9);

    // Shutdown destroys the pieces, so walker and picked must not be used after it. The
    // FreeAllFigurs in TearDown then meets an empty list.
    engineObject->Shutdown();
    EXPECT_TRUE(FigurList.empty());
}

// Adds an ODE world to the piece fixture. PhysicsActive is switched on only once the world exists,
// and teardown runs from the inside out: pieces, floor, world, then the base fixture.
class FigurPhysicsTest : public FigurTest {
protected:
    void SetUp() override {
        FigurTest::SetUp();
        engineObject->CreatePhysicsWorld();
        ArrangeGameState({.PhysicsActive = true});
    }
    void TearDown() override {
        // Bodies and geoms live in the world and its space, so they must be gone before
        // DestroyPhysicsWorld; the base TearDown frees the pieces again, by then an empty list.
        FreeAllFigurs(nullptr);
        if (floor)
            dGeomDestroy(floor);
        engineObject->DestroyPhysicsWorld();
        FigurTest::TearDown();
    }
    // Stays null unless a test makes a plane, which TearDown then destroys.
    dGeomID floor = nullptr;
    // The plane keeps the address of this tag as its data, so it is a member and outlives the test
    // body.
    int32_t floorTag = 1;
};

TEST_F(FigurPhysicsTest, TheBodyIsMadeOnceWithTheTagAndTheGeomSizedFromTheModel) {
    AddSetFiles(0);
    // Fills index 0, so the tested piece sits at index 1, where its tag reads -1.
    AddPiece(TPos{0, 0}, 0);
    TFigur& figur = AddPiece(TPos{1, 0}, 0);
    ASSERT_TRUE(CreateFigurModel(1, 0, 0, 1));
    figur.SetPhysicsBody(true);
    dBodyID body = figur.Body;
    ASSERT_NE(body, nullptr);
    figur.SetPhysicsBody(true);
    EXPECT_EQ(figur.Body, body);
    // The body points into the piece itself, so the piece must not move in memory while the body
    // lives.
    EXPECT_EQ(dBodyGetData(body), &figur.PhysicsTag);
    EXPECT_EQ(*static_cast<int32_t*>(dBodyGetData(body)), -1);
    dMass mass;
    dBodyGetMass(body, &mass);
    EXPECT_NEAR(mass.mass, 0.1, 1e-9);
    EXPECT_TRUE(dBodyGetAutoDisableFlag(body));
    EXPECT_EQ(dBodyGetAutoDisableSteps(body), 50);

    figur.CreatePhysics();
    ASSERT_NE(figur.BoxGeom, nullptr);
    EXPECT_EQ(dGeomGetBody(figur.BoxGeom), figur.Body);
    D3DXVECTOR3 size;
    figur.GetSize(size);
    dVector3 lengths;
    dGeomBoxGetLengths(figur.BoxGeom, lengths);
    // The box takes 0.8 of the model's width but its full height.
    EXPECT_NEAR(lengths[0], 0.8 * size.x, 1e-5);
    EXPECT_NEAR(lengths[1], size.y, 1e-5);
    // The box stands on the foot point.
    EXPECT_NEAR(dGeomGetPosition(figur.BoxGeom)[1], figur.Position.y + size.y / 2, 1e-5);

    // Dropping the body leaves the geom in place without one; a second call changes nothing, and
    // DestroyPhysics removes the geom.
    figur.SetPhysicsBody(false);
    EXPECT_EQ(figur.Body, nullptr);
    EXPECT_EQ(dGeomGetBody(figur.BoxGeom), nullptr);
    figur.SetPhysicsBody(false);
    figur.DestroyPhysics();
    EXPECT_EQ(figur.BoxGeom, nullptr);
}

TEST_F(FigurPhysicsTest, ABodyFallsOntoAPlaneAndThePieceFollowsItsPose) {
    AddSetFiles(0);
    TFigur& figur = AddPiece(TPos{0, 0}, 0);
    ASSERT_TRUE(CreateFigurModel(0, 0, 0, 1));
    // ODE planes satisfy ax + by + cz = d, so this one is the level y = -2 with its normal
    // pointing up.
    floor = dCreatePlane(engineObject->PhysicsSpace, 0, 1, 0, -2);
    dGeomSetData(floor, &floorTag);
    figur.CreatePhysics();
    D3DXVECTOR3 size;
    figur.GetSize(size);
    ASSERT_GT(size.y, 0);
    // 100 frames of 0.05 s give 5 s, enough to fall, settle and be disabled.
    for (int32_t i = 0; i < 100; ++i)
        Frame(0.05);
    // The default contact surface has no error correction: the box sinks in a little.
    EXPECT_NEAR(figur.Position.y, -2.0f, 0.1f);
    EXPECT_FALSE(dBodyIsEnabled(figur.Body)); // it came to rest
    // The model is placed from the piece every frame.
    EXPECT_NEAR(figur.Model()->Position.y, figur.Position.y, 1e-5f);
}

TEST_F(FigurPhysicsTest, RotationsReachTheBodyTransposed) {
    AddSetFiles(0);
    TFigur& figur = AddPiece(TPos{0, 0}, 3);
    ASSERT_TRUE(CreateFigurModel(0, 0, 3, -1));
    figur.CreatePhysics();
    figur.SetRotation(D3DXVECTOR3(0, 0.5f, 0));
    // ODE stores rotations as three rows of four values, hence the index row * 4 + column.
    const dReal* r = dBodyGetRotation(figur.Body);
    // Row vectors here, column vectors in ODE: entry (row, column) swaps.
    EXPECT_NEAR(r[0 * 4 + 2], figur.RotationMatrix.m[2][0], 1e-6);
    EXPECT_NEAR(r[2 * 4 + 0], figur.RotationMatrix.m[0][2], 1e-6);
    // A yaw of 0.5 gives entries of about sin(0.5) = 0.48 with opposite signs. Were they near
    // zero, a missing swap would go unnoticed.
    EXPECT_GT(std::fabs(figur.RotationMatrix.m[0][2]), 0.1f);
}

} // namespace
} // namespace game::testing
