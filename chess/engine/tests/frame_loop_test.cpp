// The frame loop on the null device: Render's steps and its lost-device handling, the
// passes' selection and far-to-near order, the timing, the input hook and the physics step.
#include "engine/engine.h"
#include "frame_fakes.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "vcl/application.h"
#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"
#include "vcl/mouse_state.h"
#include "vcl/virtual_keys.h"
#include "vcl_testing/message_wait.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace engine {
namespace {

using namespace d3d;
using testing::FrameLog;
using testing::LoggedImageArray;
using testing::LoggedMesh;
using testing::LoggedMirror;
using testing::LoggedModel;
using testing::LoggedParticles;
using testing::LoggedSimple;

// The callbacks are plain function pointers: they write here.
FrameLog* callbackLog = nullptr;

// Callbacks that run while no fixture is alive find a null log and write nothing.
void Note(const std::string& line) {
    if (callbackLog)
        callbackLog->push_back(line);
}

// Owns the engine, its hand-moved clock and the log that the fakes and the callbacks write to. A
// test calls Make for an engine without a device, or Start for one with a null device; either may
// be called again to replace the engine.
class FrameTest : public ::testing::Test {
protected:
    FrameTest() { callbackLog = &log; }
    // The engine goes first, while the log, the clock value and the backend it uses are still
    // there.
    ~FrameTest() override {
        engine.reset();
        callbackLog = nullptr;
        InstallDirect3DBackend({});
    }

    // The backend is installed before the engine exists, so that InitDevice finds it. At 1000
    // ticks a second one unit of now is a millisecond, and the lambda reads now at each call. The
    // global Engine is set last, because assigning the pointer destroys an earlier engine only
    // after the new one is built; callbacks and fakes reach the engine through that global.
    TEngine& Make() {
        InstallNullBackend(config);
        engine = std::make_unique<TEngine>(TTickSource{[this] { return now; }, 1000});
        Engine = engine.get();
        return *engine;
    }
    // OnFrame is set only after the device is up, so the log starts without lines from the start
    // itself. A null panel gives a device without a window of the test's own.
    TEngine& Start(vcl::TPanel* panel = nullptr) {
        Make().InitDevice(panel);
        EXPECT_TRUE(engine->DeviceReady);
        engine->OnFrame = [](TEngine*) { Note("frame"); };
        return *engine;
    }
    // The cast holds only for a device made by the null backend that Make installs, and only once
    // InitDevice has run.
    TNullDevice& Device() { return *static_cast<TNullDevice*>(engine->Device); }
    TKamera& Cam() { return *engine->Cameras[engine->CurrentCamera]; }

    // The plain pointer is taken before the move, as the list owns the object afterwards. It stays
    // usable for as long as the list keeps the object.
    template <class T> T* Add(TRenderObjectList<T>& list, std::unique_ptr<T> object) {
        T* raw = object.get();
        list.Append(std::move(object));
        return raw;
    }
    // The index given to the mesh is the list's count before the append, which is the place the
    // mesh then takes.
    LoggedMesh* AddMesh(const std::string& name, D3DXVECTOR3 at, float transparency = 0) {
        auto* mesh =
            Add<TD3DObject>(engine->XObjects,
                            std::make_unique<LoggedMesh>(log, name, engine->XObjects.Count(), KIND_XOBJECT));
        mesh->Position = at;
        mesh->Transparency = transparency;
        return static_cast<LoggedMesh*>(mesh);
    }
    // The lines of the log that start with Prefix, in order.
    std::vector<std::string> Lines(const std::string& prefix) const {
        // Searching backwards from position 0 can only match at the start of the line, so this is
        // a test for the prefix.
        std::vector<std::string> lines;
        for (const std::string& line : log)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    bool Logged(const std::string& line) const { return std::count(log.begin(), log.end(), line) > 0; }

    TAdapterConfig config;
    FrameLog log;
    int64_t now = 1000;
    // Declared after log and now, which the engine refers to, so that it is also destroyed before
    // them.
    std::unique_ptr<TEngine> engine;
};

// ---- Render

TEST_F(FrameTest, AnEngineWithoutDeviceRendersNothingAndIgnoresMessages) {
    Make();
    engine->OnFrame = [](TEngine*) { Note("frame"); };
    engine->OnWindowMessage = [](vcl::TMsg&, bool&) { Note("message"); };
    now += 500;
    EXPECT_EQ(engine->Render(), 0);
    EXPECT_EQ(engine->EngineTime, 0);
    EXPECT_EQ(engine->FrameTimeCount, 0);

    vcl::TMsg key{0, vcl::WM_KEYDOWN, vcl::VK_UP, 0, 0, {}};
    // Starts as true so that the false checked below has to come from the engine: even without a
    // device it clears the flag.
    bool handled = true;
    engine->ApplicationMessage(key, handled);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(KeyState[0]);
    EXPECT_TRUE(log.empty());
}

TEST_F(FrameTest, AFrameDrawsPresentsThenTimesAndUpdates) {
    Start();
    engine->OnBeforeScenePass = [](uint8_t pass) { Note("before pass " + std::to_string(pass)); };
    AddMesh("board", {0, 0, 5});
    engine->FogEnabled = true;
    engine->ClearColour = 0xFF102030;
    // Drops what starting the device recorded, so the present count and the first clear below
    // belong to this one frame.
    Device().ClearRecords();
    now += 20;
    EXPECT_EQ(engine->Render(), 0);

    EXPECT_EQ(log, (FrameLog{"before pass 0", "update board", "draw board", "frame"}));
    EXPECT_EQ(Device().PresentCount, 1);
    ASSERT_FALSE(Device().Clears.empty());
    EXPECT_EQ(Device().Clears[0].Color, 0xFF102030u);
    EXPECT_FLOAT_EQ(engine->FrameTime, 0.02f);
    EXPECT_NEAR(engine->EngineTime, 0.02, 1e-6);
    EXPECT_EQ(engine->LastFrameStats.Objects, 1);
    EXPECT_EQ(engine->LastFrameStats.ObjectsByKind[KIND_XOBJECT], 1);
    // Preset to TRUE, so a query that wrote nothing could not look like fog switched off.
    DWORD fog = TRUE;
    engine->Device->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, DWORD(FALSE)) << "fog is switched off after the frame";
}

TEST_F(FrameTest, APausedOrCustomFrameStillUpdates) {
    Start();
    AddMesh("board", {0, 0, 5});
    // Pausing takes out the scene and the present but not the update that follows them, so the log
    // holds only the frame line.
    engine->RenderPaused = true;
    engine->Render();
    EXPECT_EQ(Device().PresentCount, 0);
    EXPECT_EQ(log, FrameLog{"frame"});

    log.clear();
    engine->RenderPaused = false;
    engine->OnCustomRender = [](IDirect3DDevice9*) { Note("custom"); };
    engine->Render();
    EXPECT_EQ(log, (FrameLog{"custom", "frame"})) << "the custom drawing replaces the scene";
    EXPECT_EQ(Device().PresentCount, 1);
}

TEST_F(FrameTest, ATickTimesAndUpdatesWithoutDrawing) {
    Make();
    engine->OnFrame = [](TEngine*) { Note("frame"); };
    now += 100;
    engine->Tick();
    EXPECT_EQ(log, FrameLog{}) << "no device: nothing";

    // This replaces the first engine, and the new one's time starts at its own creation. Only the
    // 100 ms added below count, so the engine time is 0.1 and not 0.2.
    Start();
    AddMesh("board", {0, 0, 5});
    Device().ClearRecords();
    now += 100;
    engine->Tick();
    EXPECT_EQ(log, FrameLog{"frame"}) << "no object updated or drawn";
    EXPECT_EQ(Device().PresentCount, 0);
    EXPECT_TRUE(Device().Clears.empty());
    EXPECT_FLOAT_EQ(engine->FrameTime, 0.1f);
    EXPECT_NEAR(engine->EngineTime, 0.1, 1e-6);
}

TEST_F(FrameTest, TicksSecondsApartNeverCountAsALowFrameRate) {
    Start();
    engine->OnLowFps = [](float) { Note("low fps"); };
    // Forty steps of 2 s are 0.5 frames a second, well past the 22 low samples that trigger a
    // report for drawn frames. The silence here therefore comes from Tick and not from too short a
    // run.
    for (int i = 0; i < 40; ++i) {
        now += 2000;
        engine->Tick();
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "low fps"), 0);
    for (int i = 0; i < 40; ++i) {
        now += 2000;
        engine->Render();
    }
    EXPECT_GT(std::count(log.begin(), log.end(), "low fps"), 0) << "drawn frames that slow do";
}

