// Scene 1, the marble room: marble walls under a ceiling, columns along the walls with a
// skirting and a cornice, a door, tall windows with curtains, a marble floor, and the
// furniture around the board: chairs, an armchair, a rug, a sideboard, a vase on its
// pedestal, paintings, a side table with a lamp, a floor lamp and a globe.
#include "angles.h"
#include "furniture.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"

#include <algorithm>
#include <cmath>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

// The room's inside, world units.
constexpr float Floor = -6.4f, Ceiling = 14, Left = -33, Right = 33, Back = -30, Front = 36;
constexpr float Wall = 1; // thickness

MeshBuilder Walls() {
    return RoomShell({{Left, Floor, Back}, {Right, Ceiling, Front}}, Wall,
                     Textured("room1wall.jpg", 0.3f, 30), Painted(0xF2EEE6, 0.1f, 10));
}

// Wider than the room: scenes 3 and 5 lay the same floor under larger rooms.
MeshBuilder MarbleFloor() {
    return FloorSlab(Textured("marble13.jpg", 0.5f, 40), -52, -48, 52, 52, Floor, 6);
}

// Where the columns stand: along the side walls and on the front wall between the windows.
const D3DXVECTOR3 Columns[] = {{Left + 1.2f, Floor, -18}, {Left + 1.2f, Floor, 4},
                               {Left + 1.2f, Floor, 26},  {Right - 1.2f, Floor, -18},
                               {Right - 1.2f, Floor, 4},  {Right - 1.2f, Floor, 26},
                               {-8, Floor, Front - 1.2f}, {8, Floor, Front - 1.2f}};

MeshBuilder ColumnShafts() {
    MeshBuilder m;
    m.AddMaterial(Textured("marblewhite.jpg", 0.6f, 60));
    const float h = Ceiling - Floor, r = 1.1f;
    ProfilePen pen(r * 1.5f);
    pen.Line(r * 1.5f, 0.8f, true).Round(r * 1.25f, 1.3f, 4).Cove(r, 1.8f, 4);
    pen.Curve({{r * 1.05f, h * 0.4f}, {r * 0.95f, h - 1.8f}});
    pen.Line(r * 1.2f, h - 1.4f)
        .Round(r * 1.5f, h - 0.8f, 4)
        .Line(r * 1.6f, h - 0.8f, true)
        .Line(r * 1.6f, h, true)
        .FlatTop();
    for (const D3DXVECTOR3& c : Columns)
        AddTurned(m, pen.Get(), c, 24, 4);
    return m;
}

// Skirting along the floor and a cornice under the ceiling, on all four walls.
MeshBuilder SkirtingAndCornice() {
    MeshBuilder m;
    m.AddMaterial(Textured("marbp4.jpg", 0.4f, 40));
    const float s = 0.35f, uv = 4;
    const float bands[2][3] = {{Floor, Floor + 0.7f, s}, {Ceiling - 1.0f, Ceiling, s * 1.6f}};
    for (const auto& [y0, y1, depth] : bands) {
        AddBlock(m, {Left, y0, Back}, {Left + depth, y1, Front}, depth * 0.3f, uv);
        AddBlock(m, {Right - depth, y0, Back}, {Right, y1, Front}, depth * 0.3f, uv);
        AddBlock(m, {Left + depth, y0, Back}, {Right - depth, y1, Back + depth}, depth * 0.3f, uv);
        AddBlock(m, {Left + depth, y0, Front - depth}, {Right - depth, y1, Front}, depth * 0.3f, uv);
    }
    return m;
}

// A panelled double door in the left wall.
MeshBuilder Door() {
    return Placed(PanelDoor(6, 11, "ewalnut.jpg"), {Left, Floor, 15}, -Pi / 2);
}

