// Scene 10, the hall: a long dark hall of stone on a flagstone floor, split into four
// quarters (each a raised border walk along its walls, and its walls with pilasters and a
// quarter of the ceiling), an antechamber behind an arched gate whose leaves stand open, four
// standing candelabra, barrels, a sack, crates and two skeletons.
#include "angles.h"
#include "furniture.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"

#include <cmath>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

// The hall's inside; the quarters meet at (MidX, MidZ); the gate wall stands at GateZ with
// an opening GateLeft..GateRight wide and GateTop high, and the game's camera starts in the
// antechamber behind it. The ceiling stands just under the top of the camera's region: the
// start view that shows the wide board and the captured rows beside it looks down from
// about 28 high.
constexpr float Floor = -1.06f, Top = 29, Left = -30, Right = 25, Back = -57, Front = 46, MidX = -2.5f,
                MidZ = 9, Wall = 1.5f, GateZ = -24, GateLeft = -11, GateRight = 7, GateTop = 12;

MeshMaterial Flagstones() {
    return Textured("envhfloor.jpg", 0.15f, 10);
}
MeshMaterial Masonry() {
    return Textured("envhwall.jpg", 0.1f, 8);
}

MeshBuilder MainFloor() {
    return FloorSlab(Flagstones(), Left, Back, Right, Front, Floor, 6);
}

// The x and z ranges of quarter n (1: far left, 2: far right, 3: near left, 4: near right).
struct Quarter {
    float x0, x1, z0, z1;
    bool left, far;
};
Quarter QuarterOf(int n) {
    const bool left = n % 2 == 1, far = n <= 2;
    return {left ? Left : MidX, left ? MidX : Right, far ? MidZ : Back, far ? Front : MidZ, left, far};
}

// Quarter n's border: a walk of raised flagstones along its two outer walls.
MeshBuilder Border(int n) {
    const Quarter q = QuarterOf(n);
    MeshBuilder m;
    m.AddMaterial(Flagstones());
    const float width = 2.5f, rise = 0.3f, side = q.left ? Left : Right - width;
    AddBlock(m, {side, Floor - 0.2f, q.z0}, {side + width, Floor + rise, q.z1}, 0.06f, 5);
    const float end = q.far ? Front - width : Back;
    const float x0 = q.left ? Left + width : q.x0, x1 = q.left ? q.x1 : Right - width;
    AddBlock(m, {x0, Floor - 0.2f, end}, {x1, Floor + rise, end + width}, 0.06f, 5);
    return m;
}

// Quarter n's walls: the outer walls with pilasters and a cornice, its quarter of the
// ceiling, and (near quarters) its half of the gate wall.
MeshBuilder Walls(int n) {
    const Quarter q = QuarterOf(n);
    MeshBuilder m;
    m.AddMaterial(Masonry());
    const float uv = 8, bottom = Floor - 1, x = q.left ? Left - Wall : Right, z = q.far ? Front : Back - Wall;
    const float zx0 = q.left ? Left - Wall : q.x0, zx1 = q.left ? q.x1 : Right + Wall;
    AddBlock(m, {x, bottom, q.z0}, {x + Wall, Top + Wall, q.z1}, 0, uv);
    AddBlock(m, {zx0, bottom, z}, {zx1, Top + Wall, z + Wall}, 0, uv);
    AddBlock(m, {q.x0, Top, q.z0}, {q.x1, Top + Wall, q.z1}, 0, uv);
    // Pilasters along the side wall and a cornice under the ceiling.
    const float inner = q.left ? Left : Right, out = q.left ? 0.8f : -0.8f;
    for (float pz = q.z0 + 5; pz < q.z1 - 2; pz += 9)
        AddBlock(m, {std::min(inner, inner + out), Floor, pz - 0.9f},
                 {std::max(inner, inner + out), Top, pz + 0.9f}, 0.08f, 4);
    AddBlock(m, {std::min(inner, inner + out * 1.3f), Top - 1.2f, q.z0},
             {std::max(inner, inner + out * 1.3f), Top, q.z1}, 0.1f, 4);
    if (!q.far) {
        // The gate wall from the side wall to the opening, and the lintel over it.
        const float g0 = q.left ? Left : GateRight, g1 = q.left ? GateLeft : Right;
        AddBlock(m, {g0, bottom, GateZ - Wall}, {g1, Top, GateZ}, 0, uv);
        const float l0 = q.left ? GateLeft : MidX, l1 = q.left ? MidX : GateRight;
        AddBlock(m, {l0, GateTop, GateZ - Wall}, {l1, Top, GateZ}, 0, uv);
    }
    return m;
}

