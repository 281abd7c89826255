/*
 * Drives the sprite batch, the font and the text helper on a null device and checks the draws it
 * recorded, down to vertices and device states. The fixture installs a source of fixed-size box
 * glyphs, then makes two textures, a sprite and a font and opens a scene, so expected corners can
 * be worked out by hand. Sprite quads are queued after Begin and reach the record at End, while
 * text drawn without a sprite is there once the call returns. Corner pairs are collected from all
 * recorded draws, so a test that draws in rounds clears the records in between.
 */
#include "d3d_testing/null_device_fixture.h"

#include "d3d/d3dx_font.h"
#include "d3d/d3dx_sprite.h"
#include "d3d/dxut_text_helper.h"
#include "interface_ref.h"

#include <set>

namespace d3d {
namespace {

// Mirrors D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1: four position floats, the colour, then one
// pair of texture coordinates, 28 bytes in all. Recorded bytes are cast to this type, so the order
// and size of the fields must follow that vertex format.
struct TSpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// Glyphs of 6 x 8 texels one texel right and below the pen, 8 pixels apart, lines 10
// pixels high; a space has no texels. Records the characters it was asked for.
class TBoxGlyphs : public IGlyphSource {
public:
    // Keeps a reference, so the set must outlive every source that writes to it.
    explicit TBoxGlyphs(std::set<char32_t>& asked) : asked_(asked) {}
    int LineHeight() const override { return 10; }
    TGlyph Render(char32_t character) override {
        asked_.insert(character);
        // No texels, but the pen still moves on by 8, which is why "a b" measures 24 and not 16.
        if (character == U' ')
            return {0, 0, 0, 0, 8, {}};
        // 48 bytes are 6 x 8 texels of one byte each, all at full coverage.
        return {6, 8, 1, 1, 8, std::vector<uint8_t>(48, 255)};
    }

private:
    std::set<char32_t>& asked_;
};

class SpriteFontTest : public NullDeviceTest {
protected:
    SpriteFontTest() {
        // Has to come before the font is created, because creation fails while no factory is set.
        // The lambda captures the fixture, so the destructor must take the factory out again.
        SetGlyphSourceFactory([this](const D3DXFONT_DESCA&) { return std::make_unique<TBoxGlyphs>(asked); });
        EXPECT_EQ(device->CreateTexture(16, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), S_OK);
        EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, other.Out()), S_OK);
        EXPECT_EQ(D3DXCreateSprite(device, sprite.Out()), S_OK);
        EXPECT_EQ(
            D3DXCreateFontA(device, 15, 0, 700, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0, "Arial", font.Out()),
            S_OK);
        // The scene stays open for the whole test and the destructor closes it. A test that ends
        // the scene itself has to begin a new one before it returns.
        device->BeginScene();
    }
    ~SpriteFontTest() override {
        device->EndScene();
        SetGlyphSourceFactory({});
    }

    // Points into the record's own bytes, so the result is good only until the record is cleared
    // or changed.
    static const TSpriteVertex* Vertices(const TDrawRecord& draw) {
        return reinterpret_cast<const TSpriteVertex*>(draw.UserVertices.data());
    }
    // The top-left and bottom-right corners of every quad drawn, in drawing order.
    std::vector<std::pair<TSpriteVertex, TSpriteVertex>> Quads() const {
        std::vector<std::pair<TSpriteVertex, TSpriteVertex>> quads;
        // A quad is two triangles, thus six vertices: the first is its top-left corner and the
        // sixth its bottom-right. A draw of 4 primitives gives two quads, read from vertices 0 and
        // 5, then 6 and 11. The corners are copied, so they stay usable after the records are
        // cleared.
        for (const TDrawRecord& draw : device->Draws)
            for (UINT q = 0; q < draw.Call.PrimitiveCount / 2; ++q)
                quads.emplace_back(Vertices(draw)[6 * q], Vertices(draw)[6 * q + 5]);
        return quads;
    }

    // Declared ahead of the font so that it is destroyed after it; glyph sources write to this set
    // by reference.
    std::set<char32_t> asked;
    TRef<IDirect3DTexture9> texture, other;
    TRef<ID3DXSprite> sprite;
    TRef<ID3DXFont> font;
};

