// The engine's whole frame on headless GL at 1280 x 1024: a board of 64 squares and 32
// pieces of 1,104 faces made by the engine's mesh factory on two shared stand-in files, with
// textures of the engine's list by name, the main light, the effect light and a mirror from
// the engine's factories, whose 512 x 512 reflection pass runs every frame; drawn with the
// fixed-function pipeline, or with the program's "PerPixelPointLighting" effect (the
// reflection pass draws without effects); without or with stencil shadows (each piece casts a
// volume from the effect light, one draw each with two-sided stencil, and the darkening quad
// covers the frame). Prints frames per second, the CPU time a frame costs in all the
// process's threads (the software renderer draws on every core, so the frame rate also
// depends on what else runs), draws and GL state calls per frame. Over the scene: five
// heads-up screen texts and a statistics line. Set ENGINE_SCREENSHOT_DIR to save each
// variant's frame as a picture there.
#include "engine/engine.h"

#include "d3d_testing/bench_scene.h"
#include "d3d_testing/gl_call_counter.h"

#include "engine/effect_params.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_direct3d.h"
#include "d3d/qt_glyphs.h"
#include "os/paths.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {
namespace {

using namespace d3d;

constexpr UINT kMirrorSize = 512;
constexpr float kSurfaceLift = 0.005f; // the mirror's surface just above the squares' depth

// The textures of the scene, held by the engine's list under their names.
void AddTexture(TEngine& engine, const std::string& name, IDirect3DTexture9* texture) {
    auto entry = std::make_unique<TTexture>(name);
    entry->Texture = texture;
    engine.Textures.Append(std::move(entry));
}

// What the stand-ins share: loaded once, like the engine's named resources.
struct TBenchResources {
    explicit TBenchResources(TEngine& engine) : piece(engine.Device, 24, 23) {
        IDirect3DDevice9* device = engine.Device;
        AddTexture(engine, "light square", CreateCheckerTexture(device, 128, 0xFFE8D8B0, 0xFFDCCCA4));
        AddTexture(engine, "dark square", CreateCheckerTexture(device, 128, 0xFF80502C, 0xFF744826));
        AddTexture(engine, "white piece", CreateCheckerTexture(device, 64, 0xFFF4F0E8, 0xFFE8E4DC));
        AddTexture(engine, "black piece", CreateCheckerTexture(device, 64, 0xFF303030, 0xFF262626));
        const TLitVertex square[6] = {
            {-0.5f, 0, -0.5f, 0, 1, 0, 0, 1}, {-0.5f, 0, 0.5f, 0, 1, 0, 0, 0},
            {0.5f, 0, 0.5f, 0, 1, 0, 1, 0},   {-0.5f, 0, -0.5f, 0, 1, 0, 0, 1},
            {0.5f, 0, 0.5f, 0, 1, 0, 1, 0},   {0.5f, 0, -0.5f, 0, 1, 0, 1, 1},
        };
        device->CreateVertexBuffer(sizeof square, D3DUSAGE_WRITEONLY, kLitFVF, D3DPOOL_MANAGED, &squareBuffer,
                                   nullptr);
        void* bytes = nullptr;
        squareBuffer->Lock(0, 0, &bytes, 0);
        std::memcpy(bytes, square, sizeof square);
        squareBuffer->Unlock();
    }
    ~TBenchResources() {
        if (squareBuffer)
            squareBuffer->Release();
    }
    TBenchResources(const TBenchResources&) = delete;
    TBenchResources& operator=(const TBenchResources&) = delete;

    TBenchMesh piece;
    IDirect3DVertexBuffer9* squareBuffer = nullptr;
};

// The shared mesh file a square or a piece is built on; its name says which geometry.
class TBenchXFile : public TXFile {
public:
    TBenchXFile(const std::string& name, const D3DXVECTOR3& scale) : TXFile(name), scale_(scale) {
        Loaded = name == kSquareFile || name == kPieceFile;
    }
    void GetScale(uint8_t, D3DXVECTOR3& scale) override { scale = scale_; }
    void SetScale(const D3DXVECTOR3&) override {}
    void SetShadowMeshDetail(float) override {}
    void OnLostDevice() override {}
    void OnResetDevice() override {}

