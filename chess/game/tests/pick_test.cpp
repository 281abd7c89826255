// Clicks in the 3D view: which hit counts, picking up, putting down as a move or in the
// set-up, and when clicks are ignored.
#include "pick_fixture.h"

#include "game/board_terrain.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/pick_mode.h"
#include "game/play/picking.h"
#include "game/play/threat_marks.h"

#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/players.h"
#include "scene/terrain/d3d_terrain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::testing {
namespace {

using PickingTest = PickTest;

TEST_F(PickingTest, ATieAtTheNearestDistanceGoesToTheFirstPieceHit) {
    engine::TArrCollisionInfo hits{ModelHit(WhitePawnE, 5), ModelHit(WhitePawnA, 5), BoardHit(Sq("e2"), 6)};
    const TPickChoice choice = ChoosePickHit(hits);
    EXPECT_EQ(choice.FigurIndex, WhitePawnE);
    EXPECT_EQ(choice.Chosen, 0);
    EXPECT_EQ(choice.BoardHit, -1); // not at the nearest distance while nothing is held
}

TEST_F(PickingTest, TheBoardWinsWhenItIsNearerOrALegalTargetOfTheHeldPiece) {
    // Nothing held: the nearer board square counts.
    engine::TArrCollisionInfo nearer{BoardHit(Sq("e3"), 4), ModelHit(WhitePawnE, 4.5f)};
    EXPECT_EQ(ChoosePickHit(nearer).Chosen, 0);

    // The e2 pawn held: e4 hidden behind the black queen's model is still its target.
    ArrangeGameState({.PickMode = 1, .PickedFigur = WhitePawnE});
    engine::TArrCollisionInfo behind{ModelHit(BlackQueen, 5), BoardHit(Sq("e4"), 6)};
    EXPECT_EQ(ChoosePickHit(behind).Chosen, 1);
    // e5 is no target: the piece in front counts.
    engine::TArrCollisionInfo notTarget{ModelHit(BlackQueen, 5), BoardHit(Sq("e5"), 6)};
    EXPECT_EQ(ChoosePickHit(notTarget).Chosen, 0);
}

TEST_F(PickingTest, TerrainCellsBecomeBoardSquares) {
    TBoardGeometry geometry = BoardGeometry;
    geometry.OriginX = 2;
    geometry.OriginZ = 3;
    ArrangeGameState({.BoardGeometry = geometry});
    engine::TArrCollisionInfo hits{BoardHit(Sq("c6"), 5)};
    ChoosePickHit(hits);
    EXPECT_EQ(HitSquare(hits[0]), Sq("c6"));
}

// The ray under the pointer passes over several pieces: the nearest is taken up when it can
// move; where it cannot, the first piece further along of the side to move that can.
TEST_F(PickingTest, APieceThatCannotMoveGivesWayToOneFurtherAlongTheRayThatCan) {
    engine::TCollisionInfo scenery;
    scenery.Info.Kind = engine::KIND_XOBJECT;
    scenery.Info.Index = 999;
    scenery.Distance = 4;
    struct Case {
        const char* Name;
        engine::TArrCollisionInfo Hits;
        int32_t Picked;
        bool Setup = false;
    };
    const Case cases[] = {
        {"the king's crown over the pawn",
         {ModelHit(WhiteKing, 5), ModelHit(WhitePawnE, 6), BoardHit(Sq("e2"), 7)},
         WhitePawnE},
        {"the king's crown over the pawn's square",
         {ModelHit(WhiteKing, 5), BoardHit(Sq("e2"), 7)},
         WhitePawnE},
        {"the nearest can move", {ModelHit(WhiteKnightB, 5), ModelHit(WhitePawnA + 2, 6)}, WhiteKnightB},
        {"none further along can move",
         {ModelHit(WhiteKing, 5), ModelHit(WhiteQueen, 6), BoardHit(Sq("d1"), 7)},
         WhiteKing},
        {"the opponent's pawn in front", {ModelHit(BlackPawnA, 5), ModelHit(WhitePawnA, 6)}, WhitePawnA},
        {"only the opponent's pawn behind", {ModelHit(WhiteKing, 5), ModelHit(BlackPawnA, 6)}, WhiteKing},
        {"something of the scene in front", {scenery, ModelHit(WhitePawnE, 6)}, -1},
        {"the set-up takes what is seen", {ModelHit(WhiteKing, 5), ModelHit(WhitePawnE, 6)}, WhiteKing, true},
    };
    for (const Case& c : cases) {
        view.Down[TMainButton::SetPos] = c.Setup;
        engine::TArrCollisionInfo hits = c.Hits;
        engineObject->OnCollisionList(hits);
        EXPECT_EQ(PickedFigur, c.Picked) << c.Name;
        DropPick(true);
    }
}

// A click on e2 through the king's crown and then on e4 plays e2-e4.
TEST_F(PickingTest, AClickThroughTheKingsCrownOntoE2ThenOnE4PlaysTheMove) {
    engine::TArrCollisionInfo crown{ModelHit(WhiteKing, 5), BoardHit(Sq("e2"), 7)};
    engineObject->OnCollisionList(crown);
    ClickSquare(Sq("e4"));
    EXPECT_EQ(Figur(WhitePawnE).Square, Sq("e4"));
    EXPECT_EQ(Figur(WhiteKing).Square, Sq("e1"));
    EXPECT_TRUE(MoveMade);
    EXPECT_EQ(view.Beeps, 0);
}

TEST_F(PickingTest, APieceIsPickedUpByItsSquareWhenTheRayMissedIt) {
    ClickSquare(Sq("e2"));
    EXPECT_EQ(PickMode, 1);
    EXPECT_EQ(PickedFigur, WhitePawnE);
    EXPECT_EQ(view.PanelCursor, CursorHand2);
}

TEST_F(PickingTest, APersonMovesByClickingThePieceAndItsTarget) {
    engine::TArrCollisionInfo pick{ModelHit(WhitePawnE, 5)};
    engineObject->OnCollisionList(pick);
    ASSERT_EQ(PickedFigur, WhitePawnE);
    ClickSquare(Sq("e4"));
    EXPECT_EQ(PickMode, 0);
    EXPECT_EQ(PickedFigur, -1);
    EXPECT_EQ(Figur(WhitePawnE).Square, Sq("e4"));
    EXPECT_EQ(rules::GameBoard[55], rules::Pawn);
    EXPECT_EQ(rules::GameBoard[35], rules::Empty);
    EXPECT_TRUE(MoveMade);
    ASSERT_EQ(book.Followed.size(), 1u);
    EXPECT_EQ(view.Calls("PrepareMove"), std::vector<std::string>{"PrepareMove 35-55"});
}

// 1.e4 a6 2.e5 d5: White's pawn takes d6 by clicks, and the pawn on d5 leaves the 3D board as
// it has left the game.
TEST_F(PickingTest, APawnTakenEnPassantLeavesTheBoard) {
    const std::pair<const char*, const char*> opening[] = {
        {"e2", "e4"}, {"a7", "a6"}, {"e4", "e5"}, {"d7", "d5"}};
    for (const auto& [from, to] : opening) {
        const int32_t mover = FigurOn(Sq(from));
        ASSERT_TRUE(rules::EnterMove(SquareToBoardIndex(Sq(from)), SquareToBoardIndex(Sq(to)), false))
            << from;
        Figur(mover).SetSquare(Sq(to));
    }
    const int32_t taken = FigurOn(Sq("d5"));
    ClickSquare(Sq("e5"));
    ASSERT_EQ(PickedFigur, WhitePawnE);
    ClickSquare(Sq("d6"));
    EXPECT_EQ(Figur(WhitePawnE).Square, Sq("d6"));
    EXPECT_EQ(rules::GameBoard[64], rules::Empty);
    EXPECT_FALSE(Figur(taken).IsOnBoard()) << "the pawn taken en passant";
    EXPECT_EQ(FigurOn(Sq("d5")), -1);
}

TEST_F(PickingTest, ClicksCastRaysThroughTheScene) {
    // Rays straight down beside the pawn's model, onto e2 (x 4..5, z 1..2), then onto e4.
    auto click = [this](float X, float Z) {
        engine::D3DXVECTOR3 hit, front;
        ASSERT_TRUE(
            engineObject->RayCollision(518, {X, 10, Z}, {X, -10, Z}, hit, front, 100, 0, false, -1, 0));
        engineObject->OnCollisionList(engineObject->CollisionHits);
    };
    click(4.2f, 1.2f);
    ASSERT_EQ(PickedFigur, WhitePawnE);
    click(4.2f, 3.2f);
    EXPECT_EQ(Figur(WhitePawnE).Square, Sq("e4"));
    EXPECT_EQ(rules::GameBoard[55], rules::Pawn);
}

TEST_F(PickingTest, AnIllegalMoveSaysSoAndTheDropOnItsOwnSquareIsSilent) {
    struct Case {
        const char* Target;
        bool Message;
    };
    for (const Case c : {Case{"e5", true}, Case{"e2", false}}) {
        view.Beeps = 0;
        ClickSquare(Sq("e2"));
        ClickSquare(Sq(c.Target));
        EXPECT_EQ(Figur(WhitePawnE).Square, Sq("e2")) << c.Target;
        EXPECT_EQ(PickMode, 0);
        EXPECT_FALSE(MoveMade);
        EXPECT_EQ(view.Beeps, c.Message ? 1 : 0) << c.Target;
        EXPECT_EQ(HudMessageId >= 0, c.Message) << c.Target;
        ArrangeGameState({.HudMessageId = -1});
    }
}

TEST_F(PickingTest, ClicksAreIgnoredWhileTheGameIsNotThePersonsToPlay) {
    struct Case {
        const char* Name;
        std::function<void()> Set;
    };
    const Case cases[] = {
        {"busy", [] { ArrangeGameState({.BusyState = true}); }},
        {"suggesting", [this] { view.Down[TMainButton::Suggest] = true; }},
        {"computer to move", [] { rules::SetComputerPlays(0, true); }},
        {"peer to move", [] { rules::SetRemoteSide(rules::White); }},
    };
    for (const Case& c : cases) {
        c.Set();
        ClickSquare(Sq("e2"));
        EXPECT_EQ(PickMode, 0) << c.Name;
        ArrangeGameState({.BusyState = false});
        view.Down[TMainButton::Suggest] = false;
        rules::MakeBothPlayersLocalPersons();
    }
    ClickSquare(Sq("e2"));
    EXPECT_EQ(PickMode, 1);
}

TEST_F(PickingTest, TheSetUpPlacesPiecesOnEmptySquaresOnly) {
    view.Down[TMainButton::SetPos] = true;
    engine::MouseState.Left = true;
    ClickSquare(Sq("b1"));
    ASSERT_EQ(PickedFigur, WhiteKnightB);
    EXPECT_EQ(rules::GameBoard[22], rules::Empty); // lifted off both boards
    // An occupied square: the drop is ignored, the knight stays in the hand.
    ClickSquare(Sq("e2"));
    EXPECT_EQ(PickMode, 1);
    EXPECT_EQ(rules::GameBoard[35], rules::Pawn);
    ClickSquare(Sq("d4"));
    EXPECT_EQ(PickMode, 0);
    EXPECT_EQ(Figur(WhiteKnightB).Square, Sq("d4"));
    EXPECT_EQ(rules::GameBoard[54], rules::Knight);
    EXPECT_EQ(view.Calls("SetSquare 54"), std::vector<std::string>{"SetSquare 54 4"});
    engine::MouseState.Left = false;
}

TEST_F(PickingTest, TheSetUpTakesAPieceOffWhenItIsDroppedBesideTheBoard) {
    view.Down[TMainButton::SetPos] = true;
    ClickSquare(Sq("d1"));
    ASSERT_EQ(PickedFigur, WhiteQueen);
    engine::TArrCollisionInfo beside{engine::TCollisionInfo{}};
    beside[0].Info.Kind = engine::KIND_XOBJECT;
    beside[0].Info.Index = 999;
    beside[0].Distance = 3;
    engineObject->OnCollisionList(beside);
    EXPECT_EQ(PickMode, 0);
    EXPECT_FALSE(Figur(WhiteQueen).IsOnBoard());
    EXPECT_EQ(CapturedSlotsWhite[15].FigurIndex, WhiteQueen);
    EXPECT_EQ(rules::GameBoard[24], rules::Empty);

    // Back into the hand from the row and beside the board again: nothing is written onto
    // the game board for a piece that stood on no square.
    ASSERT_TRUE(TakeFigurFromReserve(0, rules::Queen, true));
    EXPECT_EQ(PickedFigur, WhiteQueen);
    engineObject->OnCollisionList(beside);
    EXPECT_EQ(rules::GameBoard[100], rules::Border);
    EXPECT_EQ(CapturedSlotsWhite[15].FigurIndex, WhiteQueen);
}

TEST_F(PickingTest, ClicksWakeTheHallSpiderAndTheDungeonDragon) {
    engine::TCollisionInfo hit;
    hit.Distance = 2;
    ArrangeGameState({.SceneNumber = 10, .HallEvents = {{0, AmbientEvent{1, 3, 2, 40.0, 10, 5}}}});
    hit.Info.Kind = engine::KIND_MD2OBJECT;
    hit.Info.Index = 3;
    engine::TArrCollisionInfo spider{hit};
    engineObject->OnCollisionList(spider);
    EXPECT_LT(HallAmbientEvents[0].LastTime, engineObject->EngineTime - 15); // its wait is over

    // Any X object will do for the cage.
    ArrangeGameState({.SceneNumber = 8, .SceneLights = {{1, Figur(BlackQueen).XObjectIndex}}});
    hit.Info.Kind = engine::KIND_XOBJECT;
    hit.Info.Index = SceneLightIndex[1];
    engine::TArrCollisionInfo dragon{hit};
    const int32_t before = engineObject->CountObjects(engine::KIND_PARTICLESYSTEM);
    engineObject->OnCollisionList(dragon);
    EXPECT_EQ(engineObject->CountObjects(engine::KIND_PARTICLESYSTEM), before + 1);
}

using DragTest = PickTest;

TEST_F(DragTest, TheHeldPieceFollowsTheCursorOverTheBoardUnlessItIsAnAnimatedModel) {
    ClickSquare(Sq("e2"));
    ASSERT_EQ(PickedFigur, WhitePawnE);
    // A ray straight down onto the middle of e4 (x 4..5, z 3..4).
    DragPickedFigur(engine::D3DXVECTOR3(4.5f, 10, 3.5f), engine::D3DXVECTOR3(4.5f, -10, 3.5f));
    EXPECT_NEAR(Figur(WhitePawnE).Position.x, 4.5f, 1e-3);
    EXPECT_NEAR(Figur(WhitePawnE).Position.z, 3.5f, 1e-3);

    ArrangeGameState({.WhitePieceSet = 5});
    view.Down[TMainButton::AnimMD2] = true;
    DragPickedFigur(engine::D3DXVECTOR3(2.5f, 10, 3.5f), engine::D3DXVECTOR3(2.5f, -10, 3.5f));
    EXPECT_NEAR(Figur(WhitePawnE).Position.x, 4.5f, 1e-3);
}

using TeachingMarksTest = PickTest;

// The squares whose board cell the last frame drew in the mark colour.
std::vector<std::string> ShownMarks() {
    std::vector<std::string> shown;
    const scene::TD3DTerrain* terrain = BoardTerrain();
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) {
            const auto& cell = terrain->Cells[size_t(x)][size_t(y)];
            if (cell.Marked && cell.Mark2 >= 0)
                shown.push_back(std::string{char('a' + x), char('8' - y)});
        }
    return shown;
}

