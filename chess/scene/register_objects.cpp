#include "scene_registration.h"

#include "engine/scene_factories.h"
#include "meshes/env_mirror.h"
#include "models/simple_shapes.h"
#include "terrain/d3d_light.h"
#include "terrain/sky_dome.h"

#include <memory>

namespace scene {
namespace {

using engine::D3DXVECTOR3;
using V3 = const D3DXVECTOR3&;

// Simple objects, lights, sky dome and mirror.
void RegisterSimpleObjectsAndAtmosphere(engine::TSceneFactories& t) {
    t.SObjCube = [](int32_t Index, V3 Position, V3 Rotation, V3 Size, D3DCOLOR Colour) {
        return std::make_unique<TSObjCube>(Index, Position, Rotation, Size, Colour);
    };
    // The size the engine passes is the sphere's diameter.
    t.SObjSphere = [](int32_t Index, V3 Position, float Size, D3DCOLOR Colour, int32_t Slices,
                      int32_t Stacks) {
        return std::make_unique<TSObjSphere>(Index, Position, Size, Colour, Slices, Stacks);
    };
    t.PlaceSimpleObj = [](engine::TSimpleObj* Obj, const engine::TBoundSphere& Sphere, float Size) {
        PlaceSimpleObj(Obj, Sphere.Center, Size);
    };
    t.FitSimpleObjToBox = FitSimpleObjToBox;
    t.FitSimpleObjToBoxRec = FitSimpleObjToBoxRec;
    t.D3DLight = [](const std::string& Name, int32_t Index) {
        return std::make_unique<TD3DLight>(Name, Index);
    };
    // The frame file is the mesh object's concern; the mirror is its four corners.
    t.D3DEnvMirror = [](V3 P1, V3 P2, V3 P3, V3 P4, const std::string&) {
        return std::make_unique<TD3DEnvMirror>(P1, P2, P3, P4);
    };
    t.D3DSkyDome = [](const std::string& TextureName) { return std::make_unique<TD3DSkyDome>(TextureName); };
}

} // namespace

void RegisterObjectClasses() {
    engine::TSceneFactories& table = engine::SceneFactories();
    RegisterSimpleObjectsAndAtmosphere(table);
}

} // namespace scene