template <int N> MeshBuilder BorderOf() {
    return Border(N);
}
template <int N> MeshBuilder WallsOf() {
    return Walls(N);
}

// The gate: a moulded frame around the opening and two heavy plank leaves standing open into
// the hall, with iron bands and rings.
MeshBuilder Gate() {
    MeshBuilder m;
    m.AddMaterial(Textured("stonewh1.jpg", 0.2f, 15));
    const float frame = 0.9f;
    for (const float x : {GateLeft - frame, GateRight})
        AddBlock(m, {x, Floor, GateZ - Wall - 0.3f}, {x + frame, GateTop + frame, GateZ + 0.3f}, 0.12f, 3);
    AddBlock(m, {GateLeft, GateTop, GateZ - Wall - 0.25f}, {GateRight, GateTop + frame, GateZ + 0.25f}, 0.12f,
             3);
    const int wood = m.AddMaterial(Textured("wood_b.jpg", 0.2f, 15)),
              iron = m.AddMaterial(Painted(0x2A2826, 0.6f, 40));
    const float width = (GateRight - GateLeft) / 2, height = GateTop - 0.2f, thick = 0.35f;
    for (const float side : {-1.0f, 1.0f}) {
        const float hinge = side < 0 ? GateLeft + 0.2f : GateRight - 0.2f;
        const float x0 = side < 0 ? hinge : hinge - thick, x1 = x0 + thick;
        m.UseMaterial(wood);
        AddBlock(m, {x0, Floor + 0.1f, GateZ + 0.3f}, {x1, Floor + height, GateZ + 0.3f + width}, 0.05f, 3);
        m.UseMaterial(iron);
        const float iron0 = side < 0 ? x1 : x0 - 0.08f, iron1 = iron0 + 0.08f;
        for (const float y : {1.5f, height / 2, height - 1.5f})
            AddBlock(m, {iron0, Floor + y, GateZ + 0.4f}, {iron1, Floor + y + 0.35f, GateZ + 0.2f + width},
                     0.02f, 1);
        const float ring = side < 0 ? iron1 + 0.25f : iron0 - 0.25f;
        m.Append(Extrude(ChamferedRectangle(0.7f, 0.7f, 0.25f), 0.12f, 0.03f, 1),
                 Place({ring, Floor + height / 2 - 1.2f, GateZ + width - 1}, {0, Pi / 2, 0}));
    }
    return m;
}

// A standing candelabrum, made for the first row: a tripod foot, a stem, and an arm with
// three cups and candles under the flames at 2.3.
MeshBuilder Candelabrum() {
    MeshBuilder m;
    m.AddMaterial(Painted(0x3A3A3A, 0.5f, 30));
    const D3DXVECTOR3 at(-16.5f, -1.1f, -15);
    ProfilePen pen(0.55f);
    pen.Line(0.55f, 0.12f, true)
        .Round(0.3f, 0.3f, 4)
        .Line(0.1f, 0.5f)
        .Line(0.08f, 1.55f)
        .Bead(0.12f, 0.07f, 4);
    pen.Line(0.08f, 1.8f).FlatTop();
    AddTurned(m, pen.Get(), at, 12, 1);
    AddBlock(m, at + D3DXVECTOR3(-0.62f, 1.76f, -0.06f), at + D3DXVECTOR3(0.62f, 1.86f, 0.06f), 0.02f, 1);
    const float offsets[] = {-0.58f, -0.02f, 0.56f};
    for (const float dx : offsets) {
        m.UseMaterial(0);
        AddTurned(m, {{0, 0}, {0.05f, 0, true}, {0.17f, 0.14f, true}, {0.15f, 0.16f, true}, {0, 0.16f}},
                  at + D3DXVECTOR3(dx, 1.86f, 0), 10, 1);
    }
    m.AddMaterial(Painted(0xE8E0C8, 0.2f, 10, 0.2f));
    for (const float dx : offsets)
        AddTurned(m, {{0, 0}, {0.09f, 0, true}, {0.09f, 0.24f, true}, {0, 0.3f}},
                  at + D3DXVECTOR3(dx, 1.98f, 0), 10, 1);
    return m;
}

