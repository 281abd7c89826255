// The space ships that spin beyond the station: a sailing ship with square sails on a
// mast above and below its hull, fins of sail at its sides and a jib over its bow; and a
// wheel station, a ring on spokes round a hub with a docking spire, a dish and solar
// panels. The scene draws them unlit and spinning about their upright axes, so each
// stands centred on that axis and its skin carries the light.
#include "angles.h"
#include "figure_parts.h"
#include "scene_models.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {

using namespace figures;

namespace {

// The space scene shows both at this scale: world units per model unit.
constexpr float SpaceScale = 0.01f;

struct ShipCoats {
    int hull, metal, lights, sail;
};

ShipCoats AddShipCoats(Figure& f, uint32_t hull, uint32_t windows, uint32_t lights, uint32_t sail,
                       uint32_t ribs) {
    ShipCoats c{};
    c.hull = f.AddCoat({CoatKind::Hull, hull, windows, hull, windows});
    c.metal = f.AddCoat({CoatKind::Metal, 0x9098A4, 0x4A505A, 0x9098A4, 0x4A505A});
    c.lights = f.AddCoat({CoatKind::Glow, lights, 0x103870, lights, 0x103870});
    c.sail = f.AddCoat({CoatKind::Sail, sail, ribs, sail, ribs});
    return c;
}

// A rod from the origin up along +y.
MeshBuilder Mast(float length, float radius) {
    MeshBuilder mast = Staff(length, radius);
    mast.Transform(Place({0, 0, 0}, {0, 0, Pi / 2}));
    return mast;
}

// World units: the hull runs along x from the stern to the bow, its keel line at y = 0.
Figure SailShip() {
    Figure f;
    f.AddJoint("ship", -1, {0, 0, 0});
    const ShipCoats c = AddShipCoats(f, 0xD8DCE4, 0xFFE8A0, 0xFF9A40, 0xF4E6BC, 0xA8702C);
    // The hull is turned along its own y (stern at 0), then laid along x, its own +x up,
    // so that the painted light falls on its top.
    const MeshBuilder hull =
        Turned({{0.08f, 0}, {0.5f, 0.5f}, {0.72f, 1.8f}, {0.66f, 3.4f}, {0.36f, 4.5f}, {0.02f, 5.3f}}, 14);
    f.AddPart("ship", hull, Place({-2.5f, 0, 0}, {Pi, 0, Pi / 2}), c.hull);
    f.AddPart("ship", Ellipsoid(0.75f, 0.3f, 0.32f, 10), Place({1.1f, 0.58f, 0}), c.lights, WrapX);
    for (float side : {-1.0f, 1.0f}) {
        const MeshBuilder engine = Turned({{0.2f, 0}, {0.28f, 0.2f}, {0.26f, 1.3f}, {0.12f, 1.6f}}, 10);
        f.AddPart("ship", engine, Place({-1.3f, -0.15f, side * 0.78f}, {0, 0, Pi / 2}), c.metal);
        f.AddPart("ship", Ellipsoid(0.06f, 0.2f, 0.2f, 8), Place({-2.92f, -0.15f, side * 0.78f}), c.lights);
    }
    // Masts above and below, a bowsprit, and the beacons at their ends.
    f.AddPart("ship", Mast(4.3f, 0.06f), Place({0.2f, 0, 0}), c.metal, WrapX);
    f.AddPart("ship", Mast(2.3f, 0.05f), Place({0.2f, 0, 0}, {Pi, 0, 0}), c.metal, WrapX);
    f.AddPart("ship", Staff(1.4f, 0.04f), Place({2.4f, 0.15f, 0}, {0, 0, 0.12f}), c.metal, WrapX);
    for (float y : {4.35f, -2.35f})
        f.AddPart("ship", Ellipsoid(0.1f, 0.1f, 0.1f, 6), Place({0.2f, y, 0}), c.lights);
    // Square sails across the ship (a plate's own x-y turned into the y-z plane).
    const auto across = [](float x, float y) { return Place({x, y, 0}, {0, Pi / 2, 0}); };
    f.AddPart("ship", Plate({{-1.7f, 0}, {1.7f, 0}, {1.5f, 1.7f}, {-1.5f, 1.7f}}, 0.04f), across(0.3f, 0.9f),
              c.sail, LaidFlat);
    f.AddPart("ship", Plate({{-1.3f, 0}, {1.3f, 0}, {1.0f, 1.2f}, {-1.0f, 1.2f}}, 0.04f), across(0.3f, 2.85f),
              c.sail, LaidFlat);
    f.AddPart("ship", Plate({{-1.0f, 0}, {1.0f, 0}, {0.1f, -1.8f}, {-0.1f, -1.8f}}, 0.04f),
              across(0.3f, -0.4f), c.sail, LaidFlat);
    for (float y : {0.9f, 2.6f, 2.85f, 4.05f})
        f.AddPart("ship", Staff(y < 2 ? 3.6f : 2.8f, 0.035f),
                  Place({0.24f, y, y < 2 ? 1.8f : 1.4f}, {0, Pi / 2, 0}), c.metal, WrapX);
    // A jib from the mast down to the bowsprit, and fins of sail out to the sides.
    f.AddPart("ship", Plate({{0.6f, 3.6f}, {0.6f, 0.7f}, {3.6f, 0.3f}}, 0.03f), Place({0, 0, 0}), c.sail,
              LaidFlat);
    for (float side : {-1.0f, 1.0f})
        f.AddPart("ship", Plate({{-2.4f, 0}, {1.4f, 0}, {-1.8f, 2.3f}}, 0.04f),
                  Place({0, -0.05f, side * 0.35f}, {side * (Pi / 2 - 0.35f), 0, 0}), c.sail, LaidFlat);
    return f;
}

// World units: the wheel turns about y, its ring at y = 0.
Figure Station() {
    Figure f;
    f.AddJoint("base", -1, {0, 0, 0});
    const ShipCoats c = AddShipCoats(f, 0xC8CCD4, 0x9AE0FF, 0xFF4A30, 0x2A4A9A, 0xC8D0DC);
    f.AddPart("base",
              Turned({{0.3f, -2.3f},
                      {0.9f, -1.7f},
                      {1.15f, -0.5f},
                      {1.15f, 0.5f},
                      {0.9f, 1.5f},
                      {0.4f, 2.0f},
                      {0.16f, 2.6f}},
                     16),
              Place({0, 0, 0}), c.hull);
    Profile tube;
    AddArc(tube, 3.6f, 0, 0.48f, -Pi / 2, 3 * Pi / 2, 12);
    f.AddPart("base", Lathe(tube, {36, false, 1, 1, 0}), Place({0, 0, 0}), c.hull);
    for (int k = 0; k < 4; ++k) {
        const float a = Pi / 4 + Pi / 2 * static_cast<float>(k);
        f.AddPart("base", Staff(2.3f, 0.12f), Place({std::cos(a) * 1.0f, 0, -std::sin(a) * 1.0f}, {0, a, 0}),
                  c.metal, WrapX);
        // Navigation lights on the outside of the ring, between the spokes.
        const float b = a + Pi / 4;
        f.AddPart("base", Ellipsoid(0.12f, 0.12f, 0.12f, 6),
                  Place({std::cos(b) * 4.1f, 0, -std::sin(b) * 4.1f}), c.lights);
        // Solar panels out from the foot of the hub, under the spokes.
        f.AddPart("base", Staff(2.7f, 0.05f),
                  Place({std::cos(a) * 0.7f, -1.8f, -std::sin(a) * 0.7f}, {0, a, 0}), c.metal, WrapX);
        f.AddPart("base", Plate({{0, -0.45f}, {2.1f, -0.45f}, {2.1f, 0.45f}, {0, 0.45f}}, 0.04f),
                  Place({std::cos(a) * 1.2f, -1.8f, -std::sin(a) * 1.2f}, {Pi / 2, a, 0}), c.sail, LaidFlat);
    }
    f.AddPart("base", Spike(0.14f, 0.9f, 8), Place({0, 2.55f, 0}), c.metal);
    f.AddPart("base", Ellipsoid(0.14f, 0.14f, 0.14f, 6), Place({0, 3.5f, 0}), c.lights);
    f.AddPart("base", Mast(0.5f, 0.06f), Place({0, -2.75f, 0}), c.metal, WrapX);
    f.AddPart("base", Turned({{0.12f, -0.1f}, {0.85f, 0.35f}, {0.8f, 0.42f}, {0.1f, 0.05f}}, 14),
              Place({0, -2.75f, 0}, {Pi, 0, 0}), c.metal);
    return f;
}

// The one frame, left where it was built (not stood on the ground): the scene spins it
// about its own origin.
std::vector<FigureFrame> Still(const Figure& f) {
    const std::vector<d3d::D3DXVECTOR3> points = f.Posed(f.Rest());
    float lowest = points.front().y;
    for (const d3d::D3DXVECTOR3& p : points)
        lowest = std::min(lowest, p.y);
    return {{"still", f.Rest(), lowest}};
}

} // namespace

std::vector<SceneModelDesign> SpaceShips() {
    return {{"ssail.md2", "ssail.jpg", SpaceScale, {}, SailShip, Still},
            {"stbase.md2", "stbase.jpg", SpaceScale, {}, Station, Still}};
}

} // namespace assets
