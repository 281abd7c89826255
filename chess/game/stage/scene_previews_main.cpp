// Draws every scene as the game shows it (its board, stand, labels and pieces, shadows on,
// the board mirror on where the scene keeps it, the physics the default settings give the
// pieces) headless at 1280 x 1024 into
// "scene-<n>.png"; a scene whose own pieces are animated figures is drawn once more with the
// classic pieces into "scene-<n>-classic.png"; and with all but the kings captured, settled in
// their rows beside the board, into "scene-<n>-captured.png". Prints how light each side's pieces read, and
// checks that with the classic sets, in every scene, the white pieces read clearly lighter
// than the black ones and both are lit.
// Usage: scene_previews <program folder> <output folder>
#include "game_stage.h"

#include "game/game_state.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_sets.h"
#include "game/scenes/board_look.h"
#include "game/scenes/scene_tables.h"

#include <chrono>
#include <filesystem>
#include <iostream>

namespace {

// A scene is drawn as it looks once it has run this long: the pieces have settled, the
// mirror has drawn its reflection and the emitters (the animated pieces' flames and smoke,
// sparks, fireflies) have sent out their particles.
constexpr std::chrono::milliseconds kRunBeforeCapture{2500};
constexpr int kLeastFrames = 3;
// The classic pieces a player may choose in any scene.
constexpr uint8_t kClassicSet = 2;

bool ClassicPieces() {
    return game::IsMeshPieceSet(game::WhitePieceSet) && game::IsMeshPieceSet(game::BlackPieceSet);
}

// The physics the default settings play the shown sets with, whatever the scene's build chose:
// on for the classic sets, off for the animated ones.
void PlayWithDefaultPhysics() {
    game::SetPhysicsActive(ClassicPieces());
    game::CreateGamePhysics();
}

// Runs the shown scene and saves it as Name; false (said) when the picture was not written.
bool RunAndSave(game::stage::TGameStage& Stage, const std::filesystem::path& Output,
                const std::string& Name) {
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kLeastFrames || std::chrono::steady_clock::now() - start < kRunBeforeCapture;
         ++frame)
        Stage.Frame();
    std::string error;
    const std::string path = (Output / (Name + ".png")).string();
    if (Stage.Save(path, error))
        return true;
    std::cerr << "scene_previews: " << path << ": " << error << "\n";
    return false;
}

// Runs the shown scene, saves it as Name and measures its pieces; the number of faults found:
// the picture not written, or classic pieces that do not read apart.
int CaptureScene(game::stage::TGameStage& Stage, const std::filesystem::path& Output,
                 const std::string& Name) {
    int failures = RunAndSave(Stage, Output, Name) ? 0 : 1;
    const game::stage::TSideBrightness pieces = Stage.MeasurePieces();
    std::cout << Name << ": white pieces " << pieces.White << " (" << pieces.WhitePixels
              << " samples), black pieces " << pieces.Black << " (" << pieces.BlackPixels << " samples)\n";
    // The animated sets' skins carry their own colours; the classic sets take the game's.
    if (ClassicPieces() && !game::stage::SidesReadApart(pieces)) {
        std::cerr << "scene_previews: " << Name << ": the white and black pieces do not read apart\n";
        ++failures;
    }
    return failures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: scene_previews <program folder> <output folder>\n";
        return 2;
    }
    const std::filesystem::path output = argv[2];
    std::filesystem::create_directories(output);
    game::stage::TGameStage stage(argv[1]);
    if (!stage.Problem().empty()) {
        std::cerr << "scene_previews: " << stage.Problem() << "\n";
        return 1;
    }
    int failures = 0;
    for (uint8_t scene = 0; scene < game::SceneCount; ++scene) {
        stage.ShowScene(scene, game::stage::TMirrorChoice::AsTheSceneLeavesIt);
        PlayWithDefaultPhysics();
        const std::string name = "scene-" + std::to_string(scene);
        failures += CaptureScene(stage, output, name);
        stage.CaptureAllButTheKings();
        failures += RunAndSave(stage, output, name + "-captured") ? 0 : 1;
        stage.BringCapturedBack();
        if (ClassicPieces())
            continue;
        const game::TSceneRow& row = game::SceneRow(scene);
        game::ApplyBoardAndPieceLook(row.Design.value_or(game::BoardTheme), row.Material.value_or(0),
                                     kClassicSet, kClassicSet, true);
        PlayWithDefaultPhysics();
        failures += CaptureScene(stage, output, name + "-classic");
    }
    return failures == 0 ? 0 : 1;
}
