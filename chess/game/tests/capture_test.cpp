// The captured rows: where the places are, which place a piece takes, and pieces coming
// back from them.
#include "pick_fixture.h"

#include "game/pieces/captured_rows.h"
#include "game/pieces/figur_lookup.h"

#include "rules/game_state.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

using CaptureTest = PickTest;

TEST_F(CaptureTest, PlacesStandInTwoRowsOnEachSideOfTheBoard) {
    // Cell a8 is x 0..1, z 7..8: the board spans x 0..8.
    ArrangeGameState({.ScenePieceScale = 2, .CapturedRowOffset = 0.5f});
    struct Case {
        int16_t Slot, Colour;
        uint8_t Type;
        float X, Z;
    };
    const Case cases[] = {
        {0, 1, 0, -0.8f, 8},  // white pawns next to the board
        {7, 1, 0, -0.8f, 1},  //
        {8, 1, 1, -2.0f, 8},  // white pieces one row further out
        {15, 1, 4, -2.0f, 1}, //
        {0, -1, 0, 8.8f, 8},  // black on the other side
        {10, 0, 3, 10.0f, 6}, // any colour but white is black
    };
    for (const Case& c : cases) {
        engine::D3DXVECTOR3 pos;
        CapturedSlotPosition(c.Slot, c.Colour, c.Type, pos);
        EXPECT_NEAR(pos.x, c.X, 1e-4) << c.Slot << " " << c.Colour;
        EXPECT_NEAR(pos.z, c.Z, 1e-4) << c.Slot << " " << c.Colour;
        // Nothing below the places: beside the board at the squares' height, not on the floor.
        EXPECT_FLOAT_EQ(pos.y, 0.0f);
    }
}

TEST_F(CaptureTest, CapturedPiecesTakeThePlacesOfTheirType) {
    // Two knights take their two places; a promoted pawn goes back as a pawn into a pawn place.
    CaptureFigur(BlackKnightB);
    CaptureFigur(BlackKnightB + 1);
    EXPECT_EQ(CapturedSlotsBlack[10].FigurIndex, BlackKnightB);
    EXPECT_EQ(CapturedSlotsBlack[11].FigurIndex, BlackKnightB + 1);
    Figur(BlackPawnA).SetType(3, 1);
    CaptureFigur(BlackPawnA);
    EXPECT_EQ(Figur(BlackPawnA).GetType(), 0);
    EXPECT_EQ(CapturedSlotsBlack[0].FigurIndex, BlackPawnA);

    // A third knight (a promoted pawn that keeps its type) falls back to the first free
    // pawn place; capturing a piece again keeps its place.
    Figur(BlackPawnA + 1).InitialType = 3;
    Figur(BlackPawnA + 1).SetType(3, 0);
    CaptureFigur(BlackPawnA + 1);
    EXPECT_EQ(CapturedSlotsBlack[1].FigurIndex, BlackPawnA + 1);
    CaptureFigur(BlackKnightB);
    int32_t held = 0;
    for (const TCapturedSlot& slot : CapturedSlotsBlack)
        held += slot.FigurIndex == BlackKnightB;
    EXPECT_EQ(held, 1);

    const TFigur& knight = Figur(BlackKnightB);
    EXPECT_FALSE(knight.IsOnBoard());
    EXPECT_EQ(knight.Square, (rules::TPos{-1, -1}));
    engine::D3DXVECTOR3 place;
    CapturedSlotPosition(10, -1, 3, place);
    EXPECT_NEAR(knight.Position.x, place.x, 1e-4);
    EXPECT_NEAR(knight.Position.z, place.z, 1e-4);
}

TEST_F(CaptureTest, TheLookupOfNoSquareFindsTheLastCapturedPiece) {
    CaptureAt(Sq("a7"));
    CaptureAt(Sq("a2"));
    EXPECT_EQ(CaptureAt(Sq("e4")), -1);
    EXPECT_EQ(CaptureAt(rules::TPos{-1, -1}), -1);
    TFigurOnSquare info;
    FindFigurAt(rules::TPos{-1, -1}, info);
    EXPECT_EQ(info.Index, WhitePawnA);
    EXPECT_EQ(info.FigurType, 0);
    EXPECT_EQ(info.Colour, 1);
    FindFigurAt(Sq("e4"), info);
    EXPECT_EQ(info.Index, -1);
    EXPECT_EQ(info.FigurType, 6);
}

TEST_F(CaptureTest, TheReserveGivesBackTheTypeAskedForOrTurnsAPawnIntoIt) {
    CaptureFigur(WhitePawnA);
    // No captured queen: the captured pawn becomes one, standing on d4 (10x12 square 54).
    ASSERT_TRUE(TakeFigurFromReserve(54, rules::Queen, false));
    EXPECT_EQ(Figur(WhitePawnA).GetType(), 4);
    EXPECT_EQ(Figur(WhitePawnA).Square, Sq("d4"));
    EXPECT_TRUE(Figur(WhitePawnA).IsOnBoard());
    EXPECT_EQ(CapturedSlotsWhite[0].FigurIndex, -1);

    // Never for a king or a pawn.
    CaptureFigur(WhitePawnA + 1);
    EXPECT_FALSE(TakeFigurFromReserve(25, rules::King, false));
    EXPECT_FALSE(TakeFigurFromReserve(55, -rules::Pawn, false));
    ASSERT_TRUE(TakeFigurFromReserve(55, rules::Pawn, false));
    EXPECT_EQ(Figur(WhitePawnA + 1).Square, Sq("e4"));

    // The piece of the type itself comes first, into the hand.
    CaptureFigur(BlackQueen);
    CaptureFigur(BlackPawnA);
    ASSERT_TRUE(TakeFigurFromReserve(0, -rules::Queen, true));
    EXPECT_EQ(PickedFigur, BlackQueen);
    EXPECT_EQ(PickMode, 1);
    EXPECT_EQ(Figur(BlackPawnA).GetType(), 0);
}

} // namespace
} // namespace game::testing
