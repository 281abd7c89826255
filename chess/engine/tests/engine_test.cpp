/*
 * Runs a whole engine on the null Direct3D backend and checks device creation with its fallbacks,
 * handle lookup, texture and material binding, loss and reset of the device, and shutdown. A test
 * first adjusts the adapter config, then calls Make for an engine without a device or Start for a
 * ready one, and may add a scene of fakes. The fakes and the mesh pool write into one journal,
 * which is how the order of the lose, reset and free passes is checked. Engine, the backend and
 * the scene factories are global state that the fixture sets and puts back around each test.
 */
#include "engine/engine.h"
#include "engine_testing/pak_entry.h"
#include "scene_fakes.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

using namespace d3d;
using testing::FakeLight;
using testing::FakeMesh;
using testing::FakeMeshPool;
using testing::FakeMirror;
using testing::FakeSimpleObj;
using testing::FakeTerrain;
using testing::FakeWater;
using testing::FakeXFile;
using testing::Journal;

// The engine callbacks capture nothing, so they count in these globals. The fixture's constructor
// sets them to zero for each test.
int createdCalls = 0;
int resetCalls = 0;
int releaseCalls = 0;

// An engine on the null backend with a fake clock and a recording mesh pool.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        createdCalls = resetCalls = releaseCalls = 0;
        SceneFactories() = {};
        // The factory captures this fixture, so it must not stay registered once the fixture is
        // gone. The destructor empties the table for that reason.
        SceneFactories().D3DMeshPool = [this] { return std::make_unique<FakeMeshPool>(journal); };
    }
    ~EngineTest() override {
        // The engine goes first: destroying a ready one shuts it down, which uses its device,
        // frees fakes into the journal and calls the release callback. Only then are the backend
        // and the factories taken away.
        engine.reset();
        InstallDirect3DBackend({});
        SceneFactories() = {};
    }

    TEngine& Make() {
        // The backend takes the config as it stands now, so a test has to change config before it
        // calls Make or Start.
        InstallNullBackend(config);
        engine = std::make_unique<TEngine>(TTickSource{[this] { return now; }, 1000});
        // Set after the assignment above. When a test calls Make again, that assignment destroys
        // the previous engine, and the end of an engine can clear this global.
        Engine = engine.get();
        engine->OnDeviceCreated = [](TEngine*) { ++createdCalls; };
        engine->OnDeviceReset = [](TEngine*) { ++resetCalls; };
        engine->OnBeforeRelease = [](TEngine*) { ++releaseCalls; };
        return *engine;
    }
    // Initialises without a window and expects success. Tests of a failing or absent device call
    // Make and InitDevice themselves.
    TEngine& Start() {
        Make().InitDevice(nullptr);
        EXPECT_TRUE(engine->DeviceReady);
        return *engine;
    }
    // The cast holds because Make installs the null backend, but there must be a device: call this
    // only after a successful Start and before Shutdown.
    TNullDevice& Device() { return *static_cast<TNullDevice*>(engine->Device); }
    DWORD RenderState(D3DRENDERSTATETYPE state) {
        DWORD value = 0;
        engine->Device->GetRenderState(state, &value);
        return value;
    }
    // Refuses every depth-stencil format with stencil bits, so that only D16 is left.
    void WithoutStencilFormats() {
        // Uses other than depth-stencil pass at once. A depth format is refused only if
        // DepthStencilBits knows it and reports stencil bits: D24S8 gives 8 and is refused, while
        // D16 is unknown to it and passes.
        config.SupportsFormat = [](D3DFORMAT format, DWORD usage, D3DRESOURCETYPE) {
            uint8_t depth = 0, stencil = 0;
            return (usage & D3DUSAGE_DEPTHSTENCIL) == 0 || !DepthStencilBits(format, depth, stencil) ||
                   stencil == 0;
        };
    }
    // A scene with one resource or object of each kind the device passes visit.
    void AddScene() {
        // Each list is empty after Start, so every fake lands at index 0, the index that some of
        // them are also given at construction.
        engine->XFiles.Append(std::make_unique<FakeXFile>(journal, "xfile"));
        engine->Terrains.Append(std::make_unique<FakeTerrain>(journal, "terrain", 0, KIND_TERRAIN));
        engine->XObjects.Append(std::make_unique<FakeMesh>(journal, "mesh", 0, KIND_XOBJECT));
        engine->Waters.Append(std::make_unique<FakeWater>(journal, "water"));
        engine->SimpleObjects.Append(
            std::make_unique<FakeSimpleObj>(journal, "simple", 0, KIND_SIMPLEOBJECT));
        engine->LightObjects.Append(std::make_unique<FakeLight>(journal, "light"));
        engine->Mirror = std::make_unique<FakeMirror>(journal, "mirror");
        // Drops what starting the engine and building the fakes recorded, so that a test compares
        // only what its own calls cause.
        journal.clear();
    }

    TAdapterConfig config;
    // Declared before the engine so that it is still there when the engine frees its fakes.
    Journal journal;
    // The fake time in ticks. Make gives the engine 1000 ticks a second, so adding 2500 moves the
    // clock by 2.5 seconds.
    int64_t now = 5000;
    std::unique_ptr<TEngine> engine;
};

