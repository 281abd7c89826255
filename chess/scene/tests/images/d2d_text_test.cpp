/*
 * Checks how TD2DText turns a word into letters, lays them out and draws them. SetText looks up a
 * picture for the characters in the font string and places the letters, either as quads around an
 * anchor in the scene or as sprites in screen pixels. Update then handles blinking, movement and
 * visibility, and Render issues one draw a letter, which the null device records for inspection.
 * The tests share the engine's frustum planes, render flags and frame time, so a test that changes
 * them inside a loop puts them back.
 */
#include "scene/images/d2d_text.h"

#include "image_fixture.h"

#include <string>

namespace scene {
namespace {

using engine::D3DXVECTOR3;

// Characters stand before the bar and picture names after it, matched by position: A is entry 8
// and so is FA. The names carry no extension, while the fixture registers them as .jpg.
const std::string kBoardFont =
    "1,2,3,4,5,6,7,8,A,B,C,D,E,F,G,H|F1,F2,F3,F4,F5,F6,F7,F8,FA,FB,FC,FD,FE,FF,FG,FH";

// Loads three pictures of the font, for A, B and 1, with the widths 32, 16 and 64, so that a
// mixed-up letter shows in the sums.
class D2DTextTest : public testing::ImageTest {
protected:
    D2DTextTest() {
        // The letter pictures are keyed on black, as the text asks for them.
        fa = Texture(32, 64, "FA.jpg", true);
        fb = Texture(16, 64, "FB.jpg", true);
        f1 = Texture(64, 64, "F1.jpg", true);
        // A plane with a zero normal gives the same distance for any point, here 1 or -1, so the
        // view test passes or fails wherever the text stands.
        SeeEverything(true);
    }
    std::unique_ptr<TD2DText> Text(const std::string& Word, bool Screen, uint8_t Alignment,
                                   float SizeX = 0.5f, float SizeY = 0.5f,
                                   const std::string& Font = kBoardFont) {
        // The text is built empty at (10, 20, 30) without billboarding, and SetText then creates
        // and places the letters.
        auto text = std::make_unique<TD2DText>(Font, D3DXVECTOR3(10, 20, 30), SizeX, SizeY, Screen, false,
                                               Alignment, 200);
        text->SetText(Word);
        return text;
    }
    // Every box in view, or none.
    void SeeEverything(bool Yes) { engine.FrustumPlanes.fill({0, 0, 0, Yes ? 1.0f : -1.0f}); }

