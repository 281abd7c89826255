// A chess-like frame drawn on the GL device alone at 1280 x 1024: 64 board squares, 32 lit
// textured pieces of 1,104 faces, and with shadows and mirror also 32 two-sided stencil
// volumes, the darkening quad and a 512 x 512 mirror pass (squares and pieces seen in the
// board), then 5 screen quads as texts. The yardstick of the engine's own frame benchmark.
// Prints frames per second and the CPU time a frame costs in all the process's threads (the
// software renderer draws on every core, so the frame rate also depends on what else runs).
#include "d3d_testing/bench_scene.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>

namespace d3d {
namespace {

// The mirror's colour target and its depth surface share this size, because Direct3D 9 wants a
// depth surface at least as large as the target it is bound with.
constexpr UINT kMirrorSize = 512;

// Owns the scene's resources and draws it pass by pass on one device. The passes share the
// device's render states and put back what later ones count on, so a state newly set in one pass
// has to be undone there or it leaks into the following passes and the next frame.
class TChessFrame {
public:
    explicit TChessFrame(IDirect3DDevice9* device);
    ~TChessFrame();
    // Draws one whole frame and waits for it; returns the number of draws.
    int Draw(bool shadowsAndMirror);
    // Must hold before Draw(true), since DrawMirrorPass dereferences mirror_.
    bool Ready() const { return mirror_ && mirrorDepth_; }

private:
    void DrawBoard(const D3DXMATRIX& view);
    void DrawMirrorPass();
    void DrawMirrorQuad();
    void DrawShadowVolumes();
    void DrawDarkening();
    void DrawScreenQuads();
    void ScreenQuad(float x1, float y1, float x2, float y2, D3DCOLOR colour);