TEST_F(EngineTest, HandlesResolveOnlyToUsedSlotsOfKindsWithLists) {
    Start();
    // Three empty slots push the mesh to index 3. A handle is kind times 100000 plus index, so
    // kind 1 at index 3 is 100003.
    for (int i = 0; i < 3; ++i)
        engine->XObjects.Append(nullptr);
    engine->XObjects.Append(std::make_unique<FakeMesh>(journal, "mesh", 3, KIND_XOBJECT));
    engine->XObjects[3]->Position = {1, 2, 3};

    TObjectInfo info;
    ASSERT_TRUE(engine->GetObjectInfo(100003, info));
    EXPECT_EQ(info.Kind, 1);
    EXPECT_EQ(info.Index, 3);
    EXPECT_EQ(info.Id, 100003);
    EXPECT_EQ(info.Position.y, 2.0f) << "the object's current placement";
    EXPECT_EQ(engine->GetRenderobject(100003), engine->XObjects[3]);
    EXPECT_EQ(engine->GetObjectListById(100003), static_cast<TRenderList*>(&engine->XObjects));

    struct Case {
        int32_t id;
        const char* why;
    };
    // By the same rule 99999 is kind 0 with index 99999, and 1300000 is kind 13 with index 0.
    // 100001 names an existing list but an empty slot, and even the list lookup answers null for
    // it.
    for (const Case& c :
         {Case{99999, "kind 0 has no list"}, Case{-1, "negative"}, Case{1300000, "textures have no handles"},
          Case{100001, "free slot"}, Case{100004, "past the list"}}) {
        // Puts in an old value to show that a failed lookup clears the result instead of leaving
        // the previous object's data in it.
        info.Name = "stale";
        EXPECT_FALSE(engine->GetObjectInfo(c.id, info)) << c.why;
        EXPECT_EQ(info.Name, "") << c.why;
        EXPECT_EQ(engine->GetRenderobject(c.id), nullptr) << c.why;
        EXPECT_EQ(engine->GetObjectListById(c.id), nullptr) << c.why;
    }
}

TEST_F(EngineTest, RenderObjectsTakeFreshSerialsFromTheEngine) {
    Start();
    const int32_t next = engine->Serials.SerialCounter;
    FakeMesh first(journal, "a", 0, KIND_XOBJECT);
    FakeMesh second(journal, "b", 0, KIND_XOBJECT);
    // The counter holds the next serial to hand out: the first object takes that value, the second
    // one more, and NextSerial then gives the value plus two. The objects need not be in a list.
    EXPECT_EQ(first.Info.Serial, next);
    EXPECT_EQ(second.Info.Serial, next + 1);
    EXPECT_EQ(engine->NextSerial(), next + 2);
}

TEST_F(EngineTest, InitDeviceTwiceDoesNothingTheSecondTime) {
    Start();
    IDirect3DDevice9* device = engine->Device;
    // A ready engine keeps its device. A second pass would otherwise show as another callback and
    // another default camera.
    engine->InitDevice(nullptr);
    EXPECT_EQ(engine->Device, device);
    EXPECT_EQ(createdCalls, 1);
    EXPECT_EQ(engine->Cameras.Count(), 1);
    EXPECT_EQ(engine->CurrentCamera, 0);
    EXPECT_EQ(engine->Cameras[0]->Position.y, 1.0f);
    EXPECT_NE(engine->MeshPool, nullptr);
}

