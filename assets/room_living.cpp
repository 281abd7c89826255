// Scene 2, the living room: papered walls, a parquet floor, a sofa with two armchairs
// around the board table, a coffee table, a desk, a curtained window, a standing lamp, a
// painting, a console table by the door, a plant and a pouf.
#include "angles.h"
#include "furniture.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"

#include <cmath>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

constexpr float Floor = -6.4f, Ceiling = 16, Left = -34, Right = 34, Back = -60, Front = 36;
const D3DXVECTOR3 BoardCentre(1, Floor, 3);

MeshMaterial Fabric() {
    return Painted(0x46606E, 0.1f, 8);
}

MeshBuilder Walls() {
    return RoomShell({{Left, Floor, Back}, {Right, Ceiling, Front}}, 1, Textured("room1wall.jpg", 0.2f, 20),
                     Painted(0xF4F0E8, 0.1f, 10));
}

MeshBuilder Parquet() {
    return FloorSlab(Textured("cabin.jpg", 0.3f, 30), Left - 1, Back - 1, Right + 1, Front + 1, Floor, 8);
}

// A three-seat sofa behind the board table, facing it.
MeshBuilder Sofa() {
    return Placed(Upholstered(Fabric(), 3), {-1, Floor, 13}, 0);
}

// Both armchairs are one file: made for the first row, the second row turns it into place.
MeshBuilder SideArmchair() {
    const D3DXVECTOR3 at(-16, Floor, 3);
    return Placed(Upholstered(Fabric(), 1), at, Facing(at, BoardCentre));
}

// A round, low coffee table beside the sofa.
MeshBuilder CoffeeTable() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood39.jpg", 0.4f, 40));
    ProfilePen pen(1.8f);
    pen.Line(1.8f, 0.2f, true)
        .Cove(0.45f, 0.6f, 4)
        .Line(0.4f, 2.2f)
        .Cove(2.6f, 2.5f, 4)
        .Line(2.6f, 2.8f, true)
        .FlatTop();
    AddTurned(m, pen.Get(), {-12, Floor, 9.5f}, 32, 3);
    return m;
}

// A writing desk against the right wall with drawers on both sides.
MeshBuilder Desk() {
    MeshBuilder m;
    m.AddMaterial(Textured("ewalnut.jpg", 0.35f, 35));
    const float w = 11, d = 4.5f, h = 5.2f, uv = 3;
    MeshBuilder desk;
    AddBlock(desk, {-w / 2 - 0.2f, h - 0.35f, -d / 2 - 0.2f}, {w / 2 + 0.2f, h, d / 2}, 0.1f, uv);
    for (const float side : {-1.0f, 1.0f}) {
        const float x0 = side < 0 ? -w / 2 : w / 2 - 3.2f, x1 = side < 0 ? -w / 2 + 3.2f : w / 2;
        AddBlock(desk, {x0, 0, -d / 2}, {x1, h - 0.35f, d / 2}, 0.06f, uv);
        for (int i = 0; i < 3; ++i) {
            const float y = 0.3f + static_cast<float>(i) * 1.5f;
            AddBlock(desk, {x0 + 0.2f, y, -d / 2 - 0.12f}, {x1 - 0.2f, y + 1.3f, -d / 2 + 0.05f}, 0.05f, uv);
        }
    }
    AddBlock(desk, {-w / 2 + 3.2f, h - 1.2f, d / 2 - 0.3f}, {w / 2 - 3.2f, h - 0.35f, d / 2}, 0.05f, uv);
    m.Append(desk, Place({0, 0, 0}));
    m.AddMaterial(Painted(0xD8B048, 0.9f, 60));
    for (const float x : {-w / 2 + 1.6f, w / 2 - 1.6f})
        for (int i = 0; i < 3; ++i)
            m.Append(Ball(0.16f, 8, 1), Place({x, 0.95f + static_cast<float>(i) * 1.5f, -d / 2 - 0.22f}));
    return Placed(m, {Right - 2.4f, Floor, 16}, Pi / 2);
}

// A window in the right wall with its sky, behind drawn drapes.
MeshBuilder CurtainedWindow() {
    MeshBuilder m;
    m.AddMaterial(Painted(0xB8D4F0, 0.8f, 80, 0.6f));
    AddBlock(m, {-4, 0.5f, -0.05f}, {4, 12, 0}, 0, 8);
    m.AddMaterial(Textured("white0.jpg", 0.3f, 20));
    AddBlock(m, {-4.4f, 0.1f, -0.4f}, {4.4f, 0.5f, 0}, 0.08f, 2);
    m.Append(Drapes(8, 14.5f, 0x6A4A2A), Place({0, 0, 0}), false);
    return Placed(m, {Right, Floor + 3, -8}, Pi / 2);
}

MeshBuilder Lamp() {
    return Placed(StandingLamp(9.5f), {-13.5f, Floor, 14}, 0);
}

MeshBuilder Painting() {
    return Placed(FramedPicture(11, 6.5f, "watermarble.jpg"), {-1, 6.5f, Front}, 0);
}

