// An engine on the null device with the scene classes registered and a program folder whose
// "Data/" the tests write their models into.
#pragma once

#include "scene_testing/md2_writer.h"

#include "scene/scene_registration.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "engine/engine.h"
#include "engine/scene_factories.h"
#include "os/log.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace scene::testing {

// Frame i of a ramp model lies i units along x: a 2 x 2 quad in the z = 0 plane (one strip,
// two triangles) with its corner at (i, 0, 0).
inline Md2Spec Ramp(int32_t frames) {
    Md2Spec spec;
    for (int32_t i = 0; i < frames; ++i)
        spec.Frames.push_back(
            Md2Frame{{1, 1, 1}, {float(i), 0, 0}, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}});
    spec.Lists.push_back(Strip({0, 1, 2, 3}));
    return spec;
}

// A flat sheet of Rows x Rows squares (Rows at most 44: a model holds up to 2048 vertices),
// one strip a row: fine enough for a coarse copy.
inline Md2Spec Sheet(int32_t rows) {
    Md2Spec spec;
    Md2Frame frame;
    for (int32_t j = 0; j <= rows; ++j)
        for (int32_t i = 0; i <= rows; ++i)
            frame.Vertices.push_back({uint8_t(i * 4), uint8_t(j * 4), 0});
    spec.Frames.push_back(frame);
    for (int32_t j = 0; j < rows; ++j) {
        std::vector<int32_t> strip;
        for (int32_t i = 0; i <= rows; ++i) {
            strip.push_back(j * (rows + 1) + i);
            strip.push_back((j + 1) * (rows + 1) + i);
        }
        spec.Lists.push_back(Strip(strip));
    }
    return spec;
}

class Md2EngineTest : public ::testing::Test {
protected:
    Md2EngineTest() {
        os::SetProgramFolder(folder.Path());
        os::SetLogSink([this](std::string_view line) { log.emplace_back(line); });
        d3d::TAdapterConfig config;
        config.Caps.VertexShaderVersion = d3d::D3DVS_VERSION(2, 0);
        config.Caps.PixelShaderVersion = d3d::D3DPS_VERSION(2, 0);
        d3d::InstallNullBackend(config);
        engine = std::make_unique<engine::TEngine>();
        engine::Engine = engine.get();
        engine->InitDevice(nullptr);
        engine::SceneFactories() = {};
        RegisterSceneClasses();
    }
    ~Md2EngineTest() override {
        engine.reset();
        engine::SceneFactories() = {};
        d3d::InstallDirect3DBackend({});
        os::SetLogSink({});
        os::SetProgramFolder("");
    }

    void AddModel(const std::string& name, const Md2Spec& spec) {
        folder.Add("Data/" + name, WriteMd2(spec));
    }
    d3d::TNullDevice& Device() { return *static_cast<d3d::TNullDevice*>(engine->Device); }

    os::testing::TempFolder folder;
    std::vector<std::string> log;
    std::unique_ptr<engine::TEngine> engine;
};

} // namespace scene::testing
