// The game's scene table against the generator's manifest: the generator makes every file a
// scene's row names.
#include "assets/manifest.h"
#include "game/scenes/scene_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace assets::testing {
namespace {

TEST(SceneFiles, TheGeneratorListsEveryFileASceneRowNames) {
    for (uint8_t scene = 0; scene <= game::OtherSceneRow; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        const game::TSceneRow& row = game::SceneRow(scene);
        std::vector<std::string> files(row.AssetFiles.begin(), row.AssetFiles.end());
        for (const char* file : {row.StandMesh, row.StandTexture, row.StandNormalMap, row.AmbientSound})
            if (*file)
                files.emplace_back(file);
        for (const std::string& file : files)
            EXPECT_NE(FindAsset(file), nullptr) << file;
    }
}

} // namespace
} // namespace assets::testing
