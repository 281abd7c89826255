// Scene 4, the landscape: rocks, a standing stone, a fallen trunk, a crate, blue crystals,
// mountains, a campfire, a dead tree, a gnarled monster tree, firs and a broadleaf tree, each
// made standing on the terrain where its row (or, where the scene leaves it open, the
// layout) puts it.
#include "angles.h"
#include "noise.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"
#include "scene_terrain.h"

#include <cmath>
#include <string>
#include <vector>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

// The ground under (x, z), the terrain's height map drawn once.
float Ground(float x, float z) {
    const SceneLayout& landscape = *FindSceneLayout(4);
    static const Image heights = TerrainHeights(landscape.terrain);
    return TerrainHeightAt(landscape.terrain, heights, x, z);
}

D3DXVECTOR3 OnGround(float x, float z) {
    return {x, Ground(x, z), z};
}

MeshMaterial Bark() {
    return Textured("bark01.jpg", 0.05f, 5);
}

MeshMaterial Foliage(float shade) {
    MeshMaterial m = Textured("veg004.jpg", 0.05f, 5);
    m.diffuse = {0.55f * shade, 0.8f * shade, 0.45f * shade, 1};
    return m;
}

// A boulder of the radius around `at` (its lowest fifth sunk into the ground), flattened by
// squash in height.
MeshBuilder Boulder(const D3DXVECTOR3& at, float radius, float squash, uint32_t seed) {
    MeshBuilder b = Ball(radius, 14, radius);
    b.Transform(Place(at + D3DXVECTOR3(0, radius * squash * 0.6f, 0), {0, 0, 0}, {1, squash, 1}));
    Roughen(b, at + D3DXVECTOR3(0, radius * squash * 0.6f, 0), 0.3f, 1.2f / radius, seed);
    return b;
}

// A heap of stones of several sizes around the first row's place.
MeshBuilder StoneHeap() {
    MeshBuilder m;
    m.AddMaterial(Textured("berg.jpg", 0.1f, 10));
    const D3DXVECTOR3 at = OnGround(32, 41);
    // Offset in x and z, radius, and how high it lies on the others.
    const float spots[][4] = {{0, 0, 2.2f, 0},        {2.6f, 1.2f, 1.4f, 0},   {-2.2f, 1.6f, 1.6f, 0},
                              {0.8f, -2.4f, 1.2f, 0}, {-1.6f, -1.8f, 1.0f, 0}, {0.4f, 0.6f, 1.1f, 2.4f}};
    uint32_t seed = 41;
    for (const auto& s : spots) {
        const D3DXVECTOR3 p = OnGround(at.x + s[0], at.z + s[1]) + D3DXVECTOR3(0, s[3], 0);
        m.Append(Boulder(p, s[2], 0.7f, seed++), Place({0, 0, 0}));
    }
    return m;
}

// A standing stone, weathered, leaning a little.
MeshBuilder StandingStone() {
    MeshBuilder m;
    m.AddMaterial(Textured("berg.jpg", 0.1f, 10));
    const D3DXVECTOR3 at = OnGround(-20, 26);
    MeshBuilder stone = BevelledBox({2.4f, 7.5f, 1.4f}, 0.4f, 3);
    stone.Transform(Place(at + D3DXVECTOR3(0, 2.9f, 0), {0.05f, 0.3f, 0.06f}));
    Roughen(stone, at + D3DXVECTOR3(0, 2.9f, 0), 0.08f, 0.5f, 26);
    m.Append(stone, Place({0, 0, 0}));
    return m;
}

// The trunk of a fallen tree behind the board, its broken stumps of branches and roots.
MeshBuilder FallenTrunk() {
    MeshBuilder m;
    m.AddMaterial(Bark());
    const D3DXVECTOR3 a = OnGround(-60, -44) + D3DXVECTOR3(0, 0.6f, 0),
                      b = OnGround(-44, -48) + D3DXVECTOR3(0, 0.45f, 0);
    AddRod(m, a, b, 0.9f, 14, 3, 0.7f);
    for (const float t : {0.3f, 0.55f, 0.8f}) {
        const D3DXVECTOR3 p = a + (b - a) * t;
        AddRod(m, p, p + D3DXVECTOR3(0.6f * t, 1.6f - t, 1.2f * (t - 0.5f)), 0.25f, 8, 1, 0.5f);
    }
    for (int i = 0; i < 6; ++i) {
        const float angle = 2 * Pi * static_cast<float>(i) / 6;
        AddRod(m, a, a + D3DXVECTOR3(-1.4f, 1.2f * std::sin(angle), 1.2f * std::cos(angle)), 0.3f, 8, 1,
               0.3f);
    }
    return m;
}

