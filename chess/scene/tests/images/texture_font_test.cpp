// Texts in a bitmap font: layout, batches, movement and expiry.
#include "image_fixture.h"
#include "scene/images/d3d_texture_font.h"

namespace scene::testing {
namespace {

TEST(FontLayoutTest, LinesWrapAtSpacesBreakAtLineFeedsAndCentre) {
    struct Case {
        const char* text;
        float left;
        int32_t width;
        bool centred;
        std::vector<TFontLine> lines;
    };
    // Each character is 8 wide here. "A B" takes 24, so centred in 800 it starts at (800 - 24) / 2
    // = 388. A wrapped line's Start is the index of the break character itself: 5 is the space
    // before "ef", 2 the line feed. That character adds nothing to the line it opens: "ef" is 16
    // wide and starts at (48 - 16) / 2 = 16. The line feed does count in the line it ends, which
    // is why "ab" starts at 388 and "cd" at 392.
    const std::vector<Case> cases{
        {"A B", 0, 800, true, {{388, 0}}},
        {"A B", 10, 800, false, {{10, 0}}},
        {"Unbreakable", 0, 40, false, {{0, 0}}}, // no space before the word: not wrapped
        {"ab cd ef", 0, 48, false, {{0, 0}, {0, 5}}},
        {"ab cd ef", 0, 48, true, {{4, 0}, {16, 5}}},
        {"ab\ncd", 0, 800, true, {{388, 0}, {392, 2}}},
        {"far", 900, 800, true, {{0, 0}}}, // a negative start is held at 0
    };
    for (const Case& c : cases) {
        const std::vector<TFontLine> lines = LayOutFontLines(c.text, c.left, 8, c.width, c.centred);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text << " in " << c.width;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].X, c.lines[i].X) << c.text << " line " << i;
            EXPECT_EQ(lines[i].Start, c.lines[i].Start) << c.text << " line " << i;
        }
    }
}

TEST(FontLayoutTest, GlyphCellsLeaveOutTheirLastRows) {
    // The sheet has 16 cells a row, and 65 = 4 * 16 + 1. V2 stops at 4.98 instead of 5, so a glyph
    // shows 0.98 of its cell's height.
    const TGlyphCoords g = GetGlyphCoords('A'); // 65: column 1, row 4
    EXPECT_FLOAT_EQ(g.U1, 1 / 16.0f);
    EXPECT_FLOAT_EQ(g.U2, 2 / 16.0f);
    EXPECT_FLOAT_EQ(g.V1, 4 / 16.0f);
    EXPECT_FLOAT_EQ(g.V2, 4.98f / 16.0f);
}

class TextureFontTest : public ImageTest {
protected:
    // The picture is registered before any text asks for it by name. The scene stays open for the
    // whole test, because the tests call Render directly.
    TextureFontTest() {
        Texture(256, 256, "font.bmp", true);
        Null().BeginScene();
    }
    ~TextureFontTest() override { Null().EndScene(); }

    // The text stays in the engine's slot, so the reference holds only until that slot's object is
    // removed. The engine takes the flags as floats: true is passed as 1.
    TD3DTextureFont& Make(const std::string& Text, float Y = 10, bool AutoExpire = false,
                          int32_t Lifetime = 0, bool Centred = false) {
        const int32_t slot = engine.CreateTextureFont("font.bmp", Text, {0, Y, 0}, float(AutoExpire),
                                                      float(Lifetime), float(Centred));
        EXPECT_GE(slot, 0);
        return dynamic_cast<TD3DTextureFont&>(*engine.TextureFonts[slot]);
    }
    // The vertices the last draw took from its vertex buffer.
    std::vector<engine::TScreenVertex> LastDrawn() {
        // Needs at least one recorded draw, made from a vertex buffer. The buffer is read as it is
        // now, not as it was at the draw, and from its start, with three vertices a triangle. The
        // vertices are copied out because the pointer is no longer valid after Unlock.
        const d3d::TDrawRecord& draw = Null().Draws.back();
        d3d::IDirect3DVertexBuffer9* buffer = draw.State.Streams[0].Buffer;
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, d3d::D3DLOCK_READONLY), 0);
        const auto* first = static_cast<const engine::TScreenVertex*>(data);
        std::vector<engine::TScreenVertex> vertices(first, first + 3 * draw.Call.PrimitiveCount);
        buffer->Unlock();
        return vertices;
    }
};

