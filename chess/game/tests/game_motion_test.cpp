// When the game moves by itself, so that its view may not rest: a walk, a fight's animations,
// a body the physics still moves, a wait for a move's pictures.
#include "figur_fixture.h"

#include "game/game_motion.h"
#include "game/pieces/piece_sets.h"

#include <ode/ode.h>

namespace game::testing {
namespace {

// Checks GameInMotion against each cause that keeps the game's view from resting. A test places
// one piece with a model, starts one cause through the piece, the game state or the physics, and
// expects true until that cause ends and false afterwards. The state is shared by the whole game,
// so each cause has to be the only one active when it is checked.
class GameMotionTest : public FigurTest {
protected:
    TFigur& Piece(const TPos& Square) {
        AddSetFiles(0);
        // Taken before AddPiece, so that it is the index of the piece appended next.
        const int32_t index = int32_t(FigurList.size());
        TFigur& figur = AddPiece(Square, Pawn);
        EXPECT_TRUE(CreateFigurModel(index, 0, Pawn, 1));
        return figur;
    }
};

TEST_F(GameMotionTest, AWalkMovesTheGameUntilThePieceHasArrived) {
    TFigur& figur = Piece(TPos{0, 6});
    EXPECT_FALSE(GameInMotion());
    figur.MoveToSquare(engine::TPos{0, 4}, true, 5.0f);
    EXPECT_TRUE(GameInMotion());
    // The limit of 100 frames makes a walk that never ends fail here instead of hanging the test.
    EXPECT_TRUE(FramesUntil([&] { return !figur.IsWalking(); }, 0.05, 100));
    EXPECT_FALSE(GameInMotion());
}

TEST_F(GameMotionTest, AFightMovesTheGameUntilTheVictimHasFallen) {
    TFigur& figur = Piece(TPos{0, 6});
    struct Case {
        const char* Name;
        uint8_t Anim;
        int32_t Loops;
        bool Moving;
    };
    // The loop count ends only the dying motion: AnimDie moves at 0 loops and rests at 1, while
    // AnimAttack still moves after 2.
    for (const Case& c : {
             Case{"standing", AnimStand, 0, false},
             Case{"picked up, in its idle motion", AnimIdle, 3, false},
             Case{"attacking", AnimAttack, 2, true},
             Case{"dying", AnimDie, 0, true},
             Case{"fallen", AnimDie, 1, false},
             Case{"the winner at mate", AnimVictory, 4, false},
         }) {
        figur.CurrentAnim = c.Anim;
        figur.LoopCount = c.Loops;
        EXPECT_EQ(FigurInMotion(figur), c.Moving) << c.Name;
        EXPECT_EQ(GameInMotion(), c.Moving) << c.Name;
    }
}

TEST_F(GameMotionTest, AWaitForAMovesPicturesMovesTheGame) {
    Piece(TPos{0, 6});
    for (const TArrangedState& wait :
         {TArrangedState{.MoveAnimationWait = true}, TArrangedState{.WaitRenderingActive = true}}) {
        ArrangeGameState(wait);
        EXPECT_TRUE(GameInMotion());
        // Clears both flags, so that the second wait has to move the game without help from the
        // first.
        ArrangeGameState({.MoveAnimationWait = false, .WaitRenderingActive = false});
    }
    EXPECT_FALSE(GameInMotion());
}

TEST_F(GameMotionTest, APhysicsBodyMovesTheGameUntilItSleeps) {
    engineObject->CreatePhysicsWorld();
    ArrangeGameState({.PhysicsActive = true});
    TFigur& figur = Piece(TPos{0, 6});
    figur.SetPhysicsBody(true);
    ASSERT_NE(figur.Body, nullptr);
    EXPECT_TRUE(GameInMotion());
    // Puts the body to sleep by hand, so the result depends on no simulation step.
    dBodyDisable(figur.Body);
    EXPECT_FALSE(GameInMotion());
    // The pieces go first, because their bodies belong to the physics world destroyed next.
    FreeAllFigurs(nullptr);
    engineObject->DestroyPhysicsWorld();
}

TEST_F(GameMotionTest, NothingMovesBeforeTheGameObjectsAreReady) {
    TFigur& figur = Piece(TPos{0, 6});
    figur.MoveToSquare(engine::TPos{0, 4}, true, 5.0f);
    RetireGameObjects();
    EXPECT_FALSE(GameInMotion());
}

} // namespace
} // namespace game::testing
