// Scene 8, the dungeon: a vaulted hall of stone with ribs across its ceiling, a granite
// floor, four pillars carrying fire bowls around the board, a cage hanging on its chain, a
// barrel, a treasure chest and a dragon statue whose head is a part of its own.
#include "angles.h"
#include "furniture.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"

#include <cmath>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

constexpr float Floor = -6.4f, Ceiling = 22, Left = -42, Right = 42, Back = -34, Front = 34;
const D3DXVECTOR3 CageAt(-10, 3.5f, 2);

MeshBuilder Vault() {
    MeshBuilder m = RoomShell({{Left, Floor, Back}, {Right, Ceiling, Front}}, 1.5f,
                              Textured("bstone1.jpg", 0.1f, 8), Textured("bstone1.jpg", 0.1f, 8));
    m.UseMaterial(0);
    // Ribs: half rings of blocks from wall to wall under the ceiling.
    const int pieces = 14;
    const float spring = 8, radius = (Right - Left) / 2, rise = Ceiling - spring;
    for (float z = Back + 6; z < Front - 3; z += 12) {
        for (int i = 0; i < pieces; ++i) {
            const float a0 = Pi * static_cast<float>(i) / pieces,
                        a1 = Pi * static_cast<float>(i + 1) / pieces;
            const D3DXVECTOR3 p0(radius * std::cos(a0), spring + rise * std::sin(a0), z),
                p1(radius * std::cos(a1), spring + rise * std::sin(a1), z);
            const D3DXVECTOR3 mid = (p0 + p1) * 0.5f, span = p1 - p0;
            const float length = std::sqrt(span.x * span.x + span.y * span.y);
            MeshBuilder block = BevelledBox({length + 0.3f, 1.6f, 2.0f}, 0.2f, 4);
            m.Append(block, Place(mid, {0, 0, std::atan2(span.y, span.x)}));
        }
        for (const float x : {Left + 1, Right - 1})
            AddBlock(m, {x - 1, Floor, z - 1}, {x + 1, spring, z + 1}, 0.2f, 4);
    }
    return m;
}

MeshBuilder StoneFloor() {
    return FloorSlab(Textured("granit.jpg", 0.2f, 15), Left - 2, Back - 2, Right + 2, Front + 2, Floor, 8);
}

// A pillar with a fire bowl, made for the first pillar row: its bowl holds the fire at 1.2.
MeshBuilder FirePillar() {
    MeshBuilder m;
    m.AddMaterial(Textured("stonewh1.jpg", 0.2f, 15));
    const D3DXVECTOR3 at(-4.5f, Floor, 8);
    const float h = 1.2f - Floor - 0.3f;
    ProfilePen pen(0.9f);
    pen.Line(0.9f, 0.5f, true)
        .Line(0.7f, 0.7f, true)
        .Line(0.55f, 0.9f)
        .Line(0.45f, h - 1.2f)
        .Cove(0.9f, h - 0.3f, 4)
        .Line(0.9f, h, true)
        .FlatTop();
    AddTurned(m, pen.Get(), at, 16, 3);
    AddBlock(m, at + D3DXVECTOR3(-1.1f, 0, -1.1f), at + D3DXVECTOR3(1.1f, 0.5f, 1.1f), 0.08f, 3);
    m.AddMaterial(Painted(0x2A2420, 0.6f, 40));
    const Profile bowl = {
        {0, 0}, {0.6f, 0, true}, {1.1f, 0.45f, true}, {1.0f, 0.5f, true}, {0.55f, 0.15f, true}, {0, 0.15f}};
    AddTurned(m, bowl, at + D3DXVECTOR3(0, h, 0), 16, 1);
    return m;
}

// The cage hanging at its row: bottom, roof and bars, closed parts with tight bounds.
MeshBuilder Cage() {
    MeshBuilder m;
    m.AddMaterial(Painted(0x3A3430, 0.7f, 40));
    const float r = 1.6f, low = -1.2f, high = 2.6f;
    AddTurned(m, {{0, 0}, {r + 0.1f, 0, true}, {r + 0.1f, 0.25f, true}, {0, 0.25f}},
              CageAt + D3DXVECTOR3(0, low, 0), 20, 2);
    AddTurned(m, {{0, 0}, {r + 0.1f, 0, true}, {r + 0.1f, 0.2f, true}, {0.3f, 1.0f, true}, {0, 1.0f}},
              CageAt + D3DXVECTOR3(0, high, 0), 20, 2);
    for (int i = 0; i < 14; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 14;
        AddBlock(m, CageAt + D3DXVECTOR3(r * std::cos(a) - 0.07f, low + 0.25f, r * std::sin(a) - 0.07f),
                 CageAt + D3DXVECTOR3(r * std::cos(a) + 0.07f, high, r * std::sin(a) + 0.07f), 0.02f, 1);
    }
    return m;
}

// The cage's chain from its roof up to the vault.
MeshBuilder CageChain() {
    MeshBuilder m;
    m.AddMaterial(Painted(0x2E2A26, 0.7f, 40));
    const float from = CageAt.y + 3.6f, link = 0.6f;
    int i = 0;
    for (float y = from; y < Ceiling; y += link * 0.8f, ++i) {
        const D3DXVECTOR3 centre = CageAt + D3DXVECTOR3(0, y - CageAt.y + link / 2, 0);
        m.Append(Extrude({{-0.18f, -link / 2}, {0.18f, -link / 2}, {0.18f, link / 2}, {-0.18f, link / 2}},
                         0.08f, 0.02f, 1),
                 Place(centre, {0, i % 2 ? Pi / 2 : 0, 0}));
    }
    return m;
}

