// The board and piece look: squares, overlay, techniques, the board body's model, the piece
// materials and the 2D board's pictures.
#include "builder_fixture.h"

#include "game/game_state.h"
#include "game/pieces/figur.h"
#include "game/pieces/piece_sets.h"
#include "game/play/figur_events.h"
#include "game/scenes/board_look.h"
#include "game/scenes/environment.h"
#include "game/scenes/look_tables.h"

#include "rules_vcl/brett.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game::testing {
namespace {

using engine::D3DXVECTOR3;

// Applies board designs, piece materials and piece sets through ApplyBoardAndPieceLook and reads
// the result from the engine's objects. A test first puts the pictures and models it needs into
// the folder, then usually builds a scene and applies a look, often a second one to see what is
// kept, replaced or taken back. The fixture owns the 2D board and hands it to the view, so one
// call can be checked on the terrain, the board body, the pieces and the flat board alike.
class LookTest : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        // The view only points to this board, so the flat board's pictures can be read straight
        // from the member after a look is applied.
        view.Brett = &brett;
    }
    // A stand-in piece of each colour: X objects of group 0 (white) and 1 (black).
    void AddPieces() {
        AddBox("piece.x", 1, 2);
        white = engineObject->CreateXObject("piece.x", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, 0, 0, -1.0f, "");
        black = engineObject->CreateXObject("piece.x", {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1, 0, 0, -1.0f, "");
        ASSERT_GE(white, 0);
        ASSERT_GE(black, 0);
    }
    scene::TD3DObject& Piece(int32_t Index) {
        // The cast result is used unchecked, so AddPieces must have run and the index must belong
        // to a TD3DObject.
        return *dynamic_cast<scene::TD3DObject*>(engineObject->XObjects[Index]);
    }
    int32_t Texture(const std::string& Name) {
        return engine::TEngine::FindResourceByName(engineObject->Textures, Name);
    }
    // An empty slot gives an empty name, so a missing material fails a comparison instead of
    // crashing the test.
    std::string MaterialName(int32_t Index) {
        return engineObject->Materials[Index] ? engineObject->Materials[Index]->Name : "";
    }

    rules::TBrett brett{nullptr};
    int32_t white = -1, black = -1;
};

TEST_F(LookTest, SquaresAlternateFromAWhiteCellAtTheOrigin) {
    AddPicture("white3.jpg", 0xE0E0E0);
    AddPicture("black3.jpg", 0x202020);
    BuildEnvironment(0, true);
    ApplyBoardAndPieceLook(4, 0, 0, 0, false); // Metal: the design with its own materials
    scene::TD3DTerrain& terrain = *BoardTerrain();
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t j = 0; j < 8; ++j) {
            const auto& c = terrain.Cells[size_t(i)][size_t(j)];
            // The parity of the two indices gives the colour: cell (0,0) has sum 0 and is white
            // with tag 1, cell (1,0) has sum 1 and is black with tag 0.
            const bool isWhite = (i + j) % 2 == 0;
            EXPECT_EQ(c.Tag, isWhite ? 1 : 0) << i << "," << j;
            EXPECT_EQ(MaterialName(c.Material), isWhite ? "W4" : "B4");
            EXPECT_EQ(c.Texture, Texture(isWhite ? "white3.jpg" : "black3.jpg"));
        }
    EXPECT_EQ(Technique(terrain), "PerPixelPointLightingProjected");
    EXPECT_EQ(BoardTheme, 4);
    EXPECT_EQ(view.ScreenCursor, -1); // the busy cursor is given back
    // A second time reuses the design's materials; a design without them takes the default.
    const int32_t materials = engineObject->Materials.Count();
    ApplyBoardAndPieceLook(4, 0, 0, 0, false);
    // An unchanged count shows that the materials were found again and not created twice.
    EXPECT_EQ(engineObject->Materials.Count(), materials);
    ApplyBoardAndPieceLook(0, 0, 0, 0, false);
    EXPECT_EQ(terrain.Cells[0][0].Material, -1);
}