    static constexpr const char* kSquareFile = "square.x";
    static constexpr const char* kPieceFile = "piece.x";

private:
    D3DXVECTOR3 scale_;
};

// A mesh object drawn with its texture of the engine's list and its material, culled against
// the frustum before it draws; through its first effect when it has one and effects are on.
// It holds one use of its file, as the engine's mesh objects do.
class TBenchObject : public TD3DObject {
public:
    TBenchObject(int32_t index, int32_t file) : TD3DObject(index, KIND_XOBJECT), file_(file) {
        Engine->XFiles[file_]->IncUse();
    }
    ~TBenchObject() override { Engine->XFiles[file_]->DecUse(); }
    int32_t Render() override {
        if (!IsVisible())
            return 0;
        IDirect3DDevice9* device = Engine->Device;
        device->SetTransform(D3DTS_WORLD, &WorldMatrix);
        if (UsesEffect())
            return DrawWithEffect(device);
        device->SetMaterial(&Material);
        Engine->ApplyTexture(0, TextureIndex);
        return DrawGeometry(device);
    }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, int32_t&,
                      uint8_t) override {
        return false;
    }
    int32_t GetXFileIndex() override { return file_; }

protected:
    virtual int32_t DrawGeometry(IDirect3DDevice9* device) = 0;

private:
    int32_t DrawWithEffect(IDirect3DDevice9* device) {
        PrepareEffectParams();
        Engine->ApplyEffectParams(EffectParams, {}, false);
        ID3DXEffect* effect = Engine->EffectFiles[EffectParams.EffectIndex]->Effect;
        effect->SetTechnique(effect->GetTechniqueByName(EffectParams.EffectName.c_str()));
        UINT passes = 0;
        int32_t drawn = 0;
        effect->Begin(&passes, 0);
        for (UINT pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            drawn += DrawGeometry(device);
            effect->EndPass();
        }
        effect->End();
        return drawn;
    }

    int32_t file_;
};

class TBenchSquare : public TBenchObject {
public:
    TBenchSquare(int32_t index, int32_t file, const D3DXVECTOR3& position, const TBenchResources& shared)
        : TBenchObject(index, file), shared_(shared) {
        LocalBox = {{-0.5f, 0, -0.5f}, {0.5f, 0.01f, 0.5f}};
        SetPosition(position);
    }

protected:
    int32_t DrawGeometry(IDirect3DDevice9* device) override {
        device->SetFVF(kLitFVF);
        device->SetStreamSource(0, shared_.squareBuffer, 0, sizeof(TLitVertex));
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        return 2;
    }

private:
    const TBenchResources& shared_;
};

class TBenchPiece : public TBenchObject {
public:
    TBenchPiece(int32_t index, int32_t file, const D3DXVECTOR3& position, const TBenchResources& shared)
        : TBenchObject(index, file), shared_(shared) {
        LocalBox = {{-0.35f, 0, -0.35f}, {0.35f, 1, 0.35f}};
        SetPosition(position);
    }

    // The piece's own mesh is its shadow geometry.
    bool CastsShadow() override {
        const TBenchMesh& mesh = shared_.piece;
        return BuildShadowVolume(mesh.Vertices().data(), mesh.Indices().data(), int32_t(sizeof(TLitVertex)),
                                 int32_t(mesh.FaceCount()));
    }

protected:
    int32_t DrawGeometry(IDirect3DDevice9* device) override {
        shared_.piece.Draw(device);
        return int32_t(shared_.piece.FaceCount());
    }

private:
    const TBenchResources& shared_;
};

// The board as a mirror: the reflection pass draws the scene seen in the plane y = 0 into a
// 512 x 512 target, which the surface lays over the board half transparent.
class TBenchMirror : public TD3DEnvMirror {
public:
    TBenchMirror(TEngine& engine, const TBenchResources& shared) : engine_(engine), shared_(shared) {
        IDirect3DDevice9* device = engine.Device;
        device->CreateTexture(kMirrorSize, kMirrorSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                              D3DPOOL_DEFAULT, &target_, nullptr);
        device->CreateDepthStencilSurface(kMirrorSize, kMirrorSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                          TRUE, &depth_, nullptr);
        DeviceObjectsMade = target_ && depth_;
    }
    ~TBenchMirror() override {
        if (target_)
            target_->Release();
        if (depth_)
            depth_->Release();
    }