TEST_F(EngineTest, DepthBufferChoosesClipPlanesAndShadows) {
    struct Case {
        bool stencilFormats;
        uint8_t depthBits, stencilBits;
        float nearPlane, farPlane;
        bool shadows;
    };
    for (const Case& c : {Case{true, 24, 8, 0.1f, 150.0f, true}, Case{false, 0, 0, 1.0f, 100.0f, false}}) {
        // Starts each case from the default adapter, so the restriction of one case does not carry
        // over to the next.
        config = {};
        if (!c.stencilFormats)
            WithoutStencilFormats();
        Start();
        // In the second case zero does not mean that there is no depth buffer. DepthStencilBits
        // does not report D16, so the counts stay at zero, which selects the shorter range of 1 to
        // 100 and makes SetShadows refuse.
        EXPECT_EQ(engine->DepthBits, c.depthBits);
        EXPECT_EQ(engine->StencilBits, c.stencilBits);
        EXPECT_FLOAT_EQ(engine->NearPlane, c.nearPlane);
        EXPECT_FLOAT_EQ(engine->FarPlane, c.farPlane);
        EXPECT_EQ(engine->SetShadows(true), c.shadows);
        EXPECT_EQ(engine->ShadowsOn, c.shadows);
    }
}

TEST_F(EngineTest, DepthStencilFormatsGiveTheirBitsAndOthersLeaveThem) {
    struct Case {
        D3DFORMAT format;
        bool known;
        uint8_t depth, stencil;
    };
    for (const Case& c :
         {Case{D3DFMT_D24S8, true, 24, 8}, Case{D3DFMT_D24X4S4, true, 24, 4},
          Case{D3DFMT_D24FS8, true, 24, 8}, Case{D3DFMT_D15S1, true, 15, 1}, Case{D3DFMT_D32, true, 32, 0},
          Case{D3DFMT_D16, false, 7, 7}, Case{D3DFMT_D24X8, false, 7, 7}}) {
        // The 7s are markers: for a format that is not known the function answers false and leaves
        // both outputs alone. A caller therefore has to set them beforehand.
        uint8_t depth = 7, stencil = 7;
        EXPECT_EQ(DepthStencilBits(c.format, depth, stencil), c.known) << c.format;
        EXPECT_EQ(depth, c.depth) << c.format;
        EXPECT_EQ(stencil, c.stencil) << c.format;
    }
}