// A barrel with hoops by the left wall.
MeshBuilder Barrel() {
    MeshBuilder m;
    const D3DXVECTOR3 at(-35, Floor, -5);
    m.AddMaterial(Textured("wood_b.jpg", 0.2f, 15));
    ProfilePen pen(1.4f);
    pen.Curve({{1.75f, 1.0f}, {1.9f, 2.2f}, {1.75f, 3.4f}, {1.4f, 4.4f}}).Line(1.3f, 4.4f, true).FlatTop();
    AddTurned(m, pen.Get(), at, 20, 2);
    m.AddMaterial(Painted(0x2E2E2E, 0.6f, 40));
    for (const float y : {0.5f, 1.5f, 2.9f, 3.9f}) {
        const float r = 1.4f + 0.5f * std::sin(Pi * y / 4.4f) + 0.05f;
        AddTurned(m, {{0, 0}, {r, 0, true}, {r, 0.2f, true}, {0, 0.2f}}, at + D3DXVECTOR3(0, y - 0.1f, 0), 20,
                  1);
    }
    return m;
}

MeshBuilder TreasureChest() {
    return Placed(BandedChest(), {38, Floor, -0.55f}, Pi / 2);
}

// The dragon statue: a plinth with the body, wings, tail and legs (the head is dragon2).
MeshBuilder DragonBody() {
    MeshBuilder m;
    m.AddMaterial(Textured("stonewh1.jpg", 0.2f, 15));
    const D3DXVECTOR3 at(10, Floor, 2.3f);
    AddBlock(m, at + D3DXVECTOR3(-3.2f, 0, -1.8f), at + D3DXVECTOR3(3.2f, 1.2f, 1.8f), 0.15f, 3);
    // Side silhouette: x along the dragon (head towards -x), y up.
    const Outline body = {{-1.2f, 1.2f}, {2.6f, 1.2f},  {3.0f, 1.8f},  {3.6f, 2.2f},
                          {4.6f, 2.0f},  {3.8f, 2.6f},  {2.6f, 2.8f},  {1.6f, 3.6f},
                          {0.2f, 3.9f},  {-0.8f, 4.8f}, {-1.4f, 6.4f}, {-2.2f, 6.2f},
                          {-1.8f, 4.6f}, {-1.9f, 3.2f}, {-2.4f, 2.0f}, {-2.0f, 1.2f}};
    m.Append(Extrude(body, 1.6f, 0.2f, 3), Place(at));
    const Outline wing = {{-0.6f, 0},   {0.8f, 0},    {3.2f, 2.4f}, {2.4f, 2.2f},
                          {2.0f, 3.2f}, {1.2f, 2.2f}, {0.4f, 2.8f}, {0, 1.2f}};
    for (const float side : {-1.0f, 1.0f})
        m.Append(Extrude(wing, 0.15f, 0.04f, 3),
                 Place(at + D3DXVECTOR3(0, 3.4f, side * 0.8f), {side * 0.5f, 0, 0}));
    return m;
}

// The dragon's head on top of its neck, looking towards the board.
MeshBuilder DragonHead() {
    MeshBuilder m;
    m.AddMaterial(Textured("stonewh1.jpg", 0.2f, 15));
    const D3DXVECTOR3 at(10, Floor, 2.3f);
    const Outline head = {{-1.9f, 6.0f}, {-3.4f, 6.3f}, {-3.6f, 6.7f}, {-2.6f, 6.9f}, {-2.0f, 7.3f},
                          {-1.2f, 7.5f}, {-0.6f, 8.1f}, {-0.9f, 7.2f}, {-1.0f, 6.5f}, {-1.4f, 6.1f}};
    m.Append(Extrude(head, 1.1f, 0.2f, 3), Place(at));
    m.AddMaterial(Painted(0xFF6A10, 0.5f, 30, 0.8f));
    for (const float side : {-1.0f, 1.0f})
        m.Append(Ball(0.12f, 8, 1), Place(at + D3DXVECTOR3(-2.3f, 7.0f, side * 0.5f)));
    return m;
}

constexpr char VaultFile[] = "env2b.x", CageFile[] = "cage.x", ChainFile[] = "cage2.x",
               BarrelFile[] = "barrel2.x", ChestFile[] = "chesta.x", BodyFile[] = "dragon1.x",
               HeadFile[] = "dragon2.x", FloorFile[] = "env2x.x", PillarFile[] = "env2a.x";

} // namespace

std::vector<SceneMeshRecipe> DungeonMeshes() {
    return {
        {VaultFile, "dungeon: vaulted walls and ceiling", Fitted<Vault, VaultFile>},
        {CageFile, "dungeon: hanging cage (box geom with a body)", Fitted<Cage, CageFile>},
        {ChainFile, "dungeon: the cage's chain", Fitted<CageChain, ChainFile>},
        {BarrelFile, "dungeon: barrel by the left wall", Fitted<Barrel, BarrelFile>},
        {ChestFile, "dungeon: treasure chest by the right wall", Fitted<TreasureChest, ChestFile>},
        {BodyFile, "dungeon: dragon statue on its plinth", Fitted<DragonBody, BodyFile>},
        {HeadFile, "dungeon: the dragon statue's head", Fitted<DragonHead, HeadFile>},
        {FloorFile, "dungeon: granite floor", Fitted<StoneFloor, FloorFile>},
        {PillarFile, "dungeon: pillar with a fire bowl, placed four times around the board",
         Fitted<FirePillar, PillarFile>},
    };
}

} // namespace assets