    IDirect3DDevice9* device_;
    TBenchMesh piece_;
    // One unit square of two triangles, moved to 64 places for the board and scaled by 8 for the
    // mirror quad.
    IDirect3DVertexBuffer9* square_ = nullptr;
    IDirect3DTexture9* lightSquare_ = nullptr;
    IDirect3DTexture9* darkSquare_ = nullptr;
    IDirect3DTexture9* whitePiece_ = nullptr;
    IDirect3DTexture9* blackPiece_ = nullptr;
    IDirect3DTexture9* text_ = nullptr;
    IDirect3DTexture9* mirror_ = nullptr;
    IDirect3DSurface9* mirrorDepth_ = nullptr;
    D3DXMATRIX view_, projection_;
    int draws_ = 0;
};

// The device is kept without a reference of its own, so it has to outlive this object. Samplers,
// lights and camera are set here once; of these a frame sets only the view matrix again. The
// piece's 24 and 23 agree with its 1,104 faces: 24 x 23 x 2.
TChessFrame::TChessFrame(IDirect3DDevice9* device) : device_(device), piece_(device, 24, 23) {
    // Seen from above both triangles run clockwise, the winding that D3DCULL_CCW keeps, and the
    // normals point up.
    const TLitVertex square[6] = {
        {-0.5f, 0, -0.5f, 0, 1, 0, 0, 1}, {-0.5f, 0, 0.5f, 0, 1, 0, 0, 0}, {0.5f, 0, 0.5f, 0, 1, 0, 1, 0},
        {-0.5f, 0, -0.5f, 0, 1, 0, 0, 1}, {0.5f, 0, 0.5f, 0, 1, 0, 1, 0},  {0.5f, 0, -0.5f, 0, 1, 0, 1, 1},
    };
    device->CreateVertexBuffer(sizeof square, D3DUSAGE_WRITEONLY, kLitFVF, D3DPOOL_MANAGED, &square_);
    void* bytes = nullptr;
    square_->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, square, sizeof square);
    square_->Unlock();
    lightSquare_ = CreateCheckerTexture(device, 128, 0xFFE8D8B0, 0xFFDCCCA4);
    darkSquare_ = CreateCheckerTexture(device, 128, 0xFF80502C, 0xFF744826);
    whitePiece_ = CreateCheckerTexture(device, 64, 0xFFF4F0E8, 0xFFE8E4DC);
    blackPiece_ = CreateCheckerTexture(device, 64, 0xFF303030, 0xFF262626);
    text_ = CreateCheckerTexture(device, 256, 0xC0FFFFFF, 0x00000000);
    device->CreateTexture(kMirrorSize, kMirrorSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                          D3DPOOL_DEFAULT, &mirror_, nullptr);
    // TRUE lets the contents be discarded when another depth surface is bound, which suits a
    // surface that DrawMirrorPass clears before each use.
    device->CreateDepthStencilSurface(kMirrorSize, kMirrorSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE,
                                      &mirrorDepth_, nullptr);
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    SetBenchLights(device);
    SetBenchCamera(device, view_, projection_);
}

TChessFrame::~TChessFrame() {
    for (IUnknown* resource : std::initializer_list<IUnknown*>{
             square_, lightSquare_, darkSquare_, whitePiece_, blackPiece_, text_, mirror_, mirrorDepth_})
        if (resource)
            resource->Release();
}

// Makes 96 draws, 64 squares and 32 pieces, under the given view: a reflected one for the mirror
// pass, view_ for the main one. The view stays set afterwards, and DrawMirrorQuad and
// DrawShadowVolumes rely on that.
void TChessFrame::DrawBoard(const D3DXMATRIX& view) {
    device_->SetTransform(D3DTS_VIEW, &view);
    const D3DMATERIAL9 board = BenchMaterial(1, 1, 1, 40);
    device_->SetMaterial(&board);
    device_->SetFVF(kLitFVF);
    device_->SetStreamSource(0, square_, 0, sizeof(TLitVertex));
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) {
            D3DXMATRIX world;
            // File 0 lands at x = -3.5 and file 7 at 3.5, so the unit squares cover -4 to 4 around
            // the origin.
            D3DXMatrixTranslation(&world, float(file) - 3.5f, 0, float(rank) - 3.5f);
            device_->SetTransform(D3DTS_WORLD, &world);
            device_->SetTexture(0, (rank + file) % 2 ? lightSquare_ : darkSquare_);
            device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
            ++draws_;
        }
    const D3DMATERIAL9 white = BenchMaterial(0.95f, 0.93f, 0.9f), black = BenchMaterial(0.25f, 0.22f, 0.2f);
    for (int side = 0; side < 2; ++side) {
        device_->SetMaterial(side == 0 ? &white : &black);
        device_->SetTexture(0, side == 0 ? whitePiece_ : blackPiece_);
        for (int index = 0; index < 16; ++index) {
            // Side 0 fills ranks 0 and 1, side 1 ranks 7 and 6: index 9 gives rank 1 for the first
            // and 6 for the second.
            const int rank = side == 0 ? index / 8 : 7 - index / 8;
            // The first eight are scaled by 1.3 to 1.6 in a pattern that repeats after four files
            // (index 6 gives 1.5), the other eight by 0.8.
            const float height = index < 8 ? 1.3f + 0.1f * float(index % 4) : 0.8f;
            D3DXMATRIX scale, world;
            D3DXMatrixScaling(&scale, 0.9f, height, 0.9f);
            D3DXMatrixTranslation(&world, float(index % 8) - 3.5f, 0, float(rank) - 3.5f);
            // D3DX works with row vectors, so the left matrix acts first. The other way round the
            // scale would also pull the position in, from 3.5 to 3.15.
            world = scale * world;
            device_->SetTransform(D3DTS_WORLD, &world);
            piece_.Draw(device_);
            ++draws_;
        }
    }
}

