// What every scene object reaches of the engine's device.
#pragma once

#include "engine/engine.h"
#include "engine/release_ref.h"

namespace scene {

// The engine's device; nullptr without an engine or before its device exists.
inline d3d::IDirect3DDevice9* Device() {
    return engine::Engine ? engine::Engine->Device : nullptr;
}

using engine::ReleaseRef;

// Records the states that Record sets twice: into Restore, which a draw captures the caller's
// values into first, and into Apply. A block that cannot be recorded stays nullptr.
template <class F>
void RecordStateBlockPair(d3d::IDirect3DStateBlock9*& Restore, d3d::IDirect3DStateBlock9*& Apply, F Record) {
    d3d::IDirect3DDevice9* device = Device();
    if (!device)
        return;
    for (d3d::IDirect3DStateBlock9** block : {&Restore, &Apply}) {
        device->BeginStateBlock();
        Record(*device);
        if (d3d::FAILED(device->EndStateBlock(block)))
            *block = nullptr;
    }
}

} // namespace scene
