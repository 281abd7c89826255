// The rooms and the landscape on the null device: the builder's fixture with a box for every
// mesh file of scenes 1 to 5, the normal maps the rooms name and their ambient sounds.
#pragma once

#include "builder_fixture.h"

#include <string>
#include <vector>

namespace game::testing {

class SceneMeshesTest : public BuilderTest {
protected:
    void SetUp() override;

    // The X objects made from File, in creation order.
    std::vector<engine::TD3DObject*> Objects(const std::string& File) const;
    // The Nth object of File; nullptr when there is none.
    engine::TD3DObject* Object(const std::string& File, size_t Nth = 0) const;
    // Every X object but the board body and its stand.
    std::vector<engine::TD3DObject*> SceneObjects() const;
    // The effect lights of SceneLightIndex that are set.
    std::vector<engine::TEffectLight*> SceneLights() const;
};

// The same on a device whose shaders cannot run the per-pixel lighting.
class PlainDeviceTest : public SceneMeshesTest {
protected:
    void SetUp() override;
};

} // namespace game::testing
