// The game on the null device with a flat 8 x 8 board terrain of unit cells (square a8 on
// cell (0, 0), at x 0..1 and z 7..8), the 32 pieces on their start squares, each with an
// X object of its own, and the rules playing on the game board with the game view plugged in.
#pragma once

#include "game_testing/game_fixture.h"

#include "game/game_view.h"
#include "game/pieces/figur.h"

#include "rules_testing/fake_neighbours.h"

namespace game::testing {

class PickTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A hit on the model of piece Index, or on the board square Square, at Distance.
    engine::TCollisionInfo ModelHit(int32_t Index, float Distance) const;
    engine::TCollisionInfo BoardHit(const rules::TPos& Square, float Distance) const;
    // A click that hits only the board square.
    void ClickSquare(const rules::TPos& Square);
    TFigur& Figur(int32_t Index) { return *FigurList[size_t(Index)]; }
    // The piece standing on Square, -1 none.
    int32_t FigurOn(const rules::TPos& Square) const;

    TGameView gameView;
    rules::testing::RecordingShell shell;
    rules::testing::RecordingBook book;
    rules::testing::RecordingNotation notation;
};

// Squares by name: "e2" is (4, 6).
rules::TPos Sq(const char* Name);

// The piece indices of the start position.
enum : int32_t {
    BlackPawnA = 0,
    BlackKnightB = 8,
    BlackQueen = 12,
    BlackKing = 13,
    BlackRookA = 14,
    WhitePawnA = 16,
    WhitePawnE = 20,
    WhiteKnightB = 24,
    WhiteQueen = 28,
    WhiteKing = 29,
    WhiteRookH = 31,
};

} // namespace game::testing
