// The game's physics on a real ODE world: the contact callback's rules and surfaces, and the
// static board world with the pieces' bodies.
#include "figur_fixture.h"

#include "game/game_view.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/scenes/environment.h"

#include "engine/frame_loop.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

// The tests drive ODE by hand: Collide makes the contact joints, a step uses them, and
// engine::ContactGroup is emptied afterwards. Box and plane geoms are listed in geoms so that one
// loop can remove them.
class ContactTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(engineObject->CreatePhysicsWorld());
        space = engineObject->PhysicsSpace;
    }
    void TearDown() override {
        // The geoms go before the base class takes the engine down. A test that destroys them
        // itself must also clear the list, or they would be destroyed a second time here.
        for (dGeomID geom : geoms)
            dGeomDestroy(geom);
        GameTest::TearDown();
    }

    // A box of 1 x Height x 1 with a body, its centre at height Y.
    dBodyID BoxBody(float Y, float Height = 1) {
        dBodyID body = dBodyCreate(engineObject->PhysicsWorld);
        dMass mass;
        // 0.1 is the total mass whatever the height. The sides match those of the geom below, so
        // the inertia fits the shape that collides.
        dMassSetBoxTotal(&mass, 0.1, 1, Height, 1);
        dBodySetMass(body, &mass);
        dGeomID box = dCreateBox(space, 1, Height, 1);
        // From here the geom follows its body, so placing the body on the next line moves the box
        // too.
        dGeomSetBody(box, body);
        dBodySetPosition(body, 0, Y, 0);
        geoms.push_back(box);
        return body;
    }
    // The floor at height 0 with that user data.
    void Floor(void* Data) {
        // The plane is y = 0 with its normal pointing up. It has no body, which makes its contacts
        // one-sided: only the box can be moved by them.
        dGeomID plane = dCreatePlane(space, 0, 1, 0, 0);
        dGeomSetData(plane, Data);
        geoms.push_back(plane);
    }
    void Collide() { dSpaceCollide(space, nullptr, GameNearCallback); }

    dSpaceID space = nullptr;
    std::vector<dGeomID> geoms;
};

TEST_F(ContactTest, BodiesJoinedByAJointNeverTouch) {
    for (const bool joined : {false, true}) {
        // The boxes span heights 0 to 1 and 0.3 to 1.3, so they overlap by 0.7 and would touch if
        // nothing prevented it.
        dBodyID a = BoxBody(0.5f), b = BoxBody(0.8f);
        if (joined)
            dJointAttach(dJointCreateBall(engineObject->PhysicsWorld, nullptr), a, b);
        Collide();
        // The ball joint counts as one of the body's joints. With it the number must stay exactly
        // 1, without it any contact lifts the number above 0.
        const int own = joined ? 1 : 0;
        if (joined)
            EXPECT_EQ(dBodyGetNumJoints(a), own) << "only the ball joint";
        else
            EXPECT_GT(dBodyGetNumJoints(a), own) << "overlapping boxes touch";
        // The ball joint was made outside this group, so emptying the group removes only contacts.
        // The next round puts its boxes in the same place, so the old geoms and bodies must go as
        // well.
        dJointGroupEmpty(engine::ContactGroup);
        for (dGeomID geom : geoms)
            dGeomDestroy(geom);
        geoms.clear();
        dBodyDestroy(a);
        dBodyDestroy(b);
    }
}

TEST_F(ContactTest, AMovingBodyWakesASleepingOneExceptInTheSetUp) {
    for (const bool setup : {true, false}) {
        view.Down[TMainButton::SetPos] = setup;
        dBodyID sleeping = BoxBody(0.5f), moving = BoxBody(0.8f);
        // ODE bodies start enabled, so the sleeper has to be disabled before the collision pass.
        dBodyDisable(sleeping);
        Collide();
        // Contacts arise in both rounds. The set-up button changes only whether the sleeper is
        // woken, which the next line checks.
        EXPECT_GT(dBodyGetNumJoints(sleeping), 0) << "setup " << setup;
        EXPECT_EQ(dBodyIsEnabled(sleeping) != 0, !setup) << "setup " << setup;
        dJointGroupEmpty(engine::ContactGroup);
        for (dGeomID geom : geoms)
            dGeomDestroy(geom);
        geoms.clear();
        dBodyDestroy(sleeping);
        dBodyDestroy(moving);
    }
}

