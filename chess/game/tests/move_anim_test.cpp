// Moves on the 3D board: the walk with its arrival and capture, the 2D view's move, taking a
// move back, the fight's wait and the snap back onto the squares.
#include "pick_fixture.h"

#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/pick_mode.h"
#include "game/pieces/piece_sets.h"
#include "game/play/fights.h"
#include "game/play/figur_events.h"
#include "game/play/move_3d.h"

#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/move_stack.h"
#include "rules/turn_state.h"
#include "rules_testing/board_fixtures.h"
#include "scene/meshes/d3d_object.h"
#include "scene_testing/md2_writer.h"
#include "scene_testing/x_mesh_text.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

class MoveAnimTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        for (const auto& figur : FigurList)
            figur->SetSpeedFactor(4);
        // Every pump is a tenth of a second, for the engine and for the tick count alike.
        services.OnPump = [this] { Tick(); };
    }
    void Tick() {
        ticks += 100;
        services.Ticks += 100;
    }
    static rules::TBoardMove Move(int32_t From, int32_t To) {
        rules::TBoardMove move;
        move.From = int16_t(From);
        move.To = int16_t(To);
        return move;
    }
};

TEST_F(MoveAnimTest, AWalkingPieceCapturesWhatStandsOnItsTargetWhenItArrives) {
    Figur(BlackPawnA + 3).SetSquare(Sq("d3"));
    AnimateMove3D(Move(35, 44), true); // e2 takes d3
    EXPECT_EQ(Figur(WhitePawnE).Square, Sq("d3"));
    EXPECT_FALSE(Figur(BlackPawnA + 3).IsOnBoard());
    EXPECT_EQ(CapturedSlotsBlack[0].FigurIndex, BlackPawnA + 3);
    EXPECT_FALSE(MoveAnimationWait);
    EXPECT_EQ(AwaitedFigur, 255);
    EXPECT_LT(engineObject->EngineTime, MoveWaitSeconds); // it arrived, no time-out
}

// Before the game is replaced: every walk in progress arrives at once, a capture with it, the
// move wait ends and a picked piece is let go.
TEST_F(MoveAnimTest, FinishingTheAnimationsLandsEveryWalkerAndLetsThePickGo) {
    Figur(BlackPawnA + 3).SetSquare(Sq("d3"));
    AnimateMove3D(Move(35, 44), false); // e2 takes d3
    AnimateMove3D(Move(22, 43), false); // b1-c3
    ASSERT_TRUE(Figur(WhitePawnE).IsWalking());
    ASSERT_TRUE(Figur(WhiteKnightB).IsWalking());
    ArrangeGameState({.PickedFigur = BlackKnightB});
    SetPickMode(1);

    FinishMoveAnimations();
    EXPECT_FALSE(Figur(WhitePawnE).IsWalking());
    EXPECT_FALSE(Figur(WhiteKnightB).IsWalking());
    EXPECT_EQ(Figur(WhitePawnE).Square, Sq("d3"));
    EXPECT_EQ(Figur(WhiteKnightB).Square, Sq("c3"));
    EXPECT_FALSE(Figur(BlackPawnA + 3).IsOnBoard());
    EXPECT_EQ(CapturedSlotsBlack[0].FigurIndex, BlackPawnA + 3);
    EXPECT_FALSE(MoveAnimationWait);
    EXPECT_EQ(PickedFigur, -1);
    EXPECT_EQ(PickMode, 0);
}

TEST_F(MoveAnimTest, APutDownOfAnAnimatedPieceThatNeverArrivesStopsWaitingAfterTwentySeconds) {
    ArrangeGameState({.WhitePieceSet = 5});
    view.Down[TMainButton::AnimMD2] = true;
    Figur(WhitePawnE).SetSpeedFactor(0); // it cannot walk
    ClickSquare(Sq("e2"));
    ClickSquare(Sq("e4"));
    EXPECT_TRUE(MoveMade);
    EXPECT_FALSE(MoveAnimationWait);
    EXPECT_FALSE(BusyState);
    EXPECT_GT(engineObject->EngineTime, MoveWaitSeconds);
    EXPECT_LT(engineObject->EngineTime, MoveWaitSeconds + 1);
}

