// Draws every scene as the game shows it (its board, stand, labels and pieces, shadows on,
// the board mirror on where the scene keeps it) headless at 1280 x 1024 into
// "scene-<n>.png".
// Usage: scene_previews <program folder> <output folder>
#include "game_stage.h"

#include <chrono>
#include <filesystem>
#include <iostream>

namespace {

// A scene is drawn as it looks once it has run this long: the pieces have settled, the
// mirror has drawn its reflection and the emitters (the animated pieces' flames and smoke,
// sparks, fireflies) have sent out their particles.
constexpr std::chrono::milliseconds kRunBeforeCapture{2500};
constexpr int kLeastFrames = 3;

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
    for (uint8_t scene = 0; scene <= 10; ++scene) {
        stage.ShowScene(scene, game::stage::TMirrorChoice::AsTheSceneLeavesIt);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0;
             frame < kLeastFrames || std::chrono::steady_clock::now() - start < kRunBeforeCapture; ++frame)
            stage.Frame();
        std::string error;
        const std::string path = (output / ("scene-" + std::to_string(scene) + ".png")).string();
        if (!stage.Save(path, error)) {
            std::cerr << "scene_previews: " << path << ": " << error << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