// A nailed crate of planks between the campfire and the crystal.
MeshBuilder SupplyCrate() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood_b.jpg", 0.15f, 10));
    const D3DXVECTOR3 at = OnGround(8, -42);
    const float h = 1.8f, w = 1.1f;
    AddBlock(m, at + D3DXVECTOR3(-w, -0.3f, -w), at + D3DXVECTOR3(w, h, w), 0.05f, 1);
    for (const float y : {0.1f, h - 0.35f})
        for (const float z : {-w - 0.08f, w - 0.02f})
            AddBlock(m, at + D3DXVECTOR3(-w + 0.05f, y, z), at + D3DXVECTOR3(w - 0.05f, y + 0.3f, z + 0.1f),
                     0.03f, 1);
    return m;
}

// A cluster of hexagonal crystals growing from a rock, made for the first row.
MeshBuilder Crystals() {
    MeshBuilder m;
    m.AddMaterial(Textured("glass2.jpg", 0.9f, 80));
    const D3DXVECTOR3 at = OnGround(15, 55);
    const float shafts[][5] = {// lean x, lean z, length, radius, yaw
                               {0, 0, 9, 1.1f, 0},
                               {0.5f, 0.2f, 6.5f, 0.8f, 0.4f},
                               {-0.45f, 0.3f, 6, 0.75f, 1.1f},
                               {0.2f, -0.55f, 5, 0.7f, 2.0f},
                               {-0.3f, -0.4f, 4, 0.55f, 2.7f}};
    for (const auto& s : shafts) {
        const float r = s[3], l = s[2];
        const Profile shaft = {{0, -1}, {r, -1, true}, {r, l - 1.6f * r, true}, {0, l - 1}};
        MeshBuilder c = Lathe(shaft, {6, true, 1, 2, s[4]});
        c.Transform(Place(at, {s[1], 0, -s[0]}));
        m.Append(c, Place({0, 0, 0}));
    }
    m.AddMaterial(Textured("berg.jpg", 0.1f, 10));
    m.Append(Boulder(at + D3DXVECTOR3(0, -0.4f, 0), 2.2f, 0.45f, 55), Place({0, 0, 0}));
    return m;
}

// A mountain with a rugged peak, made for the first row (wide along x after its scale; the
// second row stretches it into a ridge along z).
MeshBuilder Mountain() {
    MeshBuilder m;
    m.AddMaterial(Textured("berg.jpg", 0.1f, 10));
    const D3DXVECTOR3 at(0, -9, -78);
    const float r = 22, h = 24;
    Profile profile = {{0, 0}, {r, 0, true}};
    for (int i = 1; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8;
        profile.push_back({r * std::pow(1 - t, 1.3f) + 0.01f, h * std::pow(t, 0.8f)});
    }
    profile.push_back({0, h});
    MeshBuilder mountain = Lathe(profile, {28, false, 4, 12, 0});
    mountain.Transform(Place(at, {0, 0, 0}, {1.5f, 0.8f, 0.5f}));
    Roughen(mountain, at + D3DXVECTOR3(0, 3, 0), 0.25f, 0.07f, 78);
    m.Append(mountain, Place({0, 0, 0}));
    return m;
}

// A rock, made for the first row: a long, low, weathered slab.
MeshBuilder Rock() {
    MeshBuilder m;
    m.AddMaterial(Textured("berg.jpg", 0.1f, 10));
    const D3DXVECTOR3 at = OnGround(26, 47);
    m.Append(Boulder(at, 5, 0.5f, 47), Place(-at) * Place(at, {0, 0, 0}, {2, 1, 0.6f}));
    return m;
}

// A campfire: a ring of stones, crossed logs and glowing embers.
MeshBuilder Campfire() {
    MeshBuilder m;
    m.AddMaterial(Textured("berg.jpg", 0.1f, 10));
    const D3DXVECTOR3 at = OnGround(18, -35);
    for (int i = 0; i < 10; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 10;
        m.Append(Boulder(at + D3DXVECTOR3(1.7f * std::cos(a), 0, 1.7f * std::sin(a)), 0.45f, 0.7f, 350 + i),
                 Place({0, 0, 0}));
    }
    m.AddMaterial(Textured("bark01.jpg", 0.05f, 5));
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 5 + 0.3f;
        const D3DXVECTOR3 foot = at + D3DXVECTOR3(1.2f * std::cos(a), 0.1f, 1.2f * std::sin(a));
        AddRod(m, foot, at + D3DXVECTOR3(0.15f * std::cos(a), 1.4f, 0.15f * std::sin(a)), 0.16f, 8, 1, 0.6f);
    }
    m.AddMaterial(Painted(0xFF7A20, 0.2f, 10, 0.9f));
    m.Append(Boulder(at + D3DXVECTOR3(0, -0.15f, 0), 0.9f, 0.35f, 360), Place({0, 0, 0}));
    return m;
}