TEST_F(ContactTest, ABodyRestingOnTheFloorFallsAsleep) {
    Floor(StaticGeomTag());
    dBodyID body = BoxBody(0.5f);
    dBodySetAutoDisableFlag(body, 1);
    // The body must stay idle for 10 steps in a row before ODE disables it. The 60 steps below
    // leave time to settle first.
    dBodySetAutoDisableSteps(body, 10);
    for (int step = 0; step < 60; ++step) {
        Collide();
        dWorldQuickStep(engineObject->PhysicsWorld, engine::PhysicsStepSeconds);
        // Contact joints describe one moment only. Without emptying them each step, old contacts
        // would pile up and keep acting on the body.
        dJointGroupEmpty(engine::ContactGroup);
    }
    EXPECT_FALSE(dBodyIsEnabled(body)) << "the floor's contacts do not keep it awake";
    Collide();
    EXPECT_FALSE(dBodyIsEnabled(body)) << "nor wake it";
    dJointGroupEmpty(engine::ContactGroup);
}

TEST_F(ContactTest, ANewGameEmptiesTheContactGroup) {
    Floor(StaticGeomTag());
    // A centre at 0.45 sinks the box 0.05 into the floor, so a contact is certain without any
    // step.
    dBodyID body = BoxBody(0.45f);
    Collide();
    ASSERT_GT(dBodyGetNumJoints(body), 0);
    // A fresh view will do, because the contacts are kept in the shared group and not in the view.
    TGameView().EmptyContactGroup();
    EXPECT_EQ(dBodyGetNumJoints(body), 0);
}

TEST_F(ContactTest, TheStaticMarkChoosesTheGroundValues) {
    // Ice on the ground, glue between pieces: a flat box pushed over a static floor slides
    // on, over a floor without a mark or with a piece's tag (read as another piece) it sticks.
    engine::GameSurface.OneBody = {0, 0, 0, 0.6f, 0.0001f, 0};
    engine::GameSurface.TwoBody = {1e6f, 0, 0, 0.6f, 0.0001f, 0};
    // One piece is enough: the last case needs the address of a real piece's PhysicsTag as the
    // floor's user data.
    ArrangeGameState({.BareFigurs = {{rules::TPos{0, 0}, 0}}});
    struct Case {
        std::string floor;
        void* data;
        bool slides;
    };
    for (const Case& c : {Case{"static", StaticGeomTag(), true}, Case{"unmarked", nullptr, false},
                          Case{"a piece", &FigurList[0]->PhysicsTag, false}}) {
        Floor(c.data);
        // The underside lies at 0.09 - 0.1 = -0.01, so the box touches from the first pass, and
        // its flat shape lets it slide instead of tipping.
        dBodyID body = BoxBody(0.09f, 0.2f);
        dBodySetLinearVel(body, 2, 0, 0);
        for (int step = 0; step < 20; ++step) {
            Collide();
            dWorldQuickStep(engineObject->PhysicsWorld, engine::PhysicsStepSeconds);
            dJointGroupEmpty(engine::ContactGroup);
        }
        // The push was 2 along x. With a mu of 0 nearly all of it is left after 20 steps, with 1e6
        // friction has used it up.
        const dReal speed = dBodyGetLinearVel(body)[0];
        if (c.slides)
            EXPECT_GT(speed, 1.5) << c.floor;
        else
            EXPECT_LT(speed, 0.1) << c.floor;
        // The floor is in this list too. If it stayed, the next case would collide with two floors
        // carrying different marks.
        for (dGeomID geom : geoms)
            dGeomDestroy(geom);
        geoms.clear();
        dBodyDestroy(body);
    }
}

