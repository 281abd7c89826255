/*
 * Sets the game up as a known, isolated world for one test and takes it down again. SetUp points
 * the process-wide hooks and globals at the fixture's own members, then starts an engine on the
 * null backend whose clock reads the member ticks. After that a test moves time with Frame, puts
 * media into the temporary folder and writes game variables through ArrangeGameState. The hooks
 * hold pointers into the fixture, so TearDown must release them before the members go.
 */
#include "game_fixture.h"

#include "game/main_view.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/pick_mode.h"
#include "game/play/turn_flow.h"
#include "game/scenes/environment.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "media_testing/wave_writer.h"
#include "os/log.h"
#include "os/paths.h"
#include "rules_testing/board_fixtures.h"
#include "scene/scene_registration.h"
#include "vcl/bitmap.h"
#include "vcl/dialogs.h"
#include "vcl_testing/unheld_pass_failure.h"

namespace game::testing {

namespace {

// A fire effect without particles: enough for the game, which only keeps its index.
class BareParticles : public engine::TParticlesystem {
public:
    using TParticlesystem::TParticlesystem;
    int32_t Render() override { return 0; }
    void SetVelocityScale(const engine::D3DXVECTOR3&) override {}
};

} // namespace

void ArrangeGameState(const TArrangedState& State) {
    // Tests the optional, not its value: a given false or 0 is written, while an empty field
    // leaves the variable as it was.
    auto take = [](auto& Variable, const auto& Value) {
        if (Value)
            Variable = *Value;
    };
    take(BoardTheme, State.BoardTheme);
    take(PieceTexture, State.PieceTexture);
    take(WhitePieceSet, State.WhitePieceSet);
    take(BlackPieceSet, State.BlackPieceSet);
    take(SceneNumber, State.SceneNumber);
    take(ScenePieceScale, State.ScenePieceScale);
    take(SceneSound, State.SceneSound);
    // Appends behind what the list already holds: with two pieces present, the sets {3, 5} land at
    // indexes 2 and 3.
    for (const uint8_t set : State.BareFigurSets) {
        FigurList.push_back(std::make_unique<TFigur>(rules::TPos{1, 1}, 0));
        FigurList.back()->PieceSet = set;
    }
    for (const auto& [square, type] : State.BareFigurs) {
        // The slot first: a piece takes its list index from the list as it is made.
        FigurList.emplace_back();
        FigurList.back() = std::make_unique<TFigur>(square, type);
    }
    // Comes after the bare pieces, so the index may name one appended by this same call.
    if (State.HeldFigur) {
        PickedFigur = *State.HeldFigur;
        SetPickMode(1);
    }

    take(GameObjectsReady, State.GameObjectsReady);
    take(PixelLightingSupported, State.PixelLightingSupported);
    take(PhysicsActive, State.PhysicsActive);
    take(UseODEStatic, State.UseODEStatic);
    take(UseODEAnim, State.UseODEAnim);
    take(BoardTerrainIndex, State.BoardTerrainIndex);
    take(BoardGeometry, State.BoardGeometry);
    take(BoardSlab, State.BoardSlab);
    take(BoardObjectInfo.Index, State.BoardObjectInfoIndex);
    take(CapturedRowOffset, State.CapturedRowOffset);
    // Only the listed slots change; at() throws on a slot out of range instead of writing past the
    // table.
    for (const auto& [slot, light] : State.SceneLights)
        SceneLightIndex.at(slot) = light;
    take(WhiteTorchEffects, State.WhiteTorchEffects);
    take(BlackTorchEffects, State.BlackTorchEffects);
    for (const auto& [slot, event] : State.HallEvents)
        HallAmbientEvents.at(slot) = event;
    for (const auto& [slot, sound] : State.Sounds)
        GameSounds.at(slot) = sound;

    take(SoundVolume, State.SoundVolume);
    take(UseAutoSave, State.UseAutoSave);
    take(AskLowFrameRate, State.AskLowFrameRate);

    // Written after HeldFigur was handled, so a PickMode or PickedFigur given along with it wins.
    take(PickMode, State.PickMode);
    take(PickedFigur, State.PickedFigur);
    take(AwaitedFigur, State.AwaitedFigur);
    take(AwaitedKind, State.AwaitedKind);
    take(MoveAnimationWait, State.MoveAnimationWait);
    take(WaitRenderingActive, State.WaitRenderingActive);
    take(BusyState, State.BusyState);
    take(HudMessageId, State.HudMessageId);
    take(Overlay2DDirty, State.Overlay2DDirty);
    if (State.WhiteCheckPicture)
        CheckPictureWhite = std::make_unique<vcl::TBitmap>(4, 4);
}

void GameTest::SetUp() {
    LoopbackTest::SetUp();
    os::SetProgramFolder(folder.Path());
    os::SetLogSink([this](std::string_view line) { logged.emplace_back(line); });
    // The game's tests fail on a breach of the rule for waits, as the other layers' do.
    unheldPassReport = vcl::testing::FailTestsOnUnheldPasses();
    // Answers every message box at once and keeps its text, so no test waits for a user.
    vcl::SetMessageBoxHook([this](const vcl::TMessageRequest& r) {
        boxes.push_back(r.Text);
        return 1;
    });
    scene::RegisterSceneClasses();
    engine::SceneFactories().ParticleFire = [](int32_t Index, const engine::D3DXVECTOR3&, int32_t, float,
                                               float, const engine::D3DXVECTOR2&, engine::D3DCOLOR, int32_t,
                                               int32_t) {
        return std::make_unique<BareParticles>(Index, engine::KIND_PARTICLESYSTEM);
    };
    // The game's variables outlive a test, so what an earlier one left is cleared before the new
    // engine exists.
    FreeAllFigurs(nullptr);
    ResetGameState();
    SetMainView(&view);
    SetGameServices(&services);
    rules::testing::ResetGameState();
    rules::testing::ResetPlayers();

    d3d::InstallNullBackend(adapter);
    // The lambda reads ticks at each call, so engine time stands still between frames. The 1000
    // ticks per second match the factor in Frame.
    engineObject = std::make_unique<engine::TEngine>(engine::TTickSource{[this] { return ticks; }, 1000});
    engine::Engine = engineObject.get();
    // Has to be set before InitDevice, or the callbacks would miss the creation of the device.
    engineObject->OnDeviceCreated = InstallGameCallbacks;
    engineObject->InitDevice(nullptr);
    // A failure here leaves SetUp and skips the test body, but TearDown still runs.
    ASSERT_TRUE(engineObject->DeviceReady);
    SetView3D(true);
}

// The engine goes first, while the null backend, view and services are still installed. A test may
// already have reset it; a second reset does nothing.
void GameTest::TearDown() {
    engineObject.reset();
    engine::Engine = nullptr;
    FreeAllFigurs(nullptr);
    ResetGameState();
    SetMainView(nullptr);
    SetGameServices(nullptr);
    d3d::InstallDirect3DBackend({});
    vcl::SetMessageBoxHook({});
    vcl::SetUnheldPassReport(std::move(unheldPassReport));
    os::SetLogSink({});
    os::SetProgramFolder("");
    LoopbackTest::TearDown();
}

// The cast drops fractions of a millisecond: 0.0165 s adds 16 ticks, and 0.0005 s adds none, so
// the frame renders at the old time.
void GameTest::Frame(double Seconds) {
    ticks += int64_t(Seconds * 1000);
    engineObject->Render();
}

// One wave is made and written under every name. Names are used as given, so they must carry their
// extension.
void GameTest::AddSounds(const std::vector<std::string>& Names) {
    media::testing::WaveSpec spec;
    spec.Frames = 4000;
    const std::vector<uint8_t> wave = media::testing::MakeWave(spec);
    for (const std::string& name : Names)
        folder.Add("Sound/" + name, std::string(wave.begin(), wave.end()));
}

} // namespace game::testing
