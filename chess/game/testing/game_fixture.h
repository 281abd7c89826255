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

#include "media_testing/loopback.h"
#include "os_testing/temp_folder.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace game::testing {

// The game's state as a test arranges it where no operation of the game leads there by
// itself: what a fake of a game operation leaves, a scene's values without building it, a
// piece held without a click, bare pieces without models. Each given field is written, the
// rest stays.
struct TArrangedState {
    std::optional<int16_t> BoardTheme{}, PieceTexture{};
    std::optional<uint8_t> WhitePieceSet{}, BlackPieceSet{};
    std::optional<uint8_t> SceneNumber{};
    std::optional<float> ScenePieceScale{};
    std::optional<int32_t> SceneSound{};  // the scene's looped sound, an engine sound index
    std::optional<int32_t> HeldFigur{};   // picked up (pick mode 1), a FigurList index
    std::vector<uint8_t> BareFigurSets{}; // a piece on a1 of each set appended to FigurList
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
    void ProcessMessages() override {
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
};

} // namespace game::testing