TEST_F(MoveAnimTest, TheTwoDimensionalViewSetsTheMoverAndTakesTheVictimAtOnce) {
    SetView3D(false);
    struct Case {
        const char* Name;
        int32_t Victim;
        const char* VictimSquare;
        rules::TBoardMove Move;
    };
    rules::TBoardMove enPassant = Move(65, 74); // e5 takes d6 en passant, the pawn on d5
    enPassant.Captured = -rules::Pawn;
    enPassant.CaptureSquare = 64;
    rules::TBoardMove plain = Move(65, 74); // e5 takes d6
    plain.Captured = -rules::Pawn;
    rules::TBoardMove promotion = Move(65, 74); // e5 takes d6 and, as the record says, promotes
    promotion.Captured = -rules::Pawn;
    promotion.Promotion = rules::Knight;
    const Case cases[] = {{"en passant", BlackPawnA + 3, "d5", enPassant},
                          {"plain", BlackPawnA + 4, "d6", plain},
                          {"promotion", BlackPawnA + 5, "d6", promotion}};
    for (const Case& c : cases) {
        Figur(WhitePawnE).SetSquare(Sq("e5"));
        Figur(c.Victim).SetSquare(Sq(c.VictimSquare));
        AnimateMove3D(c.Move, false);
        EXPECT_EQ(Figur(WhitePawnE).Square, Sq("d6")) << c.Name;
        EXPECT_TRUE(Figur(WhitePawnE).IsOnBoard()) << c.Name; // the mover is not its own victim
        EXPECT_FALSE(Figur(c.Victim).IsOnBoard()) << c.Name;
        EXPECT_EQ(Figur(WhitePawnE).GetType(), c.Move.Promotion != 0 ? 3 : 0) << c.Name;
    }
}

TEST_F(MoveAnimTest, APromotedPieceTakesTheMeshOfItsNewType) {
    std::string queen;
    FigurModelFile(WhitePieceSet, 4, queen);
    ASSERT_FALSE(queen.empty());
    folder.Add("Data/" + queen, scene::testing::XText(scene::testing::QuadMesh("Q", {{}, {}})));
    const int32_t file = engineObject->LoadXFile(queen, {1, 1, 1}, 0, 0, 1.0f);
    ASSERT_GE(file, 0);
    SetFigurTypeAt(Sq("e2"), 4);
    auto* mesh = static_cast<scene::TD3DObject*>(Figur(WhitePawnE).XModel());
    EXPECT_EQ(mesh->GetXFile(), engineObject->XFiles[file]);
    EXPECT_EQ(Figur(WhitePawnE).GetType(), 4);
}

TEST_F(MoveAnimTest, TakingBackACastlingMovesTheRookFirst) {
    rules::SetBoardSquare(rules::Empty, 25);
    rules::SetBoardSquare(rules::Empty, 28);
    rules::SetBoardSquare(rules::King, 27);
    rules::SetBoardSquare(rules::Rook, 26);
    Figur(WhiteKing).SetSquare(Sq("g1"));
    Figur(WhiteRookH).SetSquare(Sq("f1"));
    rules::TSearchMove entry;
    entry.From = 25;
    entry.To = 27;
    entry.Castling = 1;
    rules::testing::SetStackEntry(7, entry);
    std::vector<std::string> walkers;
    services.OnPump = [&] {
        Tick();
        const std::string walker = Figur(WhiteRookH).IsWalking()  ? "rook"
                                   : Figur(WhiteKing).IsWalking() ? "king"
                                                                  : "";
        if (!walker.empty() && (walkers.empty() || walkers.back() != walker))
            walkers.push_back(walker);
    };
    UndoMove3D(7, true);
    EXPECT_EQ(walkers, (std::vector<std::string>{"rook", "king"}));
    EXPECT_EQ(Figur(WhiteRookH).Square, Sq("h1"));
    EXPECT_EQ(Figur(WhiteKing).Square, Sq("e1"));
    EXPECT_EQ(view.Calls("PrepareMove"),
              (std::vector<std::string>{"PrepareMove 26-28", "PrepareMove 27-25"}));
}

TEST_F(MoveAnimTest, TakingBackACaptureBringsOnlyThePieceTakenThereBack) {
    SetView3D(false);
    // e4 took d5 and promoted on the way (as far as the record goes): the pawn goes back to
    // e4 as a pawn, the black pawn back onto d5.
    Figur(WhitePawnE).SetSquare(Sq("d5"));
    Figur(WhitePawnE).SetType(4, 1);
    Figur(BlackPawnA + 3).SetSquare(Sq("d5"));
    Figur(BlackPawnA + 3).SetSquare(rules::TPos{-1, -1});
    CaptureFigur(BlackPawnA + 3);
    Figur(BlackPawnA + 4).SetSquare(Sq("c6"));
    CaptureFigur(BlackPawnA + 4); // taken elsewhere, earlier
    rules::HandTurnTo(rules::Black);
    rules::SetTurnSide(rules::White); // White has moved; its turn ends at the next tick
    rules::TSearchMove entry;
    entry.From = 55;
    entry.To = 64;
    entry.Captured = rules::Pawn;
    entry.Promotion = rules::Queen;
    entry.CapturedFigur = int16_t(BlackPawnA + 3 + 1);
    rules::testing::SetStackEntry(3, entry);
    UndoMove3D(3, true);
    EXPECT_EQ(Figur(WhitePawnE).Square, Sq("e4"));
    EXPECT_EQ(Figur(WhitePawnE).GetType(), 0);
    EXPECT_EQ(Figur(BlackPawnA + 3).Square, Sq("d5"));
    EXPECT_TRUE(Figur(BlackPawnA + 3).IsOnBoard());
    EXPECT_EQ(view.Calls("SetSquare"), (std::vector<std::string>{"SetSquare 64 -1", "SetSquare 55 1"}));

    // A record still naming a piece of an earlier capture elsewhere leaves that piece where it is.
    entry.CapturedFigur = int16_t(BlackPawnA + 4 + 1);
    rules::testing::SetStackEntry(3, entry);
    Figur(WhitePawnE).SetSquare(Sq("d5"));
    UndoMove3D(3, false);
    EXPECT_FALSE(Figur(BlackPawnA + 4).IsOnBoard());
    EXPECT_EQ(CapturedSlotsBlack[1].FigurIndex, BlackPawnA + 4);
}