    int32_t BeginReflection() override {
        IDirect3DDevice9* device = engine_.Device;
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(target_->GetSurfaceLevel(0, &surface)))
            return 1;
        device->GetRenderTarget(0, &savedTarget_);
        device->GetDepthStencilSurface(&savedDepth_);
        device->SetRenderTarget(0, surface);
        device->SetDepthStencilSurface(depth_);
        surface->Release();
        const D3DXPLANE board(0, 1, 0, 0);
        D3DXMATRIX reflect;
        D3DXMatrixReflect(&reflect, &board);
        engine_.SetViewMatrix(reflect * engine_.ViewMatrix);
        engine_.ClipPlane = &aboveBoard_; // the squares lie in the mirror and show nothing in it
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); // the reflection flips the winding
        return 0;
    }
    void EndReflection() override {
        engine_.ClipPlane = nullptr;
        IDirect3DDevice9* device = engine_.Device;
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetRenderTarget(0, savedTarget_);
        device->SetDepthStencilSurface(savedDepth_);
        savedTarget_->Release();
        savedDepth_->Release();
        savedTarget_ = savedDepth_ = nullptr;
    }
    bool IsCameraBehind() override { return engine_.Cameras[engine_.CurrentCamera]->Position.y < 0; }
    void RenderSurface() override {
        // A point of the board shows what the reflected view saw at the point's own place on
        // the screen: the board's corners go to the screen, their texture coordinates with them.
        IDirect3DDevice9* device = engine_.Device;
        const D3DXMATRIX viewProjection = engine_.ViewMatrix * engine_.ProjectionMatrix;
        D3DVIEWPORT9 viewport;
        device->GetViewport(&viewport);
        TScreenVertex quad[4];
        const float corners[4][2] = {{-4, -4}, {-4, 4}, {4, -4}, {4, 4}};
        for (int i = 0; i < 4; ++i) {
            const D3DXVECTOR3 corner(corners[i][0], kSurfaceLift, corners[i][1]);
            D3DXVECTOR4 clip;
            D3DXVec3Transform(&clip, &corner, &viewProjection);
            const float u = 0.5f + 0.5f * clip.x / clip.w, v = 0.5f - 0.5f * clip.y / clip.w;
            quad[i] = {u * float(viewport.Width) - 0.5f,
                       v * float(viewport.Height) - 0.5f,
                       clip.z / clip.w,
                       1,
                       0xFFFFFFFF,
                       u,
                       v};
        }
        device->SetTexture(0, target_);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x50FFFFFF);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(FVF_ScreenVertex);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TScreenVertex));
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    void OnLostDevice() override {}
    void OnResetDevice() override {}

private:
    TEngine& engine_;
    const TBenchResources& shared_;
    IDirect3DTexture9* target_ = nullptr;
    IDirect3DSurface9* depth_ = nullptr;
    IDirect3DSurface9* savedTarget_ = nullptr;
    IDirect3DSurface9* savedDepth_ = nullptr;
    const D3DXPLANE aboveBoard_{0, 1, 0, -0.02f};
};

// The main light as the engine's list holds it.
class TBenchLight : public TD3DLight {
public:
    void SetEnabled(bool On) override { Enabled = On; }
    void OnLostDevice() override {}
    HRESULT OnResetDevice() override { return S_OK; }
};

// Screen texts and the statistics font paint with Qt's fonts, which need the GUI
// application; the offscreen platform needs no display.
void StartTextPainting() {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "engine_frame_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    UseQtGlyphs();
}

// A text sprite's one frame: the whole engine texture.
class TBenchAnimation : public TAnimation {
public:
    explicit TBenchAnimation(int32_t texture) {
        TextureIndex = texture;
        UpdateFrameSize();
    }
    void GetFrameRect(RECT& r) override { r = {0, 0, FrameWidth, FrameHeight}; }
    int32_t GetTexture() override { return TextureIndex; }
    void SetPlayMode(uint8_t) override {}
    void SetSpeed(int8_t) override {}
    bool SetTexture(int16_t index) override { return TextureIndex = index, false; }
    void Update() override {}
    void UpdateFrameSize() override {
        const TTexture* texture = Engine->Textures[TextureIndex];
        FrameWidth = TextureWidth = texture ? int32_t(texture->ImageInfo.Width) : 0;
        FrameHeight = TextureHeight = texture ? int32_t(texture->ImageInfo.Height) : 0;
    }
};

// What the game shows over the board: the move information, the message line, the clocks
// and a hint, as heads-up texts, and the statistics line.
void AddHeadsUpTexts(TEngine& engine) {
    SceneFactories().Animation = [](int32_t texture, int16_t, int16_t, int16_t) {
        return std::make_unique<TBenchAnimation>(texture);
    };
    engine.CreateScreenText("Arial", "12. Nf3 Nc6\r13. Bb5 a6", 18, 0xFFFFFF, {20, 1004}, 2, -1, 6, 1, 0,
                            nullptr, 0x202020, true);
    engine.CreateScreenText("Times New Roman", "White to move", 28, 0x40D0FF, {640, 80}, 3, -1, 1, 1, 0,
                            nullptr, 0x000040, true);
    engine.CreateScreenText("Arial", "0:04:31", 22, 0xF0F0F0, {1260, 20}, 2, -1, 10, 1, 0, nullptr, 0, true);
    engine.CreateScreenText("Arial", "0:05:02", 22, 0x404040, {1260, 52}, 2, -1, 10, 1, 0, nullptr, 0xC0C0C0,
                            true);
    engine.CreateScreenText("Tahoma", "Drag a piece to move it", 16, 0x80FF80, {640, 940}, 1, -1, 1, 1, 0,
                            nullptr, 0x004000, true);
    engine.AddTimedText("Brastel engine frame", 8, 8, D3DXCOLOR(1, 1, 0.6f, 1));
}

