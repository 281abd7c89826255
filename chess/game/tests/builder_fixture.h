// The game on the null device with what the environment builder and the board look read:
// a lighting effect file with every technique they name, the board terrain's height map,
// a box for every board model and stand, the square pictures of the designs and the check
// sounds' slots.
#pragma once

#include "game_testing/game_fixture.h"

#include "engine/engine.h"
#include "scene/meshes/d3d_object.h"
#include "scene/terrain/d3d_terrain.h"

#include <string>
#include <vector>

namespace game::testing {

class BuilderTest : public GameTest {
protected:
    void SetUp() override;

    // An .x box of W x H x W file units standing on the origin, or with its bottom Bottom
    // units above it.
    void AddBox(const std::string& File, float W, float H, float Bottom = 0);
    // A one-frame MD2 model of two triangles in "Data".
    void AddModel(const std::string& File);
    // A 4 x 4 JPEG picture of one colour (0xRRGGBB) in "Textures".
    void AddPicture(const std::string& Name, uint32_t Colour);
    // "Shader/lights.fx" with the techniques the game names; Broken: one that does not compile.
    void WriteLightingEffect(bool Broken);

    scene::TD3DTerrain* BoardTerrain() const;
    scene::TD3DObject* BoardBody() const;
    // The technique name of an object's first effect; empty without one.
    std::string Technique(const engine::TRenderobject& Object) const;
    // Letter-picture texts in the engine.
    int32_t LabelCount() const;
    bool Logged(const std::string& Part) const;
};

} // namespace game::testing
