/*
 * Lays box meshes, pictures and sounds over the builder's set-up, then lets tests look up what
 * stands in the engine. The lookups walk the engine's lists afresh on each call, so a result
 * fetched earlier misses later additions. They return pointers to the engine's own entries, not
 * copies.
 */
#include "scenes_fixture.h"

#include "game/game_state.h"
#include "game/scenes/scene_tables.h"

#include <gtest/gtest.h>

namespace game::testing {

void SceneMeshesTest::SetUp() {
    BuilderTest::SetUp();
    // Every mesh of scenes 1 to 5 one file unit wide and high, but for the sizes that the
    // picks and the collisions see.
    for (uint8_t scene = 1; scene <= 5; ++scene)
        for (const char* file : SceneRow(scene).AssetFiles)
            AddBox(file, 1, 1);
    AddBox("book.x", 2, 1);      // 1.4 x 0.7 at the room's scale
    AddBox("candle.x", 1, 2);    // 0.7 x 1.4
    AddBox("crystal.x", 20, 10); // 4 x 2 at the first crystal's scale
    AddBox("tree09.x", 1, 2);
    for (const char* map : {"room1wallb.jpg", "backg10n.jpg", "marblewb.jpg", "walln.jpg", "plankn.jpg",
                            "woodn.jpg", "granitbump.jpg", "t1_nr.jpg"})
        AddPicture(map, 0x8080FF);
    AddSounds({"clocktick.wav", "fire1.wav"});
}

std::vector<engine::TD3DObject*> SceneMeshesTest::Objects(const std::string& File) const {
    std::vector<engine::TD3DObject*> found;
    for (int32_t i = 0; i < engineObject->XObjects.Count(); ++i) {
        // The cast gives null for an empty slot and for an object of another class, so both drop
        // out before the name is compared.
        auto* object = dynamic_cast<scene::TD3DObject*>(engineObject->XObjects[i]);
        if (object && object->GetXFile() && object->GetXFile()->Name == File)
            found.push_back(object);
    }
    return found;
}

engine::TD3DObject* SceneMeshesTest::Object(const std::string& File, size_t Nth) const {
    const std::vector<engine::TD3DObject*> found = Objects(File);
    // Nth counts from 0: of two objects, 1 gives the second and 2 gives nullptr.
    return Nth < found.size() ? found[Nth] : nullptr;
}

std::vector<engine::TD3DObject*> SceneMeshesTest::SceneObjects() const {
    std::vector<engine::TD3DObject*> found;
    for (int32_t i = 0; i < engineObject->XObjects.Count(); ++i) {
        engine::TD3DObject* object = engineObject->XObjects[i];
        if (object && i != BoardObjectIndex && object->Info.Group != 2)
            found.push_back(object);
    }
    return found;
}

std::vector<engine::TEffectLight*> SceneMeshesTest::SceneLights() const {
    std::vector<engine::TEffectLight*> lights;
    // Negative indices are skipped before the cast, since size_t(-1) would be a huge index.
    for (const int32_t index : SceneLightIndex)
        if (index >= 0)
            lights.push_back(&engineObject->EffectLights[size_t(index)]);
    return lights;
}

void PlainDeviceTest::SetUp() {
    // The caps are set before the base set-up runs, and the assertion after it fails the test if
    // per-pixel lighting is still on.
    adapter.Caps.VertexShaderVersion = d3d::D3DVS_VERSION(1, 1);
    adapter.Caps.PixelShaderVersion = d3d::D3DPS_VERSION(1, 1);
    SceneMeshesTest::SetUp();
    ASSERT_FALSE(PixelLightingSupported);
}

} // namespace game::testing