TEST_F(SpriteFontTest, DrawPlacesTheSourceRectangleByCentrePositionAndTransform) {
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, 2, 2, 1);
    ASSERT_EQ(sprite->SetTransform(&scaling), S_OK);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    // An 8 x 4 piece taken from inside the 16 x 8 texture, so size, position and texture
    // coordinates all differ from those of the whole texture.
    const RECT source{4, 2, 12, 6};
    const D3DXVECTOR3 centre(2, 1, 0), position(100, 50, 0);
    ASSERT_EQ(sprite->Draw(texture.Get(), &source, &centre, &position, 0x80FF0000), S_OK);
    EXPECT_TRUE(device->Draws.empty()) << "queued until End";
    ASSERT_EQ(sprite->End(), S_OK);

    ASSERT_EQ(device->Draws.size(), 1u);
    const TDrawRecord& draw = device->Draws[0];
    EXPECT_EQ(draw.Call.Type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.Call.PrimitiveCount, 2u);
    // Across, the left edge is (0 - 2 + 100) x 2 - 0.5 = 195.5 and the right edge (8 - 2 + 100) x
    // 2 - 0.5 = 211.5. Down, (0 - 1 + 50) x 2 - 0.5 = 97.5 and (4 - 1 + 50) x 2 - 0.5 = 105.5. The
    // half pixel comes off after scaling, otherwise it would be doubled too.
    const auto [topLeft, bottomRight] = Quads()[0];
    // (corner - centre + position) x 2, minus the half pixel.
    EXPECT_FLOAT_EQ(topLeft.x, 195.5f);
    EXPECT_FLOAT_EQ(topLeft.y, 97.5f);
    EXPECT_FLOAT_EQ(bottomRight.x, 211.5f);
    EXPECT_FLOAT_EQ(bottomRight.y, 105.5f);
    // Source edges divided by the texture size: 4 / 16 and 2 / 8 give 0.25, 12 / 16 and 6 / 8 give
    // 0.75.
    EXPECT_FLOAT_EQ(topLeft.u, 0.25f);
    EXPECT_FLOAT_EQ(topLeft.v, 0.25f);
    EXPECT_FLOAT_EQ(bottomRight.u, 0.75f);
    EXPECT_FLOAT_EQ(bottomRight.v, 0.75f);
    EXPECT_EQ(topLeft.colour, 0x80FF0000u);
    // Vertices with rhw skip the device's transforms, so the sprite's own matrix must already be
    // worked into x and y.
    EXPECT_FLOAT_EQ(topLeft.rhw, 1.0f);

    // The states as they were at the moment of the draw. Asking the device now would show the
    // caller's values, since End has put them back.
    const TStateValues& s = draw.State;
    EXPECT_EQ(s.FVF, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    EXPECT_EQ(s.Textures[0], texture.Get());
    EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), TRUE);
    EXPECT_EQ(s.RenderState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(s.RenderState(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(s.RenderState(D3DRS_ZENABLE), D3DZB_FALSE);
    EXPECT_EQ(s.RenderState(D3DRS_LIGHTING), FALSE);
    EXPECT_EQ(s.StageState(0, D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAOP), D3DTOP_MODULATE);
}

// The lighting, colour operation, FVF and texture set here differ from those the sprite draws
// with, so a state that End failed to put back would show.
TEST_F(SpriteFontTest, EndRestoresEveryStateItChanged) {
    // The sprite draws from user memory, and in Direct3D 9 such a draw leaves stream 0 unset. The
    // stream source therefore has to be restored like the other states.
    TRef<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, buffer.Out()), S_OK);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetTexture(0, other.Get());
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetFVF(D3DFVF_XYZ);
    device->SetStreamSource(0, buffer.Get(), 0, 12);

    ASSERT_EQ(sprite->Begin(0), S_OK);
    ASSERT_EQ(sprite->Draw(texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF), S_OK);
    ASSERT_EQ(sprite->End(), S_OK);
    ASSERT_EQ(device->Draws.size(), 1u);
    EXPECT_EQ(device->Draws[0].State.RenderState(D3DRS_ALPHABLENDENABLE), FALSE) << "Begin(0) does not blend";

    DWORD value = 0;
    device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CW));
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_ADD));
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
    device->GetFVF(&value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DFVF_XYZ));
    TRef<IDirect3DBaseTexture9> bound;
    device->GetTexture(0, bound.Out());
    EXPECT_EQ(bound.Get(), other.Get());
    TRef<IDirect3DVertexBuffer9> stream;
    UINT offset = 0, stride = 0;
    device->GetStreamSource(0, stream.Out(), &offset, &stride);
    EXPECT_EQ(stream.Get(), buffer.Get());
    EXPECT_EQ(stride, 12u);
}