// A tall window: frame and glazing bars (material 0 of m) and the sky behind the glass
// (material 1), its glass in the wall plane, facing its local +z into the room.
void AddWindow(MeshBuilder& m, const D3DXVECTOR3& centre, float yaw) {
    const float w = 6.5f, h = 11, t = 0.45f;
    MeshBuilder frame, sky;
    AddBlock(frame, {-w / 2 - t, -h / 2 - t, 0}, {-w / 2, h / 2 + t, 0.4f}, 0.08f, 2);
    AddBlock(frame, {w / 2, -h / 2 - t, 0}, {w / 2 + t, h / 2 + t, 0.4f}, 0.08f, 2);
    AddBlock(frame, {-w / 2, -h / 2 - t, 0}, {w / 2, -h / 2, 0.6f}, 0.08f, 2);
    AddBlock(frame, {-w / 2, h / 2, 0}, {w / 2, h / 2 + t, 0.4f}, 0.08f, 2);
    AddBlock(frame, {-0.12f, -h / 2, 0.05f}, {0.12f, h / 2, 0.3f}, 0.03f, 2);
    for (const float y : {-h / 6, h / 6})
        AddBlock(frame, {-w / 2, y - 0.12f, 0.05f}, {w / 2, y + 0.12f, 0.3f}, 0.03f, 2);
    AddBlock(sky, {-w / 2, -h / 2, 0}, {w / 2, h / 2, 0.02f}, 0, w);
    const d3d::D3DXMATRIX at = Place(centre, {0, yaw, 0});
    m.UseMaterial(0);
    m.Append(frame, at);
    m.UseMaterial(1);
    m.Append(sky, at);
}

// One window in the left wall (behind the curtains), two in the front wall.
const D3DXVECTOR3 WindowAt[] = {
    {Left + 0.02f, Floor + 9, -12}, {-20, Floor + 9, Front - 0.02f}, {20, Floor + 9, Front - 0.02f}};

MeshBuilder Windows() {
    MeshBuilder m;
    m.AddMaterial(Textured("white0.jpg", 0.3f, 20));
    m.AddMaterial(Painted(0xB8D4F0, 0.8f, 80, 0.6f));
    AddWindow(m, WindowAt[0], Pi / 2);
    AddWindow(m, WindowAt[1], Pi);
    AddWindow(m, WindowAt[2], Pi);
    return m;
}

const D3DXVECTOR3 BoardCentre(-0.5f, Floor, 3);

// A round rug under the table in three rings of colour.
MeshBuilder Rug() {
    MeshBuilder m;
    const float rings[][2] = {{9, 0.06f}, {7.6f, 0.08f}, {4.5f, 0.1f}};
    const uint32_t colours[] = {0x5A1A14, 0xB08A48, 0x6A2A20};
    for (int i = 0; i < 3; ++i) {
        m.AddMaterial(Painted(colours[i], 0.05f, 5));
        const float r = rings[i][0], h = rings[i][1];
        AddTurned(m, {{0, 0}, {r, 0, true}, {r, h, true}, {0, h}}, BoardCentre, 48, 4);
    }
    return m;
}

// A sideboard against the front wall between the columns.
MeshBuilder Sideboard() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood39.jpg", 0.35f, 35));
    const float x0 = -5.5f, x1 = 5.5f, z1 = Front - 0.1f, z0 = z1 - 2.6f, uv = 3;
    AddBlock(m, {x0, Floor + 0.8f, z0}, {x1, Floor + 4.6f, z1}, 0.08f, uv);
    AddBlock(m, {x0 - 0.25f, Floor + 4.6f, z0 - 0.25f}, {x1 + 0.25f, Floor + 5, z1}, 0.12f, uv);
    for (const float x : {x0 + 0.4f, x1 - 0.4f})
        for (const float z : {z0 + 0.4f, z1 - 0.4f})
            AddTurned(m, {{0, 0}, {0.2f, 0, true}, {0.35f, 0.8f, true}, {0, 0.8f}}, {x, Floor, z}, 12, 1);
    for (int i = 0; i < 3; ++i) {
        const float a = x0 + 0.3f + static_cast<float>(i) * (x1 - x0 - 0.6f) / 3,
                    b = a + (x1 - x0 - 0.6f) / 3 - 0.15f;
        AddBlock(m, {a, Floor + 1.1f, z0 - 0.12f}, {b, Floor + 4.3f, z0 + 0.1f}, 0.06f, uv);
    }
    m.AddMaterial(Painted(0xD8B048, 0.9f, 60));
    for (int i = 0; i < 3; ++i)
        m.Append(Ball(0.15f, 8, 1), Place({x0 + 0.3f + (static_cast<float>(i) + 0.5f) * (x1 - x0 - 0.6f) / 3,
                                           Floor + 3.6f, z0 - 0.2f}));
    return m;
}

