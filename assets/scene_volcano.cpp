// Scene 6, the volcano: a great volcano with a glowing crater, three small ones, terraced
// statue bases and a landing pad under a hovering craft.
#include "angles.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"

#include <cmath>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

// A volcanic cone of the radius and height with a crater of the rim radius at its top,
// its lowest part sunk into the ground at `at`.
MeshBuilder Cone(const D3DXVECTOR3& at, float radius, float height, float rim, uint32_t seed) {
    Profile profile = {{0, -2}, {radius, -2, true}};
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8;
        profile.push_back({radius + (rim - radius) * std::pow(t, 0.6f), height * t});
    }
    profile.push_back({rim * 0.8f, height + height * 0.02f, true});
    profile.push_back({rim * 0.55f, height * 0.86f});
    profile.push_back({0, height * 0.82f});
    MeshBuilder cone = Lathe(profile, {32, false, 4, radius / 2, 0});
    cone.Transform(Place(at));
    Roughen(cone, at + D3DXVECTOR3(0, height * 0.3f, 0), 0.1f, 6 / radius, seed);
    return cone;
}

MeshBuilder Volcano() {
    MeshBuilder m;
    m.AddMaterial(Textured("cage.jpg", 0.1f, 10));
    const D3DXVECTOR3 at(-120, 1, 50);
    m.Append(Cone(at, 60, 38, 11, 6), Place({0, 0, 0}));
    // The lava lake in the crater.
    m.AddMaterial(Painted(0xFF6010, 0.3f, 10, 1));
    AddTurned(m, {{0, 0}, {7.5f, 0, true}, {7.5f, 0.4f, true}, {0, 0.4f}}, at + D3DXVECTOR3(0, 38 * 0.83f, 0),
              24, 4);
    return m;
}

MeshBuilder SmallVolcano() {
    MeshBuilder m;
    m.AddMaterial(Textured("sandw.jpg", 0.1f, 10));
    const D3DXVECTOR3 at(-50, 1.4f, -18);
    m.Append(Cone(at, 8, 5.5f, 1.6f, 50), Place({0, 0, 0}));
    m.AddMaterial(Painted(0xFF7020, 0.3f, 10, 1));
    AddTurned(m, {{0, 0}, {1.1f, 0, true}, {1.1f, 0.2f, true}, {0, 0.2f}},
              at + D3DXVECTOR3(0, 5.5f * 0.84f, 0), 12, 1);
    return m;
}

// A terraced base of dressed stone in its own units, its top at 160 and a foundation
// reaching 240 below its origin: the three rows stretch it into a wall, a terrace and a
// dais.
MeshBuilder StatueBase(const SceneLayout&) {
    MeshBuilder m;
    m.AddMaterial(Textured("berg.jpg", 0.1f, 10));
    AddBlock(m, {-160, -240, -160}, {160, 40, 160}, 6, 60);
    AddBlock(m, {-135, 40, -135}, {135, 90, 135}, 6, 60);
    AddBlock(m, {-110, 90, -110}, {110, 160, 110}, 6, 60);
    // A frieze of buttresses around the middle step.
    for (int i = -2; i <= 2; ++i) {
        const float t = 50.0f * static_cast<float>(i);
        AddBlock(m, {t - 8, 40, -150}, {t + 8, 90, -135}, 3, 30);
        AddBlock(m, {t - 8, 40, 135}, {t + 8, 90, 150}, 3, 30);
        AddBlock(m, {-150, 40, t - 8}, {-135, 90, t + 8}, 3, 30);
        AddBlock(m, {135, 40, t - 8}, {150, 90, t + 8}, 3, 30);
    }
    return m;
}

// Lamps of the size in a ring of the radius around the centre.
void AddLamps(MeshBuilder& m, const D3DXVECTOR3& centre, float radius, float size, int count) {
    for (int i = 0; i < count; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / static_cast<float>(count);
        m.Append(Ball(size, 8, 1),
                 Place(centre + D3DXVECTOR3(radius * std::cos(a), 0, radius * std::sin(a))));
    }
}

// A round landing pad on legs with a ring of lamps, under the craft.
MeshBuilder LandingPad() {
    MeshBuilder m;
    m.AddMaterial(Textured("metalbr.jpg", 0.5f, 40));
    const D3DXVECTOR3 at(40, 0.5f, 76);
    ProfilePen pen(9);
    pen.Line(9, 3, true).Line(10, 3.4f, true).Line(10, 3.8f, true).FlatTop();
    AddTurned(m, pen.Get(), at + D3DXVECTOR3(0, 1, 0), 24, 4, true);
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 6;
        AddRod(m, at + D3DXVECTOR3(7 * std::cos(a), 2, 7 * std::sin(a)),
               at + D3DXVECTOR3(11 * std::cos(a), -1.5f, 11 * std::sin(a)), 0.5f, 8, 1);
    }
    m.AddMaterial(Painted(0x80C0FF, 0.5f, 30, 0.9f));
    AddLamps(m, at + D3DXVECTOR3(0, 4.85f, 0), 9.4f, 0.35f, 12);
    return m;
}

// The hovering craft: a saucer with a dome and a ring of lights around its rim.
MeshBuilder Saucer() {
    MeshBuilder m;
    m.AddMaterial(Textured("env3.jpg", 0.7f, 60));
    const D3DXVECTOR3 at(40, 13, 76);
    ProfilePen pen(1.5f);
    pen.Curve({{3.5f, 0.3f}, {5.5f, 0.9f}}).Line(5.6f, 1.05f, true).Curve({{4, 1.5f}, {2.2f, 1.8f}}).Fold();
    pen.BallTop(1.8f, 2.2f, 8);
    AddTurned(m, pen.Get(), at - D3DXVECTOR3(0, 1, 0), 32, 2);
    m.AddMaterial(Painted(0xFFE080, 0.5f, 30, 1));
    AddLamps(m, at - D3DXVECTOR3(0, 0.05f, 0), 5.3f, 0.22f, 10);
    return m;
}

constexpr char VolcanoFile[] = "vulkan.x", SmallFile[] = "vulksmall.x", PadFile[] = "mbt.x",
               SaucerFile[] = "ufo.x";

} // namespace

std::vector<SceneMeshRecipe> VolcanoMeshes() {
    return {
        {VolcanoFile, "volcano: the great volcano with its lava lake", Fitted<Volcano, VolcanoFile>},
        {"stbase.x", "volcano: terraced statue base, placed three times with different scales", StatueBase},
        {PadFile, "volcano: landing pad under the hovering craft", Fitted<LandingPad, PadFile>},
        {SaucerFile, "volcano: the hovering craft (spins about its axis)", Fitted<Saucer, SaucerFile>},
        {SmallFile, "volcano: small volcano, placed three times", Fitted<SmallVolcano, SmallFile>},
    };
}

} // namespace assets
