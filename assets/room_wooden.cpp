// Scene 5, the wooden room: log walls, ceiling beams and corner posts, a plank floor, a
// stone stove with its fire mouth, and the things of a cabin: a book and a candle on the
// long board table, a bucket, a chest, a broom, a sign, a stool and a wall torch.
#include "angles.h"
#include "furniture.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"

#include <cmath>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

constexpr float Floor = -3.9f, Ceiling = 14, Left = -21, Right = 21, Back = -30, Front = 25;
constexpr float TableTop = 4.156f; // the long table's top, just under the board

// A log of the radius lying from `from` to `to` (horizontal, along x or z).
void AddLog(MeshBuilder& m, const D3DXVECTOR3& from, const D3DXVECTOR3& to, float radius) {
    const D3DXVECTOR3 span = to - from;
    const float length = std::sqrt(span.x * span.x + span.z * span.z);
    MeshBuilder log =
        Lathe({{0, 0}, {radius, 0, true}, {radius, length, true}, {0, length}}, {14, false, 1, 4, 0});
    // Lay the lathe's y axis along the span.
    const float yaw = std::atan2(span.x, span.z);
    m.Append(log, Place(from, {Pi / 2, yaw, 0}));
}

MeshBuilder LogWalls() {
    MeshBuilder m = RoomShell({{Left, Floor, Back}, {Right, Ceiling, Front}}, 1,
                              Textured("cabin.jpg", 0.1f, 10), Textured("bucketi.jpg", 0.1f, 10));
    m.UseMaterial(0);
    const float r = 0.8f;
    for (float y = Floor + r; y < Ceiling - r; y += 2 * r) {
        AddLog(m, {Left + r * 0.6f, y, Back}, {Left + r * 0.6f, y, Front}, r);
        AddLog(m, {Right - r * 0.6f, y, Back}, {Right - r * 0.6f, y, Front}, r);
        AddLog(m, {Left, y, Back + r * 0.6f}, {Right, y, Back + r * 0.6f}, r);
        AddLog(m, {Left, y, Front - r * 0.6f}, {Right, y, Front - r * 0.6f}, r);
    }
    return m;
}

// Beams across the ceiling and posts in the corners.
MeshBuilder BeamsAndPosts() {
    MeshBuilder m;
    m.AddMaterial(Textured("bark01.jpg", 0.1f, 10));
    for (float z = Back + 6; z < Front - 2; z += 9)
        AddBlock(m, {Left, Ceiling - 1.2f, z - 0.6f}, {Right, Ceiling, z + 0.6f}, 0.15f, 4);
    for (const float x : {Left + 1.8f, Right - 1.8f})
        for (const float z : {Back + 1.8f, Front - 1.8f})
            AddBlock(m, {x - 0.7f, Floor, z - 0.7f}, {x + 0.7f, Ceiling - 1.2f, z + 0.7f}, 0.15f, 4);
    return m;
}

// A closed book lying on the table: leather covers and the pages' edge.
MeshBuilder Book() {
    MeshBuilder m;
    const D3DXVECTOR3 at(-6.4f, TableTop, 0);
    m.AddMaterial(Painted(0x5A2A14, 0.3f, 20));
    AddBlock(m, at + D3DXVECTOR3(-0.9f, 0, -1.25f), at + D3DXVECTOR3(0.9f, 0.08f, 1.25f), 0.02f, 2);
    AddBlock(m, at + D3DXVECTOR3(-0.9f, 0.42f, -1.25f), at + D3DXVECTOR3(0.9f, 0.5f, 1.25f), 0.02f, 2);
    AddBlock(m, at + D3DXVECTOR3(-0.95f, 0, -1.25f), at + D3DXVECTOR3(-0.8f, 0.5f, 1.25f), 0.05f, 2);
    m.AddMaterial(Painted(0xEDE4CC, 0.1f, 8));
    AddBlock(m, at + D3DXVECTOR3(-0.8f, 0.08f, -1.18f), at + D3DXVECTOR3(0.85f, 0.42f, 1.18f), 0, 2);
    return m;
}

