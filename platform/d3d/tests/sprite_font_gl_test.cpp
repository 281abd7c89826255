/*
 * Draws sprites and text through a GL device and judges the result by the pixels read back. The
 * sprite test places quadrants of a small texture at computed positions and samples just inside
 * and just outside their edges. The text test measures a string first, draws it with the same
 * rectangle and then looks for ink outside it. The font suite also needs a Qt application and
 * glyph source, which must be in place before a font is made.
 */
#include "gl_fixture.h"

#include "d3d/d3dx_font.h"
#include "d3d/d3dx_sprite.h"
#include "d3d/qt_glyphs.h"
#include "interface_ref.h"

#include <QGuiApplication>

#include <cstdlib>

namespace d3d {
namespace {

// A 16 x 16 texture of four 8 x 8 quadrants: red, green (top), blue, white (bottom).
IDirect3DTexture9* Quadrants(IDirect3DDevice9* device) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), S_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    const D3DCOLOR colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Rows are stepped by Pitch in bytes, since a row may be longer than its 16 texels. The colour
    // index is row half times 2 plus column half: x = 10, y = 3 gives 0 x 2 + 1 = 1, green.
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 16; ++x)
            reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                colours[(y / 8) * 2 + x / 8];
    texture->UnlockRect(0);
    // The reference from creation passes to the caller, who has to release it.
    return texture;
}

using SpriteGLTest = GLDeviceTest;

TEST_F(SpriteGLTest, SourceRectangleCentrePositionTintAndScalingLandOnTheirPixels) {
    ASSERT_TRUE(device);
    TRef<IDirect3DTexture9> texture;
    *texture.Out() = Quadrants(device);
    TRef<ID3DXSprite> sprite;
    ASSERT_EQ(D3DXCreateSprite(device, sprite.Out()), S_OK);
    ClearTo(0xFF000000);
    device->BeginScene();
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, 2, 2, 1);
    sprite->SetTransform(&scaling);
    // Blending is what makes the blue quadrant come out at half strength over black; without it
    // the alpha of the tint would not dim the colour.
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    const RECT green{8, 0, 16, 8};
    const D3DXVECTOR3 centre(4, 4, 0), position(20, 20, 0);
    // (0 - 4 + 20) x 2 = 32 to (8 - 4 + 20) x 2 = 48 on both axes, at half brightness.
    sprite->Draw(texture.Get(), &green, &centre, &position, 0xFF808080);
    // The blue quadrant at half alpha over the corner, unscaled: pixels 2..9.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The transform changes between two draws of one batch, and each sprite must keep the one set
    // when it was drawn. Under the identity the green quad would cover 16 to 24 and leave pixel
    // (40, 40) black.
    sprite->SetTransform(&identity);
    const RECT blue{0, 8, 8, 16};
    const D3DXVECTOR3 corner(2, 2, 0);
    sprite->Draw(texture.Get(), &blue, nullptr, &corner, 0x80FFFFFF);
    // End comes before EndScene because sprites may be held back until then, and they have to be
    // drawn inside the scene.
    ASSERT_EQ(sprite->End(), S_OK);
    device->EndScene();

    EXPECT_TRUE(SameColour(Pixel(40, 40), 0xFF008000));
    EXPECT_TRUE(SameColour(Pixel(33, 46), 0xFF008000));
    EXPECT_TRUE(SameColour(Pixel(31, 40), 0xFF000000)) << "left of the quad";
    EXPECT_TRUE(SameColour(Pixel(48, 40), 0xFF000000)) << "right edge excluded";
    EXPECT_TRUE(SameColour(Pixel(40, 31), 0xFF000000));
    EXPECT_TRUE(SameColour(Pixel(40, 48), 0xFF000000));
    EXPECT_TRUE(SameColour(Pixel(5, 5), 0xFF000080)) << "blue at half alpha over black";
    EXPECT_TRUE(SameColour(Pixel(1, 5), 0xFF000000));
    EXPECT_TRUE(SameColour(Pixel(10, 5), 0xFF000000));
}

// The Qt glyph source needs a QGuiApplication; the offscreen platform needs no display.
class FontGLTest : public GLDeviceTest {
protected:
    // The platform must be chosen before the application is constructed, and a value already set
    // in the environment is respected. The application keeps references to argc and argv, so these
    // are static like the application itself.
    static void SetUpTestSuite() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "d3d_gl_test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
        UseQtGlyphs();
    }
    // The application lives until the program exits, but the glyph source factory is emptied so
    // that it does not carry over into later suites.
    static void TearDownTestSuite() { SetGlyphSourceFactory({}); }
};

TEST_F(FontGLTest, TextPixelsLieInsideTheRectangleCalcRectReports) {
    ASSERT_TRUE(device);
    TRef<ID3DXFont> font;
    ASSERT_EQ(D3DXCreateFontA(device, 15, 0, 700, 1, FALSE, DEFAULT_CHARSET, 0, 0, 0, "Arial", font.Out()),
              S_OK);
    const char* text = "Zug 1";
    // The left and top are given; measuring fills in the right and bottom without drawing
    // anything.
    RECT extent{6, 20, 0, 0};
    const INT height = font->DrawTextA(nullptr, text, -1, &extent, DT_CALCRECT, 0xFFFFFF00);
    EXPECT_GE(height, 12);
    EXPECT_LE(height, 20);
    EXPECT_GT(extent.right - extent.left, 20);

    ClearTo(0xFF000000);
    device->BeginScene();
    // Drawing gets a copy, so the measured rectangle stays untouched for the comparison below.
    RECT rect = extent;
    // DT_NOCLIP matters here: with clipping, ink beyond the rectangle would be cut off and the
    // test could not notice it.
    EXPECT_EQ(font->DrawTextA(nullptr, text, -1, &rect, DT_LEFT | DT_TOP | DT_NOCLIP, 0xFFFFFF00), height);
    device->EndScene();

    std::vector<uint32_t> pixels;
    UINT width = 0, rows = 0;
    ASSERT_EQ(device->ReadPixels(nullptr, pixels, width, rows), S_OK);
    int inked = 0, outside = 0;
    for (UINT y = 0; y < rows; ++y)
        for (UINT x = 0; x < width; ++x) {
            // Pixels lie row after row, width to a row. Red separates text from background, being
            // 255 in the yellow and 0 in the black.
            const D3DCOLOR p = pixels[size_t{y} * width + x];
            if (((p >> 16) & 0xFF) < 128) // faint anti-aliasing may spill; ink may not
                continue;
            ++inked;
            EXPECT_LT(p & 0xFF, 16u) << "the text is yellow";
            // Right and bottom are exclusive. The casts avoid comparing unsigned pixel positions
            // with signed rectangle edges.
            const bool inside = static_cast<LONG>(x) >= extent.left && static_cast<LONG>(x) < extent.right &&
                                static_cast<LONG>(y) >= extent.top && static_cast<LONG>(y) < extent.bottom;
            outside += inside ? 0 : 1;
        }
    // Without this, a blank picture would pass, having no ink outside the rectangle either.
    EXPECT_GT(inked, 30);
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace d3d