// A sack of burlap slumped on the floor, tied at its neck.
MeshBuilder Sack() {
    MeshBuilder m;
    m.AddMaterial(Painted(0x8A7452, 0.05f, 5));
    ProfilePen pen(0.5f);
    pen.Curve({{0.75f, 0.2f}, {0.85f, 0.6f}, {0.7f, 1.05f}, {0.3f, 1.35f}, {0.16f, 1.45f}})
        .Line(0.22f, 1.7f)
        .Line(0.12f, 1.75f)
        .FlatTop();
    MeshBuilder body = Lathe(pen.Get(), {14, false, 2, 1, 0});
    // Lumpy: the sack gives way to its load.
    for (MeshVertex& v : body.Vertices())
        v.position.x *= 1 + 0.08f * std::sin(v.position.y * 5 + v.position.z * 3);
    body.RecomputeNormals();
    m.Append(body, Place({16, Floor, -18.5f}, {0.08f, 0, 0}));
    m.AddMaterial(Painted(0x5A4A30, 0.05f, 5));
    AddTurned(m, {{0, 0}, {0.2f, 0, true}, {0.2f, 0.08f, true}, {0, 0.08f}}, {16, Floor + 1.52f, -18.47f}, 10,
              1);
    return m;
}

// A barrel made for the first row (upright, its centre 0.96 above the floor, its axis at
// x = -23 + radius), so that the row that lays it on its side rests it on the floor.
MeshBuilder Barrel() {
    MeshBuilder m;
    const float r = 0.62f, h = 1.6f;
    const D3DXVECTOR3 at(-23 + r, Floor, 26.98f);
    m.AddMaterial(Textured("wood_b.jpg", 0.2f, 15));
    ProfilePen pen(r * 0.82f);
    pen.Curve({{r * 0.95f, h * 0.25f}, {r, h * 0.5f}, {r * 0.95f, h * 0.75f}, {r * 0.82f, h}})
        .Line(r * 0.74f, h, true)
        .Line(r * 0.74f, h - 0.05f)
        .FlatTop();
    AddTurned(m, pen.Get(), at, 18, 1);
    m.AddMaterial(Painted(0x2E2E2E, 0.6f, 40));
    for (const float y : {0.12f, 0.45f, 1.1f, 1.43f}) {
        const float rr = r * (0.84f + 0.16f * std::sin(Pi * y / h)) + 0.02f;
        AddTurned(m, {{0, 0}, {rr, 0, true}, {rr, 0.07f, true}, {0, 0.07f}}, at + D3DXVECTOR3(0, y, 0), 18,
                  1);
    }
    return m;
}

// A crate of planks, made for the first row with its bottom on the floor.
MeshBuilder Crate() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood_b.jpg", 0.15f, 10));
    const D3DXVECTOR3 at(18, Floor, -18);
    const float half = 0.95f, h = 1.5f, rim = 0.16f;
    AddBlock(m, at + D3DXVECTOR3(-half + 0.05f, 0.05f, -half + 0.05f),
             at + D3DXVECTOR3(half - 0.05f, h - 0.05f, half - 0.05f), 0.02f, 1);
    // Battens around every face's edges.
    for (const float y : {0.0f, h - rim}) {
        AddBlock(m, at + D3DXVECTOR3(-half, y, -half), at + D3DXVECTOR3(half, y + rim, -half + rim), 0.02f,
                 1);
        AddBlock(m, at + D3DXVECTOR3(-half, y, half - rim), at + D3DXVECTOR3(half, y + rim, half), 0.02f, 1);
        AddBlock(m, at + D3DXVECTOR3(-half, y, -half + rim),
                 at + D3DXVECTOR3(-half + rim, y + rim, half - rim), 0.02f, 1);
        AddBlock(m, at + D3DXVECTOR3(half - rim, y, -half + rim), at + D3DXVECTOR3(half, y + rim, half - rim),
                 0.02f, 1);
    }
    for (const float x : {-half, half - rim})
        for (const float z : {-half, half - rim})
            AddBlock(m, at + D3DXVECTOR3(x + 0.01f, rim + 0.01f, z + 0.01f),
                     at + D3DXVECTOR3(x + rim - 0.01f, h - rim - 0.01f, z + rim - 0.01f), 0.02f, 1);
    return m;
}