TEST_F(LookTest, TheOverlayReplacesTheSquarePicturesButNotTheFlatBoards) {
    for (const char* name : {"whiteAg.jpg", "blackAg.jpg", "brettag_d.jpg"})
        AddPicture(name, 0x808080);
    BuildEnvironment(0, true);
    ApplyBoardAndPieceLook(1, 0, 0, 0, false);
    scene::TD3DTerrain& terrain = *BoardTerrain();
    // With an overlay the single cells carry no picture; the terrain as a whole carries one
    // instead.
    EXPECT_EQ(terrain.Cells[0][0].Texture, -1);
    EXPECT_EQ(terrain.Cells[1][0].Texture, -1);
    EXPECT_EQ(terrain.TextureIndex, Texture("brettag_d.jpg"));
    // The flat board has no overlay, so it must still receive the two square pictures.
    EXPECT_EQ(brett.WhiteSquarePattern()->Width(), 4);
    EXPECT_EQ(brett.BlackSquarePattern()->Width(), 4);
}

TEST_F(LookTest, SquareNormalMapsTakeTheNormalMappingTechnique) {
    AddPicture("bPlatte4.jpg", 0x8080FF);
    BuildEnvironment(0, true);
    ApplyBoardAndPieceLook(11, 0, 0, 0, false);
    scene::TD3DTerrain& terrain = *BoardTerrain();
    EXPECT_EQ(Technique(terrain), "NormalMappingPointLightingProjected");
    EXPECT_EQ(terrain.Cells[0][0].Texture2, Texture("bPlatte4.jpg"));
    // The technique is chosen while a look is applied, so the new light takes effect only with the
    // second call.
    terrain.Lights[1] = 0; // a scene that gives the board an extra light
    ApplyBoardAndPieceLook(11, 0, 0, 0, false);
    EXPECT_EQ(Technique(terrain), "NormalMappingPointLightingMultiPass2");
}

TEST_F(LookTest, ANormalMappingTechniqueThatFailsDropsTheSquareNormalMaps) {
    // Must be written before the scene is built. With this effect file the normal mapping
    // technique fails.
    WriteLightingEffect(true);
    AddPicture("bPlatte4.jpg", 0x8080FF);
    AddPicture("white7.jpg", 0xC0C0C0);
    BuildEnvironment(0, true);
    ApplyBoardAndPieceLook(11, 0, 0, 0, false);
    scene::TD3DTerrain& terrain = *BoardTerrain();
    EXPECT_TRUE(terrain.Effects.empty());
    // Only the normal map is dropped; the square keeps its ordinary picture, so the board doesn't
    // go blank.
    EXPECT_EQ(terrain.Cells[0][0].Texture2, -1);
    EXPECT_EQ(terrain.Cells[0][0].Texture, Texture("white7.jpg"));
}

TEST_F(LookTest, DesignsSharingAModelKeepTheBodyAndOthersSwapIt) {
    BuildEnvironment(0, true);
    ApplyBoardAndPieceLook(8, 0, 0, 0, false);
    scene::TD3DObject& body = *BoardBody();
    const int32_t file = body.XFileIndex;
    // A copy, since body is a reference and would show the new position after a change.
    const D3DXVECTOR3 position = body.Position;
    const float surface = BoardTerrain()->Position.y;
    ApplyBoardAndPieceLook(11, 0, 0, 0, false); // the same "brett7.x"
    EXPECT_EQ(body.XFileIndex, file);
    EXPECT_EQ(body.Position, position);
    EXPECT_EQ(BoardTerrain()->Position.y, surface);

    AddBox("brett0.x", 100, 16); // twice as high as the others
    ApplyBoardAndPieceLook(0, 0, 0, 0, false);
    EXPECT_NE(body.XFileIndex, file);
    EXPECT_EQ(body.Position.x, position.x);
    EXPECT_EQ(body.Position.z, position.z);
    // The playing surface follows the height of the body. The new box is 16 units high, so the
    // surface comes to lie 16 - 2.67 = 13.33 times BoardScale.y above BoardHeight.
    EXPECT_NEAR(BoardTerrain()->Position.y, BoardHeight + body.GetSize().y - 2.67f * BoardScale.y, 1e-4);
    EXPECT_NEAR(body.GetSize().y, 16 * BoardScale.y, 1e-4); // the old model's scale
}

