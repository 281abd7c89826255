/*
 * Builds the 3D game on the null device and compares its pieces with the rules board. SetUp
 * depends on its order: the folder and settings come first, then the window that reads them, then
 * the model and terrain files, and last InitGraphics, which loads them. The helpers work on two
 * records of one position, rules::GameBoard and the pieces in game::FigurList, and translate
 * between square names, column and row pairs, and 10x12 board indexes.
 */
#include "shell_3d_fixture.h"

#include "shell/init_graphics.h"
#include "shell/main_views.h"
#include "shell/settings.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/game_physics.h"
#include "game/play/move_3d.h"
#include "game/play/turn_flow.h"
#include "game_testing/piece_files.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "engine/engine.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/position_edit.h"
#include "scene/scene_registration.h"
#include "scene/terrain/d3d_terrain.h"
#include "vcl/ini_files.h"
#include "vcl/jpeg.h"

#include <algorithm>
#include <cmath>

namespace shell::testing {

namespace {

rules::TPos SquareOf(const char* Name) {
    // Columns count from the a-file and rows down from rank 8: "a8" is {0, 0} and "e2" is {4, 6}.
    // The name is not checked.
    return rules::TPos{Name[0] - 'a', '8' - Name[1]};
}

// A flat height map: the board terrain that every scene lays over its 8 x 8 squares.
void AddFlatBoardHeightMap(const os::testing::TempFolder& Folder) {
    const std::string path = Folder.Add("Textures/h2.jpg");
    vcl::TJPEGImage flat;
    // Eight squares in a row have nine corner points, hence 9 by 9 pixels.
    flat.Bitmap().SetSize(9, 9);
    flat.SaveToFile(path);
}

} // namespace

void Shell3DTest::SetUp() {
    ShellTest::SetUp();
    // A piece the 3D board cannot place fails whichever test meets it.
    SetUnplacedPieceHandler([](const std::string& Line) { ADD_FAILURE() << Line; });
    scene::RegisterSceneClasses();
    d3d::InstallNullBackend(adapter);
    if (pieceSet) {
        // Written after ShellTest::SetUp, which moves the settings file into the test's folder,
        // and before CreateMainWindow, which reads it.
        vcl::TRegIniFile settings(SettingsKey);
        settings.WriteInteger(SettingsSection, "SetFigW", *pieceSet);
        settings.WriteInteger(SettingsSection, "SetFigS", *pieceSet);
    }
    CreateMainWindow();
    // The settings have chosen the sets by now; their models are made by the new game.
    for (const uint8_t set : {game::WhitePieceSet, game::BlackPieceSet})
        game::testing::AddPieceSetFiles(folder, set);
    AddFlatBoardHeightMap(folder);
    ASSERT_TRUE(InitGraphics());
    ASSERT_TRUE(Has3DDevice());
    ASSERT_NE(game::BoardTerrain(), nullptr);
    // Figur(i) indexes the list unchecked, so a wrong count has to stop the test here.
    ASSERT_EQ(game::FigurList.size(), 32u);
    for (size_t i = 0; i < game::FigurList.size(); ++i)
        ASSERT_NE(Figur(i).Model(), nullptr) << "piece " << i;
    TakeQuestions();
}

void Shell3DTest::TearDown() {
    game::DestroyGamePhysics();
    // gtest runs TearDown even when an ASSERT ended SetUp early, so there may be no engine yet.
    if (engine::Engine != nullptr) {
        ReleaseGraphics();
        delete engine::Engine;
        engine::Engine = nullptr;
    }
    // engine::Engine is null by now on either path, so the pieces are freed without an engine.
    game::FreeAllFigurs(engine::Engine);
    // The backend and the handler are set for the whole process; clearing them keeps this test's
    // adapter and handler out of the next one.
    d3d::InstallDirect3DBackend({});
    SetUnplacedPieceHandler({});
    ShellTest::TearDown();
}

int32_t Shell3DTest::FigurOn(const char* Square) {
    game::TFigurOnSquare info;
    game::FindFigurAt(SquareOf(Square), info);
    return info.Index;
}

engine::D3DXVECTOR3 Shell3DTest::PushAside(size_t Index) {
    engine::D3DXVECTOR3 home;
    Figur(Index).GetPosition(home);
    // Added to both x and z, so the piece goes off diagonally at its old height. Handing the
    // returned position to StandsAt shows whether something has put it back.
    const float aside = 2 * game::BoardSquareWidth();
    Figur(Index).SetPosition(engine::D3DXVECTOR3(home.x + aside, home.y, home.z + aside));
    return home;
}

::testing::AssertionResult Shell3DTest::StandsAt(size_t Index, const engine::D3DXVECTOR3& Where) {
    engine::D3DXVECTOR3 at;
    Figur(Index).GetPosition(at);
    // The larger of the two offsets counts and height is ignored: 0.004 in x and 0.02 in z gives
    // 0.02, which fails.
    const float off = std::max(std::fabs(at.x - Where.x), std::fabs(at.z - Where.z));
    if (off < 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "piece " << Index << " stands " << off << " away";
}

scene::TD3DTerrain& Shell3DTest::Board() {
    return *game::BoardTerrain();
}

engine::TPos Shell3DTest::Cell(const char* Square) {
    return game::SquareToCell(SquareOf(Square));
}

int32_t Shell3DTest::ThreatenPawnOnE2() {
    // Indexes are 10 * (rank + 1) + file, so 84 is d7 and 44 is d3. From 44 a black pawn takes on
    // 33 (c2) and 35 (e2).
    rules::RemoveSetupPiece(84);
    rules::PlaceSetupPiece(-rules::Pawn, 44);
    // The setup calls change the rules board; the views are brought in line before FigurOn looks
    // for the 3D piece.
    SyncBoardViews(false, true);
    return FigurOn("e2");
}

void Shell3DTest::EnterWalkingMove(uint8_t From, uint8_t To) {
    // A refused move returns here, before a piece walks or the turn ends.
    ASSERT_TRUE(rules::EnterMove(From, To, false));
    rules::TBoardMove move;
    move.From = From;
    move.To = To;
    game::AnimateMove3D(move, false);
    game::EndTurn();
}

void Shell3DTest::ExpectPiecesOnTheirSquares(const std::string& When) {
    for (const std::unique_ptr<game::TFigur>& figur : game::FigurList)
        EXPECT_FALSE(figur->IsWalking()) << "piece " << figur->ListIndex << " " << When;
    // 21 is a1 and 98 is h8; the range also runs over border fields such as 29 and 30, which are
    // skipped below.
    for (int32_t square = 21; square <= 98; ++square) {
        const int8_t piece = rules::GameBoard[static_cast<size_t>(square)];
        if (piece == rules::Empty || piece == rules::Border)
            continue;
        const std::string name = rules::SquareName(square);
        // Asks only whether some 3D piece stands there; its kind and colour are compared in the
        // next loop.
        EXPECT_GE(FigurOn(name.c_str()), 0) << "a piece on " << name << " " << When;
    }
    // And no 3D piece stands where the game has none of its kind (a piece taken and left).
    for (const std::unique_ptr<game::TFigur>& figur : game::FigurList) {
        // This pair marks a piece that is off the board and has no square to compare.
        if (figur->Square == rules::TPos{-1, -1})
            continue;
        const size_t square = game::SquareToBoardIndex(figur->Square);
        EXPECT_EQ(rules::GameBoard[square], game::FigurTypeToBoardCode(figur->GetType(), figur->GetColour()))
            << "piece " << figur->ListIndex << " on " << rules::SquareName(static_cast<int32_t>(square))
            << " " << When;
    }
}

bool Shell3DTest::AllHaveBodies(bool Have) {
    // False asks that no piece has a body, which is not the opposite of true: with 16 of 32 bodies
    // both calls return false.
    return std::all_of(game::FigurList.begin(), game::FigurList.end(),
                       [Have](const auto& figur) { return (figur->Body != nullptr) == Have; });
}

} // namespace shell::testing