// A glazed vase on a marble pedestal in the corner beside the right wall.
MeshBuilder VaseOnPedestal() {
    MeshBuilder m;
    const D3DXVECTOR3 at(24, Floor, 30);
    m.AddMaterial(Textured("marbp3a.jpg", 0.5f, 40));
    AddTurned(m,
              {{0, 0},
               {1.4f, 0, true},
               {1.4f, 0.5f, true},
               {1.0f, 0.8f},
               {0.9f, 5.2f},
               {1.3f, 5.5f, true},
               {1.3f, 6, true},
               {0, 6}},
              at, 8, 3, true);
    m.AddMaterial(Painted(0x1E3C78, 0.9f, 80));
    ProfilePen vase(0.5f);
    vase.Curve({{0.9f, 0.6f}, {1.2f, 1.6f}, {0.8f, 2.8f}, {0.45f, 3.3f}})
        .Line(0.6f, 3.6f, true)
        .Line(0.5f, 3.6f, true)
        .Line(0.4f, 3.2f)
        .FlatTop();
    AddTurned(m, vase.Get(), at + D3DXVECTOR3(0, 6, 0), 24, 2);
    return m;
}

// A framed painting hanging on the right wall.
MeshBuilder Painting(float z, float y, float w, float h, const char* picture) {
    return Placed(FramedPicture(w, h, picture), {Right, y, z}, Pi / 2);
}

// Heavy curtains drawn to both sides of the left wall's window.
MeshBuilder Curtains() {
    return Placed(Drapes(6.5f, 16, 0x7A1420), {Left, Floor, WindowAt[0].z}, -Pi / 2);
}

// A round side table by the right wall with a lamp on it (the light S0 is its glow).
MeshBuilder SideTableWithLamp() {
    MeshBuilder m;
    const D3DXVECTOR3 at(24.5f, Floor, -4.3f), lamp(26, Floor + 5.2f, -6);
    m.AddMaterial(Textured("wood39.jpg", 0.35f, 35));
    ProfilePen table(1.6f);
    table.Line(1.6f, 0.25f, true)
        .Cove(0.35f, 0.8f, 4)
        .Curve({{0.3f, 2.5f}, {0.4f, 4.4f}})
        .Cove(2.9f, 4.9f, 4);
    table.Line(2.9f, 5.2f, true).FlatTop();
    AddTurned(m, table.Get(), at, 32, 3);
    m.AddMaterial(Painted(0xC8A050, 0.9f, 60));
    ProfilePen foot(0.8f);
    foot.Line(0.8f, 0.2f, true).Cove(0.15f, 0.6f, 4).Line(0.12f, 5.3f).Line(0.2f, 5.4f, true).FlatTop();
    AddTurned(m, foot.Get(), lamp, 16, 1);
    m.AddMaterial(Painted(0xF4E6C0, 0.1f, 10, 0.5f));
    AddTurned(m, {{0, 0}, {1.6f, 0, true}, {0.9f, 2.0f, true}, {0, 2.0f}}, lamp + D3DXVECTOR3(0, 4.6f, 0), 24,
              2);
    return m;
}

// A standing lamp in the left back corner.
MeshBuilder FloorLamp() {
    return Placed(StandingLamp(13.2f), {-24.5f, Floor, -14}, 0);
}

// A globe on a three-legged stand beside the board table; the globe's centre is the
// file's origin.
MeshBuilder Globe() {
    MeshBuilder m;
    const D3DXVECTOR3 centre(3.6f, 1.2f, 7.8f);
    m.AddMaterial(Textured("water01.jpg", 0.6f, 40));
    m.Append(Ball(0.95f, 28, 2.4f), Place(centre, {0.4f, 0, 0}));
    m.AddMaterial(Textured("ewalnut.jpg", 0.3f, 30));
    for (int i = 0; i < 3; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 3, reach = 1.6f, tall = centre.y - Floor - 1.0f;
        const float tilt = std::atan2(reach, tall), length = std::sqrt(reach * reach + tall * tall);
        MeshBuilder leg = BevelledBox({0.22f, length, 0.22f}, 0.04f, 1);
        leg.Transform(Place({0, 0, 0}, {tilt, 0, 0}));
        m.Append(leg, Place({centre.x + std::sin(a) * reach / 2, Floor + tall / 2,
                             centre.z + std::cos(a) * reach / 2},
                            {0, a + Pi, 0}));
    }
    AddTurned(m, {{0, 0}, {0.5f, 0, true}, {0.5f, 0.25f, true}, {0, 0.25f}},
              {centre.x, centre.y - 1.2f, centre.z}, 16, 1);
    m.AddMaterial(Painted(0xC8A050, 0.9f, 60));
    MeshBuilder axis = BevelledBox({0.08f, 2.5f, 0.08f}, 0.02f, 1);
    m.Append(axis, Place(centre, {0.4f, 0, 0}));
    return m;
}