void TChessFrame::DrawMirrorPass() {
    IDirect3DSurface9 *backBuffer = nullptr, *depth = nullptr, *target = nullptr;
    // Each of these Get calls adds a reference, which the three releases at the end give back;
    // without them a frame would leak one on each surface.
    device_->GetRenderTarget(0, &backBuffer);
    device_->GetDepthStencilSurface(&depth);
    mirror_->GetSurfaceLevel(0, &target);
    // Setting a target also resets the viewport to the target's full size, here 512 x 512, and to
    // the back buffer's when that is bound again.
    device_->SetRenderTarget(0, target);
    device_->SetDepthStencilSurface(mirrorDepth_);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0);
    // The world seen in the board: the reflection flips the faces' winding.
    const D3DXPLANE board(0, 1, 0, 0);
    D3DXMATRIX reflect;
    D3DXMatrixReflect(&reflect, &board);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // Reflection first, then camera: a point at height 1.3 is seen at -1.3.
    DrawBoard(reflect * view_);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device_->SetRenderTarget(0, backBuffer);
    device_->SetDepthStencilSurface(depth);
    target->Release();
    depth->Release();
    backBuffer->Release();
}

// Lays the finished mirror picture over the board. It needs mirror_ drawn in this frame and no
// longer bound as the target.
void TChessFrame::DrawMirrorQuad() {
    D3DXMATRIX world;
    // The unit square grows to -4 to 4 in x and z, the extent of the 64 squares.
    D3DXMatrixScaling(&world, 8, 1, 8);
    device_->SetTransform(D3DTS_WORLD, &world);
    device_->SetTexture(0, mirror_);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The alpha comes from this constant instead of the texture: 0x50 is 80 of 255, so about 31%
    // mirror over 69% board.
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0x50FFFFFF);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    // The picture was lit when it was rendered. Unlit vertices without a colour count as white, so
    // the texture comes through unchanged.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The quad lies in the same plane as the squares, so a depth test would compare nearly equal
    // values and give a ragged result.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetFVF(kLitFVF);
    device_->SetStreamSource(0, square_, 0, sizeof(TLitVertex));
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    ++draws_;
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// Counts, per pixel, the volume faces in front of the scene: clockwise faces add one,
// counter-clockwise ones take one away, so a non-zero rest marks shadow. It needs the depth buffer
// filled by DrawBoard and the stencil cleared to 0.
void TChessFrame::DrawShadowVolumes() {
    // The volumes are tested against the scene's depth but must not write their own, or they would
    // hide one another and spoil the counts.
    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Both windings have to reach the stencil; culling either would leave the counts unbalanced.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
    device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // INCR and DECR wrap around instead of saturating, so the order of faces does not matter: in
    // an 8-bit stencil 0 goes down to 255 and back up to 0.
    device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    device_->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    device_->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
    device_->SetTexture(0, nullptr);
    // Each piece's volume: the piece stretched away from the sun and down through the board.
    D3DXMATRIX shear;
    D3DXMatrixIdentity(&shear);
    // Height moves a point sideways by 0.6 in x and 0.8 in z per unit, a slant of 45 degrees, as
    // 0.36 + 0.64 = 1. Points at height 0 stay put.
    shear._21 = 0.6f;
    shear._23 = 0.8f;
    for (int index = 0; index < 32; ++index) {
        const int rank = index < 16 ? index / 8 : 7 - (index - 16) / 8;
        D3DXMATRIX scale, place, world;
        D3DXMatrixScaling(&scale, 0.9f, 1.5f, 0.9f);
        D3DXMatrixTranslation(&place, float(index % 8) - 3.5f, -0.2f, float(rank) - 3.5f);
        // The shear follows the scale, so it sees the stretched height (1 becomes 1.5 and shifts
        // by 0.9 and 1.2), and precedes the move, so each volume leans from its own foot.
        world = scale * shear * place;
        device_->SetTransform(D3DTS_WORLD, &world);
        piece_.Draw(device_);
        ++draws_;
    }
    // The stencil test stays enabled on purpose: DrawDarkening reads the counts next and then
    // switches it off.
    device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

// Takes corners in pixels, already transformed, and leaves texture, blending and depth states to
// the caller. DrawPrimitiveUP unbinds stream 0 in Direct3D 9, so users of square_ have to bind it
// again, as DrawBoard does.
void TChessFrame::ScreenQuad(float x1, float y1, float x2, float y2, D3DCOLOR colour) {
    const TScreenVertexRecord quad[4] = {
        {x1, y1, 0, 1, colour, 0, 0},
        {x2, y1, 0, 1, colour, 1, 0},
        {x1, y2, 0, 1, colour, 0, 1},
        {x2, y2, 0, 1, colour, 1, 1},
    };
    device_->SetFVF(kScreenFVF);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TScreenVertexRecord));
    ++draws_;
}

