// The GL device beyond the pipeline: reset, presenting, screenshots, programs.
#include "d3d/screenshot.h"
#include "gl_fixture.h"
#include "os_testing/temp_folder.h"

#include <QImage>

#include <cstring>
#include <filesystem>

namespace d3d {
namespace {

// The parameters are the ones the device was made with, changed in size alone. The rectangle
// covers the left 16 of the 32 columns, so column 4 must be red while column 28 keeps the green of
// the second clear. Pixels are read after Present, which has to leave the picture readable.
TEST_F(GLDeviceTest, ResetResizesTheBackBufferAndDrawingGoesOn) {
    ClearTo(0xFF0000FF);
    presentParameters.BackBufferWidth = 32;
    presentParameters.BackBufferHeight = 16;
    ASSERT_EQ(device->Reset(&presentParameters), S_OK);
    ClearTo(0xFF00FF00);
    device->BeginScene();
    DrawScreenRect(0, 0, 16, 16, 0xFFFF0000);
    device->EndScene();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_EQ(device->ReadPixels(nullptr, pixels, width, height), S_OK);
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 16u);
    EXPECT_TRUE(SameColour(Pixel(4, 8), 0xFFFF0000));
    EXPECT_TRUE(SameColour(Pixel(28, 8), 0xFF00FF00));
}

// The two halves are drawn on either side of the Present, within one scene. The upper half shows
// that presenting keeps what was already drawn, the lower half that later draws still reach the
// same target.
TEST_F(GLDeviceTest, PresentInTheMiddleOfAFrameDoesNoHarm) {
    ClearTo(0xFF000000);
    device->BeginScene();
    DrawScreenRect(0, 0, kSize, kSize / 2, 0xFFFF0000);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    DrawScreenRect(0, kSize / 2, kSize, kSize, 0xFF0000FF);
    EXPECT_EQ(device->EndScene(), S_OK);
    EXPECT_TRUE(SameColour(Pixel(8, 8), 0xFFFF0000));
    EXPECT_TRUE(SameColour(Pixel(8, kSize - 8), 0xFF0000FF));
}

TEST_F(GLDeviceTest, ScreenshotWritesTheFrameAsPng) {
    ClearTo(0xFF102030);
    device->BeginScene();
    // Only the top left quarter is yellow, so an image written upside down or mirrored would show
    // the background at (4, 4) and fail.
    DrawScreenRect(0, 0, kSize / 2, kSize / 2, 0xFFFFFF00);
    device->EndScene();
    const os::testing::TempFolder folder;
    const std::string path = folder.Path() + "/screenshot.png";
    std::string error;
    ASSERT_TRUE(SaveScreenshotPng(*device, nullptr, path, error)) << error;
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.width(), int(kSize));
    // QImage::pixel returns 0xAARRGGBB, the layout of D3DCOLOR, so the two compare without
    // conversion.
    EXPECT_TRUE(SameColour(image.pixel(4, 4), 0xFFFFFF00));
    EXPECT_TRUE(SameColour(image.pixel(kSize - 4, kSize - 4), 0xFF102030));