// A skeleton: skull, spine, ribs, pelvis and limbs as bones between joints (world units).
struct Pose {
    D3DXVECTOR3 pelvis, neck, head;
    D3DXVECTOR3 shoulder[2], elbow[2], hand[2];
    D3DXVECTOR3 hip[2], knee[2], foot[2];
};

MeshBuilder Skeleton(const Pose& p) {
    MeshBuilder m;
    m.AddMaterial(Painted(0xD6CBB0, 0.3f, 20));
    const float bone = 0.055f;
    auto limb = [&](const D3DXVECTOR3& a, const D3DXVECTOR3& b, float r) {
        AddRod(m, a, b, r, 8, 1, 0.8f);
        m.Append(Ball(r * 1.5f, 8, 1), Place(b));
    };
    for (int s = 0; s < 2; ++s) {
        limb(p.shoulder[s], p.elbow[s], bone);
        limb(p.elbow[s], p.hand[s], bone * 0.8f);
        limb(p.hip[s], p.knee[s], bone * 1.3f);
        limb(p.knee[s], p.foot[s], bone * 1.1f);
        AddRod(m, p.neck, p.shoulder[s], bone * 0.8f, 6, 1);
    }
    AddRod(m, p.hip[0], p.hip[1], 0.12f, 8, 1);
    // The spine in vertebrae, and ribs hooped around the upper half of it.
    const D3DXVECTOR3 spine = p.neck - p.pelvis;
    const int vertebrae = 9;
    for (int i = 0; i < vertebrae; ++i) {
        const D3DXVECTOR3 a = p.pelvis + spine * (static_cast<float>(i) / vertebrae),
                          b = p.pelvis + spine * ((static_cast<float>(i) + 0.75f) / vertebrae);
        AddRod(m, a, b, 0.065f, 8, 1);
    }
    const D3DXVECTOR3 across = Normalized(p.shoulder[1] - p.shoulder[0]), up = Normalized(spine),
                      forward = Normalized(Cross(across, up));
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3 root = p.pelvis + spine * (0.5f + 0.12f * static_cast<float>(i));
        const float w = 0.22f + 0.03f * static_cast<float>(i % 3);
        for (const float side : {-1.0f, 1.0f}) {
            D3DXVECTOR3 last = root;
            for (int k = 1; k <= 4; ++k) {
                const float a = Pi * static_cast<float>(k) / 4;
                const D3DXVECTOR3 next = root + across * (side * w * std::sin(a)) +
                                         forward * (0.2f * (1 - std::cos(a))) - up * (0.04f * k);
                AddRod(m, last, next, 0.025f, 6, 1);
                last = next;
            }
        }
    }
    m.Append(Ball(0.2f, 12, 1), Place(p.head, {0, 0, 0}, {0.85f, 1, 1.05f}));
    AddRod(m, p.head - up * 0.12f + forward * 0.06f, p.head - up * 0.24f + forward * 0.14f, 0.1f, 8, 1, 0.7f);
    m.AddMaterial(Painted(0x1A1612, 0.1f, 5));
    for (const float side : {-1.0f, 1.0f})
        m.Append(Ball(0.05f, 6, 1), Place(p.head + forward * 0.16f + across * (side * 0.07f) + up * 0.02f));
    return m;
}

// Sitting on the floor leaning back, its legs stretched out.
MeshBuilder SittingSkeleton() {
    const D3DXVECTOR3 at(16, Floor, 26);
    Pose p;
    p.pelvis = at + D3DXVECTOR3(0, 0.15f, 0);
    p.neck = at + D3DXVECTOR3(0.35f, 0.75f, 0);
    p.head = at + D3DXVECTOR3(0.2f, 1.0f, -0.1f);
    for (int s = 0; s < 2; ++s) {
        const float side = s ? 1.0f : -1.0f;
        p.shoulder[s] = p.neck + D3DXVECTOR3(0.05f, -0.05f, side * 0.2f);
        p.elbow[s] = p.shoulder[s] + D3DXVECTOR3(-0.05f, -0.3f, side * 0.1f);
        p.hand[s] = p.elbow[s] + D3DXVECTOR3(-0.28f, -0.12f, side * 0.05f);
        p.hip[s] = p.pelvis + D3DXVECTOR3(0, 0, side * 0.12f);
        p.knee[s] = p.hip[s] + D3DXVECTOR3(-0.45f, 0.15f, side * 0.05f);
        p.foot[s] = p.knee[s] + D3DXVECTOR3(-0.45f, -0.17f, side * 0.08f);
    }
    return Skeleton(p);
}

