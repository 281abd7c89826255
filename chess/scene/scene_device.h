// What every scene object reaches of the engine's device.
#pragma once

#include "engine/engine.h"

namespace scene {

// The engine's device; nullptr without an engine or before its device exists.
inline d3d::IDirect3DDevice9* Device() {
    return engine::Engine ? engine::Engine->Device : nullptr;
}

// Releases a held reference and forgets it.
template <class T> void ReleaseRef(T*& Object) {
    if (Object)
        Object->Release();
    Object = nullptr;
}

} // namespace scene