TEST_F(LookTest, ABoardModelThatDoesNotLoadLeavesTheBodyAsItWas) {
    BuildEnvironment(0, true); // design 0 of the fixture: "brett0.x"
    scene::TD3DObject& body = *BoardBody();
    const int32_t file = body.XFileIndex;
    const float surface = BoardTerrain()->Position.y;
    // Removed only after the scene is built, so the body already has a model and just the switch
    // to design 2 fails.
    std::filesystem::remove(folder.Path() + "/Data/brett12.x");
    ApplyBoardAndPieceLook(2, 0, 0, 0, false);
    EXPECT_EQ(body.XFileIndex, file);
    EXPECT_EQ(BoardTerrain()->Position.y, surface);
    EXPECT_TRUE(Logged("brett12.x"));
    // The design still counts as chosen: only the body and the surface height stay behind.
    EXPECT_EQ(BoardTheme, 2);
}

TEST_F(LookTest, ADesignOrMaterialOutsideTheTablesIsRefused) {
    BuildEnvironment(0, true);
    // A valid look first, so that 4 and 5 are the values each refused call has to leave alone.
    ApplyBoardAndPieceLook(4, 5, 0, 0, false);
    // One bad value is enough to refuse the whole call: each pair has one number outside its table
    // and 0 for the other.
    for (const auto& [design, material] :
         {std::pair{13, 0}, std::pair{-1, 0}, std::pair{0, 17}, std::pair{0, -1}}) {
        // Emptied for each pair, so that a message from an earlier one cannot satisfy the check.
        logged.clear();
        ApplyBoardAndPieceLook(int16_t(design), int16_t(material), 0, 0, false);
        EXPECT_EQ(BoardTheme, 4);
        EXPECT_EQ(PieceTexture, 5);
        EXPECT_TRUE(Logged("not in the tables")) << design << " " << material;
    }
}

TEST_F(LookTest, WithoutReflectionsSilverAndGoldPiecesGoWithoutPictures) {
    for (const char* name : {"metalw.jpg", "sand.jpg", "marbp3a.jpg", "cabin.jpg"})
        AddPicture(name, 0xA0A0A0);
    AddPieces();
    BuildEnvironment(0, true);
    struct Case {
        int16_t material;
        bool reflections;
        bool pictures;
    };
    for (const Case& c :
         {Case{6, false, false}, Case{7, false, false}, Case{6, true, true}, Case{7, true, true}}) {
        // Set before the look is applied, because the look reads this choice when it gives the
        // pieces their pictures.
        SetPieceReflections(c.reflections);
        ApplyBoardAndPieceLook(0, c.material, 0, 0, false);
        SCOPED_TRACE(std::to_string(c.material) + (c.reflections ? " reflective" : " plain"));
        EXPECT_EQ(Piece(white).TextureIndex >= 0, c.pictures);
        EXPECT_EQ(Piece(black).TextureIndex >= 0, c.pictures);
        EXPECT_TRUE(Piece(white).UseMaterial);
        // Without reflections there must be no environment map either, and one effect remains to
        // light the pieces.
        if (!c.reflections) {
            EXPECT_EQ(Piece(white).EnvMapIndex, -1);
            EXPECT_TRUE(Piece(white).Effects.size() == 1); // per-pixel lighting
        }
    }
    // The loop ended with reflections on, so they are switched off again before the plain gold
    // colours are compared.
    SetPieceReflections(false);
    ApplyBoardAndPieceLook(0, 7, 0, 0, false);
    EXPECT_FLOAT_EQ(Piece(white).Material.Diffuse.r, 100 / 255.0f); // GoldWhite
    EXPECT_FLOAT_EQ(Piece(black).Material.Diffuse.b, 10 / 255.0f);  // GoldBlack
}

