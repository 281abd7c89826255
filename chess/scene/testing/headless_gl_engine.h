// The engine on headless GL with the scene classes registered, for GL tests and benchmarks;
// its users link a GL backend (`d3d_gl` or `d3d_qt`). One at a time: it sets and clears the
// engine object, the scene factories and the Direct3D backend.
#pragma once

#include "scene/scene_registration.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_direct3d.h"
#include "engine/engine.h"
#include "engine/scene_factories.h"

#include <cstdint>
#include <memory>

namespace scene::testing {

struct HeadlessGLEngine {
    explicit HeadlessGLEngine(uint32_t ClearColour) {
        d3d::InstallHeadlessGLBackend();
        engine::SceneFactories() = {};
        RegisterSceneClasses();
        engine = std::make_unique<engine::TEngine>();
        engine::Engine = engine.get();
        engine->ClearColour = ClearColour;
        engine->InitDevice(nullptr);
    }
    ~HeadlessGLEngine() {
        engine.reset();
        engine::Engine = nullptr;
        engine::SceneFactories() = {};
        d3d::InstallDirect3DBackend({});
    }
    HeadlessGLEngine(const HeadlessGLEngine&) = delete;
    HeadlessGLEngine& operator=(const HeadlessGLEngine&) = delete;

    std::unique_ptr<engine::TEngine> engine;
};

} // namespace scene::testing
