// Scene 3, the bedroom: papered walls turned by -0.4 about y like the floor, a door, a
// curtained window, two chairs at the board table, a bookcase, a chest and a dresser with
// candlesticks (the scene's two candle flames burn on them), a painting, a rug, a longcase
// clock and a bed. Everything is laid out in the room's own axes and turned with it.
#include "angles.h"
#include "furniture.h"
#include "profile_pen.h"
#include "scene_meshes.h"
#include "scene_parts.h"

#include <cmath>
#include <cstdio>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

constexpr float Turn = -0.4f; // the room's yaw
// The inside in the room's axes.
constexpr float Floor = -3.9f, Ceiling = 16, Left = -12, Right = 32, Back = -44, Front = 14;

// A point of the room's axes in the world.
D3DXVECTOR3 World(float x, float y, float z) {
    const float c = std::cos(Turn), s = std::sin(Turn);
    return {x * c + z * s, y, -x * s + z * c};
}

// The model (made in the room's axes) turned with the room.
MeshBuilder Turned(MeshBuilder m) {
    m.Transform(Place({0, 0, 0}, {0, Turn, 0}));
    return m;
}

// The model standing at (x, z) of the room, its front turned by yaw in the room's axes.
MeshBuilder At(const MeshBuilder& model, float x, float z, float yaw, float scale = 1) {
    return Turned(Placed(model, {x, Floor, z}, yaw, scale));
}

MeshBuilder Walls() {
    return Turned(RoomShell({{Left, Floor, Back}, {Right, Ceiling, Front}}, 1,
                            Textured("wall0.jpg", 0.2f, 20), Painted(0xE8DCC8, 0.1f, 10)));
}

MeshBuilder Door() {
    return At(PanelDoor(6, 11, "wood38.jpg"), Right, -18, Pi / 2);
}

// A window with its sky and drapes in the left wall.
MeshBuilder Window() {
    MeshBuilder m;
    m.AddMaterial(Painted(0xA8C4E8, 0.8f, 80, 0.6f));
    AddBlock(m, {-3.5f, 4, -0.05f}, {3.5f, 14, 0}, 0, 7);
    m.AddMaterial(Textured("white0.jpg", 0.3f, 20));
    AddBlock(m, {-3.9f, 3.6f, -0.45f}, {3.9f, 4, 0}, 0.08f, 2);
    m.Append(Drapes(7, 15.5f, 0x5A2A4A), Place({0, 0, 0}), false);
    return At(m, Left, -1, -Pi / 2);
}

// A chair 1.5 times the size of the marble room's: the board table here stands higher.
// Both rows of the file place this one chair (the second turned by pi).
MeshBuilder BoardChair() {
    return At(Chair(), 9, -6.2f, -Pi / 2, 1.5f);
}

// A bookcase of shelves with rows of books against the left wall.
MeshBuilder Bookcase() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood38.jpg", 0.3f, 30));
    const float w = 9, d = 2.6f, h = 15, t = 0.35f, uv = 3;
    AddBlock(m, {-w / 2, 0, -d / 2}, {-w / 2 + t, h, d / 2}, 0.05f, uv);
    AddBlock(m, {w / 2 - t, 0, -d / 2}, {w / 2, h, d / 2}, 0.05f, uv);
    AddBlock(m, {-w / 2 + t, 0, d / 2 - 0.2f}, {w / 2 - t, h, d / 2}, 0.02f, uv);
    const int shelves = 5;
    for (int i = 0; i < shelves; ++i) {
        const float y = static_cast<float>(i) * (h - t) / (shelves - 1);
        AddBlock(m, {-w / 2 + t, y, -d / 2}, {w / 2 - t, y + t, d / 2 - 0.2f}, 0.03f, uv);
    }
    const uint32_t colours[] = {0x8A2A1E, 0x2A4A7A, 0x3A6A2A, 0x7A6A2A, 0x5A2A5A};
    for (int c = 0; c < 5; ++c)
        m.AddMaterial(Painted(colours[c], 0.2f, 15));
    for (int shelf = 0; shelf < shelves - 1; ++shelf) {
        float x = -w / 2 + t + 0.05f;
        const float y = static_cast<float>(shelf) * (h - t) / (shelves - 1) + t;
        for (int book = 0; x < w / 2 - t - 0.6f; ++book) {
            const float thick = 0.35f + 0.1f * static_cast<float>((book * 7 + shelf * 3) % 4);
            const float tall = 2.2f + 0.25f * static_cast<float>((book * 5 + shelf) % 4);
            m.UseMaterial(1 + (book + shelf * 2) % 5);
            AddBlock(m, {x, y, -d / 2 + 0.3f}, {x + thick, y + tall, d / 2 - 0.4f}, 0.04f, 1);
            x += thick + 0.03f;
        }
    }
    return At(m, Left + d / 2, -24, -Pi / 2);
}