TEST_F(TeachingMarksTest, ThePickedUpPiecesTargetsShowAtOnceThenBlinkUntilItIsPutDown) {
    const std::vector<std::string> targets{"f3", "h3"}, none;
    auto frame = [this] {
        Frame(0.4);
        return ShownMarks();
    };
    SetTeachingMode(true);
    Frame(30); // the program has run a while before the first pick-up
    ClickSquare(Sq("g1"));
    ASSERT_EQ(Figur(PickedFigur).Square, Sq("g1"));
    // Shown for the first second, then blinking once a second.
    for (const bool shown : {true, true, true, false, false, false, true})
        EXPECT_EQ(frame(), shown ? targets : none);

    // Put down on its own square and picked up again amid the blink's second: shown a whole
    // second again.
    ClickSquare(Sq("g1"));
    EXPECT_EQ(frame(), none);
    ClickSquare(Sq("g1"));
    EXPECT_EQ(frame(), targets);
    EXPECT_EQ(frame(), targets);
}

TEST_F(TeachingMarksTest, NothingIsMarkedWithoutTheTeachingMode) {
    Frame(30);
    ClickSquare(Sq("g1"));
    ASSERT_EQ(PickMode, 1);
    Frame(0.4);
    EXPECT_EQ(ShownMarks(), std::vector<std::string>{});
}

using ThreatTest = PickTest;

TEST_F(ThreatTest, TheTeachingModeMakesThePersonsAttackedPiecesBlink) {
    rules::SetBoardSquare(-rules::Knight, 54); // on d4 it attacks e2 and c2
    SetTeachingMode(true);
    MarkThreatenedFigurs(1);
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ(Figur(i).Blinking, i == WhitePawnE || i == WhitePawnA + 2) << i;
    // Not for the computer's pieces, and with the teaching mode off for none.
    rules::SetComputerPlays(0, true);
    MarkThreatenedFigurs(1);
    EXPECT_FALSE(Figur(WhitePawnE).Blinking);
    rules::SetComputerPlays(0, false);
    MarkThreatenedFigurs(1);
    SetTeachingMode(false);
    MarkThreatenedFigurs(1);
    EXPECT_FALSE(Figur(WhitePawnE).Blinking);
}

} // namespace
} // namespace game::testing
