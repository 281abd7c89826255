// An engine on the null device, installed as the global Engine for the scene objects.
#pragma once

#include "engine/engine.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"

#include <gtest/gtest.h>

namespace scene::testing {

// Installs the null backend before the engine asks for its adapter object.
struct NullBackend {
    explicit NullBackend(d3d::TAdapterConfig Config) { d3d::InstallNullBackend(std::move(Config)); }
};

class NullEngineTest : public ::testing::Test {
protected:
    explicit NullEngineTest(d3d::TAdapterConfig Config = {}) : backend(std::move(Config)) {
        engine::Engine = &engine;
        engine.InitDevice(nullptr);
        device = engine.Device;
    }
    ~NullEngineTest() override { engine::Engine = nullptr; }

    NullBackend backend;
    engine::TEngine engine;
    d3d::IDirect3DDevice9* device = nullptr;
};

} // namespace scene::testing