// A brass candlestick with its candle, its flame's foot at `top`.
void AddCandlestick(MeshBuilder& m, const D3DXVECTOR3& base, float top) {
    m.AddMaterial(Painted(0xC8A050, 0.9f, 60));
    ProfilePen stick(0.45f);
    stick.Line(0.45f, 0.1f, true)
        .Cove(0.12f, 0.35f, 3)
        .Line(0.1f, top - base.y - 0.9f)
        .Line(0.3f, top - base.y - 0.8f, true)
        .FlatTop();
    AddTurned(m, stick.Get(), base, 12, 1);
    m.AddMaterial(Painted(0xF4EEDC, 0.2f, 10, 0.2f));
    AddTurned(m, {{0, 0}, {0.14f, 0, true}, {0.14f, 0.8f, true}, {0, 0.8f}}, {base.x, top - 0.8f, base.z}, 10,
              1);
}

// A case of stacked drawers: the carcass from Base up to Height, and Count fronts standing
// out of its front, Pitch apart from 0.6 up.
struct DrawerCase {
    float Width, Depth, Height, Base, Bevel;
    int Count;
    float Pitch, FrontHeight, Inset, Uv;
};

void AddDrawerCase(MeshBuilder& body, const DrawerCase& c) {
    const float w = c.Width, d = c.Depth;
    AddBlock(body, {-w / 2, c.Base, -d / 2}, {w / 2, c.Height, d / 2}, c.Bevel, c.Uv);
    for (int i = 0; i < c.Count; ++i) {
        const float y = 0.6f + static_cast<float>(i) * c.Pitch;
        AddBlock(body, {-w / 2 + c.Inset, y, -d / 2 - 0.12f},
                 {w / 2 - c.Inset, y + c.FrontHeight, -d / 2 + 0.05f}, 0.05f, c.Uv);
    }
}

// A chest of drawers in the room's corner, sized for a candlestick whose flame burns at
// the scene's first candle.
MeshBuilder ChestOfDrawers() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood38.jpg", 0.3f, 30));
    const float w = 6, d = 3, h = 4.6f, uv = 3;
    MeshBuilder body;
    AddDrawerCase(body, {w, d, h, 0.4f, 0.08f, 3, 1.3f, 1.15f, 0.25f, uv});
    for (const float x : {-w / 2 + 0.3f, w / 2 - 0.3f})
        for (const float z : {-d / 2 + 0.3f, d / 2 - 0.3f})
            AddBlock(body, {x - 0.2f, 0, z - 0.2f}, {x + 0.2f, 0.4f, z + 0.2f}, 0.05f, 1);
    m.Append(At(body, 0.56f, 10.6f, 0), Place({0, 0, 0}));
    AddCandlestick(m, World(0.56f, Floor + h, 9.6f), 2.45f);
    return m;
}

// A dresser with a mirror against the left wall, its candlestick under the second flame.
MeshBuilder Dresser() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood38.jpg", 0.3f, 30));
    const float w = 8, d = 3.4f, h = 6.4f, uv = 3;
    MeshBuilder body;
    AddDrawerCase(body, {w, d, h, 0.3f, 0.1f, 4, 1.4f, 1.25f, 0.3f, uv});
    AddBlock(body, {-w / 2 + 0.6f, h, d / 2 - 0.5f}, {w / 2 - 0.6f, h + 6, d / 2 - 0.1f}, 0.1f, uv);
    for (const float x : {-w / 2 + 0.3f, w / 2 - 0.3f})
        for (const float z : {-d / 2 + 0.3f, d / 2 - 0.3f})
            AddBlock(body, {x - 0.25f, 0, z - 0.25f}, {x + 0.25f, 0.3f, z + 0.25f}, 0.05f, 1);
    const float x = Left + d / 2 + 0.1f, z = -32.2f;
    m.Append(At(body, x, z, -Pi / 2), Place({0, 0, 0}));
    m.AddMaterial(Painted(0xC8D8E0, 1, 120, 0.15f));
    MeshBuilder mirror;
    AddBlock(mirror, {-w / 2 + 1.1f, h + 0.5f, d / 2 - 0.6f}, {w / 2 - 1.1f, h + 5.5f, d / 2 - 0.48f}, 0, 4);
    m.Append(At(mirror, x, z, -Pi / 2), Place({0, 0, 0}));
    AddCandlestick(m, World(-6.9f, Floor + h, -32.16f), 4.45f);
    return m;
}