// The engine at 1280 x 1024 with the chess scene in its lists.
class TEngineScene {
public:
    TEngineScene(bool perPixel, bool shadows) {
        StartTextPainting();
        os::SetProgramFolder(BRASTEL_PROGRAM_FOLDER);
        TAdapterConfig config;
        config.WindowWidth = kBenchWidth;
        config.WindowHeight = kBenchHeight;
        InstallHeadlessGLBackend(config);
        engine_ = std::make_unique<TEngine>();
        engine::Engine = engine_.get();
        engine_->InitDevice(nullptr);
        if (!engine_->DeviceReady)
            return;
        // A window of the bench's size instead of the full-screen default without a panel.
        D3DPRESENT_PARAMETERS windowed = engine_->PresentParams;
        windowed.Windowed = TRUE;
        if (FAILED(engine_->ResetDevice(&windowed)))
            return;
        engine_->ClearColour = 0xFF203040;
        engine_->SetProjection(0.5f, 100, D3DX_PI / 4);
        engine_->SetCameraPose({0, 7, -9}, {0.66f, 0, 0}, true);
        SetBenchLights(engine_->Device);
        SceneFactories().D3DLight = [](const std::string&, int32_t) {
            return std::make_unique<TBenchLight>();
        };
        engine_->CreateLight("lamp");
        // The effect's light, which also casts the pieces' shadows: above the board, reaching
        // all of it.
        const D3DCOLORVALUE white{1, 1, 0.95f, 1}, ambient{0.25f, 0.25f, 0.25f, 1};
        engine_->AddEffectLight({-2, 6, -4}, ambient, white, white, 16, 16, 16, 1);

        shared_ = std::make_unique<TBenchResources>(*engine_);
        MakeBoard();
        if (perPixel)
            for (int32_t i = 0; i < engine_->XObjects.Count(); ++i)
                effectsLoaded_ = engine_->XObjects[i]->AddEffect(2, "PerPixelPointLighting");
        SceneFactories().D3DEnvMirror = [this](const D3DXVECTOR3&, const D3DXVECTOR3&, const D3DXVECTOR3&,
                                               const D3DXVECTOR3&, const std::string&) {
            return std::make_unique<TBenchMirror>(*engine_, *shared_);
        };
        engine_->CreateMirror({-4, 0, -4}, {4, 0, -4}, {4, 0, 4}, {-4, 0, 4}, "");
        shadows_ = engine_->SetShadows(shadows) == shadows;
        AddHeadsUpTexts(*engine_);
    }
    ~TEngineScene() {
        if (engine_) {
            engine_->Sprites.Clear();
            engine_->Mirror.reset();
            engine_->XObjects.Clear();
            shared_.reset();
        }
        engine_.reset();
        SceneFactories() = {};
        InstallDirect3DBackend({});
        os::SetProgramFolder("");
    }
    TEngineScene(const TEngineScene&) = delete;
    TEngineScene& operator=(const TEngineScene&) = delete;

    // Empty when the scene is ready to draw; else why not.
    std::string Problem(bool perPixel) const {
        if (!engine_->DeviceReady)
            return "no GL device";
        if (perPixel && !effectsLoaded_)
            return "the lighting effect cannot be loaded";
        if (engine_->PresentParams.BackBufferWidth != kBenchWidth)
            return "the back buffer is not 1280 x 1024";
        if (!engine_->Mirror)
            return "the mirror's render target cannot be made";
        if (!boardMade_)
            return "the mesh factory did not make the board";
        if (!shadows_)
            return "the device has no stencil buffer for shadows";
        if (engine_->CountObjects(KIND_SPRITE) != 5)
            return "the screen texts cannot be made";
        return {};
    }
    // One whole frame, waited for.
    void Frame() {
        engine_->Render();
        glFinish();
    }
    TEngine& Get() { return *engine_; }
    // The back buffer as a picture.
    void Save(const std::string& path) {
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        if (FAILED(static_cast<TGLDevice*>(engine_->Device)->ReadPixels(nullptr, pixels, width, height)))
            return;
        QImage(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height), QImage::Format_ARGB32)
            .save(QString::fromStdString(path));
    }