TEST_F(FrameTest, ALostDeviceEndsTheFrameAndIsRestoredOnceItCanBe) {
    Start();
    engine->OnDeviceReset = [](TEngine*) { Note("reset"); };
    Device().SimulateLoss();
    now += 20;
    EXPECT_EQ(engine->Render(), 0);
    EXPECT_EQ(log, FrameLog{}) << "no timing, no update";
    EXPECT_EQ(engine->EngineTime, 0);

    // The device can now be reset but has not been. The next frame spends itself on the restore
    // and ends without drawing, timing or updating; only the one after it is a normal frame, hence
    // a single present in all.
    Device().SimulateRegain();
    EXPECT_EQ(engine->Render(), 0) << "not yet reset: the restore runs";
    EXPECT_EQ(log, FrameLog{"reset"});
    log.clear();
    now += 20;
    EXPECT_EQ(engine->Render(), 0);
    EXPECT_EQ(log, FrameLog{"frame"});
    EXPECT_EQ(Device().PresentCount, 1);
}

TEST_F(FrameTest, AWarmUpDrawsTheSceneWithoutPresentingTimingOrMovingIt) {
    Start();
    LoggedMesh* mesh = AddMesh("board", {0, 0, 5});
    // Stands for the time of an earlier frame. The warm-up sets it to zero while the passes run
    // and must put it back afterwards.
    engine->FrameTime = 0.04f;
    // No real frame time is negative, so a value still at -1 would show that the update never ran.
    float seen = -1;
    mesh->OnUpdate = [&] { seen = engine->FrameTime; };
    now += 20;
    engine->WarmUp();
    EXPECT_EQ(log, (FrameLog{"update board", "draw board"})) << "no frame update";
    EXPECT_EQ(seen, 0.0f) << "what the passes update moves by no time";
    EXPECT_EQ(Device().PresentCount, 0);
    EXPECT_EQ(engine->EngineTime, 0);
    EXPECT_FLOAT_EQ(engine->FrameTime, 0.04f);
    EXPECT_EQ(engine->LastFrameStats.Objects, 0);

    log.clear();
    // A scene left open by the warm-up would make this frame skip its drawing, as a nested frame
    // does, and only the frame line would be logged.
    engine->Render();
    EXPECT_EQ(log, (FrameLog{"update board", "draw board", "frame"})) << "the scene was left ended";
}