MeshBuilder Painting() {
    return At(FramedPicture(8, 5.5f, "veg004.jpg"), 9, Front, 0);
}

// A rug under the board table.
MeshBuilder Rug() {
    MeshBuilder m;
    m.AddMaterial(Painted(0x2A3A6A, 0.05f, 5));
    AddBlock(m, {8, Floor, -13}, {21.3f, Floor + 0.06f, 0.6f}, 0.02f, 6);
    m.AddMaterial(Painted(0xB89A5A, 0.05f, 5));
    AddBlock(m, {9, Floor, -12}, {20.3f, Floor + 0.08f, -0.4f}, 0.02f, 6);
    m.AddMaterial(Painted(0x6A1A1A, 0.05f, 5));
    AddBlock(m, {10, Floor, -11}, {19.3f, Floor + 0.1f, -1.4f}, 0.02f, 6);
    return Turned(m);
}

// A longcase clock against the front wall: plinth, trunk, hood with its dial.
MeshBuilder LongcaseClock() {
    MeshBuilder m;
    m.AddMaterial(Textured("ewalnut.jpg", 0.4f, 40));
    MeshBuilder body;
    const float uv = 3;
    AddBlock(body, {-2, 0, -1.4f}, {2, 2, 1.4f}, 0.1f, uv);
    AddBlock(body, {-1.5f, 2, -1.1f}, {1.5f, 10, 1.1f}, 0.08f, uv);
    AddBlock(body, {-2.1f, 10, -1.5f}, {2.1f, 14.5f, 1.4f}, 0.12f, uv);
    AddBlock(body, {-2.4f, 14.5f, -1.7f}, {2.4f, 15.2f, 1.5f}, 0.15f, uv);
    AddBlock(body, {-0.9f, 4, -1.2f}, {0.9f, 8.5f, -1.0f}, 0.05f, uv);
    m.Append(At(body, 20, Front - 1.5f, 0), Place({0, 0, 0}));
    m.AddMaterial(Painted(0xF2EAD8, 0.3f, 20));
    MeshBuilder dial;
    dial.Append(Lathe({{0, 0}, {1.4f, 0, true}, {1.4f, 0.1f, true}, {0, 0.1f}}, {32, false, 1, 3, 0}),
                Place({0, 12.2f, -1.5f}, {-Pi / 2, 0, 0}));
    m.Append(At(dial, 20, Front - 1.5f, 0), Place({0, 0, 0}));
    m.AddMaterial(Painted(0x1A1A1A, 0.5f, 30));
    MeshBuilder hands;
    AddBlock(hands, {-0.07f, 12.2f, -1.68f}, {0.07f, 13.3f, -1.6f}, 0, 1);
    AddBlock(hands, {-0.07f, 11.5f, -1.68f}, {0.07f, 12.2f, -1.6f}, 0, 1);
    hands.Transform(Place({0, 0, 0}));
    m.Append(At(hands, 20, Front - 1.5f, 0), Place({0, 0, 0}));
    return m;
}