// A new draw starts whenever the texture differs from that of the quad before. The sequence
// texture, texture, none, texture gives three draws; joining the last quad to the first two would
// save one but paint it below the plain quad.
TEST_F(SpriteFontTest, QuadsOfOneTextureShareADrawAndTheOrderIsKept) {
    const RECT strip{0, 0, 10, 10};
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    sprite->Draw(texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    sprite->Draw(texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    // Without a texture the rectangle alone supplies the size.
    sprite->Draw(nullptr, &strip, nullptr, nullptr, 0xFF00FF00); // no texture: the colour alone
    sprite->Draw(texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF); // neither: nothing
    ASSERT_EQ(sprite->End(), S_OK);
    ASSERT_EQ(device->Draws.size(), 3u);
    EXPECT_EQ(device->Draws[0].Call.PrimitiveCount, 4u);
    // With nothing bound, SELECTARG2 passes the second argument through unmodulated, so the
    // missing texture has no say in the colour.
    EXPECT_EQ(device->Draws[1].State.Textures[0], nullptr);
    EXPECT_EQ(device->Draws[1].State.StageState(0, D3DTSS_COLOROP), D3DTOP_SELECTARG2);
    // Vertex 5 is the bottom-right corner: the strip's width of 10 less the half pixel.
    EXPECT_EQ(Vertices(device->Draws[1])[5].x, 9.5f);
    EXPECT_EQ(device->Draws[2].State.Textures[0], texture.Get());
}

// Draw and End need an open Begin, and Begin must not be nested. The calls run on one sprite in
// sequence, so they also show that a refused call leaves it usable.
TEST_F(SpriteFontTest, CallsOutOfTurnAreRefused) {
    EXPECT_EQ(sprite->Draw(texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Begin(0x4), D3DERR_INVALIDCALL) << "object space is not offered";
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Null matrices ask for nothing and are accepted; only real ones are turned down.
    EXPECT_EQ(sprite->SetWorldViewLH(nullptr, nullptr), S_OK);
    EXPECT_EQ(sprite->SetWorldViewLH(&identity, &identity), D3DERR_INVALIDCALL);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3DERR_INVALIDCALL);
    // The refused second Begin has not closed the first, and ending a batch with no quads is no
    // error.
    EXPECT_EQ(sprite->End(), S_OK);
}

// Drawing once before the loss makes the sprite and font set up what they need, so there is
// something to let go of and rebuild. The order is fixed: OnLostDevice on both, then Reset, then
// OnResetDevice on both.
TEST_F(SpriteFontTest, SpriteAndFontSurviveALostAndResetCycle) {
    RECT rect{0, 0, 100, 20};
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    sprite->Draw(texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    sprite->End();
    ASSERT_GT(font->DrawTextA(nullptr, "ab", -1, &rect, DT_LEFT, 0xFFFFFFFF), 0);
    // The scene is closed before the device is lost and opened again after the reset, which also
    // leaves one for the fixture's destructor to end.
    device->EndScene();

    device->SimulateLoss();
    device->SimulateRegain();
    EXPECT_EQ(device->Reset(&presentParameters), D3DERR_INVALIDCALL) << "the state blocks hold the reset up";
    EXPECT_EQ(sprite->OnLostDevice(), S_OK);
    EXPECT_EQ(font->OnLostDevice(), S_OK);
    ASSERT_EQ(device->Reset(&presentParameters), S_OK);
    EXPECT_EQ(sprite->OnResetDevice(), S_OK);
    EXPECT_EQ(font->OnResetDevice(), S_OK);

    device->ClearRecords();
    device->BeginScene();
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    sprite->Draw(texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    ASSERT_EQ(sprite->End(), S_OK);
    // The return value is the height of the text, here one line of 10.
    EXPECT_EQ(font->DrawTextA(nullptr, "ab", -1, &rect, DT_LEFT, 0xFFFFFFFF), 10);
    ASSERT_EQ(device->Draws.size(), 2u);
    EXPECT_EQ(device->Draws[1].Call.PrimitiveCount, 4u) << "both glyphs from the kept glyph texture";
}

// The right edge becomes left + 8 per character of the longest line and the bottom edge top + 10
// per line. For "ab\ncde" that is 10 + 3 x 8 = 34 and 20 + 2 x 10 = 40. With DT_SINGLELINE the
// newline neither breaks the line nor takes any width, leaving five letters, or 40 pixels. Empty
// text has no line at all and shrinks the rectangle to its top-left corner.
TEST_F(SpriteFontTest, CalcRectMeasuresLinesWithoutDrawing) {
    struct Case {
        const char* text;
        DWORD format;
        LONG right, bottom;
        INT height;
    } cases[] = {
        {"ab\ncde", 0, 10 + 24, 20 + 20, 20},
        {"ab\r\ncde", 0, 10 + 24, 20 + 20, 20},
        {"ab\ncde", DT_SINGLELINE, 10 + 40, 20 + 10, 10},
        {"a b", 0, 10 + 24, 20 + 10, 10},
        {"", 0, 10, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Much larger than any of the texts, so the right and bottom edges have to be pulled in to
        // pass.
        RECT rect{10, 20, 500, 500};
        EXPECT_EQ(font->DrawTextA(nullptr, c.text, -1, &rect, c.format | DT_CALCRECT, 0xFFFFFFFF), c.height);
        EXPECT_EQ(rect.left, 10);
        EXPECT_EQ(rect.top, 20);
        EXPECT_EQ(rect.right, c.right);
        EXPECT_EQ(rect.bottom, c.bottom);
    }
    EXPECT_TRUE(device->Draws.empty());
}

// "ab" is 16 wide and 10 high in a rectangle of 100 x 50. Centred, its first glyph starts at 10 +
// 42 + 1 = 53; right-aligned at 110 - 16 + 1 = 95. Vertically, centring gives 20 + 20 + 1 = 41 and
// the bottom 70 - 10 + 1 = 61.
TEST_F(SpriteFontTest, AlignmentPlacesLinesInTheRectangle) {
    struct Case {
        const char* what;
        DWORD format;
        float firstX, firstY; // the first glyph's top-left corner (glyph offset 1, 1)
    } cases[] = {
        {"left top", DT_LEFT | DT_TOP, 10 + 1, 20 + 1},
        {"centre", DT_CENTER, 10 + (100 - 16) / 2 + 1, 20 + 1},
        {"right", DT_RIGHT, 110 - 16 + 1, 20 + 1},
        {"vertical centre", DT_VCENTER | DT_SINGLELINE, 10 + 1, 20 + (50 - 10) / 2 + 1},
        {"bottom", DT_BOTTOM | DT_SINGLELINE, 10 + 1, 70 - 10 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->ClearRecords();
        RECT rect{10, 20, 110, 70};
        EXPECT_EQ(font->DrawTextA(nullptr, "ab", 2, &rect, c.format, 0xFF112233), 10);
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].first.x, c.firstX - 0.5f);
        EXPECT_FLOAT_EQ(quads[0].first.y, c.firstY - 0.5f);
        EXPECT_FLOAT_EQ(quads[1].first.x, c.firstX + 8 - 0.5f);
        EXPECT_EQ(quads[0].first.colour, 0xFF112233u);
    }
}

// The glyph boxes span x from 1 to 7, 9 to 15 and 17 to 23, and y from 1 to 9. A rectangle of 12 x
// 6 cuts all of them at y = 6, the second at x = 12, and leaves nothing of the third.
TEST_F(SpriteFontTest, GlyphsAreClippedToTheRectangleUnlessNoClip) {
    RECT rect{0, 0, 12, 6}; // cuts the first glyph's bottom and the second glyph in half
    font->DrawTextA(nullptr, "abc", -1, &rect, DT_LEFT, 0xFFFFFFFF);
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u) << "the third glyph lies wholly outside";
    EXPECT_FLOAT_EQ(quads[0].second.y, 6 - 0.5f);
    EXPECT_FLOAT_EQ(quads[1].first.x, 9 - 0.5f);
    EXPECT_FLOAT_EQ(quads[1].second.x, 12 - 0.5f);
    // Three of the second glyph's six columns remain, so its range of u must shrink with it; the
    // full range would squeeze the whole glyph into half the width.
    EXPECT_LT(quads[1].second.u - quads[1].first.u, quads[0].second.u - quads[0].first.u)
        << "the texels are cut with the quad";

    device->ClearRecords();
    font->DrawTextA(nullptr, "abc", -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
    quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    // The third pen position is 16, and a glyph ends 1 + 6 = 7 pixels right of its pen.
    EXPECT_FLOAT_EQ(quads[2].second.x, 16 + 7 - 0.5f);
}

// C3 A4 is the UTF-8 form of U+00E4. E9 would open a three-byte sequence, but the text ends there,
// so the byte stands for the Latin-1 character U+00E9.
TEST_F(SpriteFontTest, TextIsReadAsUtf8AndStrayBytesAsLatin1) {
    RECT rect{0, 0, 100, 20};
    EXPECT_EQ(font->DrawTextA(nullptr, "\xC3\xA4\xE9", -1, &rect, DT_CALCRECT, 0xFFFFFFFF), 10);
    EXPECT_EQ(rect.right, 16) << "two characters";
    // Measuring asks the glyph source as well, so the decoded characters can be checked without
    // drawing.
    EXPECT_TRUE(asked.count(U'\u00E4'));
    EXPECT_TRUE(asked.count(U'\u00E9'));

    RECT counted{0, 0, 100, 20};
    EXPECT_EQ(font->DrawTextA(nullptr, "ab\0cd", 5, &counted, DT_CALCRECT, 0xFFFFFFFF), 10);
    EXPECT_EQ(counted.right, 16) << "a zero byte ends the text before Count";
}

// Given a sprite, the font only adds quads and leaves Begin and End to the caller. Both glyphs
// come from one texture, so they end up in a single draw.
TEST_F(SpriteFontTest, WithACallersSpriteTheGlyphsJoinItsBatch) {
    RECT rect{0, 0, 100, 20};
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    font->DrawTextA(sprite.Get(), "ab", -1, &rect, DT_LEFT, 0xFFFFFFFF);
    EXPECT_TRUE(device->Draws.empty());
    sprite->End();
    EXPECT_EQ(device->Draws.size(), 1u);
}

// An empty factory means no glyphs can be had, so creation fails and the caller's pointer stays
// null.
TEST_F(SpriteFontTest, WithoutAGlyphSourceNoFontIsMade) {
    SetGlyphSourceFactory({});
    TRef<ID3DXFont> none;
    EXPECT_EQ(D3DXCreateFontA(device, 15, 0, 700, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0, "Arial", none.Out()),
              D3DERR_NOTAVAILABLE);
    EXPECT_FALSE(none);
}

// Each line moves the insertion point down by the line height given to the constructor: 40, then
// 40 + 15 = 55, with the glyph's offset of 1 on top. The colour is taken when a line is drawn, so
// changing it later leaves earlier lines alone.
TEST_F(SpriteFontTest, TextHelperDrawsLineBelowLineInItsColour) {
    CDXUTTextHelper helper(font.Get(), sprite.Get(), 15);
    helper.Begin();
    helper.SetInsertionPos(5, 40);
    helper.SetForegroundColor(D3DXCOLOR(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(helper.DrawTextLine("a"), S_OK);
    helper.SetForegroundColor(D3DXCOLOR(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(helper.DrawTextLine("b"), S_OK);
    helper.End();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].first.y, 40 + 1 - 0.5f);
    EXPECT_FLOAT_EQ(quads[1].first.y, 55 + 1 - 0.5f);
    EXPECT_EQ(quads[0].first.colour, 0xFFFF0000u);
    EXPECT_EQ(quads[1].first.colour, static_cast<D3DCOLOR>(D3DXCOLOR(0.0f, 0.0f, 1.0f, 0.5f)));

    // A helper without a font reports failure instead of drawing.
    CDXUTTextHelper noFont(nullptr, nullptr, 15);
    EXPECT_EQ(noFont.DrawTextLine("x"), E_FAIL);
}

} // namespace
} // namespace d3d