// A wooden bucket with iron hoops by the stove.
MeshBuilder Bucket() {
    MeshBuilder m;
    const D3DXVECTOR3 at(9, Floor, 21);
    m.AddMaterial(Textured("bucketi.jpg", 0.15f, 12));
    const Profile pail = {
        {0, 0}, {1.3f, 0, true}, {1.6f, 2.8f, true}, {1.45f, 2.8f, true}, {1.2f, 0.3f, true}, {0, 0.3f}};
    AddTurned(m, pail, at, 16, 2, true);
    m.AddMaterial(Painted(0x3A3A3A, 0.6f, 40));
    for (const float y : {0.4f, 2.2f}) {
        const float r = 1.3f + 0.3f * y / 2.8f;
        AddTurned(m, {{0, 0}, {r + 0.06f, 0, true}, {r + 0.06f, 0.2f, true}, {0, 0.2f}},
                  at + D3DXVECTOR3(0, y, 0), 16, 1, true);
    }
    return m;
}

// A wooden chest with iron bands against the front wall.
MeshBuilder Chest() {
    return Placed(BandedChest(), {-12, Floor, Front - 2.2f}, 0);
}

// A stone stove in the front right corner: a body on a plinth, a dark fire mouth facing
// the room (the scene's fire picture burns in it) and a chimney to the ceiling.
MeshBuilder Stove() {
    MeshBuilder m;
    m.AddMaterial(Textured("granit.jpg", 0.2f, 15));
    const float x0 = 11, x1 = 20.5f, z0 = 18.5f, z1 = Front;
    AddBlock(m, {x0 - 0.4f, Floor, z0 - 0.4f}, {x1, Floor + 0.8f, z1}, 0.1f, 3);
    AddBlock(m, {x0, Floor + 0.8f, z0}, {x1, Floor + 7.5f, z1}, 0.2f, 3);
    AddBlock(m, {x0 - 0.3f, Floor + 7.5f, z0 - 0.3f}, {x1, Floor + 8.2f, z1}, 0.15f, 3);
    AddBlock(m, {x0 + 2.5f, Floor + 8.2f, z0 + 2}, {x1 - 2.5f, Ceiling, z1}, 0.1f, 3);
    m.AddMaterial(Painted(0x140A06, 0.05f, 4, 0));
    AddBlock(m, {13.2f, Floor + 0.8f, z0 - 0.05f}, {18.8f, Floor + 4.2f, z0 + 0.1f}, 0.05f, 2);
    return m;
}

// A broom leaning against the front wall.
MeshBuilder Broom() {
    MeshBuilder broom;
    broom.AddMaterial(Textured("wood38.jpg", 0.2f, 15));
    AddTurned(broom, {{0, 0}, {0.12f, 0, true}, {0.12f, 9, true}, {0, 9}}, {0, 2, 0}, 8, 1);
    broom.AddMaterial(Painted(0xB89A50, 0.05f, 5));
    const Profile bristles = {{0, 0}, {0.9f, 0, true}, {0.35f, 2.2f, true}, {0, 2.2f}};
    AddTurned(broom, bristles, {0, 0, 0}, 10, 1, true);
    broom.Transform(Place({4, Floor, Front - 1.8f}, {-0.25f, 0, 0}));
    return broom;
}

// A wooden sign on the left wall.
MeshBuilder Sign() {
    MeshBuilder sign;
    sign.AddMaterial(Textured("bucketi.jpg", 0.15f, 12));
    AddBlock(sign, {-3.5f, -1.3f, -0.3f}, {3.5f, 1.3f, 0}, 0.12f, 3);
    sign.AddMaterial(Painted(0x2A1A0E, 0.1f, 8));
    AddBlock(sign, {-2.6f, -0.18f, -0.36f}, {2.6f, 0.18f, -0.28f}, 0, 1);
    AddBlock(sign, {-2.6f, 0.5f, -0.36f}, {1.4f, 0.72f, -0.28f}, 0, 1);
    AddBlock(sign, {-1.4f, -0.72f, -0.36f}, {2.6f, -0.5f, -0.28f}, 0, 1);
    return Placed(sign, {Left + 1.4f, 6, 2}, -Pi / 2);
}