    int32_t fa = -1, fb = -1, f1 = -1;
};

TEST_F(D2DTextTest, EachLetterTakesItsPictureFromTheFont) {
    auto text = Text("A1a", false, WORD_FROM_ANCHOR);
    ASSERT_EQ(text->Letters.size(), 3u);
    EXPECT_EQ(text->Letters[0].TextureIndex, fa);
    EXPECT_EQ(text->Letters[1].TextureIndex, f1);
    EXPECT_EQ(text->Letters[2].TextureIndex, fa) << "lower case finds upper case";
    EXPECT_EQ(text->Letters[0].Width, 32);
    EXPECT_EQ(text->Letters[0].Height, 64);
    // TotalWidth adds up picture widths times SizeX, here 128 x 0.5 = 64, even for a scene text
    // whose letters stand in equal cells.
    EXPECT_FLOAT_EQ(text->TotalWidth, (32 + 64 + 32) * 0.5f);
    EXPECT_TRUE(engine.Textures[fa]->ColourKeyed);

    EXPECT_EQ(text->FindCharacter("h"), 15);
    // 0 is also the position of a real entry, so the result alone does not tell a missing
    // character from the first one.
    EXPECT_EQ(text->FindCharacter("Z"), 0) << "missing: the first picture";
    // Both entries compare equal once case is ignored, so the search must run on past the first
    // match to answer 1.
    TD2DText twice("A,a|P1,P2", {0, 0, 0}, 1, 1, false, false, 1, 255);
    EXPECT_EQ(twice.FindCharacter("A"), 1) << "the last equal entry";
}

TEST_F(D2DTextTest, WhatCannotShowIsLeftOutAndTheRestOfTheWordShows) {
    struct Case {
        const char* name;
        std::string font, word;
        size_t letters;
    };
    // Entries pair by position even when one fails. In the second case C is entry 2 of a
    // two-picture list, leaving A and B; in the third B points to FX, which does not load, leaving
    // A and C.
    for (const Case& c : {Case{"no separator", "A,B,FA,FB", "AB", 0},
                          Case{"a character without its picture", "A,B,C|FA,FB", "CAB", 2},
                          Case{"a picture that does not load", "A,B,C|FA,FX,FB", "ABC", 2}}) {
        SCOPED_TRACE(c.name);
        auto text = Text(c.word, false, WORD_FROM_ANCHOR, 0.5f, 0.5f, c.font);
        EXPECT_EQ(text->Letters.size(), c.letters);
    }
}

TEST_F(D2DTextTest, SceneLayoutGivesEveryLetterOneCell) {
    // The space in "A B" takes no cell. For two letters WORD_TO_ANCHOR shifts the word one cell
    // left, so the last letter begins at the anchor; WORD_CENTRED shifts it half a cell left and
    // half a cell down, and the value 3 does so sideways alone.
    struct Case {
        std::string word;
        uint8_t alignment;
        float firstLeft, lastRight, bottom;
    };
    // SizeX 0.5, SizeY 0.5: a cell is 1 x 1; the anchor is (10, 20, 30).
    for (const Case& c : {Case{"AB", WORD_FROM_ANCHOR, 0, 2, 0}, Case{"A B", WORD_FROM_ANCHOR, 0, 2, 0},
                          Case{"AB", WORD_TO_ANCHOR, -1, 1, 0}, Case{"AB", WORD_CENTRED, -0.5f, 1.5f, -0.5f},
                          Case{"AB", 3, -0.5f, 1.5f, 0}}) {
        SCOPED_TRACE(c.word + " " + std::to_string(c.alignment));
        auto text = Text(c.word, false, c.alignment);
        ASSERT_EQ(text->Letters.size(), 2u);
        const TD2DLetter &a = text->Letters[0], &b = text->Letters[1];
        // Corners run lower left, upper left, lower right, upper right, the order a triangle strip
        // needs. Tv is 0 at the top.
        EXPECT_FLOAT_EQ(a.Vertices[0].X, c.firstLeft);
        EXPECT_FLOAT_EQ(a.Vertices[2].X, c.firstLeft + 1);
        EXPECT_FLOAT_EQ(b.Vertices[0].X, c.firstLeft + 1);
        EXPECT_FLOAT_EQ(b.Vertices[3].X, c.lastRight);
        EXPECT_FLOAT_EQ(a.Vertices[0].Y, c.bottom);
        EXPECT_FLOAT_EQ(a.Vertices[1].Y, c.bottom + 1);
        EXPECT_EQ(a.Vertices[1].Tv, 0);
        EXPECT_EQ(a.Vertices[0].Tv, 1);
        EXPECT_EQ(a.Vertices[2].Tu, 1);
        EXPECT_EQ(a.Vertices[0].Specular, 0x10101010u);
        // Vertices are relative to the anchor, while the box is in world space and adds it: from
        // 10 + firstLeft to 10 + lastRight.
        EXPECT_FLOAT_EQ(text->WorldBox.Min.x, 10 + c.firstLeft);
        EXPECT_FLOAT_EQ(text->WorldBox.Max.x, 10 + c.lastRight);
        EXPECT_FLOAT_EQ(text->WorldBox.Min.y, 20 + c.bottom);
        // The lit normals are the corners without the alignment's offsets.
        EXPECT_FLOAT_EQ(b.LitVertices[0].NX, 0.5f);
        // These stay at 0.5 and 1.5 for each alignment, although the positions of the same corners
        // move, for example to 1 and 2 with WORD_FROM_ANCHOR.
        EXPECT_FLOAT_EQ(b.LitVertices[3].NX, 1.5f);
        EXPECT_FLOAT_EQ(b.LitVertices[3].NY, 1.0f);
        EXPECT_FLOAT_EQ(b.LitVertices[3].NZ, 1.0f);
    }
}

TEST_F(D2DTextTest, ScreenLayoutSumsThePictureWidthsAndSpacesWidenTheWord) {
    // "AB" is 32 + 16 = 48 pixels, so centring starts 24 left of 10. The space adds 32 to the
    // total and the start moves to 10 - 40, but B still follows A directly at 10 - 8. Aligned to
    // the anchor, a leading space changes nothing.
    struct Case {
        std::string word;
        uint8_t alignment;
        float firstX, secondX, y;
    };
    // SizeX 1, SizeY 2; A is 32 pixels wide, B 16; the anchor is (10, 20).
    for (const Case& c :
         {Case{"AB", WORD_CENTRED, 10 - 24, 10 + 8, 18}, Case{"A B", WORD_CENTRED, 10 - 40, 10 - 8, 18},
          Case{"AB", WORD_FROM_ANCHOR, 10, 42, 20}, Case{"AB", WORD_TO_ANCHOR, 10 - 48, 10 - 16, 20},
          Case{" AB", WORD_TO_ANCHOR, 10 - 48, 10 - 16, 20}}) {
        SCOPED_TRACE(c.word + " " + std::to_string(c.alignment));
        auto text = Text(c.word, true, c.alignment, 1, 2);
        ASSERT_EQ(text->Letters.size(), 2u);
        EXPECT_FLOAT_EQ(text->Letters[0].ScreenX, c.firstX);
        EXPECT_FLOAT_EQ(text->Letters[1].ScreenX, c.secondX);
        EXPECT_FLOAT_EQ(text->Letters[1].ScreenY, c.y);
        EXPECT_FLOAT_EQ(text->Letters[0].CentreX, 0.5f);
        EXPECT_FLOAT_EQ(text->Letters[0].CentreY, 1.0f);
    }
}

TEST_F(D2DTextTest, SceneLettersDrawLitOrUnlitWithTheTextsStates) {
    for (const bool lit : {false, true}) {
        SCOPED_TRACE(lit);
        auto text = Text("AB", false, WORD_FROM_ANCHOR);
        text->SetDrawIn3D(lit);
        // A source blend that the text does not use, so that both applying its own and restoring
        // this one can be seen.
        device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_ZERO);
        Null().ClearRecords();
        device->BeginScene();
        text->Update();
        text->Render();
        device->EndScene();
        ASSERT_EQ(Null().Draws.size(), 2u);
        const d3d::TDrawRecord& b = Null().Draws[1];
        EXPECT_EQ(b.Call.Type, d3d::D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(b.Call.PrimitiveCount, 2u);
        // The lit vertex is position, normal and one texture pair (12 + 12 + 8 bytes); the unlit
        // one is position, diffuse, specular and texture pair (12 + 4 + 4 + 8). The FVF code has
        // to describe the same layout as the stride.
        EXPECT_EQ(b.Call.UserStride, lit ? 32u : 28u);
        EXPECT_EQ(b.State.FVF, lit ? 0x112u : 0x1C2u);
        EXPECT_EQ(b.State.RenderState(d3d::D3DRS_LIGHTING), lit ? 1u : 0u);
        EXPECT_EQ(b.State.Textures[0], engine.Textures[fb]->Texture);
        EXPECT_EQ(b.State.RenderState(d3d::D3DRS_SRCBLEND), d3d::DWORD(d3d::D3DBLEND_SRCCOLOR));
        EXPECT_EQ(b.State.RenderState(d3d::D3DRS_DESTBLEND), d3d::DWORD(d3d::D3DBLEND_ONE));
        EXPECT_EQ(b.State.RenderState(d3d::D3DRS_ALPHATESTENABLE), 1u);
        EXPECT_EQ(b.State.RenderState(d3d::D3DRS_ALPHABLENDENABLE), 1u);
        // The anchor reaches the device through the world matrix, since the vertices do not
        // contain it.
        EXPECT_FLOAT_EQ(b.State.Transform(d3d::D3DTS_WORLD)._41, 10);
        // Start values differ from the expected ones, so a query that writes nothing fails the
        // checks.
        d3d::DWORD source = 0, blend = 1;
        device->GetRenderState(d3d::D3DRS_SRCBLEND, &source);
        device->GetRenderState(d3d::D3DRS_ALPHABLENDENABLE, &blend);
        EXPECT_EQ(source, d3d::DWORD(d3d::D3DBLEND_ZERO)) << "restored";
        EXPECT_EQ(blend, 0u);
    }
}

TEST_F(D2DTextTest, ScreenLettersDrawAsSprites) {
    auto text = Text("AB", true, WORD_FROM_ANCHOR, 1, 1);
    // The sprite object exists before the first Render, once a screen text has been made.
    ASSERT_NE(engine.DXSpriteObject, nullptr) << "made for the screen letters";
    Null().ClearRecords();
    device->BeginScene();
    text->Render();
    device->EndScene();
    ASSERT_EQ(Null().Draws.size(), 2u);
    EXPECT_EQ(Null().Draws[0].State.Textures[0], engine.Textures[fa]->Texture);
    EXPECT_EQ(Null().Draws[1].State.Textures[0], engine.Textures[fb]->Texture);
}

// The reflection passes draw only the texts they can see; the scene pass draws them all.
TEST_F(D2DTextTest, AReflectionPassDrawsOnlyTheTextsItSees) {
    struct Case {
        const char* name;
        bool reflecting, screen, inView;
        size_t draws;
    };
    for (const Case& c : {Case{"a label in the mirror", true, false, true, 2},
                          Case{"a label beside the mirror", true, false, false, 0},
                          Case{"screen letters", true, true, true, 0},
                          Case{"a label out of the scene's view", false, false, false, 2}}) {
        SCOPED_TRACE(c.name);
        auto text = Text("AB", c.screen, WORD_FROM_ANCHOR, 1, 1);
        text->Update();
        // The view changes after Update, so what is drawn depends on the planes as they are when
        // Render runs, which differ between a reflection and the scene pass.
        SeeEverything(c.inView);
        engine.RenderFlags = c.reflecting ? engine::RENDER_REFLECTION : 0;
        Null().ClearRecords();
        device->BeginScene();
        text->Render();
        device->EndScene();
        engine.RenderFlags = 0;
        SeeEverything(true);
        EXPECT_EQ(Null().Draws.size(), c.draws);
    }
}

TEST_F(D2DTextTest, AHiddenTextWithRemoveWhenHiddenFinishesAtItsNextDraw) {
    auto text = Text("AB", false, WORD_FROM_ANCHOR);
    text->RemoveWhenHidden = true;
    text->Update();
    text->Render();
    EXPECT_FALSE(text->Finished) << "in view";
    SeeEverything(false);
    // Removal takes two steps: Update finds the text out of view and hides it, and the following
    // Render marks it finished without drawing.
    text->Update();
    EXPECT_FALSE(text->Visible);
    EXPECT_FALSE(text->Finished);
    Null().ClearRecords();
    text->Render();
    EXPECT_TRUE(text->Finished);
    EXPECT_TRUE(Null().Draws.empty());

    auto kept = Text("AB", false, WORD_FROM_ANCHOR);
    kept->Update();
    kept->Render();
    EXPECT_TRUE(kept->Visible) << "without the flag the view is not tested";
    EXPECT_FALSE(kept->Finished);
}

TEST_F(D2DTextTest, BlinkingTogglesEveryThreeTenthsOfASecond) {
    auto text = Text("A", false, WORD_FROM_ANCHOR);
    text->SetBlinking(true);
    FrameTime(0.2f);
    // Time adds up to 0.4 s before the first toggle and then starts from zero: shown at 0.2,
    // hidden at 0.4, still hidden after another 0.2, shown again after the next. Carrying the
    // extra 0.1 s over would toggle sooner.
    const bool seen[] = {true, false, false, true, true, false};
    for (const bool expected : seen) {
        text->Update();
        EXPECT_EQ(text->Visible, expected);
    }
    text->Render();
    EXPECT_FALSE(text->Finished) << "hidden by blinking, not removed";
}

TEST_F(D2DTextTest, MoveRunsFromTheAnchorWithoutEnd) {
    auto text = Text("A", false, WORD_FROM_ANCHOR);
    // The target gives the direction alone. 15 steps of 0.5 s at speed 2 cover 15 units, from z 30
    // past 40 to 45.
    text->StartMove({10, 20, 40}, 2);
    FrameTime(0.5f);
    for (int i = 0; i < 15; ++i)
        text->Update();
    testing::ExpectVector(text->GetBasePoint(), {10, 20, 45});
}

TEST_F(D2DTextTest, BillboardTurnsTheWordToTheCamera) {
    if (!engine.Cameras[engine.CurrentCamera])
        engine.CurrentCamera = engine.AddCamera();
    // The camera is placed before the text is built, because no Update follows and the world
    // matrix is read at once. It stands on the +x side of the anchor, so the front, -z, has to
    // turn to +x.
    engine.Cameras[engine.CurrentCamera]->Position = {20, 20, 30};
    TD2DText text(kBoardFont, {10, 20, 30}, 0.5f, 0.5f, false, true, WORD_FROM_ANCHOR, 255);
    text.SetText("AB");
    D3DXVECTOR3 facing;
    const D3DXVECTOR3 back(0, 0, -1);
    d3d::D3DXVec3TransformNormal(&facing, &back, &text.World);
    testing::ExpectVector(facing, {1, 0, 0});
    EXPECT_FLOAT_EQ(text.World._43, 30);
}

TEST_F(D2DTextTest, EngineFactoryMakesBoardLabels) {
    const int32_t index =
        engine.CreateD2DText("A1", {0, 0, 0}, 0.5f, 0.5f, 0, 0, true, kBoardFont, 1, WORD_CENTRED, 255);
    ASSERT_GE(index, 0);
    // The factory returns a position in engine.D2DTexts, and the text there already has its
    // letters without a call to SetText.
    auto* text = static_cast<TD2DText*>(engine.D2DTexts[index]);
    EXPECT_TRUE(text->Lit);
    EXPECT_TRUE(text->RemoveWhenHidden);
    EXPECT_FALSE(text->ScreenFixed);
    EXPECT_EQ(text->Letters.size(), 2u);
    EXPECT_EQ(text->Alignment, WORD_CENTRED);
}

} // namespace
} // namespace scene