TEST(GameContactSurface, GroundHasOneSlipPiecesTwo) {
    // The third value, 99, must not show up in the result: for the ground both slips come from the
    // second value, 0.01.
    engine::GameSurface.OneBody = {0.4f, 0.01f, 99, 0.6f, 0.1f, 0.3f};
    engine::GameSurface.TwoBody = {1.0f, 0.02f, 0.03f, 0.2f, 0.000001f, 0.5f};
    const dSurfaceParameters ground = GameContactSurface(true), pieces = GameContactSurface(false);
    for (const dSurfaceParameters& s : {ground, pieces})
        EXPECT_EQ(s.mode, dContactSoftERP | dContactSoftCFM | dContactSlip1 | dContactSlip2)
            << "bounce stays out of the mode";
    EXPECT_FLOAT_EQ(ground.mu, 0.4f);
    EXPECT_FLOAT_EQ(ground.slip1, 0.01f);
    EXPECT_FLOAT_EQ(ground.slip2, 0.01f);
    EXPECT_FLOAT_EQ(ground.soft_erp, 0.6f);
    EXPECT_FLOAT_EQ(ground.soft_cfm, 0.1f);
    EXPECT_FLOAT_EQ(pieces.slip1, 0.02f);
    EXPECT_FLOAT_EQ(pieces.slip2, 0.03f);
    EXPECT_FLOAT_EQ(pieces.soft_cfm, 0.000001f);
    // The bounce value is filled in all the same, but ODE reads it only when dContactBounce is set
    // in the mode.
    EXPECT_FLOAT_EQ(pieces.bounce, 0.5f);
}

// A box 0.4 wide and 1 high standing on its foot point.
constexpr const char* kBoxX = "xof 0303txt 0032\n"
                              "Mesh box {\n 8;\n"
                              " -0.2;0;-0.2;, 0.2;0;-0.2;, 0.2;1;-0.2;, -0.2;1;-0.2;,\n"
                              " -0.2;0;0.2;, 0.2;0;0.2;, 0.2;1;0.2;, -0.2;1;0.2;;\n 6;\n"
                              " 4;0,3,2,1;, 4;4,5,6,7;, 4;0,1,5,4;, 4;3,7,6,2;, 4;0,4,7,3;, 4;1,2,6,5;;\n}\n";

// The board under physics: the fixture's board terrain at height 0 with box pieces.
class BoardPhysicsTest : public FigurTest {
protected:
    void SetUp() override {
        folder.Add("Data/box.x", kBoxX);
        FigurTest::SetUp();
        ASSERT_TRUE(engineObject->CreatePhysicsWorld());
        ArrangeGameState({.PhysicsActive = true});
    }
    void TearDown() override {
        // The bodies and geoms are removed while the pieces still exist. The slab is then reset to
        // an empty box, so that it does not carry over into another test.
        DestroyGamePhysics();
        ArrangeGameState({.BoardSlab = engine::TBoundBox{}});
        FigurTest::TearDown();
    }
    TFigur& Piece(rules::TPos Square) {
        TFigur& figur = AddPiece(Square, 0);
        // The tag is the negative list index: 0 for the first piece, -1 for the second.
        figur.PhysicsTag = -figur.ListIndex;
        const int32_t mesh =
            engineObject->CreateXObject("box.x", figur.Position, engine::D3DXVECTOR3(0, 0, 0),
                                        engine::D3DXVECTOR3(1, 1, 1), 0, 0, 0, 1.0f, "");
        figur.BindModel(1, 0, mesh);
        return figur;
    }
    int Geoms() { return dSpaceGetNumGeoms(engineObject->PhysicsSpace); }
};

TEST_F(BoardPhysicsTest, TheStaticWorldComesAndGoesWithThePieces) {
    struct Case {
        std::string what;
        engine::TBoundBox slab;
        int statics; // floor and terrain, and the slab when there is one
    };
    Piece(rules::TPos{0, 6});
    Piece(rules::TPos{1, 6});
    // Two pieces add two geoms, giving 4 without the slab and 5 with it. The slab lies between
    // heights -2 and -1, clear of the board at 0.
    for (const Case& c : {Case{"no slab", {}, 2}, Case{"a slab", {{-100, -2, -100}, {100, -1, 100}}, 3}}) {
        ArrangeGameState({.BoardSlab = c.slab});
        CreateGamePhysics();
        EXPECT_EQ(Geoms(), c.statics + 2) << c.what;
        EXPECT_NE(FigurList[0]->Body, nullptr) << c.what;
        DestroyGamePhysics();
        EXPECT_EQ(Geoms(), 0) << c.what;
        EXPECT_EQ(FigurList[1]->BoxGeom, nullptr) << c.what;
    }
    // The two pieces are still there, so a count of 0 comes from the switch and not from an empty
    // board.
    ArrangeGameState({.PhysicsActive = false});
    CreateGamePhysics();
    EXPECT_EQ(Geoms(), 0) << "physics off";
}