TEST_F(FrameTest, AWarmUpDrawsNothingWhereAFrameWouldNotDrawTheScene) {
    // Each entry puts the engine into one state in which Render would leave out the scene. The
    // last one opens the scene on the device first, as an outer frame would have done.
    const std::pair<const char*, std::function<void(TEngine&)>> cases[] = {
        {"paused", [](TEngine& e) { e.RenderPaused = true; }},
        {"custom drawing", [](TEngine& e) { e.OnCustomRender = [](IDirect3DDevice9*) { Note("custom"); }; }},
        {"scene begun", [](TEngine& e) { e.Device->BeginScene(); }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        // A fresh engine for each case keeps the state set by one from reaching the next.
        engine.reset();
        Start();
        AddMesh("board", {0, 0, 5});
        prepare(*engine);
        log.clear();
        engine->WarmUp();
        EXPECT_EQ(log, FrameLog{});
        EXPECT_EQ(Device().PresentCount, 0);
    }
    engine.reset();
    Make();
    log.clear();
    engine->WarmUp(); // no device: nothing to draw with
    EXPECT_EQ(log, FrameLog{});
}

TEST_F(FrameTest, ANestedFrameFromAnUpdateNeitherDrawsNorPresents) {
    Start();
    LoggedMesh* mesh = AddMesh("board", {0, 0, 5});
    bool nested = false;
    mesh->OnUpdate = [&] {
        if (nested)
            return;
        // Set before the nested call, so an update reached from inside it would return at once
        // instead of recursing.
        nested = true;
        EXPECT_EQ(engine->Render(), 0);
    };
    engine->Render();
    // The nested call comes while the outer scene is open. It skips drawing and presenting but
    // still runs its frame update, which puts a frame line between the board's update and its
    // draw.
    EXPECT_EQ(log, (FrameLog{"update board", "frame", "draw board", "frame"}))
        << "the nested frame updates, the outer one carries on";
    EXPECT_EQ(Device().PresentCount, 1);
}

TEST_F(FrameTest, ANestedFrameFromOnFrameIsAWholeFrame) {
    Start();
    AddMesh("board", {0, 0, 5});
    // OnFrame takes a plain function pointer, so the lambda cannot capture and the counter has to
    // be static. It is set to zero separately because the initialiser runs only once in the
    // process.
    static int depth = 0;
    depth = 0;
    engine->OnFrame = [](TEngine* e) {
        Note("frame");
        // Only the first call starts another frame. By then the outer frame has presented and
        // closed its scene, so the inner one draws and presents in full and the count reaches 2.
        if (depth++ == 0)
            e->Render();
    };
    engine->Render();
    EXPECT_EQ(log, (FrameLog{"update board", "draw board", "frame", "update board", "draw board", "frame"}));
    EXPECT_EQ(Device().PresentCount, 2);
}

TEST_F(FrameTest, TheMirrorPassDrawsEverythingButWaterWithEffectsOff) {
    for (const bool behind : {false, true}) {
        Start();
        log.clear();
        engine->OnBeforeScenePass = [](uint8_t pass) {
            Note("before pass " + std::to_string(pass) + " flags " + std::to_string(Engine->RenderFlags));
        };
        engine->OnAfterScenePass = [](uint8_t pass) { Note("after pass " + std::to_string(pass)); };
        auto mirror = std::make_unique<LoggedMirror>(log);
        mirror->Behind = behind;
        engine->Mirror = std::move(mirror);
        AddMesh("piece", {0, 0, 5})->LogFlags = true;
        engine->Render();
        // The draw in the mirror carries flags 33, that is 32 + 1. Bit 1 is the one that
        // suppresses updates, so no update line comes before it. The flags are still 0 when the
        // callback before the pass runs and are 0 again for the main pass, where the piece is
        // updated and drawn plainly.
        const FrameLog reflected{"begin reflection",    "before pass 1 flags 0",
                                 "draw piece flags 33", "after pass 1",
                                 "end reflection",      "before pass 0 flags 0",
                                 "update piece",        "draw piece",
                                 "mirror surface",      "frame"};
        // With the camera behind the mirror pass 1 is left out along with its callbacks, yet
        // EndReflection still follows BeginReflection, and the surface is still drawn.
        const FrameLog behindMirror{
            "begin reflection", "end reflection", "before pass 0 flags 0", "update piece", "draw piece",
            "mirror surface",   "frame"};
        EXPECT_EQ(log, behind ? behindMirror : reflected) << "behind " << behind;
    }
}

// The mirror's pass draws a particle system only where its frustum (here the camera's)
// reaches it; the main pass draws both as before.
TEST_F(FrameTest, TheMirrorPassLeavesOutParticlesItsFrustumMisses) {
    Start();
    engine->SetProjection(0.1f, 100, 0.8f);
    Cam().Position = D3DXVECTOR3(0, 0, 0);
    Cam().Angles = D3DXVECTOR3(0, 0, 0); // along +z
    // The view has to be updated after the camera is moved, so that the frustum is taken from the
    // new pose.
    engine->UpdateView();
    engine->Mirror = std::make_unique<LoggedMirror>(log);
    for (const auto& [name, z] : {std::pair{"flame", 5.0f}, std::pair{"torch", -5.0f}}) {
        auto* particles = Add<TParticlesystem>(
            engine->ParticleSystems, std::make_unique<LoggedParticles>(
                                         log, name, engine->ParticleSystems.Count(), KIND_PARTICLESYSTEM));
        // With the eye at the origin looking along +z, the sphere at z = 5 lies ahead. The one at
        // z = -5 reaches only to -4.5 and stays wholly behind.
        particles->BoundSphere = {D3DXVECTOR3(0, 0, z), 0.5f};
    }
    log.clear();
    engine->Render();
    const auto reflection = std::find(log.begin(), log.end(), "begin reflection");
    const auto reflectionEnd = std::find(log.begin(), log.end(), "end reflection");
    ASSERT_NE(reflectionEnd, log.end());
    const FrameLog inReflection(reflection + 1, reflectionEnd), afterIt(reflectionEnd, log.end());
    EXPECT_EQ(std::count(inReflection.begin(), inReflection.end(), "draw flame"), 1);
    EXPECT_EQ(std::count(inReflection.begin(), inReflection.end(), "draw torch"), 0) << "behind the eye";
    EXPECT_EQ(std::count(afterIt.begin(), afterIt.end(), "draw torch"), 1);
}

// ---- RenderPass

TEST_F(FrameTest, EachPassTakesItsKindsOfObjects) {
    Start();
    engine->RenderFlags = 2; // no culling: visibility is not the point here
    AddMesh("mesh", {0, 1, 5});
    AddMesh("glass", {0, 1, 6}, 0.5f);
    auto* model =
        Add<TD3DMD2>(engine->MD2Objects, std::make_unique<LoggedModel>(log, "model", 0, KIND_MD2OBJECT));
    model->Transparency = 0.5f;
    auto* simple = Add<TSimpleObj>(engine->SimpleObjects,
                                   std::make_unique<LoggedSimple>(log, "cube", 0, KIND_SIMPLEOBJECT));
    // With this flag off the cube is the one object that pass 16 draws, and pass 8 leaves it out.
    simple->ShadowPassGroup = false;
    auto* ghost = Add<TSimpleObj>(engine->SimpleObjects,
                                  std::make_unique<LoggedSimple>(log, "ghost", 1, KIND_SIMPLEOBJECT));
    ghost->Transparency = 0.5f;
    Add<TParticlesystem>(engine->ParticleSystems,
                         std::make_unique<LoggedParticles>(log, "smoke", 0, KIND_PARTICLESYSTEM));

    struct Case {
        uint8_t pass;
        uint32_t skip;
        std::vector<std::string> drawn; // sorted
    };
    // Passes are single bits, and the skip mask takes whole kinds out of one. Transparency does
    // not act alike on the kinds: the half-transparent model appears in both the opaque pass 2 and
    // the blended pass 4, while the glass mesh and the ghost are left out of pass 2.
    const Case cases[] = {
        {1, 0, {"draw cube", "draw ghost", "draw glass", "draw mesh", "draw model", "draw smoke"}},
        {2, 0, {"draw cube", "draw mesh", "draw model"}},
        {4, 0, {"draw ghost", "draw glass", "draw model", "draw smoke"}},
        {8, 0, {"draw glass", "draw mesh", "draw model"}},
        {16, 0, {"draw cube"}},
        {1,
         KindMask(KIND_XOBJECT) | KindMask(KIND_PARTICLESYSTEM),
         {"draw cube", "draw ghost", "draw model"}},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_TRUE(engine->RenderPass(c.pass, c.skip));
        std::vector<std::string> drawn = Lines("draw ");
        // The lines are sorted because only the selection is checked here; the drawing order has
        // tests of its own below.
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, c.drawn) << "pass " << int(c.pass) << " skip " << c.skip;
        // Taking five characters off a line removes "draw " and leaves the name, which must also
        // have an update line.
        for (const std::string& line : drawn)
            EXPECT_TRUE(Logged("update " + line.substr(5))) << "updated before drawn: " << line;
    }
}