// A branching limb: a rod from `from` along `direction`, splitting `depth` more times.
void AddLimb(MeshBuilder& m, const D3DXVECTOR3& from, const D3DXVECTOR3& direction, float length,
             float radius, int depth, uint32_t seed, std::vector<D3DXVECTOR3>* tips) {
    const D3DXVECTOR3 to = from + Normalized(direction) * length;
    AddRod(m, from - Normalized(direction) * (radius * 0.5f), to, radius, 8, 2, 0.7f);
    if (depth == 0) {
        if (tips)
            tips->push_back(to);
        return;
    }
    for (int k = 0; k < 2 + static_cast<int>(seed % 2); ++k) {
        const float yaw = 2 * Pi * Random01(seed, k), tilt = 0.5f + 0.5f * Random01(seed, k, 1);
        const D3DXVECTOR3 side(std::cos(yaw), 0, std::sin(yaw));
        AddLimb(m, to, Normalized(direction) + side * tilt, length * 0.68f, radius * 0.62f, depth - 1,
                Hash(seed, k), tips);
    }
}

// A dead tree of bare, forking branches behind the board, to the right.
MeshBuilder DeadTree() {
    MeshBuilder m;
    m.AddMaterial(Bark());
    const D3DXVECTOR3 at = OnGround(-34, -48);
    AddRod(m, at - D3DXVECTOR3(0, 1.5f, 0), at + D3DXVECTOR3(0.3f, 6, 0), 0.75f, 12, 3, 0.65f);
    AddLimb(m, at + D3DXVECTOR3(0.3f, 6, 0), {0.3f, 1, 0.1f}, 3.5f, 0.45f, 3, 7, nullptr);
    for (int i = 0; i < 4; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 4 + 0.4f;
        AddRod(m, at + D3DXVECTOR3(0, 0.6f, 0),
               at + D3DXVECTOR3(1.6f * std::cos(a), -0.6f, 1.6f * std::sin(a)), 0.3f, 8, 1, 0.3f);
    }
    return m;
}

// A gnarled monster tree behind the board, to the left: a twisted trunk with a gaping
// face, clawing branches and a dark crown.
MeshBuilder MonsterTree() {
    MeshBuilder m;
    MeshMaterial bark = Bark();
    bark.diffuse = {0.7f, 0.62f, 0.55f, 1};
    m.AddMaterial(bark);
    const D3DXVECTOR3 at = OnGround(-66, -44);
    ProfilePen pen(3.2f);
    pen.Curve({{2.2f, 1.2f}, {1.7f, 4}, {1.9f, 7}, {1.4f, 10}, {1.0f, 12}}).FlatTop();
    MeshBuilder trunk = Lathe(pen.Get(), {16, false, 2, 4, 0});
    for (MeshVertex& v : trunk.Vertices()) {
        const float twist = 0.12f * v.position.y;
        const float x = v.position.x, z = v.position.z;
        v.position.x = x * std::cos(twist) - z * std::sin(twist);
        v.position.z = x * std::sin(twist) + z * std::cos(twist);
    }
    trunk.Transform(Place(at - D3DXVECTOR3(0, 1, 0)));
    Roughen(trunk, at + D3DXVECTOR3(0, 5, 0), 0.12f, 0.5f, 66);
    m.Append(trunk, Place({0, 0, 0}));
    std::vector<D3DXVECTOR3> tips;
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 5;
        AddLimb(m, at + D3DXVECTOR3(0, 9.5f + 0.4f * static_cast<float>(i), 0),
                {std::cos(a), 0.5f, std::sin(a)}, 4, 0.55f, 2, 90 + i, &tips);
    }
    m.AddMaterial(Foliage(0.45f));
    for (size_t i = 0; i < tips.size(); i += 2)
        m.Append(Boulder(tips[i] - D3DXVECTOR3(0, 1, 0), 1.8f, 0.7f, 700 + static_cast<uint32_t>(i)),
                 Place({0, 0, 0}));
    // The face: two glowing eyes over a dark, gaping mouth, towards the board.
    m.AddMaterial(Painted(0xFFB030, 0.3f, 20, 1));
    for (const float side : {-0.7f, 0.7f})
        m.Append(Ball(0.3f, 8, 1), Place(at + D3DXVECTOR3(side + 0.6f, 6.2f, -1.75f)));
    m.AddMaterial(Painted(0x100806, 0, 1));
    m.Append(Ball(0.8f, 10, 1), Place(at + D3DXVECTOR3(0.6f, 4.4f, -1.55f), {0, 0, 0}, {1.2f, 0.6f, 0.4f}));
    return m;
}