TEST_F(LookTest, EmptyMaterialsLeaveThePiecesOnlyTheirMaterial) {
    AddPicture("wood_w.jpg", 0xC08040);
    AddPieces();
    BuildEnvironment(0, true);
    for (const int16_t material : {int16_t(0), int16_t(16)}) {
        ApplyBoardAndPieceLook(0, 1, 0, 0, false); // a material with pictures first
        ApplyBoardAndPieceLook(0, material, 0, 0, false);
        for (const int32_t index : {white, black}) {
            scene::TD3DObject& piece = Piece(index);
            // The material applied just before had pictures, so -1 here means they were taken away
            // and not merely never set.
            EXPECT_EQ(piece.TextureIndex, -1) << material;
            EXPECT_EQ(piece.NormalMapIndex, -1);
            EXPECT_EQ(piece.EnvMapIndex, -1);
            EXPECT_EQ(piece.DetailTexture, -1);
            EXPECT_EQ(Technique(piece), "PerPixelPointLighting");
        }
    }
    // The loop ended with material 16, so these are its colours, not those of material 0.
    EXPECT_FLOAT_EQ(Piece(white).Material.Diffuse.b, 0.4f); // Colored Plastic
    EXPECT_FLOAT_EQ(Piece(black).Material.Diffuse.g, 0.3f);
}

// The wooden room's light stands behind White's pieces seen from the player: there the
// pieces take more ambient light, up to the whole of it, and the next scene takes it back.
TEST_F(LookTest, TheWoodenRoomsPiecesTakeMoreAmbient) {
    AddPieces();
    struct Case {
        uint8_t scene;
        float white, black; // ambient of StandardWhite and StandardBlack there
    };
    // Scene 5 raises Black's ambient from 0.1 to 0.25 and White's from 0.85 to 1.0, the most there
    // is. Scene 1 comes second to show that the raise doesn't stay with the pieces.
    for (const Case& c : {Case{5, 1.0f, 0.25f}, Case{1, 0.85f, 0.1f}}) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        BuildEnvironment(c.scene, true);
        ApplyBoardAndPieceLook(0, 0, 0, 0, false);
        EXPECT_FLOAT_EQ(Piece(white).Material.Ambient.g, c.white);
        EXPECT_FLOAT_EQ(Piece(black).Material.Ambient.g, c.black);
        EXPECT_FLOAT_EQ(Piece(white).Material.Diffuse.g, 0.85f) << "only the ambient";
    }
}

