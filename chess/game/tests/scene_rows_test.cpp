// The scene table against the scenes' builds: each row names exactly the files its scene
// loads (the generator's own tests check that it makes every one).
#include "builder_fixture.h"

#include "game/game_state.h"
#include "game/scenes/environment.h"
#include "game/scenes/scene_tables.h"

#include "scene/meshes/d3d_object.h"
#include "scene/meshes/x_file.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace game::testing {
namespace {

bool IsModel(const std::string& File) {
    return File.ends_with(".md2");
}

// The scenes' own X objects and MD2 models, by file name.
std::set<std::string> LoadedSceneFiles(engine::TEngine& E) {
    std::set<std::string> files;
    for (int32_t i = 0; i < E.XObjects.Count(); ++i) {
        auto* object = dynamic_cast<scene::TD3DObject*>(E.XObjects[i]);
        // Groups 0 and 1: the pieces, 2: the stand.
        if (object && i != BoardObjectIndex && object->Info.Group > 2 && object->GetXFile())
            files.insert(object->GetXFile()->Name);
    }
    for (int32_t i = 0; i < E.MD2Models.Count(); ++i)
        if (const engine::TQuakeModel* model = E.MD2Models[i]; model && model->Loaded)
            files.insert(model->Name);
    return files;
}

// Mesh and model files that the log says did not load.
std::set<std::string> MissingFiles(const std::vector<std::string>& Log) {
    static const std::regex named(R"re("([^"]+\.(x|md2))")re");
    std::set<std::string> files;
    for (const std::string& line : Log)
        for (std::sregex_iterator m(line.begin(), line.end(), named), end; m != end; ++m)
            files.insert((*m)[1]);
    return files;
}

using SceneRowsTest = BuilderTest;

TEST_F(SceneRowsTest, EachSceneLoadsExactlyTheFilesItsRowNames) {
    for (uint8_t scene = 0; scene < SceneCount; ++scene) {
        for (const char* file : SceneRow(scene).AssetFiles)
            IsModel(file) ? AddModel(file) : AddBox(file, 1, 1);
    }
    for (uint8_t scene = 0; scene < SceneCount; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        const TSceneRow& row = SceneRow(scene);
        const std::set<std::string> named(row.AssetFiles.begin(), row.AssetFiles.end());
        EXPECT_EQ(named.size(), row.AssetFiles.size()) << "a file named twice";
        if (row.PreloadAssetFiles) {
            for (const std::string& file : named)
                EXPECT_FALSE(IsModel(file)) << file << ": only meshes are prepared ahead";
        }
        logged.clear();
        BuildEnvironment(scene, true);
        EXPECT_EQ(MissingFiles(logged), std::set<std::string>{}) << "asked for but not in the row";
        EXPECT_EQ(LoadedSceneFiles(*engineObject), named);
    }
}

} // namespace
} // namespace game::testing