    // A path whose folder does not exist must give false and a message, not just a missing file.
    EXPECT_FALSE(SaveScreenshotPng(*device, nullptr, "/nonexistent-folder/x.png", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(GLDeviceTest, ProgramsAreCachedPerState) {
    ClearTo(0xFF000000);
    device->BeginScene();
    DrawScreenRect(0, 0, 8, 8, 0xFFFFFFFF);
    DrawScreenRect(8, 8, 16, 16, 0xFF00FF00); // same state: same program
    // Taken before any state changes and checked at the end: two draws that differ only in place
    // and colour share one program, and the clear before them adds none.
    const size_t programs = device->ProgramCount();
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE); // with ALPHAFUNC ALWAYS: no change
    DrawScreenRect(8, 8, 16, 16, 0xFFFFFFFF);
    EXPECT_EQ(device->ProgramCount(), 1u);
    // Now the alpha test can reject pixels, which the first program does not do, so the next draw
    // needs a second one.
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    DrawScreenRect(16, 16, 24, 24, 0xFFFFFFFF);
    device->EndScene();
    EXPECT_EQ(programs, 1u);
    EXPECT_EQ(device->ProgramCount(), 2u);
}

TEST_F(GLDeviceTest, ClearTouchesOnlyItsRectanglesInsideTheViewport) {
    ClearTo(0xFF000000);
    D3DVIEWPORT9 viewport;
    viewport.X = 0;
    viewport.Y = 0;
    viewport.Width = 48;
    viewport.Height = kSize;
    device->SetViewport(&viewport);
    // Right and bottom edges are exclusive: the first rectangle fills pixels 8 to 23 and leaves 24
    // alone. The second is cut at the viewport's width of 48, so x = 44 turns blue and x = 50
    // stays black.
    const D3DRECT rects[2] = {{8, 8, 24, 24}, {40, 40, 64, 64}}; // the second reaches past the viewport
    ASSERT_EQ(device->Clear(2, rects, D3DCLEAR_TARGET, 0xFF0000FF, 1, 0), S_OK);
    EXPECT_TRUE(SameColour(Pixel(8, 8), 0xFF0000FF));
    EXPECT_TRUE(SameColour(Pixel(23, 23), 0xFF0000FF));
    EXPECT_TRUE(SameColour(Pixel(24, 8), 0xFF000000));
    EXPECT_TRUE(SameColour(Pixel(44, 44), 0xFF0000FF));
    EXPECT_TRUE(SameColour(Pixel(50, 44), 0xFF000000)) << "outside the viewport";
}

// A draw under the scissor test keeps to the rectangle; a clear keeps to its own and leaves the
// test as it found it; a new render target brings the rectangle back to the whole target.
TEST_F(GLDeviceTest, TheScissorKeepsDrawsToItsRectangle) {
    // Left, top, right, bottom, the last two exclusive: columns 8 to 23 and rows 16 to 39 may be
    // drawn.
    const RECT rect{8, 16, 24, 40};
    ASSERT_EQ(device->SetScissorRect(&rect), S_OK);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    ClearTo(0xFF000000);
    EXPECT_TRUE(SameColour(Pixel(2, 2), 0xFF000000)) << "the clear ignores the scissor";
    // A second colour proves that the clear really wrote outside the rectangle, since the pixel
    // could have been black before the first one. Blue is also the background that the probes
    // below expect.
    ClearTo(0xFF0000FF);
    EXPECT_TRUE(SameColour(Pixel(2, 2), 0xFF0000FF));
    device->BeginScene();
    DrawScreenRect(0, 0, kSize, kSize, 0xFFFF0000);
    device->EndScene();
    // The first two probes are opposite corners just inside the rectangle. The other four lie one
    // pixel beyond its left, right, top and bottom edges, so an edge off by one or a flipped y
    // axis shows up.
    const struct {
        UINT x, y;
        D3DCOLOR colour;
    } pixels[] = {{8, 16, 0xFFFF0000},  {23, 39, 0xFFFF0000}, {7, 16, 0xFF0000FF},
                  {24, 20, 0xFF0000FF}, {8, 15, 0xFF0000FF},  {10, 40, 0xFF0000FF}};
    for (const auto& p : pixels)
        EXPECT_TRUE(SameColour(Pixel(p.x, p.y), p.colour)) << p.x << ", " << p.y;

    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    device->BeginScene();
    DrawScreenRect(0, 0, kSize, kSize, 0xFF00FF00);
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(2, 2), 0xFF00FF00)) << "the test off, the whole target";

    // Setting the back buffer as target again is enough to bring the rectangle back from 8, 16,
    // 24, 40 to the full size. GetBackBuffer hands out a reference, which is released once the
    // target is set.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
    device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    RECT now;
    ASSERT_EQ(device->GetScissorRect(&now), S_OK);
    EXPECT_EQ(now.left, 0);
    EXPECT_EQ(now.top, 0);
    EXPECT_EQ(now.right, LONG(kSize));
    EXPECT_EQ(now.bottom, LONG(kSize));
    // Left 10 lies beyond right 5, so the rectangle is refused, as is a null pointer.
    const RECT inverted{10, 10, 5, 20};
    EXPECT_EQ(device->SetScissorRect(&inverted), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetScissorRect(nullptr), D3DERR_INVALIDCALL);
}