TEST_F(TextureFontTest, GlyphsAreCellSizedQuadsAdvancingHalfACell) {
    TD3DTextureFont& font = Make("AB");
    EXPECT_EQ(font.TextureWidth, 256);
    ASSERT_EQ(font.Lines.size(), 1u);
    Null().ClearRecords();
    font.Render();
    ASSERT_EQ(Null().Draws.size(), 1u);
    const d3d::TDrawRecord& draw = Null().Draws[0];
    // Two glyphs of two triangles each. With six vertices a glyph, the B starts at v[6], and v[7]
    // is its counterpart to the A's v[1], the upper left corner.
    EXPECT_EQ(draw.Call.PrimitiveCount, 4u);
    EXPECT_EQ(draw.State.FVF, engine::FVF_ScreenVertex);
    const std::vector<engine::TScreenVertex> v = LastDrawn();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[1].X, 0);
    EXPECT_FLOAT_EQ(v[1].Y, 10);
    EXPECT_FLOAT_EQ(v[3].X, 16) << "a glyph is a cell wide";
    // The cell is 256 / 16 = 16 pixels high, and 10 + 0.98 * 16 = 25.68.
    EXPECT_FLOAT_EQ(v[0].Y, 25.68f) << "and 0.98 of a cell high";
    EXPECT_FLOAT_EQ(v[7].X, 8) << "the pen moves half a cell";
    EXPECT_FLOAT_EQ(v[7].Tu, 2 / 16.0f) << "B is in column 2";
    EXPECT_EQ(v[7].Diffuse, 0xFFFFFFFFu);
    // MaxY is the top of the line, not the lower edge of its glyphs.
    EXPECT_FLOAT_EQ(font.MaxY, 10);
}

TEST_F(TextureFontTest, SixtyGlyphsAreDrawnInTwoBatches) {
    TD3DTextureFont& font = Make(std::string(60, 'x'));
    Null().ClearRecords();
    font.Render();
    ASSERT_EQ(Null().Draws.size(), 2u);
    // 98 triangles are 49 glyphs and 22 are 11, together the 60. A full batch must be drawn before
    // the next glyph is added, and the remainder after the last one.
    EXPECT_EQ(Null().Draws[0].Call.PrimitiveCount, 98u);
    EXPECT_EQ(Null().Draws[1].Call.PrimitiveCount, 22u);
}

TEST_F(TextureFontTest, AMovingTextExpiresOnceAboveTheScreen) {
    TD3DTextureFont& font = Make("up", 5, true);
    font.SetVelocity(0, -100);
    // Each Update moves the text by -100 * 0.04 = -4 pixels: from 5 to 1, then to -3, which is
    // above the screen.
    engine.FrameTime = 0.04f;
    font.Update();
    font.Render();
    EXPECT_FALSE(font.Finished) << "y 1 is still on the screen";
    font.Update();
    font.Render();
    EXPECT_TRUE(font.Finished);
}

TEST_F(TextureFontTest, ATextExpiresAfterItsLifetimeOnlyWhenAutoExpiring) {
    // The clock is set before the texts are made, because a text notes the time of its layout and
    // counts its lifetime from there.
    engine.EngineTime = 100;
    TD3DTextureFont& lasting = Make("stay", 10, false, 3);
    TD3DTextureFont& font = Make("go", 10, true, 3);
    EXPECT_EQ(font.LaidOutAt, 100);
    // Exactly 3 seconds after the layout the text still stands; only more than its lifetime ends
    // it, as at 103.5.
    engine.EngineTime = 103;
    font.Render();
    EXPECT_FALSE(font.Finished);
    engine.EngineTime = 103.5;
    font.Render();
    lasting.Render();
    EXPECT_TRUE(font.Finished);
    EXPECT_FALSE(lasting.Finished);
    // A reset lays the text out again, and with that LaidOutAt takes the current engine time.
    font.OnLostDevice();
    font.OnResetDevice();
    EXPECT_EQ(font.LaidOutAt, 103.5) << "a reset restarts the lifetime";
}

TEST_F(TextureFontTest, AMissingPictureGivesNoText) {
    EXPECT_EQ(engine.CreateTextureFont("nothing.bmp", "x", {0, 0, 0}, 0, 0, 0), -1);
}

TEST_F(TextureFontTest, EachTextHoldsOneUseOfThePictureAcrossResets) {
    const int32_t picture = engine.GetTexture("font.bmp", true, 0);
    // Read after the lookup above, so that a use taken by the lookup itself is already in the base
    // count.
    const int32_t uses = engine.Textures[picture]->UseCount;
    const int32_t slot = engine.CreateTextureFont("font.bmp", "x", {0, 0, 0}, 0, 0, 0);
    TD3DTextureFont& font = dynamic_cast<TD3DTextureFont&>(*engine.TextureFonts[slot]);
    EXPECT_EQ(engine.Textures[picture]->UseCount, uses + 1);
    font.OnLostDevice();
    EXPECT_TRUE(font.Lines.empty());
    EXPECT_EQ(font.OnResetDevice(), 0);
    // Losing and resetting the device must balance: a second use taken on reset would keep the
    // picture's count too high after the text is removed.
    EXPECT_EQ(engine.Textures[picture]->UseCount, uses + 1);
    EXPECT_EQ(font.Lines.size(), 1u);
    engine.RemoveObject(engine::KIND_TEXTUREFONT, slot);
    EXPECT_EQ(engine.Textures[picture]->UseCount, uses);
}

} // namespace
} // namespace scene::testing