TEST_F(FrameTest, TransparentObjectsDrawFarToNearWithImageArrayInstancesBatched) {
    Start();
    engine->RenderFlags = 2;
    // The camera stands at (0, 1, 0): the glass's key is 25; the array's own keys around it.
    AddMesh("glass", {0, 1, 5}, 0.5f);
    engine->ImageArrays.Append(
        std::make_unique<LoggedImageArray>(log, "A", 0, std::vector<float>{0, 100, 10, 50}));
    // The key is a squared distance, so 5 units give 25. Sorted from far to near the keys are 100,
    // 50, 25, 10 and 0, which are instances 1 and 3, the glass, then instances 2 and 0.
    // Neighbouring instances share one draw, and the glass between them splits the array into two.
    engine->RenderPass(4, 0);
    EXPECT_EQ(Lines("draw "), FrameLog{"draw glass"});
    FrameLog draws;
    // The image array logs its draws without the word "draw", so the prefix search above misses
    // them. Here whatever is not an update is collected.
    for (const std::string& line : log)
        if (line.rfind("update", 0) != 0)
            draws.push_back(line);
    EXPECT_EQ(draws, (FrameLog{"A(1, 3)", "draw glass", "A(2, 0)"}));
}

TEST_F(FrameTest, TheOpaquePassDrawsNearestFirstThenSurroundingsThenBlendedInListOrder) {
    Start();
    engine->RenderFlags = 2;
    // The camera stands at (0, 1, 0); each box is set around its centre.
    const auto place = [](TRenderobject& object, D3DXVECTOR3 centre, float half) {
        object.WorldBox = {centre - D3DXVECTOR3(half, half, half), centre + D3DXVECTOR3(half, half, half)};
    };
    const auto addModel = [&](const std::string& name) {
        const int32_t index = engine->MD2Objects.Count();
        return Add<TD3DMD2>(engine->MD2Objects,
                            std::make_unique<LoggedModel>(log, name, index, KIND_MD2OBJECT));
    };
    place(*AddMesh("room", {}), {0, 1, 2}, 10); // holds the eye
    place(*AddMesh("far", {}), {0, 1, 30}, 1);
    place(*AddMesh("floor", {}), {0, -1, 0}, 20); // holds the eye too: after the room
    place(*AddMesh("near", {}), {0, 1, 5}, 1);
    TD3DMD2* ghost = addModel("ghost"); // blends: after every opaque one
    ghost->Transparency = 0.5f;
    place(*ghost, {0, 1, 3}, 1);
    place(*addModel("model"), {0, 1, 10}, 1);
    auto* cube = Add<TSimpleObj>(engine->SimpleObjects,
                                 std::make_unique<LoggedSimple>(log, "cube", 0, KIND_SIMPLEOBJECT));
    place(*cube, {0, 1, 50}, 1);

    // The near box, the model and the far box go by distance: 5, 10 and 30. The room's centre is
    // only 2 away, but its box holds the eye, so it waits until after the far box. The ghost at 3
    // is nearer than the near box and still comes later, because it blends.
    engine->RenderPass(2, 0);
    EXPECT_EQ(Lines("draw "), (FrameLog{"draw near", "draw model", "draw far", "draw room", "draw floor",
                                        "draw ghost", "draw cube"}))
        << "simple objects keep their place after the sorted ones";
    // The pass of everything (the mirror's) sorts from the eye of the view it draws with,
    // here one beyond the far box, where neither the room nor the floor holds it.
    D3DXMATRIX view;
    // From z = 60 the centres lie 30, 50, 55, 58 and about 60 away, which is the order expected
    // for the opaque meshes and the model. Centres decide and not faces: the room's near face at z
    // = 12 is 48 away, closer than the model's at 49, yet the model goes first.
    const D3DXVECTOR3 eye(0, 1, 60), at(0, 1, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    engine->Device->SetTransform(D3DTS_VIEW, &view);
    log.clear();
    engine->RenderPass(1, 0);
    EXPECT_EQ(Lines("draw "), (FrameLog{"draw far", "draw model", "draw near", "draw room", "draw floor",
                                        "draw ghost", "draw cube"}))
        << "the pass of everything sorts from its view's eye";
}

TEST_F(FrameTest, ABoardBelowTheEyeIsDrawnAfterWhatStandsOnItAndBeforeWhatItHides) {
    Start();
    engine->RenderFlags = 2;
    // The board's squares: a flat terrain at height 0 over [-4, 4], seen from above.
    Cam().Position = {0, 6, -8};
    const auto box = [](TRenderobject& object, D3DXVECTOR3 min, D3DXVECTOR3 max) {
        object.WorldBox = {min, max};
    };
    auto* board = Add<TD3DTerrain>(engine->Terrains,
                                   std::make_unique<testing::LoggedTerrain>(log, "board", 0, KIND_TERRAIN));
    box(*board, {-4, 0, -4}, {4, 0, 4});
    box(*AddMesh("far piece", {}), {-1, 0, 3}, {0, 1, 4});
    box(*AddMesh("body", {}), {-4.5f, -0.5f, -4.5f}, {4.5f, 0, 4.5f}); // under the squares
    box(*AddMesh("near piece", {}), {-1, 0, -4}, {0, 1, -3});
    box(*AddMesh("lamp", {}), {6, 0, 3}, {7, 1, 4}); // beside the board: keeps its place
    box(*AddMesh("room", {}), {-50, -50, -50}, {50, 50, 50});

    // By squared distance of the box centres alone, the board (100) and the body (about 103) would
    // come before the far piece (162.75). Instead the board waits until both pieces standing on it
    // are drawn, and the body it hides follows directly. The lamp at 204.75 stays behind them, and
    // the room comes last because it holds the eye.
    engine->RenderPass(2, 0);
    EXPECT_EQ(Lines("draw "), (FrameLog{"draw near piece", "draw far piece", "draw board", "draw body",
                                        "draw lamp", "draw room"}));

    // From below the board, what stands on it keeps its distance order.
    Cam().Position = {0, -6, -8};
    log.clear();
    engine->RenderPass(2, 0);
    const FrameLog draws = Lines("draw ");
    EXPECT_LT(std::find(draws.begin(), draws.end(), "draw board"),
              std::find(draws.begin(), draws.end(), "draw far piece"));
    // The other passes draw the terrains first, as they are listed.
    log.clear();
    engine->RenderPass(1, 0);
    EXPECT_EQ(Lines("draw ").front(), "draw board");
}

TEST_F(FrameTest, TheReflectionPassUpdatesNothing) {
    Start();
    AddMesh("piece", {0, 1, 5});
    // Bit 1 suppresses the updates and bit 2 the culling, so the piece is drawn wherever the
    // camera looks.
    engine->RenderFlags = 1 | 2;
    engine->FrameTime = 3;
    engine->RenderPass(1, 0);
    EXPECT_EQ(log, FrameLog{"draw piece"});
    EXPECT_FLOAT_EQ(engine->FrameTime, 0.1f) << "a stalled frame is cut short in the mirror";
}

TEST_F(FrameTest, OverlayLinesStayUntilShutdown) {
    Start();
    engine->AddTimedText("first", 10, 20, D3DXCOLOR(1, 1, 0, 1));
    engine->AddTimedText("second", 10, 35, D3DXCOLOR(1, 1, 1, 1));
    // Two frames are run, so a line that was dropped after being shown once would already be
    // missing from the count.
    engine->Render();
    engine->Render();
    ASSERT_EQ(engine->OverlayTexts.size(), 2u);
    EXPECT_EQ(engine->OverlayTexts[0].Text, "first");
    engine->Shutdown();
    EXPECT_TRUE(engine->OverlayTexts.empty());
}

// ---- timing

TEST_F(FrameTest, TimingAveragesFrameTimesAndFollowsSuddenChanges) {
    Start();
    struct Case {
        int64_t ms;
        float average;
    };
    // 10, 10, then 40: the average 20 lies within 40 of it and is kept; then 2: |20.5 - 2| > 2.
    const Case cases[] = {{10, 0.010f}, {10, 0.010f}, {40, 0.020f}, {2, 0.002f}};
    // Calls the timing directly, without a frame around it. The third average is (10 + 10 + 40) /
    // 3 = 20 ms. After the 2 ms step the mean is too far from the newest time, and the newest time
    // takes its place.
    for (const Case& c : cases) {
        now += c.ms;
        engine->UpdateTiming();
        EXPECT_NEAR(engine->AverageFrameTime, c.average, 1e-5) << c.ms;
    }
    // The engine time is the plain sum, 10 + 10 + 40 + 2 = 62 ms, whatever the average does.
    EXPECT_NEAR(engine->EngineTime, 0.062, 1e-6);
}

TEST_F(FrameTest, LowFrameRatesAreReportedOnThe22ndSample) {
    Start();
    // The callback is a plain function pointer and cannot capture, so it reports through statics;
    // the count is cleared before use in case the test runs more than once.
    static int fired = 0;
    static float reported = 0;
    fired = 0;
    engine->OnLowFps = [](float fps) { ++fired, reported = fps; };
    engine->UpdateTiming(); // the first call starts the sampling
    for (int sample = 1; sample <= 21; ++sample) {
        now += 2000; // 0.5 frames per second
        engine->UpdateTiming();
        ASSERT_EQ(fired, 0) << "sample " << sample;
    }
    // The 22nd low sample fires the callback with 1 / 2 s = 0.5 and sets the count back to 0, so a
    // lasting low rate has to gather its samples anew before it is reported again.
    now += 2000;
    engine->UpdateTiming();
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(reported, 0.5f);
    EXPECT_EQ(engine->LowFpsCount, 0);

    for (int sample = 0; sample < 3; ++sample) {
        now += 2000;
        engine->UpdateTiming();
    }
    EXPECT_EQ(engine->LowFpsCount, 3);
    // Eleven frames of 0.1 s make 1.1 s at a good rate. That is enough to drop the three samples
    // gathered above, and no second report is made.
    for (int frame = 0; frame < 11; ++frame) { // 10 frames per second: the count starts again
        now += 100;
        engine->UpdateTiming();
    }
    EXPECT_EQ(engine->LowFpsCount, 0);
    EXPECT_EQ(fired, 1);
}

// A ring that counts the stream's pumps by the play positions asked for.
class CountingRing : public media::IDirectSoundBuffer {
public:
    // Hands out the whole requested length as the first part and leaves the second empty, so the
    // writer never meets a split at the ring's end. The pointer is good only until the next lock,
    // as resizing may move the bytes.
    HRESULT Lock(DWORD, DWORD Bytes, void** P1, DWORD* N1, void** P2, DWORD* N2, DWORD) override {
        bytes.resize(Bytes);
        *P1 = bytes.data(), *N1 = Bytes, *P2 = nullptr, *N2 = 0;
        return S_OK;
    }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return S_OK; }
    HRESULT Restore() override { return S_OK; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    // The play position stays at 0, so only the number of reads tells anything. Write may be null
    // and is checked; Play has to be a valid pointer.
    HRESULT GetCurrentPosition(DWORD* Play, DWORD* Write) override {
        ++positionReads;
        *Play = 0;
        if (Write)
            *Write = 0;
        return S_OK;
    }
    HRESULT SetCurrentPosition(DWORD) override { return S_OK; }
    // The comma operator stores the value first and then yields S_OK as the result.
    HRESULT GetVolume(LONG* Volume) override { return *Volume = 0, S_OK; }
    HRESULT SetVolume(LONG) override { return S_OK; }
    HRESULT GetFrequency(DWORD* F) override { return *F = 8000, S_OK; }
    HRESULT GetStatus(DWORD* S) override { return *S = 0, S_OK; }

    std::vector<uint8_t> bytes;
    int positionReads = 0;
};

TEST_F(FrameTest, TimingPumpsTheStreamingSound) {
    Start();
    auto ring = std::make_unique<CountingRing>();
    // Kept because the ring itself is moved into the setup and then belongs to the stream.
    CountingRing* counting = ring.get();
    TSoundStreamSetup setup;
    setup.Buffer = std::move(ring);
    setup.BufferSize = 8;
    auto source = std::make_unique<vcl::TMemoryStream>();
    const uint8_t data[16] = {};
    source->Write(data, sizeof data);
    setup.Source = std::move(source);
    setup.DataSize = 16;
    setup.Loops = -1;
    setup.Clock = [] { return 0.0; };
    engine->StreamSound = std::make_unique<TSoundStream>(std::move(setup));
    engine->StreamSound->Play(false);
    // Read after Play, which may ask for the position itself, so that only the reads made by the
    // timing are compared.
    const int before = counting->positionReads;
    engine->UpdateTiming();
    EXPECT_GT(counting->positionReads, before);
}

// ---- input

TEST_F(FrameTest, KeysFollowTheKeyMapAndTheFirstOfTwoOppositesWins) {
    Start();
    // Passes the message straight to the engine's handler, without going through the application's
    // message loop.
    const auto send = [&](vcl::UINT message, vcl::WPARAM key) {
        vcl::TMsg msg{0, message, key, 0, 0, {}};
        bool handled = false;
        engine->ApplicationMessage(msg, handled);
    };
    // Both slots are set by the messages; the conflict is settled only when the frame applies the
    // keys. Forward is handled first and clears the opposite slot, so the camera moves by 5 * 0.1
    // = 0.5 instead of being pulled both ways.
    send(vcl::WM_KEYDOWN, vcl::VK_UP);
    send(vcl::WM_KEYDOWN, vcl::VK_DOWN);
    EXPECT_TRUE(KeyState[0] && KeyState[1]);
    now += 100;
    engine->Render();
    EXPECT_NEAR(Cam().Position.z, 0.5f, 1e-5) << "forward at 5 units a second for 0.1 s";
    EXPECT_TRUE(KeyState[0]);
    EXPECT_FALSE(KeyState[1]) << "the up rule cleared the opposite slot";

    send(vcl::WM_KEYUP, vcl::VK_UP);
    EXPECT_FALSE(KeyState[0]);
    engine->KeysEnabled = false;
    send(vcl::WM_KEYDOWN, vcl::VK_LEFT);
    EXPECT_FALSE(KeyState[2]);
}

TEST_F(FrameTest, TheWheelMovesAndButtonsCallBack) {
    Start();
    engine->OnMouseDown = [](TEngine*) { Note("down"); };
    engine->OnMouseUp = [](TEngine*) { Note("up"); };
    bool handled = false;
    // The wheel's turn is a signed 16-bit number in the high word of the parameter. Going through
    // uint16_t keeps the pattern of -120, 0xFF88, without its sign spreading into the other bits.
    vcl::TMsg wheel{0, vcl::WM_MOUSEWHEEL, vcl::WPARAM(uint32_t(uint16_t(-120)) << 16), 0, 0, {}};
    engine->ApplicationMessage(wheel, handled);
    EXPECT_LT(MouseState.Wheel, 0);
    now += 100;
    engine->Render();
    EXPECT_NEAR(Cam().Position.z, -0.5f, 1e-5) << "a wheel turned back moves back";
    // The frame uses up the turn, so one notch moves the camera once and not again on the next
    // frame.
    EXPECT_EQ(MouseState.Wheel, 0);

    vcl::TMsg down{0, vcl::WM_RBUTTONDOWN, 0, 0, 0, {}}, up{0, vcl::WM_RBUTTONUP, 0, 0, 0, {}};
    engine->ApplicationMessage(down, handled);
    EXPECT_TRUE(MouseState.Right);
    engine->ApplicationMessage(up, handled);
    EXPECT_FALSE(MouseState.Right);
    // The scene is empty, so no "update" line can slip in under the prefix "up"; the two lines are
    // those of the callbacks.
    EXPECT_EQ(Lines("down").size() + Lines("up").size(), 2u);
}

TEST_F(FrameTest, MouseLookTurnsTheLargerMoveIntoACommand) {
    Start();
    struct Case {
        int dx, dy;
        bool left;
        D3DXVECTOR3 direction; // of the move, in the camera's starting axes
    };
    // The axis with the larger move wins, so (-8, 2) goes left and (1, -8) goes forward. With the
    // left button held as well the same upward move lifts the camera instead, and a move of a
    // single pixel does nothing.
    const Case cases[] = {
        {-8, 2, false, {-1, 0, 0}}, {8, 2, false, {1, 0, 0}}, {1, -8, false, {0, 0, 1}},
        {1, 8, false, {0, 0, -1}},  {1, -8, true, {0, 1, 0}}, {0, 1, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Pose, speed and mouse state are set back for each case, so no motion carries over. With
        // the previous position cleared too, X and Y are the move itself.
        engine->SetCameraPose({0, 1, 0}, {0, 0, 0}, true);
        Cam().Speed = 0;
        MouseState = {};
        MouseState.Right = true;
        MouseState.Left = c.left;
        MouseState.X = c.dx;
        MouseState.Y = c.dy;
        now += 100;
        engine->Render();
        const D3DXVECTOR3 moved = Cam().Position - D3DXVECTOR3(0, 1, 0);
        // A recognised move covers 5 units a second for 0.1 s, so the unit direction is scaled by
        // 0.5.
        EXPECT_NEAR(moved.x, c.direction.x * 0.5f, 1e-5) << c.dx << "," << c.dy;
        EXPECT_NEAR(moved.y, c.direction.y * 0.5f, 1e-5) << c.dx << "," << c.dy;
        EXPECT_NEAR(moved.z, c.direction.z * 0.5f, 1e-5) << c.dx << "," << c.dy;
        EXPECT_EQ(MouseState.PreviousX, MouseState.X);
    }
}

// The engine on a 640 x 480 panel of a shown form.
class PanelFrameTest : public FrameTest {
protected:
    PanelFrameTest() {
        form = std::make_unique<vcl::TForm>(nullptr);
        form->SetBounds(100, 100, 700, 560);
        panel = new vcl::TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(20, 20, 640, 480);
        form->Show();
        vcl::testing::ProcessMessages();
    }
    // The form is a member of this class and is destroyed before the base destructor runs, so the
    // engine drawing on its panel has to go here already.
    ~PanelFrameTest() override { engine.reset(); }
    // Addresses the message to the panel's own handle, with the position packed in client
    // coordinates as a window message carries it.
    void Send(vcl::UINT message, int x = 0, int y = 0) {
        vcl::TMsg msg{panel->Handle(), message, 0, vcl::MakeLParam(x, y), 0, {}};
        bool handled = false;
        engine->ApplicationMessage(msg, handled);
    }

    std::unique_ptr<vcl::TForm> form;
    vcl::TPanel* panel = nullptr;
};

TEST_F(PanelFrameTest, ARightDragWrapsAtThePanelEdgeWithoutALookJump) {
    Start(panel);
    Send(vcl::WM_MOUSEMOVE, 300, 200);
    Send(vcl::WM_RBUTTONDOWN, 300, 200);
    // Close to the left edge the cursor is set to the other side, 3 pixels in: 640 - 3 = 637. The
    // previous position is set along with it; otherwise the next frame would see a move of
    // hundreds of pixels.
    Send(vcl::WM_MOUSEMOVE, 5, 200);
    EXPECT_EQ(MouseState.X, 637);
    EXPECT_EQ(MouseState.Y, 200);
    EXPECT_EQ(MouseState.PreviousX, 637) << "no look jump";
    vcl::TPoint cursor;
    vcl::GetCursorPos(cursor);
    // The real cursor is moved too and not just the recorded position, so the two are compared in
    // screen coordinates.
    EXPECT_EQ(cursor.X, panel->ClientToScreen({637, 200}).X);

    Send(vcl::WM_MOUSEMOVE, 600, 479);
    EXPECT_EQ(MouseState.Y, 3) << "the bottom wraps to the top";
    Send(vcl::WM_RBUTTONUP);
    Send(vcl::WM_MOUSEMOVE, 5, 200);
    EXPECT_EQ(MouseState.X, 5) << "without the right button the cursor moves freely";
    EXPECT_EQ(MouseState.PreviousX, 600);
}

// Kept at namespace scope because the ray callback is a plain function pointer; the test clears it
// before use.
std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> mouseRays;

TEST_F(PanelFrameTest, EveryMouseMoveReportsThePickRayThroughTheCursor) {
    Start(panel);
    mouseRays.clear();
    engine->OnMouseRay = [](const D3DXVECTOR3& origin, const D3DXVECTOR3& target) {
        mouseRays.emplace_back(origin, target);
    };
    Send(vcl::WM_MOUSEMOVE, 320, 240);
    Send(vcl::WM_MOUSEMOVE, 100, 240);
    Send(vcl::WM_RBUTTONDOWN, 100, 240);
    Send(vcl::WM_MOUSEMOVE, 5, 240); // wraps to the right edge
    // Three rays for four messages: the button press reports none.
    ASSERT_EQ(mouseRays.size(), 3u);
    const auto& [origin, target] = mouseRays[0];
    EXPECT_NEAR(target.x, 0, 1e-2) << "the centre looks straight ahead, along +z from the camera";
    EXPECT_NEAR(target.y, 1, 1e-2);
    EXPECT_GT(target.z, origin.z + 100);
    EXPECT_LT(mouseRays[1].second.x, -10) << "left of the centre";
    // The cursor went to x = 5 but was wrapped to 637, so the ray has to point right of the
    // centre; one taken before the wrap would point left.
    EXPECT_GT(mouseRays[2].second.x, 10) << "the ray goes through the wrapped cursor";
}

TEST_F(PanelFrameTest, ButtonsCountOnlyOverTheRenderWindowAndSizeResets) {
    Start(panel);
    engine->OnDeviceReset = [](TEngine*) { Note("reset"); };
    vcl::TMsg elsewhere{form->Handle(), vcl::WM_LBUTTONDOWN, 0, 0, 0, {}};
    bool handled = false;
    engine->ApplicationMessage(elsewhere, handled);
    EXPECT_FALSE(MouseState.Left);
    Send(vcl::WM_LBUTTONDOWN);
    EXPECT_TRUE(MouseState.Left);
    // A press counts only when it is addressed to the render window, but a release counts from the
    // form as well. Otherwise a button pressed on the panel and released outside it would stay
    // down.
    vcl::TMsg upElsewhere{form->Handle(), vcl::WM_LBUTTONUP, 0, 0, 0, {}};
    engine->ApplicationMessage(upElsewhere, handled);
    EXPECT_FALSE(MouseState.Left) << "a button goes up wherever it is released";

    Send(vcl::WM_SIZE, 640, 480);
    EXPECT_EQ(log, FrameLog{"reset"});
}

TEST_F(PanelFrameTest, AWindowedDeviceComesBackAtTheWindowsNewSize) {
    Start(panel);
    ASSERT_TRUE(engine->PresentParams.Windowed);
    engine->OnDeviceReset = [](TEngine*) { Note("reset"); };
    Device().SimulateLoss();
    Device().SimulateRegain();
    // The window changes size while the device waits for its reset. The restore has to take the
    // 500 x 400 found then and not the 640 x 480 it was started with.
    Device().SimulateWindowResize(500, 400);
    EXPECT_EQ(engine->Render(), 0);
    EXPECT_EQ(log, FrameLog{"reset"}) << "restored; the frame ends there";
    EXPECT_EQ(engine->PresentParams.BackBufferWidth, 500u);
    EXPECT_EQ(engine->PresentParams.BackBufferHeight, 400u);
}

TEST_F(FrameTest, TheEngineHooksTheApplicationWhileItLives) {
    Start();
    engine->OnWindowMessage = [](vcl::TMsg& msg, bool& handled) {
        Note("message " + std::to_string(msg.message));
        handled = true;
    };
    vcl::TMsg msg{0, vcl::WM_KEYDOWN, vcl::VK_RIGHT, 0, 0, {}};
    // The hooked call reports the message as handled because the callback said so, yet the key
    // state was still updated. The logged 256 is the value of WM_KEYDOWN.
    EXPECT_TRUE(vcl::Application->IsHookedMessage(msg));
    EXPECT_TRUE(KeyState[3]);
    EXPECT_EQ(log, FrameLog{"message 256"});
    engine.reset();
    EXPECT_FALSE(vcl::Application->OnMessage) << "destruction removes the engine's own hook";

    Make();
    // Replaces the engine's hook with a host's. Destroying the engine must then leave it alone,
    // since it is no longer the engine's own.
    vcl::Application->OnMessage = [](vcl::TMsg&, bool&) {};
    engine.reset();
    EXPECT_TRUE(vcl::Application->OnMessage) << "a host's hook stays";
    // The application object is shared by the tests in this process, so the hook is taken out
    // again.
    vcl::Application->OnMessage = nullptr;
}

// ---- physics

class PhysicsTest : public FrameTest {
protected:
    PhysicsTest() {
        // ODE has to be initialised before anything is created with it. The spheres' handles are
        // not kept, as the space owns them and destroys them with itself; both sit at the origin
        // with radius 1, so they overlap.
        dInitODE();
        world = dWorldCreate();
        space = dSimpleSpaceCreate(nullptr);
        // Two overlapping spheres: one near call per collision pass.
        dCreateSphere(space, 1);
        dCreateSphere(space, 1);
    }
    ~PhysicsTest() override {
        // The engine holds the world and the space, so it goes before them, and the library is
        // closed only once both are destroyed.
        engine.reset();
        dSpaceDestroy(space);
        dWorldDestroy(world);
        dCloseODE();
    }
    dWorldID world;
    dSpaceID space;
};

int nearCalls = 0;

TEST_F(PhysicsTest, ThePhysicsStepsAtAFixedRateWithAtMost50msAFrame) {
    Start();
    engine->PhysicsWorld = world;
    engine->PhysicsSpace = space;
    engine->OnNearCallback = [](void*, dxGeom*, dxGeom*) { ++nearCalls; };
    struct Case {
        std::vector<float> frames;
        int steps;
        double left;
    };
    // The step is 0.03 s. A frame of 0.2 s is cut to 0.05, which gives one step and leaves 0.02. A
    // frame of zero still adds 0.00001. Two of 0.02 make 0.04, one step with 0.01 left. Three of
    // 0.05 run one, two and two steps, leaving 0.02, 0.01 and 0.
    const Case cases[] = {
        {{0.2f}, 1, 0.02},
        {{0}, 0, 0.00001},
        {{0.02f, 0.02f}, 1, 0.01},
        {{0.05f, 0.05f, 0.05f}, 5, 0},
    };
    for (const Case& c : cases) {
        // What one case leaves over would add to the next, so the accumulator and the call count
        // start from zero.
        engine->PhysicsAccumulator = 0;
        nearCalls = 0;
        for (float frame : c.frames) {
            engine->FrameTime = frame;
            engine->StepPhysics();
        }
        // One overlapping pair means one near call for each collision pass, so the number of calls
        // is the number of steps.
        EXPECT_EQ(nearCalls, c.steps) << c.frames.size() << " frames of " << c.frames[0];
        EXPECT_NEAR(engine->PhysicsAccumulator, c.left, 1e-6)
            << c.frames.size() << " frames of " << c.frames[0];
    }

    engine->PhysicsWorld = nullptr;
    engine->PhysicsAccumulator = 0;
    // The frame time is still 0.05 from the last case, so an accumulator left at 0 shows that the
    // step returned before adding anything.
    engine->StepPhysics();
    EXPECT_EQ(engine->PhysicsAccumulator, 0) << "nothing without a world";
}

} // namespace
} // namespace engine
