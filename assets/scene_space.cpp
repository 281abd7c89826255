// Scene 7, space: a round, open station deck with the board at its middle, a low ring wall,
// a module at each end, the machinery under the deck, a freighter and a ringed planet.
#include "angles.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"

#include <cmath>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

// The deck's top (just under the board), the ring wall's inside radius and height.
constexpr float Deck = -0.06f, Ring = 8.7f, RingTop = 2.1f;
constexpr int Sides = 16;

MeshMaterial Hull() {
    return Textured("env31.jpg", 0.6f, 40);
}

// The deck: a sixteen-sided plate with a raised edge round the board's squares.
MeshBuilder DeckFloor() {
    MeshBuilder m;
    m.AddMaterial(Textured("metalbr.jpg", 0.5f, 40));
    const Profile plate = {{0, 0}, {Ring + 0.3f, 0, true}, {Ring + 0.3f, 0.3f, true}, {0, 0.3f}};
    AddTurned(m, plate, {0, Deck - 0.3f, 0}, Sides, 3, true);
    return m;
}

// The ring wall round the deck, with ribs on its outside and a rail on top.
MeshBuilder RingWall() {
    MeshBuilder m;
    m.AddMaterial(Hull());
    for (int i = 0; i < Sides; ++i) {
        const float a0 = 2 * Pi * (static_cast<float>(i) + 0.5f) / Sides, a1 = a0 + 2 * Pi / Sides;
        if (std::fabs(std::sin((a0 + a1) / 2)) > 0.9f)
            continue; // the modules stand there
        const D3DXVECTOR3 p0(std::cos(a0), 0, std::sin(a0)), p1(std::cos(a1), 0, std::sin(a1));
        const float half = Length(p1 - p0) * (Ring + 0.25f) / 2;
        const D3DXVECTOR3 mid = (p0 + p1) * (0.5f * (Ring + 0.25f));
        MeshBuilder panel = BevelledBox({half * 2, RingTop - Deck, 0.5f}, 0.05f, 2);
        m.Append(panel, Place(mid + D3DXVECTOR3(0, (RingTop + Deck) / 2, 0), {0, Pi / 2 - (a0 + a1) / 2, 0}));
        m.Append(BevelledBox({0.3f, RingTop - Deck + 0.3f, 0.4f}, 0.05f, 1),
                 Place(p1 * (Ring + 0.6f) + D3DXVECTOR3(0, (RingTop + Deck) / 2, 0), {0, Pi / 2 - a1, 0}));
    }
    return m;
}

// The machinery under the deck: a turned hull tapering to a reactor, with antennae.
MeshBuilder Underside() {
    MeshBuilder m;
    m.AddMaterial(Textured("env32.jpg", 0.6f, 40));
    ProfilePen pen(1.2f);
    pen.Line(2.5f, 1.5f).Curve({{5.5f, 3.4f}, {8.2f, 4.6f}}).Line(Ring + 0.4f, 5.2f, true).FlatTop();
    AddTurned(m, pen.Get(), {0.1f, Deck - 0.3f - 5.2f, 0}, Sides, 4, true);
    m.AddMaterial(Painted(0x60D0FF, 0.5f, 30, 1));
    AddTurned(m, {{0, 0}, {1.0f, 0, true}, {1.3f, 0.8f}, {0, 0.8f}}, {0.1f, Deck - 6.3f, 0}, 16, 1);
    m.AddMaterial(Painted(0x707880, 0.6f, 40));
    for (int i = 0; i < 3; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 3 + 0.5f;
        const D3DXVECTOR3 root(0.1f + 5 * std::cos(a), Deck - 2.5f, 5 * std::sin(a));
        AddRod(m, root, root + D3DXVECTOR3(2.5f * std::cos(a), -3.5f, 2.5f * std::sin(a)), 0.12f, 6, 1, 0.4f);
    }
    return m;
}

