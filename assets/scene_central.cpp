// Scene 9, the central room: a square hall of stone whose four wings lead to the torches
// (and the scene's four lights) far out along the axes, a dais under the board's squares,
// a coffered ceiling over the hall, and four pedestals around the board.
#include "angles.h"
#include "furniture.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"

#include <cmath>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

constexpr float Floor = -1.3f, Hall = 22, HallTop = 16, WingEnd = 53, WingHalf = 5, WingTop = 8, Wall = 1;

MeshMaterial Stone() {
    return Textured("bstone1.jpg", 0.1f, 8);
}

// One side of the hall's wall (along x at z = Hall, facing -z), open where its wing leaves.
void AddHallSide(MeshBuilder& m, float yaw) {
    MeshBuilder side;
    const float uv = 6;
    AddBlock(side, {-Hall - Wall, Floor - 1, Hall}, {-WingHalf, HallTop + Wall, Hall + Wall}, 0, uv);
    AddBlock(side, {WingHalf, Floor - 1, Hall}, {Hall + Wall, HallTop + Wall, Hall + Wall}, 0, uv);
    AddBlock(side, {-WingHalf, WingTop, Hall}, {WingHalf, HallTop + Wall, Hall + Wall}, 0, uv);
    m.Append(side, Place({0, 0, 0}, {0, yaw, 0}));
}

MeshBuilder HallWalls() {
    MeshBuilder m;
    m.AddMaterial(Stone());
    for (int i = 0; i < 4; ++i)
        AddHallSide(m, Pi / 2 * static_cast<float>(i));
    m.AddMaterial(Textured("granit.jpg", 0.2f, 15));
    AddBlock(m, {-Hall, Floor - 1, -Hall}, {Hall, Floor, Hall}, 0, 8);
    // A low dais whose top lies just under the board's squares, long enough to the left and
    // right for the game's two rows of captured pieces on either side.
    m.AddMaterial(Textured("stonewh1.jpg", 0.2f, 15));
    AddBlock(m, {0.1f - 7.2f, Floor, 0.1f - 5.2f}, {0.1f + 7.2f, -0.885f, 0.1f + 5.2f}, 0.08f, 4);
    return m;
}

// A wing: floor, walls, vault and end wall from the hall out along +z, turned by yaw.
MeshBuilder Wing(float yaw) {
    MeshBuilder w;
    w.AddMaterial(Stone());
    const float uv = 6;
    AddBlock(w, {-WingHalf - Wall, Floor - 1, Hall}, {-WingHalf, WingTop + Wall, WingEnd}, 0, uv);
    AddBlock(w, {WingHalf, Floor - 1, Hall}, {WingHalf + Wall, WingTop + Wall, WingEnd}, 0, uv);
    AddBlock(w, {-WingHalf - Wall, Floor - 1, WingEnd}, {WingHalf + Wall, WingTop + Wall, WingEnd + Wall}, 0,
             uv);
    AddBlock(w, {-WingHalf, WingTop, Hall + Wall}, {WingHalf, WingTop + Wall, WingEnd}, 0, uv);
    w.AddMaterial(Textured("granit.jpg", 0.2f, 15));
    AddBlock(w, {-WingHalf, Floor - 1, Hall + Wall}, {WingHalf, Floor, WingEnd}, 0, 8);
    w.Transform(Place({0, 0, 0}, {0, yaw, 0}));
    return w;
}

// The wings towards the lights S1 (-x), S2 (+z), S0 (+x) and S3 (-z).
MeshBuilder WestWing() {
    return Wing(-Pi / 2);
}
MeshBuilder NorthWing() {
    return Wing(0);
}
MeshBuilder EastWing() {
    return Wing(Pi / 2);
}
MeshBuilder SouthWing() {
    return Wing(Pi);
}

// A coffered ceiling over the hall: a slab with a grid of beams under it.
MeshBuilder Ceiling() {
    MeshBuilder m;
    m.AddMaterial(Textured("crCeilingPCX.jpg", 0.1f, 8));
    AddBlock(m, {-Hall, HallTop, -Hall}, {Hall, HallTop + 0.8f, Hall}, 0, 8);
    for (float t = -Hall + 5.5f; t < Hall - 1; t += 5.5f) {
        AddBlock(m, {t - 0.5f, HallTop - 1, -Hall}, {t + 0.5f, HallTop, Hall}, 0.1f, 4);
        AddBlock(m, {-Hall, HallTop - 1.02f, t - 0.5f}, {Hall, HallTop - 0.02f, t + 0.5f}, 0.1f, 4);
    }
    return m;
}

// A pedestal, made for the first row: a moulded stone column waist-high.
MeshBuilder Pedestal() {
    MeshBuilder m;
    m.AddMaterial(Textured("stonewh1.jpg", 0.2f, 15));
    ProfilePen pen(0.9f);
    pen.Line(0.9f, 0.3f, true)
        .Line(0.75f, 0.45f, true)
        .Line(0.55f, 0.6f)
        .Line(0.5f, 2.0f)
        .Line(0.75f, 2.2f, true)
        .Line(0.9f, 2.4f, true)
        .FlatTop();
    AddTurned(m, pen.Get(), {-5.5f, Floor, 6.7f}, 8, 3, true);
    return m;
}

constexpr char Hub[] = "central_roomm.x", W1[] = "central_room1.x", W2[] = "central_room2.x",
               W3[] = "central_room3.x", W4[] = "central_room4.x", CeilingFile[] = "env2f.x",
               PedestalFile[] = "env2e.x";

} // namespace

std::vector<SceneMeshRecipe> CentralRoomMeshes() {
    return {
        {Hub, "central room: the hall's walls and floor", Fitted<HallWalls, Hub>},
        {W1, "central room: the west wing (towards the light at (-43, 1.8, 1))", Fitted<WestWing, W1>},
        {W2, "central room: the north wing (towards the light at (-3, 1.8, 50))", Fitted<NorthWing, W2>},
        {W3, "central room: the east wing (towards the light at (42, 2, 0))", Fitted<EastWing, W3>},
        {W4, "central room: the south wing (towards the light at (6, 1.8, -44))", Fitted<SouthWing, W4>},
        {CeilingFile, "central room: coffered ceiling over the hall", Fitted<Ceiling, CeilingFile>},
        {PedestalFile, "central room: pedestal, placed four times around the board",
         Fitted<Pedestal, PedestalFile>},
    };
}

} // namespace assets