// Lying on its back near the far right candelabrum, one arm flung out.
MeshBuilder LyingSkeleton() {
    const D3DXVECTOR3 at(10, Floor + 0.1f, 30);
    Pose p;
    p.pelvis = at;
    p.neck = at + D3DXVECTOR3(-0.8f, 0, 0.1f);
    p.head = at + D3DXVECTOR3(-1.05f, 0.12f, 0.1f);
    for (int s = 0; s < 2; ++s) {
        const float side = s ? 1.0f : -1.0f;
        p.shoulder[s] = p.neck + D3DXVECTOR3(0.05f, 0, side * 0.2f);
        p.elbow[s] = p.shoulder[s] + D3DXVECTOR3(s ? -0.3f : 0.3f, 0, side * 0.15f);
        p.hand[s] = p.elbow[s] + D3DXVECTOR3(s ? -0.25f : 0.28f, 0, side * 0.12f);
        p.hip[s] = p.pelvis + D3DXVECTOR3(0, 0, side * 0.12f);
        p.knee[s] = p.hip[s] + D3DXVECTOR3(0.45f, 0, side * 0.06f);
        p.foot[s] = p.knee[s] + D3DXVECTOR3(0.45f, 0, side * (s ? 0.2f : 0.02f));
    }
    return Skeleton(p);
}

constexpr char FloorFile[] = "envhrf.x", F1[] = "envhr1f.x", W1[] = "envhr1w.x", F2[] = "envhr2f.x",
               W2[] = "envhr2w.x", F3[] = "envhr3f.x", W3[] = "envhr3w.x", F4[] = "envhr4f.x",
               W4[] = "envhr4w.x", GateFile[] = "door4.x", HolderFile[] = "cndlhold4.x",
               SackFile[] = "sack.x", BarrelFile[] = "barril.x", SittingFile[] = "skelett.x",
               LyingFile[] = "skelett2.x", CrateFile[] = "crate01.x";

} // namespace

std::vector<SceneMeshRecipe> HallMeshes() {
    return {
        {FloorFile, "hall: flagstone floor", Fitted<MainFloor, FloorFile>},
        {F1, "hall: border walk of the far left quarter", Fitted<BorderOf<1>, F1>},
        {W1, "hall: walls and ceiling of the far left quarter", Fitted<WallsOf<1>, W1>},
        {F2, "hall: border walk of the far right quarter", Fitted<BorderOf<2>, F2>},
        {W2, "hall: walls and ceiling of the far right quarter", Fitted<WallsOf<2>, W2>},
        {F3, "hall: border walk of the near left quarter", Fitted<BorderOf<3>, F3>},
        {W3, "hall: walls, ceiling and gate wall of the near left quarter", Fitted<WallsOf<3>, W3>},
        {F4, "hall: border walk of the near right quarter", Fitted<BorderOf<4>, F4>},
        {W4, "hall: walls, ceiling and gate wall of the near right quarter", Fitted<WallsOf<4>, W4>},
        {GateFile, "hall: the gate between antechamber and hall, its leaves open", Fitted<Gate, GateFile>},
        {HolderFile, "hall: standing candelabrum with three candles, placed four times",
         Fitted<Candelabrum, HolderFile>},
        {SackFile, "hall: sack by the crates", Fitted<Sack, SackFile>},
        {BarrelFile, "hall: barrel (two standing, one on its side)", Fitted<Barrel, BarrelFile>},
        {SittingFile, "hall: skeleton sitting on the floor", Fitted<SittingSkeleton, SittingFile>},
        {LyingFile, "hall: skeleton lying on the floor", Fitted<LyingSkeleton, LyingFile>},
        {CrateFile, "hall: crate, three stacked by the right wall", Fitted<Crate, CrateFile>},
    };
}

} // namespace assets