private:
    // The squares and pieces through the engine's mesh factory, on two shared files, with the
    // textures of the engine's list by name.
    void MakeBoard() {
        auto& factories = SceneFactories();
        factories.XFile = [](const std::string& name, const D3DXVECTOR3& scale, uint8_t, uint16_t, float) {
            return std::make_unique<TBenchXFile>(name, scale);
        };
        factories.D3DObject = [this](int32_t file, const D3DXVECTOR3& position, const D3DXVECTOR3&, uint8_t,
                                     int32_t index) -> std::unique_ptr<TD3DObject> {
            if (engine_->XFiles[file]->Name == TBenchXFile::kSquareFile)
                return std::make_unique<TBenchSquare>(index, file, position, *shared_);
            return std::make_unique<TBenchPiece>(index, file, position, *shared_);
        };
        const D3DXVECTOR3 noTurn(0, 0, 0), unit(1, 1, 1);
        int32_t made = 0;
        auto create = [&](const char* file, const D3DXVECTOR3& position, const char* texture) {
            const int32_t index = engine_->CreateXObject(file, position, noTurn, unit, 0, 0, 0, 1, texture);
            made += index >= 0;
            return index >= 0 ? engine_->XObjects[index] : nullptr;
        };
        for (int rank = 0; rank < 8; ++rank)
            for (int file = 0; file < 8; ++file)
                if (TD3DObject* square =
                        create(TBenchXFile::kSquareFile, {float(file) - 3.5f, 0, float(rank) - 3.5f},
                               (file + rank) % 2 ? "light square" : "dark square"))
                    square->SetMaterial(BenchMaterial(1, 1, 1, 40));
        for (int side = 0; side < 2; ++side)
            for (int number = 0; number < 16; ++number) {
                const int rank = side == 0 ? number / 8 : 7 - number / 8;
                TD3DObject* piece =
                    create(TBenchXFile::kPieceFile, {float(number % 8) - 3.5f, 0, float(rank) - 3.5f},
                           side == 0 ? "white piece" : "black piece");
                if (!piece)
                    continue;
                piece->SetMaterial(side == 0 ? BenchMaterial(0.95f, 0.93f, 0.9f)
                                             : BenchMaterial(0.25f, 0.22f, 0.2f));
                piece->SetScale({0.9f, number < 8 ? 1.3f + 0.1f * float(number % 4) : 0.8f, 0.9f});
            }
        boardMade_ = made == 96 && engine_->XFiles.Count() == 2;
    }

    std::unique_ptr<TEngine> engine_;
    std::unique_ptr<TBenchResources> shared_;
    bool effectsLoaded_ = false;
    bool boardMade_ = false;
    bool shadows_ = false;
};

uint64_t DrawCalls(const TGLCallCounter& calls) {
    return calls.Count("glDrawArrays") + calls.Count("glDrawElements") +
           calls.Count("glDrawElementsBaseVertex");
}

void BM_EngineFrame(benchmark::State& state) {
    const bool perPixel = state.range(0) != 0, shadows = state.range(1) != 0;
    TEngineScene scene(perPixel, shadows);
    if (const std::string problem = scene.Problem(perPixel); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    scene.Frame(); // programs made and resources uploaded before timing
    if (const char* folder = std::getenv("ENGINE_SCREENSHOT_DIR"))
        scene.Save(std::string(folder) + "/engine_frame_bench" + (perPixel ? "_per_pixel" : "") +
                   (shadows ? "_shadows" : "") + ".png");
    TGLCallCounter calls;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state)
        scene.Frame();
    state.counters["CPU ms/frame"] = (ProcessCpuSeconds() - cpuBefore) * 1000 / double(state.iterations());
    const double frames = double(state.iterations());
    const double draws = double(DrawCalls(calls));
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = draws / frames;
    state.counters["GL state calls/frame"] = (double(calls.Count()) - draws) / frames;
    state.counters["objects drawn"] = scene.Get().LastFrameStats.Objects;
    int32_t volumes = 0;
    scene.Get().XObjects.ForEachUsed([&volumes](TRenderobject& object) {
        volumes += int32_t(object.ShadowVolumes.size());
        return true;
    });
    state.counters["shadow volumes"] = volumes;
    state.SetLabel(std::string(perPixel ? "PerPixelPointLighting" : "fixed function") + ", mirror" +
                   (shadows ? ", shadows" : ""));
}

// Lighting (fixed function, per pixel) x shadows (off, on).
BENCHMARK(BM_EngineFrame)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

} // namespace
} // namespace engine