TEST_F(LookTest, TwoAnimatedSetsIn2DJoinTheirHalfStrips) {
    // Each side's strip is 60 wide, half of the joined 120. The pieces strip is already 120 wide
    // and serves both sides.
    vcl::TBitmap whiteStrip(60, 10), blackStrip(60, 10), pieces(120, 10);
    // A TColor holds red in its lowest byte, so 0x0000FF is red, 0x00FF00 green and 0x00FFFF
    // yellow. Three plain colours show which file a pixel came from.
    whiteStrip.Canvas()->Brush()->SetColor(0x0000FF);
    whiteStrip.Canvas()->FillRect(vcl::TRect{0, 0, 60, 10});
    blackStrip.Canvas()->Brush()->SetColor(0x00FF00);
    blackStrip.Canvas()->FillRect(vcl::TRect{0, 0, 60, 10});
    pieces.Canvas()->Brush()->SetColor(0x00FFFF);
    pieces.Canvas()->FillRect(vcl::TRect{0, 0, 120, 10});
    whiteStrip.SaveToFile(folder.Add("Textures/fig2d9w.bmp"));
    blackStrip.SaveToFile(folder.Add("Textures/fig2d10s.bmp"));
    pieces.SaveToFile(folder.Add("Textures/fig2d5.bmp"));
    SetView3D(false);
    ArrangeGameState({.WhitePieceSet = 5, .BlackPieceSet = 7});
    ApplyBoardAndPieceLook(0, 8, 5, 7, false);
    ASSERT_TRUE(PieceBitmap);
    EXPECT_EQ(PieceBitmap->Width(), 120);
    // The seam is at column 60: column 10 lies in White's half and column 100 in Black's.
    EXPECT_EQ(PieceBitmap->Canvas()->Pixels(10, 5), vcl::TColor(0x0000FF));  // white's strip on the left
    EXPECT_EQ(PieceBitmap->Canvas()->Pixels(100, 5), vcl::TColor(0x00FF00)); // black's on the right
    // A mesh set on one side: the material's strip of twelve.
    ArrangeGameState({.WhitePieceSet = 0});
    // Set 0 is a mesh set and has no half strip to join, so even Black's half now comes from the
    // yellow strip, although Black's set is still 7.
    ApplyBoardAndPieceLook(0, 8, 0, 7, false);
    EXPECT_EQ(PieceBitmap->Width(), 120);
    EXPECT_EQ(PieceBitmap->Canvas()->Pixels(100, 5), vcl::TColor(0x00FFFF));
}

// A side's set goes to the set switch when it changed, or for both sides with Force; the
// switch gives the side's pieces new models.
TEST_F(LookTest, PieceSetsChangeWhenTheyDifferOrWhenForced) {
    // Both sets need a model file for all six piece types, since the test moves White from set 0
    // to set 1.
    for (const uint8_t set : {uint8_t(0), uint8_t(1)})
        for (uint8_t type = 0; type < 6; ++type) {
            std::string file;
            FigurModelFile(set, type, file);
            AddBox(file, 1, 2);
        }
    BuildEnvironment(0, true);
    ASSERT_GE(AddFigur(0, 1, rules::TPos{0, 6}), 0);
    ASSERT_GE(AddFigur(0, -1, rules::TPos{0, 1}), 0);
    // Reads the serial of each side's model. A model index may be used again after a change, so
    // the serial is what tells a new object from the old one; -1 means that no object was found.
    const auto serials = [this] {
        std::array<int32_t, 2> s{-1, -1};
        for (size_t i = 0; i < 2; ++i) {
            uint8_t kind = 0;
            const int32_t model = FigurList[i]->GetModelRef(kind);
            // The object number joins kind and index: kind 2 with model 5 would give 200005.
            if (const engine::TRenderobject* object = engineObject->GetRenderobject(kind * 100000 + model))
                s[i] = object->Info.Serial;
        }
        return s;
    };
    // Forced, so that both pieces get models even if the set numbers already match.
    ApplyBoardAndPieceLook(0, 0, 0, 0, true);
    const std::array<int32_t, 2> first = serials();
    ASSERT_NE(first[0], -1);
    ASSERT_NE(first[1], -1);
    ApplyBoardAndPieceLook(0, 0, 0, 0, false);
    EXPECT_EQ(serials(), first);
    // Only White's set differs from the current one, so only White's serial may change.
    ApplyBoardAndPieceLook(0, 0, 1, 0, false);
    const std::array<int32_t, 2> second = serials();
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(second[1], first[1]);
    EXPECT_EQ(WhitePieceSet, 1);
    // The same sets as before, but Force renews the models of both sides.
    ApplyBoardAndPieceLook(0, 0, 1, 0, true);
    const std::array<int32_t, 2> third = serials();
    EXPECT_NE(third[0], second[0]);
    EXPECT_NE(third[1], second[1]);
}

} // namespace
} // namespace game::testing
