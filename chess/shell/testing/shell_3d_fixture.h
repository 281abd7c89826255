// The main window with its 3D game on the null device: small model files for the piece sets
// the settings choose and a flat board height map, so that after InitGraphics the scene has
// its board terrain and the 32 pieces with their models stand on the start squares.
#pragma once

#include "shell_testing/shell_fixture.h"

#include "game/game_state.h"
#include "game/pieces/figur.h"

#include "d3d/direct3d_base.h"

#include <optional>

namespace scene {
class TD3DTerrain;
}

namespace shell::testing {

class Shell3DTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    game::TFigur& Figur(size_t Index) { return *game::FigurList[Index]; }
    // The piece standing on Square ("e2"); -1 none.
    static int32_t FigurOn(const char* Square);
    // Moves piece Index two squares aside; where it stood.
    engine::D3DXVECTOR3 PushAside(size_t Index);
    // Piece Index stands at Where.
    ::testing::AssertionResult StandsAt(size_t Index, const engine::D3DXVECTOR3& Where);
    // The board terrain and the cell of Square on it.
    static scene::TD3DTerrain& Board();
    static engine::TPos Cell(const char* Square);
    // A black pawn from d7 to d3, attacking white's pawns on c2 and e2; the pawn on e2.
    int32_t ThreatenPawnOnE2();
    // The move From-To entered into the game and its piece sent walking, as a move that arrives
    // is shown; the turn changes at a later frame.
    void EnterWalkingMove(uint8_t From, uint8_t To);
    // No 3D piece walks, and every piece of the game board has its 3D piece on its square.
    void ExpectPiecesOnTheirSquares(const std::string& When = "");
    // Every piece has a physics body (or none has).
    static bool AllHaveBodies(bool Have);

    d3d::TAdapterConfig adapter; // the null device's, set before SetUp
    // The piece set both sides play with, chosen in the settings before SetUp; nullopt: the
    // settings' default.
    std::optional<uint8_t> pieceSet;
};

} // namespace shell::testing