// A console table against the back wall beside the door.
MeshBuilder ConsoleTable() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood39.jpg", 0.35f, 35));
    const float w = 8, d = 2.4f, h = 5.5f, uv = 3;
    AddBlock(m, {-w / 2, h - 0.35f, -d / 2}, {w / 2, h, d / 2}, 0.1f, uv);
    AddBlock(m, {-w / 2 + 0.3f, h - 1.2f, -d / 2 + 0.3f}, {w / 2 - 0.3f, h - 0.35f, d / 2 - 0.3f}, 0.05f, uv);
    for (const float x : {-w / 2 + 0.5f, w / 2 - 0.5f})
        for (const float z : {-d / 2 + 0.4f, d / 2 - 0.4f})
            AddTurned(m, {{0, 0}, {0.15f, 0, true}, {0.28f, h - 0.35f, true}, {0, h - 0.35f}}, {x, 0, z}, 4,
                      uv, true);
    return Placed(m, {-20, Floor, Back + 1.4f}, Pi);
}

MeshBuilder Door() {
    return Placed(PanelDoor(6, 11, "wood39.jpg"), {-1.8f, Floor, Back}, Pi);
}

// A plant in a terracotta pot in the back left corner: long leaves arching from the pot.
MeshBuilder Plant() {
    MeshBuilder m;
    const D3DXVECTOR3 at(-29, Floor, -53);
    m.AddMaterial(Painted(0xA0522D, 0.2f, 15));
    ProfilePen pot(1.3f);
    pot.Line(1.9f, 3.2f)
        .Line(2.1f, 3.3f, true)
        .Line(2.1f, 3.7f, true)
        .Line(1.8f, 3.7f, true)
        .Line(1.8f, 3.4f, true)
        .FlatTop();
    AddTurned(m, pot.Get(), at, 24, 2);
    m.AddMaterial(Painted(0x2E6A2A, 0.3f, 20));
    const Outline leaf = {{0, 0}, {0.5f, 1.5f},  {0.6f, 3.5f},  {0.3f, 5.2f},
                          {0, 6}, {-0.3f, 5.2f}, {-0.6f, 3.5f}, {-0.5f, 1.5f}};
    const MeshBuilder blade = Extrude(leaf, 0.08f, 0, 2);
    for (int i = 0; i < 11; ++i) {
        const float yaw = 2 * Pi * static_cast<float>(i) / 11,
                    tilt = 0.25f + 0.3f * static_cast<float>(i % 3);
        m.Append(blade, Place(at + D3DXVECTOR3(0, 3.3f, 0), {-tilt, yaw, 0}));
    }
    return m;
}

// A round leather pouf by the sofa.
MeshBuilder Pouf() {
    MeshBuilder m;
    m.AddMaterial(Textured("border8.jpg", 0.3f, 25));
    ProfilePen pen(1.6f);
    pen.Round(2.0f, 1.0f, 4).Line(2.0f, 1.8f).Round(1.5f, 2.6f, 4).FlatTop();
    AddTurned(m, pen.Get(), {9, Floor, 12}, 28, 3);
    return m;
}

constexpr char RoomWall[] = "room1wall.x", RoomFloor[] = "room1fa.x", SofaFile[] = "lrsofa.x",
               Sessel[] = "lrsessel.x", Tisch[] = "lrtisch.x", DeskFile[] = "lrdesk.x",
               Vorhang[] = "lrvorhang.x", Stehlampe[] = "lrstehlampe.x", PaintingFile[] = "lrpainting2.x",
               Tisch2[] = "lrtisch2.x", Tuere[] = "lrtuere.x", PlantFile[] = "lrplant.x", Puf[] = "lrpuf.x";

} // namespace

std::vector<SceneMeshRecipe> LivingRoomMeshes() {
    const std::string own = "living room: placed at (0, 0, 0), scale 1: ";
    return {
        {RoomWall, "living room: walls and ceiling", Fitted<Walls, RoomWall>},
        {RoomFloor, "living room: parquet floor", Fitted<Parquet, RoomFloor>},
        {SofaFile, "living room: sofa behind the board table", Fitted<Sofa, SofaFile>},
        {Sessel, "living room: armchair, placed twice (left of and in front of the board table)",
         Fitted<SideArmchair, Sessel>},
        {Tisch, own + "round coffee table beside the sofa", Fitted<CoffeeTable, Tisch>},
        {DeskFile, own + "desk against the right wall", Fitted<Desk, DeskFile>},
        {Vorhang, own + "window with drawn curtains in the right wall", Fitted<CurtainedWindow, Vorhang>},
        {Stehlampe, own + "standing lamp beside the sofa", Fitted<Lamp, Stehlampe>},
        {PaintingFile, own + "painting above the sofa", Fitted<Painting, PaintingFile>},
        {Tisch2, own + "console table beside the door", Fitted<ConsoleTable, Tisch2>},
        {Tuere, "living room: door in the back wall", Fitted<Door, Tuere>},
        {PlantFile, own + "potted plant in the back left corner", Fitted<Plant, PlantFile>},
        {Puf, own + "pouf beside the sofa", Fitted<Pouf, Puf>},
    };
}

} // namespace assets