// A fir: a trunk (reaching well into the ground) under tiers of cones, its foot at the
// first row's place.
MeshBuilder Fir() {
    MeshBuilder m;
    m.AddMaterial(Bark());
    const D3DXVECTOR3 at(-35, -4, 30);
    AddRod(m, at - D3DXVECTOR3(0, 3, 0), at + D3DXVECTOR3(0, 4, 0), 0.6f, 10, 2, 0.6f);
    m.AddMaterial(Foliage(0.6f));
    for (int tier = 0; tier < 4; ++tier) {
        const float base = 2.5f + 2.8f * static_cast<float>(tier), r = 4.2f - 0.9f * static_cast<float>(tier);
        const Profile cone = {
            {0, 0}, {r, 0, true}, {r * 0.8f, 0.6f}, {0, 5.2f - 0.5f * static_cast<float>(tier)}};
        AddTurned(m, cone, at + D3DXVECTOR3(0, base, 0), 12, 2);
    }
    return m;
}

// A broadleaf tree: a stout trunk parting into limbs under a crown of leafy clumps, made
// for its row (scale 6).
MeshBuilder Broadleaf() {
    MeshBuilder m;
    m.AddMaterial(Bark());
    const D3DXVECTOR3 at = OnGround(35, 28);
    AddRod(m, at - D3DXVECTOR3(0, 2, 0), at + D3DXVECTOR3(0, 5, 0), 0.9f, 12, 2, 0.7f);
    std::vector<D3DXVECTOR3> tips;
    AddLimb(m, at + D3DXVECTOR3(0, 5, 0), {0, 1, 0}, 3, 0.6f, 2, 3, &tips);
    m.AddMaterial(Foliage(0.75f));
    uint32_t seed = 300;
    for (const D3DXVECTOR3& tip : tips)
        m.Append(Boulder(tip - D3DXVECTOR3(0, 1.2f, 0), 2.6f, 0.8f, seed++), Place({0, 0, 0}));
    return m;
}

// Upright in its file, so that the first row's lean is the row's own and the trees placed
// on the ground stand straight.
MeshBuilder UprightFir(const SceneLayout& layout);

constexpr char StonesFile[] = "stones3.x", StoneFile[] = "stone2.x", TrunkFile[] = "ftree.x",
               CrateFile[] = "crate.x", CrystalFile[] = "crystal.x", MountainFile[] = "berg2.x",
               RockFile[] = "felsen.x", FireFile[] = "campfire.x", DeadFile[] = "baum.x",
               MonsterFile[] = "monstertree.x", FirFile[] = "tree09.x", BroadleafFile[] = "tree03.x";

MeshBuilder UprightFir(const SceneLayout& layout) {
    Placement row = RowOf(layout, FirFile);
    row.rotation = {0, 0, 0};
    return InFrame(Fir(), row);
}

} // namespace

std::vector<SceneMeshRecipe> LandscapeMeshes() {
    const std::string open = "landscape: placed at (0, 0, 0), ";
    return {
        {StonesFile, "landscape: heap of stones", Fitted<StoneHeap, StonesFile>},
        {StoneFile, "landscape: standing stone (box geom)", Fitted<StandingStone, StoneFile>},
        {TrunkFile, open + "scale 1: fallen trunk behind the board (box geom)",
         Fitted<FallenTrunk, TrunkFile>},
        {CrateFile, open + "scale 1: crate between campfire and crystal", Fitted<SupplyCrate, CrateFile>},
        {CrystalFile,
         "landscape: blue crystals on a rock (box geom); the second and third stand on the ground at (-4, "
         "-60) "
         "and (-42, 11.4), as high above it as the first",
         Fitted<Crystals, CrystalFile>},
        {MountainFile, "landscape: mountain (box geom); the second, stretched into a ridge, at (-100, -9, 0)",
         Fitted<Mountain, MountainFile>},
        {RockFile,
         "landscape: weathered rock (box geom), placed three times on the ground at (26, 47), (-40, -44) and "
         "(-72, -62)",
         Fitted<Rock, RockFile>},
        {FireFile, "landscape: campfire of stones, logs and embers (box geom)", Fitted<Campfire, FireFile>},
        {DeadFile, open + "scaled 0.6: dead tree behind the board (box geom)", Fitted<DeadTree, DeadFile>},
        {MonsterFile, open + "scale 0.1: gnarled monster tree with a face, behind the board",
         Fitted<MonsterTree, MonsterFile>},
        {FirFile, "landscape: fir, upright in its file, placed three times", UprightFir},
        {BroadleafFile, "landscape: broadleaf tree", Fitted<Broadleaf, BroadleafFile>},
    };
}

} // namespace assets
