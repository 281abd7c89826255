// The engine on headless GL with the scene classes registered and a program folder of its
// own, for the GL test and the benchmark; Models are written into its "Data/".
#pragma once

#include "scene_testing/md2_writer.h"

#include "scene/scene_registration.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_direct3d.h"
#include "engine/engine.h"
#include "engine/scene_factories.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

namespace scene::testing {

struct GLSceneEngine {
    explicit GLSceneEngine(const std::string& modelName, const Md2Spec& model) {
        os::SetProgramFolder(folder.Path());
        folder.Add("Data/" + modelName, WriteMd2(model));
        d3d::InstallHeadlessGLBackend();
        engine::SceneFactories() = {};
        RegisterSceneClasses();
        engine = std::make_unique<engine::TEngine>();
        engine::Engine = engine.get();
        engine->ClearColour = 0xFF336699;
        engine->InitDevice(nullptr);
    }
    ~GLSceneEngine() {
        engine.reset();
        engine::Engine = nullptr;
        engine::SceneFactories() = {};
        d3d::InstallDirect3DBackend({});
        os::SetProgramFolder("");
    }

    os::testing::TempFolder folder;
    std::unique_ptr<engine::TEngine> engine;
};

} // namespace scene::testing