// Draws from a vertex buffer change no state, so the second draw finds the state it last
// set; the clear in between must not leave its own write masks behind.
TEST_F(GLDeviceTest, StateSetOnceStillHoldsAfterAClear) {
    const TScreenVertexRecord quad[4] = {
        {0, 0, 0.5f, 1, 0xFFFF0000, 0, 0},
        {kSize, 0, 0.5f, 1, 0xFFFF0000, 1, 0},
        {0, kSize, 0.5f, 1, 0xFFFF0000, 0, 1},
        {kSize, kSize, 0.5f, 1, 0xFFFF0000, 1, 1},
    };
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof quad, 0, kScreenFVF, D3DPOOL_MANAGED, &buffer), S_OK);
    void* bytes = nullptr;
    buffer->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, quad, sizeof quad);
    buffer->Unlock();
    device->SetFVF(kScreenFVF);
    device->SetStreamSource(0, buffer, 0, sizeof(TScreenVertexRecord));
    // With no channel writable, the red quad must never show. This is set once, before both draws,
    // and not repeated, so the second draw depends on the device keeping it.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);

    ClearTo(0xFF000000);
    device->BeginScene();
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->EndScene();
    // This clear must write its black although colour writes are off for draws. If it opened the
    // colour mask and left it open, the next draw would turn the centre red.
    ClearTo(0xFF000000);
    device->BeginScene();
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(kSize / 2, kSize / 2), 0xFF000000)) << "colour writes stay off";

    // The stream is unbound first, so that the device no longer refers to the buffer when the test
    // gives up its own reference.
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// Draws from user memory of different strides, index sizes and sizes, among them one larger
// than the device's stream of user data and small ones after it, each land where they were
// drawn in their own colour: no draw reads another's vertices or indices.
TEST_F(GLDeviceTest, DrawsFromUserMemoryOfManySizesInOneFrameKeepTheirOwnData) {
    // The fields must stay in the order that kColouredFVF prescribes: position with rhw, then
    // diffuse. Without texture coordinates the stride differs from that of TScreenVertexRecord,
    // which the huge draw uses.
    struct TColouredScreenVertex {
        float x, y, z, rhw;
        D3DCOLOR diffuse;
    };
    constexpr DWORD kColouredFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
    constexpr float kCell = 8;
    // Cells run eight to a row; cx and cy of 0 or 1 choose the corner. Cell 9 is column 1, row 1,
    // so its corners go from (8, 8) to (16, 16).
    const auto corner = [&](int cell, int cx, int cy) {
        const float x = float(cell % 8) * kCell + float(cx) * kCell,
                    y = float(cell / 8) * kCell + float(cy) * kCell;
        return std::pair{x, y};
    };
    // One colour for each entry of kinds, looked up without a bounds check: a longer list of kinds
    // needs more colours here.
    const D3DCOLOR colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF,
                                0xFFFF00FF, 0xFF808000, 0xFF008080, 0xFF800080, 0xFFFFFFFF};
    const auto colourOf = [&](int cell) { return colours[cell]; };
    enum class TKind { Strip, Indexed16, Indexed32, Huge };
    // The huge draw repeats its rectangle's two triangles until they fill several megabytes.
    const std::vector<TKind> kinds = {TKind::Strip,     TKind::Indexed16, TKind::Strip, TKind::Indexed32,
                                      TKind::Indexed16, TKind::Huge,      TKind::Strip, TKind::Indexed32,
                                      TKind::Strip,     TKind::Indexed16};
    ASSERT_EQ(device->BeginScene(), S_OK);
    ClearTo(0xFF000000);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int cell = int(i);
        const D3DCOLOR colour = colourOf(cell);
        TColouredScreenVertex quad[4];
        for (int c = 0; c < 4; ++c) {
            // The low bit of c picks left or right and the high bit top or bottom, which gives the
            // corner order of a triangle strip.
            const auto [x, y] = corner(cell, c & 1, c >> 1);
            quad[c] = {x, y, 0.5f, 1, colour};
        }
        // Set again in each round because the huge draw switches to kScreenFVF.
        device->SetFVF(kColouredFVF);
        switch (kinds[i]) {
        case TKind::Strip:
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), S_OK);
            break;
        case TKind::Indexed16: {
            // The quad as vertices 3..6 of seven, the first three far off screen.
            TColouredScreenVertex vertices[7] = {{-100, -100, 0.5f, 1, 0xFFFFFFFF},
                                                 {-100, -100, 0.5f, 1, 0xFFFFFFFF},
                                                 {-100, -100, 0.5f, 1, 0xFFFFFFFF}};
            std::memcpy(vertices + 3, quad, sizeof quad);
            const uint16_t indices[6] = {3, 4, 5, 5, 4, 6};
            // The arguments 3 and 4 name the range of vertices in use, 3 to 6. The indices still
            // count from the start of the array, not from vertex 3.
            ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 3, 4, 2, indices, D3DFMT_INDEX16,
                                                     vertices, sizeof vertices[0]),
                      S_OK);
            break;
        }
        case TKind::Indexed32: {
            const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
            ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX32,
                                                     quad, sizeof quad[0]),
                      S_OK);
            break;
        }
        case TKind::Huge: {
            std::vector<TScreenVertexRecord> triangles;
            // 40000 copies of six vertices make 240000 vertices, or 80000 triangles, all in the
            // same cell.
            for (int copy = 0; copy < 40000; ++copy)
                for (const int c : {0, 1, 2, 2, 1, 3})
                    triangles.push_back({quad[c].x, quad[c].y, 0.5f, 1, colour, 0, 0});
            device->SetFVF(kScreenFVF);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(triangles.size() / 3),
                                              triangles.data(), sizeof triangles[0]),
                      S_OK);
            break;
        }
        }
    }
    device->EndScene();
    // Checked only after the last draw, so that data overwritten by a later draw is caught too.
    // Each probe is the middle of its cell, for cell 9 the pixel (12, 12).
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(i);
        const auto [x, y] = corner(int(i), 0, 0);
        EXPECT_TRUE(SameColour(Pixel(UINT(x + kCell / 2), UINT(y + kCell / 2)), colourOf(int(i))));
    }
    EXPECT_TRUE(SameColour(Pixel(kSize / 2, kSize - 4), 0xFF000000)) << "nothing drawn past the cells";
}

} // namespace
} // namespace d3d