MeshBuilder LeftChair() {
    return Placed(Chair(), {-5.6f, Floor, 3}, Facing({-5.6f, Floor, 3}, BoardCentre));
}
MeshBuilder RightChair() {
    return Placed(Chair(), {4.6f, Floor, 3}, Facing({4.6f, Floor, 3}, BoardCentre));
}
MeshBuilder ReadingArmchair() {
    return Placed(Upholstered(Textured("border8.jpg", 0.3f, 25), 1), {11, Floor, 14},
                  Facing({11, Floor, 14}, BoardCentre));
}
MeshBuilder LandscapePainting() {
    return Painting(6, 4.5f, 9, 6, "veg004.jpg");
}
MeshBuilder SkyPainting() {
    return Painting(17.5f, 4, 5, 7, "skyb3.jpg");
}

constexpr char Room1[] = "room1.x", Room11[] = "room11.x", CTable[] = "ctable.x", Lamp6[] = "lamp6.x",
               Room12[] = "room12.x", Room13[] = "room13.x", Room14[] = "room14.x", Room15[] = "room15.x",
               Room16[] = "room16.x", Room17[] = "room17.x", Room18[] = "room18.x", Room19[] = "room19.x",
               Room20[] = "room20.x", Room1d[] = "room1d.x", Room1w[] = "room1w.x", Room1s[] = "room1s.x",
               Room1sb[] = "room1sb.x", Room1f[] = "room1f.x";

} // namespace

std::vector<SceneMeshRecipe> MarbleRoomMeshes() {
    const std::string loop =
        "marble room: made at the default stand's place (-0.55, 0.62, -0.28), scale 0.052; ";
    return {
        {Room1, "marble room: walls and ceiling", Fitted<Walls, Room1>},
        {Room11, "marble room: globe on its stand beside the board table (pickable)", Fitted<Globe, Room11>},
        {CTable, "marble room: side table with a lamp by the right wall", Fitted<SideTableWithLamp, CTable>},
        {Lamp6, "marble room: standing lamp in the left back corner", Fitted<FloorLamp, Lamp6>},
        {Room12, loop + "round rug under the board table", Fitted<Rug, Room12>},
        {Room13, loop + "moved by (6, -0.6, 1): chair right of the board table", Fitted<RightChair, Room13>},
        {Room14, loop + "moved to + (-4, 0.6, 3): chair left of the board table", Fitted<LeftChair, Room14>},
        {Room15, loop + "vase on a pedestal in the right front corner", Fitted<VaseOnPedestal, Room15>},
        {Room16, loop + "landscape painting on the right wall", Fitted<LandscapePainting, Room16>},
        {Room17, loop + "sideboard against the front wall", Fitted<Sideboard, Room17>},
        {Room18, loop + "curtains at the left wall's window", Fitted<Curtains, Room18>},
        {Room19, loop + "sky painting on the right wall", Fitted<SkyPainting, Room19>},
        {Room20, loop + "moved by (6, -0.8, 1.3), turned by 1: armchair facing the board",
         Fitted<ReadingArmchair, Room20>},
        {Room1d, "marble room: double door in the left wall", Fitted<Door, Room1d>},
        {Room1w, "marble room: windows in the left and front walls", Fitted<Windows, Room1w>},
        {Room1s, "marble room: columns along the walls", Fitted<ColumnShafts, Room1s>},
        {Room1sb, "marble room: skirting and cornice", Fitted<SkirtingAndCornice, Room1sb>},
        {Room1f,
         "floor of the marble room, the bedroom and the wooden room (there placed at (0, 2.5, 0), scale 0.7)",
         Fitted<MarbleFloor, Room1f>},
    };
}

} // namespace assets