TEST_F(EngineTest, CreationFallsBackThroughTheThreeAcceptanceTests) {
    struct Case {
        DWORD pixelShader;
        bool stencilFormats;
        BOOL windowed; // without a panel only the first try is full-screen
    };
    // Only an adapter with pixel shader 2.0 and a stencil format passes the first try. Losing
    // either one leads to a later try, which is windowed here.
    for (const Case& c : {Case{D3DPS_VERSION(2, 0), true, FALSE}, Case{D3DPS_VERSION(2, 0), false, TRUE},
                          Case{D3DPS_VERSION(1, 1), true, TRUE}}) {
        config = {};
        config.Caps.PixelShaderVersion = c.pixelShader;
        if (!c.stencilFormats)
            WithoutStencilFormats();
        Start();
        EXPECT_EQ(engine->PresentParams.Windowed, c.windowed);
        EXPECT_EQ(engine->PresentParams.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
        EXPECT_TRUE(engine->Direct3DAvailable);
    }
    // Reads the engine of the last case, whose device is windowed. With no window to take a size
    // from, the fixed size is used.
    EXPECT_EQ(engine->PresentParams.BackBufferWidth, 800u) << "no panel: off-screen at 800 x 600";
    EXPECT_EQ(engine->PresentParams.BackBufferHeight, 600u);
}

TEST_F(EngineTest, WithoutADeviceTheEngineStaysNotReady) {
    config.CreateDeviceResult = D3DERR_NOTAVAILABLE;
    Make().InitDevice(nullptr);
    EXPECT_FALSE(engine->DeviceReady);
    EXPECT_FALSE(engine->Direct3DAvailable);
    EXPECT_EQ(engine->Device, nullptr);
    EXPECT_EQ(createdCalls, 0);
    EXPECT_TRUE(journal.empty()) << "no mesh pool without a device";
    // Reset and restore both check for a device first and answer with an error code, so they can
    // be called on an engine that never became ready.
    EXPECT_EQ(engine->ResetDevice(), D3DERR_INVALIDCALL);
    EXPECT_EQ(engine->RestoreLostDevice(), D3DERR_INVALIDCALL);

    // The second half goes one step further back: with no backend installed, even the Direct3D
    // object is missing. The old engine is destroyed before its backend is removed.
    engine.reset();
    InstallDirect3DBackend({});
    engine = std::make_unique<TEngine>();
    engine->InitDevice(nullptr);
    EXPECT_EQ(engine->Direct3D, nullptr);
    EXPECT_FALSE(engine->Direct3DAvailable);
    EXPECT_FALSE(engine->DeviceReady);
}

TEST_F(EngineTest, SettingsAskForSoftwareVertexProcessingOnWeakDevicesAndMixedOtherwise) {
    // No device is needed, because ModifyDeviceSettings works on the settings and caps it is
    // handed.
    Make();
    struct Case {
        DWORD devCaps, vertexShader, blendMatrices, flags;
    };
    const DWORD hw = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    // The first case meets all the demands. Each of the others lowers just one of them: no
    // hardware transform, vertex shader 1.1, or a single blend matrix. One shortfall is enough for
    // software processing.
    for (const Case& c : {Case{hw, D3DVS_VERSION(2, 0), 4, D3DCREATE_MIXED_VERTEXPROCESSING},
                          Case{0, D3DVS_VERSION(2, 0), 4, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
                          Case{hw, D3DVS_VERSION(1, 1), 4, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
                          Case{hw, D3DVS_VERSION(2, 0), 1, D3DCREATE_SOFTWARE_VERTEXPROCESSING}}) {
        D3DCAPS9 caps = TAdapterConfig::DefaultCaps();
        caps.DevCaps = c.devCaps;
        caps.VertexShaderVersion = c.vertexShader;
        caps.MaxVertexBlendMatrices = c.blendMatrices;
        DXUTDeviceSettings settings;
        settings.AdapterFormat = settings.pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        // Starts from a value that no case expects, so the test sees that the flag is replaced.
        settings.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        EXPECT_TRUE(TEngine::ModifyDeviceSettings(settings, caps, engine.get()));
        EXPECT_EQ(settings.BehaviorFlags, c.flags);
        EXPECT_EQ(settings.pp.AutoDepthStencilFormat, D3DFMT_D24S8);
    }
}

TEST_F(EngineTest, ShaderVersionsReadMajorAndMinor) {
    config.Caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    config.Caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
    Start();
    // True asks for the pixel shader version and false for the vertex shader version. The minor
    // number becomes the first decimal, so 1 and 1 give 1.1.
    EXPECT_FLOAT_EQ(engine->GetShaderVersion(true), 3.0f);
    EXPECT_FLOAT_EQ(engine->GetShaderVersion(false), 1.1f);
}

TEST_F(EngineTest, KeyedTexturesBlendAndOthersDoNot) {
    Start();
    for (bool keyed : {true, false}) {
        auto texture = std::make_unique<TTexture>(keyed ? "keyed" : "plain");
        ASSERT_EQ(engine->Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                &texture->Texture, nullptr),
                  S_OK);
        texture->ColourKeyed = keyed;
        engine->Textures.Append(std::move(texture));
    }
    // The list now holds the keyed texture at 0, the plain one at 1 and an empty slot at 2, so
    // index 3 lies past its end.
    engine->Textures.Append(nullptr);

    engine->ApplyTexture(1, 0);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    DWORD arg = 0;
    engine->Device->GetTextureStageState(1, D3DTSS_ALPHAARG1, &arg);
    EXPECT_EQ(arg, DWORD(D3DTA_TEXTURE));

    // Blending has to be switched off explicitly, or the plain texture would inherit the state
    // left by the keyed one.
    engine->ApplyTexture(1, 1);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
    for (int32_t index : {2, 3, -1})
        engine->ApplyTexture(1, index);
    IDirect3DBaseTexture9* bound = nullptr;
    engine->Device->GetTexture(1, &bound);
    EXPECT_EQ(bound, engine->Textures[1]->Texture) << "free and outside slots change nothing";
    // GetTexture adds a reference to what it returns. Without this release the texture would stay
    // alive after the engine let it go.
    bound->Release();
}

TEST_F(EngineTest, ApplyMaterialRefusesFreeSlots) {
    Start();
    auto material = std::make_unique<TMaterial>("red");
    material->Material.Diffuse = {1, 0, 0, 1};
    engine->Materials.Append(std::move(material));
    engine->Materials.Append(nullptr);
    // The three refusals are a negative index, the empty slot and an index past the list of two.
    EXPECT_FALSE(engine->ApplyMaterial(-1));
    EXPECT_FALSE(engine->ApplyMaterial(1));
    EXPECT_FALSE(engine->ApplyMaterial(2));
    ASSERT_TRUE(engine->ApplyMaterial(0));
    D3DMATERIAL9 set{};
    engine->Device->GetMaterial(&set);
    EXPECT_EQ(set.Diffuse.r, 1.0f);
}

TEST_F(EngineTest, BlankTextureIsFilledWithFE) {
    Start();
    ASSERT_NE(engine->BlankTexture, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(engine->BlankTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    // Two rows of two 4-byte texels make 8 bytes a row. Rows are stepped by Pitch, since a locked
    // row can be longer than its texels.
    for (int row = 0; row < 2; ++row)
        for (int byte = 0; byte < 8; ++byte)
            EXPECT_EQ(static_cast<const uint8_t*>(locked.pBits)[row * locked.Pitch + byte], 0xFE);
    engine->BlankTexture->UnlockRect(0);
}

TEST_F(EngineTest, ShutdownFreesInItsOrderAndDestroyDoesNotShutDownTwice) {
    Start();
    AddScene();
    engine->Shutdown();
    EXPECT_EQ(releaseCalls, 1);
    EXPECT_FALSE(engine->DeviceReady);
    EXPECT_EQ(engine->Device, nullptr);
    // The shared file data goes last, after the objects that can refer to it. A change to this
    // order must keep data behind its users.
    EXPECT_EQ(journal, (Journal{"free mirror", "free mesh pool", "free mesh", "free terrain", "free water",
                                "free simple", "free light", "free xfile"}));
    // The engine is no longer ready, so its destructor does not shut down again and the release
    // count stays at 1.
    engine.reset();
    EXPECT_EQ(releaseCalls, 1);
    EXPECT_EQ(Engine, nullptr) << "the global reference does not outlive the engine";
}

TEST_F(EngineTest, DestroyShutsDownAReadyEngine) {
    Start();
    AddScene();
    engine.reset();
    EXPECT_EQ(releaseCalls, 1);
    // Destroying a ready engine goes through the same shutdown, and each object is still freed
    // just once.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "free terrain"), 1);
}

TEST_F(EngineTest, InitDeviceAfterShutdownStartsAgainWithEmptyLists) {
    Start();
    AddScene();
    engine->Shutdown();
    engine->InitDevice(nullptr);
    EXPECT_TRUE(engine->DeviceReady);
    EXPECT_EQ(engine->XObjects.Count(), 0);
    // Shutdown also emptied the camera list, so the new start adds its default camera to an empty
    // list instead of adding a second one.
    EXPECT_EQ(engine->Cameras.Count(), 1);
    EXPECT_EQ(createdCalls, 2);
}

TEST_F(EngineTest, LostDeviceComesBackThroughBothPassesInOrder) {
    Start();
    AddScene();
    Device().SimulateLoss();
    // The device is still lost, so the call fails, but it has already run the lose pass. The
    // default-pool objects must be gone before a later reset can succeed.
    EXPECT_EQ(engine->RestoreLostDevice(), D3DERR_DEVICELOST);
    EXPECT_FALSE(engine->ResourcesReady);
    EXPECT_EQ(journal, (Journal{"lose mirror", "lose xfile", "lose terrain", "lose mesh", "lose water",
                                "lose simple", "lose light"}));
    EXPECT_EQ(engine->PostProcessTarget, nullptr);
    EXPECT_EQ(resetCalls, 0);

    journal.clear();
    Device().SimulateRegain();
    // Moves the clock on so that the last check means something: a timer that was not started
    // again would read 3 seconds instead of 0.
    now += 3000;
    EXPECT_EQ(engine->RestoreLostDevice(), S_OK) << "every default-pool object was let go";
    // The mirror is lost first and reset last, while the other kinds keep one order in both
    // passes. Shared file data is reset before the meshes.
    EXPECT_EQ(journal, (Journal{"reset xfile", "reset terrain", "reset mesh", "reset water", "reset simple",
                                "reset light", "reset mirror"}))
        << "the lose pass is skipped while resources are not ready";
    EXPECT_TRUE(engine->ResourcesReady);
    EXPECT_EQ(resetCalls, 1);
    EXPECT_NE(engine->PostProcessTarget, nullptr);
    EXPECT_NE(engine->TextSprite, nullptr);
    EXPECT_DOUBLE_EQ(engine->TimerCommand(TIMER_GETAPPTIME), 0.0) << "the timer starts again";
}

TEST_F(EngineTest, AFailingResourceResetStopsThePassAndLosesEverything) {
    Start();
    AddScene();
    static_cast<FakeMesh*>(engine->XObjects[0])->ResetResult = testing::kResetFails;
    EXPECT_EQ(engine->ResetDevice(), E_FAIL);
    // The pass stops at the mesh, so water, simple object and light are never reset, yet the
    // second lose pass visits them too. OnLostDevice must therefore accept two calls with no reset
    // between them.
    EXPECT_EQ(journal, (Journal{"lose mirror", "lose xfile", "lose terrain", "lose mesh", "lose water",
                                "lose simple", "lose light", "reset xfile", "reset terrain", "reset mesh",
                                "lose mirror", "lose xfile", "lose terrain", "lose mesh", "lose water",
                                "lose simple", "lose light"}));
    EXPECT_FALSE(engine->ResourcesReady);
    EXPECT_EQ(resetCalls, 0);
}

TEST_F(EngineTest, WindowedResetTakesTheDesktopFormatAndTheWindowSize) {
    Start();
    Device().SimulateWindowResize(300, 200);
    D3DPRESENT_PARAMETERS params;
    params.Windowed = TRUE;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.BackBufferWidth = 640;
    params.BackBufferHeight = 480;
    // The requested 640 x 480 and the alpha format are overridden: a windowed back buffer takes
    // the desktop's format and the window's 300 x 200.
    ASSERT_EQ(engine->ResetDevice(&params), S_OK);
    EXPECT_TRUE(engine->HasPanel);
    EXPECT_EQ(engine->PresentParams.BackBufferFormat, config.DesktopMode.Format);
    EXPECT_EQ(engine->PresentParams.BackBufferWidth, 300u);
    EXPECT_EQ(engine->PresentParams.BackBufferHeight, 200u);
    EXPECT_EQ(resetCalls, 1);
}

TEST_F(EngineTest, InitDeviceStartsTheTimer) {
    Start();
    now += 2500;
    EXPECT_FALSE(engine->Timer.Stopped);
    // InitDevice started the timer at tick 5000. At tick 7500 the difference is 2500 ticks, or 2.5
    // seconds.
    EXPECT_DOUBLE_EQ(engine->TimerCommand(TIMER_GETAPPTIME), 2.5);
}

TEST_F(EngineTest, ReadsThePackageDirectoryAndKeepsItPastShutdown) {
    os::testing::TempFolder folder;
    const std::string saved = os::ProgramFolder();
    os::SetProgramFolder(folder.Path());
    folder.Add("Data/data.pak", testing::PakEntry("a.txt", "hi"));
    Start();
    // The program folder is shared by the whole process. It is put back before the first
    // assertion, since a failing ASSERT leaves the test at once.
    os::SetProgramFolder(saved);
    ASSERT_EQ(engine->PakDirectory.size(), 1u);
    EXPECT_EQ(engine->PakDirectory[0].Name, "a.txt");
    engine->Shutdown();
    EXPECT_EQ(engine->PakDirectory.size(), 1u);
}

TEST_F(EngineTest, TheSceneEditorExistsOnlyUnderTheDebugSwitch) {
    // The factory is present for both engines, so the missing editor in the first one is due to
    // the switch alone. The switch is read in the constructor, which is why Make is enough.
    SceneFactories().FEdit = [] { return std::make_unique<testing::FakeEditor>(); };
    Make();
    EXPECT_EQ(engine->SceneEditor, nullptr);
    DebugMode = true;
    Make();
    // The switch is global and is put back before the check, so that later tests start without it.
    DebugMode = false;
    EXPECT_NE(engine->SceneEditor, nullptr);
}

TEST_F(EngineTest, AnEmptyCreationEntryMakesNothing) {
    // Calling an empty std::function throws, so the engine has to test the entry before using it.
    // Start still expects a ready device, which makes the mesh pool optional.
    SceneFactories().D3DMeshPool = nullptr;
    Start();
    EXPECT_EQ(engine->MeshPool, nullptr);
}

} // namespace
} // namespace engine