TEST_F(MoveAnimTest, AVictimThatNeverFinishesDyingEndsTheFightAfterTwentySeconds) {
    scene::testing::Md2Spec spec;
    spec.Frames.push_back(scene::testing::Md2Frame{{1, 1, 1}, {0, 0, 0}, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}});
    spec.Lists.push_back(scene::testing::Strip({0, 1, 2}));
    folder.Add("Data/victim.md2", scene::testing::WriteMd2(spec));
    const int32_t model = engineObject->CreateMD2Object("victim.md2", "", {0, 0, 0}, {0, 0, 0}, 1, 1);
    ASSERT_GE(model, 0);
    engineObject->RemoveObject(engine::KIND_XOBJECT, Figur(BlackQueen).XObjectIndex);
    Figur(BlackQueen).ClearModelRefs();
    Figur(BlackQueen).BindModel(engine::KIND_MD2OBJECT, 5, model);
    Figur(BlackQueen).SetSquare(Sq("d3"));
    view.Down[TMainButton::AnimMD2] = true;
    Figur(BlackQueen).PlayAnimation(AnimStand, 5.0f);       // it stands, no die animation comes
    Figur(BlackQueen).SetAnimation(AnimDie, 0, 0, 0, 1.0f); // its death effect stops it too

    OnFigurAttackReach(WhitePawnE, Sq("d3"));
    EXPECT_FALSE(Figur(BlackQueen).IsOnBoard());
    EXPECT_EQ(CapturedSlotsBlack[15].FigurIndex, BlackQueen);
    EXPECT_GT(engineObject->EngineTime, MoveWaitSeconds);
    EXPECT_LT(engineObject->EngineTime, MoveWaitSeconds + 3);
}

TEST_F(MoveAnimTest, SnappingPutsStrayPiecesBackAndKeepsThoseNearTheirSquareMiddle) {
    TFigur& near = Figur(WhitePawnE);
    TFigur& stray = Figur(WhitePawnA);
    const engine::D3DXVECTOR3 nearStart = near.Position, strayStart = stray.Position;
    near.SetPosition(nearStart + engine::D3DXVECTOR3(0.1f, 0, 0));
    stray.SetPosition(strayStart + engine::D3DXVECTOR3(0.4f, 0, 0));
    SnapFigursToSquares(false);
    EXPECT_NEAR(near.Position.x, nearStart.x + 0.1f, 1e-4);
    EXPECT_NEAR(stray.Position.x, strayStart.x, 1e-4);
    SnapFigursToSquares(true);
    EXPECT_NEAR(near.Position.x, nearStart.x, 1e-4);
}

TEST_F(MoveAnimTest, AShotThatHitsEndsTheAwaitedWaitAndLetsItsAttackerWalkOn) {
    ArrangeGameState(
        {.AwaitedFigur = 7, .AwaitedKind = engine::KIND_PARTICLESYSTEM, .MoveAnimationWait = true});
    SetProjectileAttacker(7, WhiteQueen);
    Figur(WhiteQueen).SetOnBoard(false); // while its shot flies
    EXPECT_TRUE(OnProjectileHit(1, 7, nullptr));
    EXPECT_FALSE(MoveAnimationWait);
    EXPECT_EQ(AwaitedFigur, 255);
    EXPECT_TRUE(Figur(WhiteQueen).IsOnBoard());
    EXPECT_EQ(ProjectileAttacker(7), -1);
}

TEST_F(MoveAnimTest, ANewPieceSetReplacesTheModelsOfOneSideOnly) {
    EXPECT_FALSE(SetFigurenSatz(0, 1, false)); // white has that set already
    const int32_t blackModel = Figur(BlackQueen).XObjectIndex;
    const int32_t whiteModel = Figur(WhiteQueen).XObjectIndex;
    EXPECT_TRUE(SetFigurenSatz(1, 1, false));
    EXPECT_EQ(WhitePieceSet, 1);
    // The old model went; set 1's file is not there, so the piece stays without one.
    EXPECT_EQ(engineObject->XObjects[whiteModel], nullptr);
    EXPECT_EQ(Figur(WhiteQueen).XModel(), nullptr);
    EXPECT_EQ(Figur(BlackQueen).XObjectIndex, blackModel);
    EXPECT_NE(engineObject->XObjects[blackModel], nullptr);
}

} // namespace
} // namespace game::testing