// A double bed, its head against the right wall: frame, mattress, pillows, a cover.
MeshBuilder Bed() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood38.jpg", 0.3f, 30));
    MeshBuilder frame;
    const float l = 20, w = 12, uv = 3;
    AddBlock(frame, {-w / 2, 0.8f, -l / 2}, {w / 2, 2.6f, l / 2}, 0.1f, uv);
    AddBlock(frame, {-w / 2 - 0.3f, 0, l / 2}, {w / 2 + 0.3f, 8, l / 2 + 0.6f}, 0.15f, uv);
    AddBlock(frame, {-w / 2 - 0.3f, 0, -l / 2 - 0.6f}, {w / 2 + 0.3f, 4.5f, -l / 2}, 0.15f, uv);
    for (const float x : {-w / 2 + 0.4f, w / 2 - 0.4f})
        for (const float z : {-l / 2 + 0.4f, l / 2 - 0.4f})
            AddBlock(frame, {x - 0.35f, 0, z - 0.35f}, {x + 0.35f, 0.8f, z + 0.35f}, 0.05f, 1);
    const float x = Right - l / 2 - 0.7f, z = -37.7f;
    m.Append(At(frame, x, z, Pi / 2), Place({0, 0, 0}));
    m.AddMaterial(Painted(0xF4F0E6, 0.1f, 8));
    MeshBuilder linen;
    AddBlock(linen, {-w / 2 + 0.2f, 2.6f, -l / 2 + 0.1f}, {w / 2 - 0.2f, 4.0f, l / 2 - 0.1f}, 0.5f, 4);
    for (const float px : {-w / 4, w / 4})
        AddBlock(linen, {px - 2.5f, 4.0f, l / 2 - 3.6f}, {px + 2.5f, 5.0f, l / 2 - 0.6f}, 0.45f, 4);
    m.Append(At(linen, x, z, Pi / 2), Place({0, 0, 0}));
    m.AddMaterial(Painted(0x7A2A3A, 0.1f, 8));
    MeshBuilder cover;
    AddBlock(cover, {-w / 2 - 0.1f, 2.4f, -l / 2 - 0.05f}, {w / 2 + 0.1f, 4.25f, l / 2 - 4.2f}, 0.3f, 4);
    m.Append(At(cover, x, z, Pi / 2), Place({0, 0, 0}));
    return m;
}

constexpr char WallsFile[] = "room1a.x", DoorFile[] = "room1ad.x", WindowFile[] = "room3w.x",
               ChairFile[] = "chair2.x", BookcaseFile[] = "bookcase.x", ChestFile[] = "chest3.x",
               PaintingFile[] = "painting.x", RugFile[] = "rug.x", ClockFile[] = "clock.x",
               DresserFile[] = "dresser.x", BedFile[] = "bed.x";

} // namespace

// Where the bedroom's rows put the two board chairs: in the room's axes left and right of
// the board table, facing it.
std::vector<Placement> BedroomChairRows() {
    const float c = 1.5f;
    return {{"chair2.x", World(9, Floor, -6.2f), {0, -Pi / 2 + Turn, 0}, {c, c, c}, ""},
            {"chair2.x", World(20.3f, Floor, -6.2f), {0, Pi / 2 + Turn, 0}, {c, c, c}, ""}};
}

namespace {

// "at (x, y, z) turned by yaw" with two decimals.
std::string RowText(const Placement& row) {
    char text[96];
    std::snprintf(text, sizeof text, "at (%.2f, %.2f, %.2f) turned by %.2f", row.position.x, row.position.y,
                  row.position.z, row.rotation.y);
    return text;
}

} // namespace

std::vector<SceneMeshRecipe> BedroomMeshes() {
    const std::string own = "bedroom: placed at (0, 0, 0), scale 1: ";
    return {
        {WallsFile, "bedroom: walls and ceiling", Fitted<Walls, WallsFile>},
        {DoorFile, "bedroom: door in the right wall", Fitted<Door, DoorFile>},
        {WindowFile, "bedroom: curtained window in the left wall", Fitted<Window, WindowFile>},
        {ChairFile,
         "bedroom: chair, placed twice beside the board table (scale 1.5): " +
             RowText(BedroomChairRows()[0]) + " and " + RowText(BedroomChairRows()[1]),
         Fitted<BoardChair, ChairFile>},
        {BookcaseFile, own + "bookcase against the left wall", Fitted<Bookcase, BookcaseFile>},
        {ChestFile, own + "chest of drawers with the first candle's candlestick",
         Fitted<ChestOfDrawers, ChestFile>},
        {PaintingFile, own + "painting on the front wall", Fitted<Painting, PaintingFile>},
        {RugFile, own + "rug under the board table", Fitted<Rug, RugFile>},
        {ClockFile, "bedroom: longcase clock against the front wall", Fitted<LongcaseClock, ClockFile>},
        {DresserFile, own + "dresser with a mirror and the second candle's candlestick",
         Fitted<Dresser, DresserFile>},
        {BedFile, "bedroom: bed, its head against the right wall", Fitted<Bed, BedFile>},
    };
}

} // namespace assets
