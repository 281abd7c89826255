// Placing one scene mesh the way every scene part lists them.
#include "scene_objects.h"
#include "game/active_engine.h"
#include "game/game_state.h"

#include "engine/global_material.h"
#include "os/log.h"

namespace game {

float BoardHeight = 0;
D3DXVECTOR3 BoardScale = DefaultBoardScale;

namespace {

// Entries outside SceneLightIndex, the negative ones among them, give -1 instead of reading past
// the table.
int32_t SceneLight(int8_t Entry) {
    return Entry >= 0 && size_t(Entry) < SceneLightIndex.size() ? SceneLightIndex[size_t(Entry)] : -1;
}

} // namespace

engine::D3DMATERIAL9 FullWhiteMaterial() {
    return engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 250);
}

// Creates the mesh, then finishes the live object in place; a failed load is logged and returns
// -1, so the caller can go on without the mesh. EffectApplied is cleared first, so that both early
// returns leave it false.
int32_t PlaceSceneObject(const TSceneObjectRow& Row, bool* EffectApplied) {
    if (EffectApplied)
        *EffectApplied = false;
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return -1;
    const int32_t index =
        e->CreateXObject(Row.File, Row.Position, Row.Rotation, Row.Scale, Row.Group, 0, 0, -1.0f, "");
    if (index < 0) {
        os::Log("Environment: the scene mesh \"" + Row.File + "\" did not load and is left out");
        return -1;
    }
    engine::TD3DObject& object = *e->XObjects[index];
    object.Pickable = Row.Pickable;
    if (!Row.Texture.empty())
        object.SetTextureByName(Row.Texture);
    if (!PixelLightingSupported && Row.FullWhite)
        object.SetMaterial(FullWhiteMaterial());
    // The multi-pass techniques take their extra lights from the object's light slots.
    if (Row.FirstLight >= 0)
        object.Lights[1] = SceneLight(Row.FirstLight);
    // In all three slots a negative entry leaves the light as the engine created it, while an
    // entry past the table writes -1.
    if (Row.SecondLight >= 0)
        object.Lights[2] = SceneLight(Row.SecondLight);
    if (Row.ShadowLight >= 0)
        object.Lights[0] = SceneLight(Row.ShadowLight);
    bool applied = false;
    if (Row.EffectType != 0)
        applied = object.AddEffect(Row.EffectType, Row.Technique);
    // A row can tie its normal map to the effect: with NormalMapWhenApplied set and an EffectType
    // of 0, applied stays false and the map is left off.
    if (!Row.NormalMap.empty() && (applied || !Row.NormalMapWhenApplied))
        object.SetNormalMapByName(Row.NormalMap);
    object.CastShadow = Row.CastsShadow;
    if (EffectApplied)
        *EffectApplied = applied;
    return index;
}

} // namespace game
