// The game on the null device: an engine with a fake tick clock that the test moves on, the
// scene classes registered (fire effects as bare particle systems), a recording main window,
// scripted services and the start position of the rules. Sounds mix on a loopback device.
#pragma once

#include "game_testing/recording_main_view.h"

#include "game/game_services.h"
#include "game/game_state.h"
#include "game/game_tick.h"

#include "d3d/direct3d_base.h"
#include "engine/engine.h"
#include "rules/board.h"
#include "vcl/held_input.h"

#include "media_testing/loopback.h"
#include "os_testing/temp_folder.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace game::testing {

// The game's state as a test arranges it where no operation of the game leads there by
// itself: what a fake of a game operation leaves, a scene's values without building it, a
// piece held without a click, bare pieces without models, the flags of a wait or a start in
// progress. Each given field is written as it is, the rest stays; the game's own tests as
// well as other layers' arrange the game's state here, never by writing it.
struct TArrangedState {
    std::optional<int16_t> BoardTheme{}, PieceTexture{};
    std::optional<uint8_t> WhitePieceSet{}, BlackPieceSet{};
    std::optional<uint8_t> SceneNumber{};
    std::optional<float> ScenePieceScale{};
    std::optional<int32_t> SceneSound{};  // the scene's looped sound, an engine sound index
    std::optional<int32_t> HeldFigur{};   // picked up (pick mode 1), a FigurList index
    std::vector<uint8_t> BareFigurSets{}; // a piece on a1 of each set appended to FigurList
    // A piece of each type appended to FigurList on its square, with its list index, without a
    // model or a colour.
    std::vector<std::pair<rules::TPos, uint8_t>> BareFigurs{};

    // What the start and the environment builder set up.
    std::optional<bool> GameObjectsReady{}, PixelLightingSupported{}, PhysicsActive{};
    std::optional<bool> UseODEStatic{}, UseODEAnim{};
    std::optional<int32_t> BoardTerrainIndex{};
    std::optional<TBoardGeometry> BoardGeometry{};
    std::optional<engine::TBoundBox> BoardSlab{};
    std::optional<int32_t> BoardObjectInfoIndex{};
    std::optional<float> CapturedRowOffset{};
    std::vector<std::pair<size_t, int32_t>> SceneLights{}; // SceneLightIndex slot, effect light
    std::optional<std::array<int32_t, 2>> WhiteTorchEffects{}, BlackTorchEffects{};
    std::vector<std::pair<size_t, AmbientEvent>> HallEvents{}; // HallAmbientEvents slot, event
    std::vector<std::pair<size_t, int32_t>> Sounds{};          // GameSounds slot, engine sound

    // The options as the settings leave them, without applying them.
    std::optional<int8_t> SoundVolume{};
    std::optional<bool> UseAutoSave{}, AskLowFrameRate{};

    // Picking, waits, messages and pictures, without the cursor, the wait or the drawing.
    std::optional<uint8_t> PickMode{};
    std::optional<int32_t> PickedFigur{};
    std::optional<uint8_t> AwaitedFigur{}, AwaitedKind{};
    std::optional<bool> MoveAnimationWait{}, WaitRenderingActive{}, BusyState{};
    std::optional<int32_t> HudMessageId{};
    std::optional<bool> Overlay2DDirty{};
    bool WhiteCheckPicture = false; // a 4 x 4 check picture for White
};
void ArrangeGameState(const TArrangedState& State);

class ScriptedServices : public IGameServices {
public:
    double TimeOfDay() override { return Day; }
    uint32_t TickCount() override { return Ticks; }
    double Random() override {
        if (Randoms.empty())
            return DefaultRandom;
        const double r = Randoms.front();
        Randoms.pop_front();
        return r;
    }
    void ProcessMessages(std::source_location Caller = std::source_location::current()) override {
        const vcl::TMessagePass pass(Caller); // the rule for waits holds here too
        ++Pumps;
        if (OnPump)
            OnPump();
    }

    double Day = 0.5;
    uint32_t Ticks = 0;
    std::deque<double> Randoms; // used up in order, then DefaultRandom
    double DefaultRandom = 0.0;
    int32_t Pumps = 0;
    std::function<void()> OnPump;
};

class GameTest : public media::testing::LoopbackTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the engine's clock on and renders one frame (which runs the game tick).
    void Frame(double Seconds);
    // Writes a short wave for each name into the program folder's "Sound".
    void AddSounds(const std::vector<std::string>& Names);

    os::testing::TempFolder folder;
    d3d::TAdapterConfig adapter; // the null device's, set before SetUp
    RecordingMainView view;
    ScriptedServices services;
    int64_t ticks = 0; // the engine's clock, milliseconds
    std::unique_ptr<engine::TEngine> engineObject;
    std::vector<std::string> boxes, logged;

private:
    std::function<void(const std::string&)> unheldPassReport;
};

} // namespace game::testing
