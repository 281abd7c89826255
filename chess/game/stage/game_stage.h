// The whole game headless on GL at 1280 x 1024, for the scene previews and the frame
// benchmark: the engine with the scene classes, the physics world, the game's callbacks and
// game objects (pieces, sounds, the start scene), the board mirror and shadows on, and a
// main window that only holds the buttons and the brightness the game reads.
#pragma once

#include "piece_brightness.h"

#include "game/game_view.h"
#include "game/main_view.h"

#include "engine/engine.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace game::stage {

constexpr uint32_t StageWidth = 1280, StageHeight = 1024;

// The main window as the stage plays it: buttons held down or up, the brightness slider,
// the mirror button's click applying the board mirror, and a resting cursor.
class TStageView : public IMainView {
public:
    bool IsButtonDown(TMainButton Button) override { return Down[Button]; }
    void SetButtonDown(TMainButton Button, bool Value) override { Down[Button] = Value; }
    int32_t BrightnessValue() override { return Brightness; }
    void SetBrightnessValue(int32_t Value) override { Brightness = Value; }
    void MirrorBrettClick() override;
    // The cursor rests in the middle of the view, so the view never scrolls at an edge.
    vcl::TPoint CursorPos() override { return {int32_t(StageWidth / 2), int32_t(StageHeight / 2)}; }
    int32_t MainWindowWidth() override { return int32_t(StageWidth); }
    int32_t RenderPanelHeight() override { return int32_t(StageHeight); }

    std::map<TMainButton, bool> Down;
    int32_t Brightness = 170;
};

// The board mirror after a scene's build: as the scene leaves the user's button (the
// landscape and the wooden room release it), or pressed again whatever the scene says.
enum class TMirrorChoice { AsTheSceneLeavesIt, AlwaysOn };

class TGameStage {
public:
    // The program folder holds the generated assets ("Data", "Textures", "Shader").
    explicit TGameStage(const std::filesystem::path& ProgramFolder);
    ~TGameStage();
    TGameStage(const TGameStage&) = delete;
    TGameStage& operator=(const TGameStage&) = delete;

    // Empty when the stage is ready; else why not.
    const std::string& Problem() const { return problem_; }
    engine::TEngine& Engine() { return *engine_; }

    // Builds Scene with its look as the user's choice does, the mirror button held down and
    // shadows on, and shows it at once (no fades); Mirror tells whether the scene may release
    // the mirror.
    void ShowScene(uint8_t Scene, TMirrorChoice Mirror);
    // Every piece but the kings taken off the board through the game's capture, as moves take
    // them, with the physics the shown scene plays with; then frames until no body moves, for a
    // few seconds of the engine's time at most.
    void CaptureAllButTheKings();
    // The captured pieces back on their start squares, the captured rows empty, physics off.
    void BringCapturedBack();
    // One whole frame, waited for.
    void Frame();
    // The last frame as a PNG; false with Error set.
    bool Save(const std::string& Path, std::string& Error);
    // How light each side's pieces read in the last frame (every fourth pixel cast).
    TSideBrightness MeasurePieces();

private:
    TStageView view_;
    TGameView gameView_;
    std::unique_ptr<engine::TEngine> engine_;
    std::string problem_;
};

} // namespace game::stage
