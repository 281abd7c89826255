// The engine on headless GL with the scene classes registered and a program folder of its
// own, for the GL test and the benchmark; Models are written into its "Data/".
#pragma once

#include "scene_testing/headless_gl_engine.h"
#include "scene_testing/md2_writer.h"

#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <string>

namespace scene::testing {

// A program folder of its own holding the model: set before the engine is made, cleared
// after it is gone.
struct Md2ModelFolder {
    Md2ModelFolder(const std::string& modelName, const Md2Spec& model) {
        os::SetProgramFolder(folder.Path());
        folder.Add("Data/" + modelName, WriteMd2(model));
    }
    ~Md2ModelFolder() { os::SetProgramFolder(""); }

    os::testing::TempFolder folder;
};

struct GLSceneEngine : Md2ModelFolder, HeadlessGLEngine {
    GLSceneEngine(const std::string& modelName, const Md2Spec& model)
        : Md2ModelFolder(modelName, model), HeadlessGLEngine(0xFF336699) {}
};

} // namespace scene::testing