void TChessFrame::DrawDarkening() {
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Passes where the count is not 0. One quad covers the screen, so a pixel inside two volumes
    // is darkened once, like a pixel inside one.
    device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
    device_->SetRenderState(D3DRS_STENCILREF, 0);
    device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // No texture is bound at this point, so colour and alpha are taken from the quad's vertices:
    // black with alpha 0x60, 96 of 255 or about 38%.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    ScreenQuad(0, 0, float(kBenchWidth), float(kBenchHeight), 0x60000000);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

void TChessFrame::DrawScreenQuads() {
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Texture alpha times vertex alpha; the quads are opaque white, so the texture's transparent
    // cells let the scene show through.
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device_->SetTexture(0, text_);
    for (int line = 0; line < 5; ++line) {
        // Tops at 16, 56, 96, 136 and 176; with a height of 32 that leaves gaps of 8 pixels.
        const float top = 16 + 40 * float(line);
        ScreenQuad(16, top, 16 + 256, top + 32, 0xFFFFFFFF);
    }
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

// Returns 101 draws for the plain frame (96 + 5) and 231 with shadows and mirror (96 + 96 + 1 + 32
// + 1 + 5).
int TChessFrame::Draw(bool shadowsAndMirror) {
    draws_ = 0;
    device_->BeginScene();
    if (shadowsAndMirror)
        DrawMirrorPass();
    // Comes after the mirror pass, which has bound the back buffer again by then. The stencil's 0
    // is the base of the shadow counts.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF203040, 1, 0);
    DrawBoard(view_);
    if (shadowsAndMirror) {
        // The mirror quad goes first so that the darkening falls on the reflection too.
        DrawMirrorQuad();
        DrawShadowVolumes();
        DrawDarkening();
    }
    DrawScreenQuads();
    device_->EndScene();
    // Waiting here puts the rendering itself inside the measured time, not just the queueing of
    // calls.
    FinishFrame(device_);
    return draws_;
}

void BM_ChessFrame(benchmark::State& state) {
    TBenchDevice bench;
    if (!bench.Device()) {
        state.SkipWithError(bench.Error().c_str());
        return;
    }
    // Declared after bench, so it is destroyed first, while the device still exists.
    TChessFrame frame(bench.Device());
    if (!frame.Ready()) {
        state.SkipWithError("the mirror's render target cannot be made");
        return;
    }
    const bool shadowsAndMirror = state.range(0) != 0;
    int draws = frame.Draw(shadowsAndMirror); // programs and GL copies made before timing
    // Read after the warm-up frame, so the set-up work stays out of the CPU figure.
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state)
        draws = frame.Draw(shadowsAndMirror);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The renderer's threads included: the work a frame costs, whatever else the machine runs.
    state.counters["CPU ms/frame"] = (ProcessCpuSeconds() - cpuBefore) * 1000 / double(state.iterations());
    state.counters["draws/frame"] = draws;
    state.SetLabel(shadowsAndMirror ? "shadows and mirror" : "no shadows, no mirror");
}

// Runs the full frame first, then the plain one. Wall time is used because the rendering may
// happen on other threads than the one being timed.
BENCHMARK(BM_ChessFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
} // namespace d3d