// A three-legged stool beside the table.
MeshBuilder Stool() {
    MeshBuilder m;
    const D3DXVECTOR3 at(-3, Floor, -4.5f);
    m.AddMaterial(Textured("wood38.jpg", 0.2f, 15));
    AddTurned(m, {{0, 0}, {1.5f, 0, true}, {1.5f, 0.45f, true}, {0, 0.45f}}, at + D3DXVECTOR3(0, 4, 0), 20,
              2);
    for (int i = 0; i < 3; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 3;
        MeshBuilder leg =
            Lathe({{0, 0}, {0.18f, 0, true}, {0.22f, 4.2f, true}, {0, 4.2f}}, {8, false, 1, 1, 0});
        leg.Transform(Place({0, 0, 0}, {0.18f, 0, 0}));
        m.Append(leg, Place(at + D3DXVECTOR3(std::sin(a) * 0.7f, 0, std::cos(a) * 0.7f), {0, a + Pi, 0}));
    }
    return m;
}

// A candle in a brass dish on the long table; its flame burns at the scene's candle flame.
MeshBuilder Candle() {
    MeshBuilder m;
    const D3DXVECTOR3 at(5.7f, TableTop, 2);
    m.AddMaterial(Painted(0xC8A050, 0.9f, 60));
    ProfilePen dish(0.5f);
    dish.Line(0.7f, 0.15f, true).Line(0.7f, 0.25f, true).Line(0.3f, 0.25f, true).Line(0.25f, 0.45f).FlatTop();
    AddTurned(m, dish.Get(), at, 16, 1);
    m.AddMaterial(Painted(0xF4EEDC, 0.2f, 10, 0.2f));
    AddTurned(m, {{0, 0}, {0.2f, 0, true}, {0.2f, 0.85f, true}, {0, 0.85f}}, at + D3DXVECTOR3(0, 0.45f, 0),
              12, 1);
    return m;
}

// A torch in its own units: a shaft along +y from the origin, an iron cup and a pitch-soaked
// head at the top (the scenes tilt it and light the flame above the head).
MeshBuilder Torch() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood38.jpg", 0.2f, 15));
    AddTurned(m, {{0, 0}, {1.6f, 0, true}, {2.6f, 30, true}, {0, 30}}, {0, 0, 0}, 10, 10);
    m.AddMaterial(Painted(0x2A2A2A, 0.7f, 40));
    AddTurned(m, {{0, 0}, {2.6f, 0, true}, {4.2f, 6, true}, {3.6f, 6, true}, {0, 1}}, {0, 29, 0}, 12, 4);
    m.AddMaterial(Painted(0x1A120A, 0.05f, 4));
    AddTurned(m, {{0, 0}, {3.4f, 0, true}, {3.8f, 3, true}, {2, 5.5f}, {0, 6}}, {0, 31, 0}, 12, 4);
    return m;
}

MeshBuilder TorchAsItIs(const SceneLayout&) {
    return Torch();
}

constexpr char Room3[] = "room3.x", Room31[] = "room31.x", BookFile[] = "book.x", BucketFile[] = "bucket.x",
               ChestFile[] = "chest2.x", Ofen[] = "ofen.x", BroomFile[] = "broom.x", Schild[] = "schild.x",
               Schemel[] = "schemel.x", CandleFile[] = "candle.x";

} // namespace

std::vector<SceneMeshRecipe> WoodenRoomMeshes() {
    const std::string own = "wooden room: placed at (0, 0, 0), scale 1: ";
    return {
        {Room3, "wooden room: log walls and ceiling", Fitted<LogWalls, Room3>},
        {Room31, own + "ceiling beams and corner posts", Fitted<BeamsAndPosts, Room31>},
        {BookFile, "wooden room: book on the long table (pickable)", Fitted<Book, BookFile>},
        {BucketFile, own + "bucket by the stove", Fitted<Bucket, BucketFile>},
        {ChestFile, own + "chest against the front wall", Fitted<Chest, ChestFile>},
        {Ofen, "wooden room: stone stove with its fire mouth", Fitted<Stove, Ofen>},
        {BroomFile, own + "broom leaning on the front wall", Fitted<Broom, BroomFile>},
        {Schild, own + "sign on the left wall", Fitted<Sign, Schild>},
        {Schemel, own + "stool beside the long table", Fitted<Stool, Schemel>},
        {"torch.x", "wall torch of the wooden room, the dungeon and the central room: a shaft along +y",
         TorchAsItIs},
        {CandleFile, "wooden room: candle on the long table (pickable)", Fitted<Candle, CandleFile>},
    };
}

} // namespace assets