TEST_F(BoardPhysicsTest, RestingPhysicsTakesTheWorldAndTheBodiesUntilItIsMadeAgain) {
    Piece(rules::TPos{0, 6});
    CreateGamePhysics();
    ASSERT_GT(Geoms(), 0);
    RestGamePhysics();
    EXPECT_FALSE(PhysicsActive);
    EXPECT_EQ(Geoms(), 0);
    EXPECT_EQ(FigurList[0]->Body, nullptr);
    RestGamePhysics(); // resting again changes nothing
    EXPECT_FALSE(PhysicsActive);
    // Resting cleared PhysicsActive, and CreateGamePhysics makes nothing while that is false, so
    // physics has to be chosen again first.
    ChoosePhysics(true, false);
    CreateGamePhysics();
    EXPECT_NE(FigurList[0]->Body, nullptr);
}

TEST_F(BoardPhysicsTest, AScenePlayedWithoutPhysicsTakesItAway) {
    Piece(rules::TPos{0, 6});
    CreateGamePhysics();
    ASSERT_NE(FigurList[0]->Body, nullptr);
    BuildEnvironment(5, true); // the wooden room switches the physics off
    EXPECT_FALSE(PhysicsActive);
    EXPECT_EQ(FigurList[0]->Body, nullptr);
    EXPECT_EQ(FigurList[0]->BoxGeom, nullptr);
}

TEST_F(BoardPhysicsTest, TheHeldPieceHasNoBody) {
    Piece(rules::TPos{0, 6});
    Piece(rules::TPos{1, 6});
    // The index is that of the second piece, and it must be set before the physics is made, which
    // is when bodies are given out.
    ArrangeGameState({.PickedFigur = 1});
    CreateGamePhysics();
    EXPECT_NE(FigurList[0]->Body, nullptr);
    EXPECT_EQ(FigurList[1]->Body, nullptr);
    EXPECT_NE(FigurList[1]->BoxGeom, nullptr);
}

TEST_F(BoardPhysicsTest, KnockedOverPiecesFallOntoTheBoardAndAreSetUpAgain) {
    TFigur& piece = Piece(rules::TPos{3, 4});
    // A copy, since the simulation moves piece.Position.
    const engine::D3DXVECTOR3 home = piece.Position;
    CreateGamePhysics();
    ASSERT_NE(piece.Body, nullptr);
    // Lifted and tipped over, it drops onto the board and comes to lie there.
    dBodySetPosition(piece.Body, home.x, home.y + 1.5, home.z);
    // A spin of 6 radians per second about z tips the box sideways while it falls.
    dBodySetAngularVel(piece.Body, 0, 0, 6);
    // 150 frames of 0.03 make 4.5 seconds.
    for (int frame = 0; frame < 150; ++frame)
        Frame(0.03);
    EXPECT_GT(piece.Position.y, home.y - 0.05f) << "held by the board";
    // Lying on its side, the box has its foot point about 0.2 up, half its width, well inside
    // these limits.
    EXPECT_LT(piece.Position.y, home.y + 0.5f) << "down on it";
    // This entry is the height part of the piece's up axis: 1 upright, 0 lying flat. Below 0.5 it
    // leans more than 60 degrees.
    EXPECT_LT(piece.RotationMatrix(1, 1), 0.5f) << "lying on its side: its up axis no longer points up";
    SnapFigursToSquares(true);
    EXPECT_NEAR(piece.Position.x, home.x, 1e-4f);
    EXPECT_NEAR(piece.Position.z, home.z, 1e-4f);
    EXPECT_NEAR(piece.RotationMatrix(1, 1), 1, 1e-4f) << "standing again";
}

} // namespace
} // namespace game::testing