// The end module at +z: a low block under a sloped roof (low enough for the game's camera
// to see the board over it) whose inside wall faces the board, joined to the ring wall by
// two cheeks.
MeshBuilder EndModule() {
    MeshBuilder m;
    m.AddMaterial(Hull());
    const float z0 = Ring, z1 = Ring + 4.5f, w = 5, h = 1.5f;
    AddBlock(m, {-w, Deck - 0.6f, z0}, {w, h, z1}, 0.1f, 2);
    MeshBuilder roof =
        Extrude({{-w, 0}, {w, 0}, {w * 0.8f, 0.6f}, {-w * 0.8f, 0.6f}}, z1 - z0 - 0.4f, 0.1f, 2);
    m.Append(roof, Place({0, h, (z0 + z1) / 2}));
    for (const float side : {-1.0f, 1.0f})
        AddBlock(m, {side * w - 0.35f, Deck, z0 - 1.5f}, {side * w + 0.35f, RingTop, z0 + 0.2f}, 0.05f, 1);
    m.AddMaterial(Painted(0x80E0FF, 0.8f, 60, 0.6f));
    for (const float x : {-3.0f, 0.0f, 3.0f})
        AddBlock(m, {x - 1.0f, 0.3f, z1 - 0.02f}, {x + 1.0f, 1.0f, z1 + 0.05f}, 0.02f, 1);
    return m;
}

// A freighter: a long hull of cargo blocks between a bridge and four engines.
MeshBuilder Freighter() {
    const D3DXVECTOR3 at(-50, 4, 35);
    MeshBuilder ship;
    ship.AddMaterial(Textured("env32.jpg", 0.5f, 30));
    AddRod(ship, {0, 0, -12}, {0, 0, 12}, 1.2f, 12, 4);
    for (int i = 0; i < 4; ++i)
        AddBlock(ship, {-2.2f, -2, -9 + 4.5f * static_cast<float>(i)},
                 {2.2f, 2, -5.5f + 4.5f * static_cast<float>(i)}, 0.15f, 2);
    ProfilePen bridge(2.2f);
    bridge.Line(2.4f, 2.5f).Round(1.2f, 4.2f, 4).FlatTop();
    AddTurned(ship, bridge.Get(), {0, -2, 10.5f}, 12, 2);
    for (const float x : {-1.6f, 1.6f})
        for (const float y : {-1.4f, 1.4f})
            AddRod(ship, {x, y, -10}, {x, y, -14}, 0.9f, 12, 2, 1.2f);
    ship.AddMaterial(Painted(0xFF9040, 0.5f, 30, 1));
    for (const float x : {-1.6f, 1.6f})
        for (const float y : {-1.4f, 1.4f})
            AddRod(ship, {x, y, -14}, {x, y, -14.3f}, 0.85f, 12, 1);
    ship.Transform(Place(at, {0, 0.2f, 0}));
    return ship;
}

// A planet with a ring, lit on its own.
MeshBuilder RingedPlanet() {
    MeshBuilder m;
    m.AddMaterial(Textured("black12.jpg", 0.1f, 10));
    const D3DXVECTOR3 at(-60, 9, -70);
    m.Append(Ball(12, 32, 12), Place(at));
    MeshBuilder ring =
        Lathe({{17, -0.2f}, {26, -0.2f, true}, {26, 0.2f, true}, {17, 0.2f, true}, {17, -0.2f}},
              {48, false, 8, 4, 0});
    m.Append(ring, Place(at, {0.35f, 0, 0.2f}));
    return m;
}

constexpr char HullFile[] = "env3.x", ModuleFile[] = "env31.x", UnderFile[] = "env32.x",
               FloorFile[] = "env3c.x", FreighterFile[] = "spacefreighter.x", PlanetFile[] = "sfplanet.x";

} // namespace

std::vector<SceneMeshRecipe> SpaceMeshes() {
    return {
        {HullFile, "space: the station's ring wall", Fitted<RingWall, HullFile>},
        {ModuleFile, "space: end module of the station, placed at both ends", Fitted<EndModule, ModuleFile>},
        {UnderFile, "space: machinery under the station's deck", Fitted<Underside, UnderFile>},
        {FloorFile, "space: the station's deck under the board", Fitted<DeckFloor, FloorFile>},
        {FreighterFile, "space: freighter", Fitted<Freighter, FreighterFile>},
        {PlanetFile, "space: ringed planet", Fitted<RingedPlanet, PlanetFile>},
    };
}

} // namespace assets
