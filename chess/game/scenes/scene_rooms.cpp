// The rooms' tables: their lights and meshes in creation order. Placements that the rooms'
// descriptions leave free are those the room meshes were made for (a mesh made in place
// stands at the origin with scale 1).
#include "scene_rooms.h"

#include "game/game_state.h"
#include "scene_effects.h"
#include "scene_rows.h"

#include "engine/global_material.h"

namespace game {

namespace {

using namespace scene_kit;

// The shells of the marble room share this scale and the origin, so their walls, floor and trim
// meet; changing it for one mesh alone opens gaps.
const D3DXVECTOR3 RoomScale = Even(0.7f);

// ---- scene 1, the marble room

const TSceneLightRow MarbleLights[] = {
    {{26, 5, -6}, Colour(1, 1, 0.8f), Colour(1, 1, 0.8f), WhiteLight, 12, 5, 12},
    {{-18, 7, -12}, Colour(1, 1, 0.9f), Colour(1, 1, 0.9f), WhiteLight, 18, 5, 18},
};

// S0 and S1 are entries of SceneLightIndex, which AddSceneLights fills from MarbleLights: S0 is
// the light at x 26, S1 the one at x -18. Reordering the lights therefore relights these meshes
// without any error. ctable.x at x 24.5 takes S0 and lamp6.x at x -24.5 takes S1, each the light
// on its own side.
const TSceneMeshRow MarbleFurniture[] = {
    {"room1.x", Origin, Origin, RoomScale, NM3, S0, S1, NoLight, White | NoShadow | MapWhenApplied,
     "room1wall.jpg", "room1wallb.jpg"},
    {"room11.x", {3, 1.2f, 7.5f}, Origin, Even(0.052f), PP, NoLight, NoLight, NoLight, White | Pick},
    {"ctable.x", {24.5f, -6.5f, -4.3f}, Origin, Even(0.2f), PP2, S0, NoLight, NoLight, White},
    {"lamp6.x", {-24.5f, -6.4f, -14}, Origin, {0.3f, 0.2f, 0.3f}, PP2, S1, NoLight, NoLight, White},
};

// The nine pieces "room12.x" .. "room20.x", all made at one place; 13, 14 and 20 move
// from there.
struct TLoopPiece {
    // Added to the common start point after the object has been created there; zero leaves the
    // piece where it was made.
    D3DXVECTOR3 Offset{0, 0, 0};
    D3DXVECTOR3 Rotation{0, 0, 0};
    TTechnique Technique = PP;
    int8_t Light = NoLight;
    uint8_t Flags = 0;
};

// A row's place in the table decides its file, since LoopPieceFile counts up from 12. Inserting or
// removing a row shifts the file of each row after it, and the list in the scene tables has to
// follow.
const TLoopPiece LoopPieces[] = {
    {{0, 0, 0}, Origin, PP, NoLight, NoShadow},    // 12
    {{6, -0.6f, 1}, Origin, PP, NoLight, Pick},    // 13
    {{-4, 0.6f, 3}, Origin, PP, NoLight, 0},       // 14
    {{0, 0, 0}, Origin, PP, NoLight, Pick},        // 15
    {{0, 0, 0}, Origin, PP2, S0, NoShadow},        // 16
    {{0, 0, 0}, Origin, PP, NoLight, 0},           // 17
    {{0, 0, 0}, Origin, PP2, S1, NoShadow},        // 18
    {{0, 0, 0}, Origin, PP2, S0, NoShadow},        // 19
    {{6, -0.8f, 1.3f}, {0, 1, 0}, PP, NoLight, 0}, // 20
};

// Rows that stop early keep the defaults of TSceneMeshRow: no extra lights and no flags, so
// room1d.x casts a shadow and the mouse ray passes through it. The empty texture of room1sb.x only
// holds the place before the normal map and leaves the mesh its own.
const TSceneMeshRow MarbleRoomParts[] = {
    {"room1d.x", Origin, Origin, RoomScale, PP},
    {"room1w.x", Origin, Origin, RoomScale, PP},
    {"room1s.x", Origin, Origin, RoomScale, PP3, S1},
    {"room1sb.x", Origin, Origin, RoomScale, NM2Type2, S1, NoLight, NoLight, MapWhenApplied, "",
     "backg10n.jpg"},
    {"room1f.x", Origin, Origin, RoomScale, PP3, S0, S1, NoLight, White},
};

// Index 0 gives "room12.x" and index 8 gives "room20.x".
std::string LoopPieceFile(size_t Index) {
    return "room" + std::to_string(12 + Index) + ".x";
}

// Creates each piece at the shared start point and then moves those that have an offset. room13.x,
// for example, goes from (-0.55, 0.62, -0.28) by (6, -0.6, 1) to (5.45, 0.02, 0.72).
void PlaceLoopPieces(engine::TEngine& E) {
    const D3DXVECTOR3 start(-0.55f, 0.62f, -0.28f);
    for (size_t i = 0; i < std::size(LoopPieces); ++i) {
        const TLoopPiece& piece = LoopPieces[i];
        // The row below keeps only a pointer to these characters, so the string has to live until
        // PlaceSceneMesh has returned; a temporary in the row's initialiser would leave the
        // pointer dangling.
        const std::string file = LoopPieceFile(i);
        TSceneMeshRow row{file.c_str(), start, piece.Rotation, Even(0.052f), piece.Technique, piece.Light};
        row.Flags = piece.Flags;
        const int32_t index = PlaceSceneMesh(row);
        // The index is -1 when the file did not load, and then there is no object to move.
        if (index >= 0 && piece.Offset != D3DXVECTOR3(0, 0, 0))
            E.XObjects[index]->SetPosition(start + piece.Offset);
    }
}

// ---- scene 2, the living room

const TSceneLightRow LivingRoomLights[] = {
    {{-15, 3, 11}, WhiteLight, Colour(1, 1, 0.7f), WhiteLight, 30, 10, 30},
    {{26, 7, 5}, Colour(1, 1, 0.9f), Colour(1, 1, 0.9f), WhiteLight, 18, 10, 18},
    {{-22, 5, -50}, Colour(0.6f, 0.6f, 1), WhiteLight, WhiteLight, 25, 10, 25},
};

// Shared by the sofa and the two armchairs so that the seats keep their proportions to one
// another.
const D3DXVECTOR3 Seat = Even(0.08f);

// The three slots after the technique are first light, second light and shadow light. A row with
// NoLight, NoLight, S2 thus takes no extra lights but has its shadow light set to the third one,
// at z -50. lrsessel.x appears twice, turned by -pi/2 and by pi, as two objects from one file.
const TSceneMeshRow LivingRoomFurniture[] = {
    {"room1wall.x",
     {1, -4.5f, 7},
     Origin,
     {0.7f, 0.7f, 1},
     PP3,
     S1,
     S2,
     S0,
     White | NoShadow,
     "room1wall.jpg"},
    {"room1fa.x", Origin, Origin, RoomScale, PP3, S0, S2, NoLight, White | NoShadow},
    {"lrsofa.x", {-1, -7, 13}, Origin, Seat, PP2, S0, NoLight, NoLight, NoShadow},
    {"lrsessel.x", {-16, -7, 3}, {0, -1.5708f, 0}, Seat, PP2, S0, NoLight, NoLight, NoShadow},
    {"lrsessel.x", {0.5f, -7, -6}, {0, 3.14159f, 0}, Seat, PP2, S0},
    {"lrtisch.x", Origin, Origin, Even(1), PP2, S0, NoLight, NoLight, NoShadow},
    {"lrdesk.x", Origin, Origin, Even(1), PP2, S1},
    {"lrvorhang.x", Origin, Origin, Even(1), PP, S1, NoLight, NoLight, NoShadow},
    {"lrstehlampe.x", Origin, Origin, Even(1), PP, NoLight, NoLight, S2, NoShadow},
    {"lrpainting2.x", Origin, Origin, Even(1), PP, NoLight, NoLight, S2, NoShadow},
    {"lrtisch2.x", Origin, Origin, Even(1), PP, NoLight, NoLight, S2},
    {"lrtuere.x", {-1.8f, -7, -57}, Origin, Even(0.12f), PP, NoLight, NoLight, S2, NoShadow},
    {"lrplant.x", Origin, Origin, Even(1), PP, NoLight, NoLight, S2},
    {"lrpuf.x", Origin, Origin, Even(1), PP, NoLight, NoLight, S2},
};

// ---- scene 3, the bedroom (turned by -0.4 about the vertical axis)

const D3DCOLORVALUE RoomCandleAmbient = Colour(0.5f, 0.2f, 0), RoomCandleDiffuse = Colour(0.5f, 0.5f, 0),
                    CandleSpecular = Colour(1, 1, 0.1f);

// Entry 0 becomes S0 and entry 1 becomes S1 for BedroomFurniture, so the order here must stay in
// step with the slots named there.
const TSceneLightRow BedroomLights[] = {
    {{-2, 2, 6.3f}, RoomCandleAmbient, RoomCandleDiffuse, CandleSpecular, 15, 5, 15},
    {{6.5f, 4.5f, -32}, RoomCandleAmbient, RoomCandleDiffuse, CandleSpecular, 14, 5, 14},
};

// Rows placed at the origin without a turn do not use this value, so changing it turns only part
// of the room.
const D3DXVECTOR3 RoomTurn(0, -0.4f, 0);

// Positions are already in world axes. A room point (x, z) becomes (x cos 0.4 - z sin 0.4, x sin
// 0.4 + z cos 0.4): the first chair's (9, -6.2) gives (10.7039, -2.2058). Its angle is the quarter
// turn plus the room's, -1.5708 - 0.4 = -1.9708, and the other chair's is 1.5708 - 0.4 = 1.1708.
const TSceneMeshRow BedroomFurniture[] = {
    {"room1a.x",
     {7, 0, 5},
     RoomTurn,
     {0.5f, 0.7f, 0.7f},
     NM3,
     S0,
     S1,
     NoLight,
     White | NoShadow | MapWhenApplied,
     "wall0.jpg",
     "marblewb.jpg"},
    {"room1ad.x", {36, -4, -12}, RoomTurn, {1, 1.2f, 1}, PP},
    {"room1f.x", {0, 2.5f, 0}, RoomTurn, RoomScale, PP3, S0, S1, NoLight, White, "_siding4.jpg"},
    {"room3w.x", {-9.8f, 9, -5}, {0, 2.7f, 0}, {1, 0.6f, 0.6f}, PP2, S0, NoLight, NoLight, White},
    // The two chairs at the board table, in the room's axes at (9, -6.2) and (20.3, -6.2).
    {"chair2.x", {10.7039f, -3.9f, -2.2058f}, {0, -1.9708f, 0}, Even(1.5f), PP},
    {"chair2.x", {21.1119f, -3.9f, 2.1946f}, {0, 1.1708f, 0}, Even(1.5f), PP},
    {"bookcase.x", Origin, Origin, Even(1), PP2, S1, NoLight, NoLight, NoShadow},
    {"chest3.x", Origin, Origin, Even(1), PP2, S0},
    {"painting.x", Origin, Origin, Even(1), PP2, S0, NoLight, NoLight, NoShadow},
    {"rug.x", Origin, Origin, Even(1), PP2, S0, NoLight, NoLight, NoShadow},
    {"clock.x", {14, 8, 16}, RoomTurn, Even(2.2f), PP2, S0, NoLight, NoLight, NoShadow},
    {"dresser.x", Origin, Origin, Even(1), PP2, S1, NoLight, NoLight, NoShadow},
    {"bed.x", {33, -3.9f, -27}, {0, -2, 0}, Even(2.2f), PP2, S1},
};

// BedroomLights holds a light near each flame, the second at (6.5, 4.5, -32) beside the flame at
// (6.2, 4.5, -32.3). Moving a candle means changing both tables.
const TFlameLook BedroomCandles[] = {
    {{-3.18f, 2.5f, 8.98f}, 0xFFFFF000, 0.3f, 0.007f, {8, 16}},
    {{6.2f, 4.5f, -32.3f}, 0xFFFFF000, 0.3f, 0.007f, {8, 16}},
};

// ---- scene 5, the wooden room

const TSceneLightRow WoodenRoomLights[] = {
    {{15.5f, -4, 15},
     Colour(0.6f, 0.4f, 0.1f),
     Colour(0.6f, 0.4f, 0.1f),
     Colour(0.4f, 0.4f, 0.4f),
     12,
     9,
     12},
    {{-13, 6.5f, -25.6f},
     Colour(0.6f, 0.5f, 0.1f),
     Colour(0.6f, 0.5f, 0.1f),
     Colour(0.4f, 0.2f, 0),
     20,
     16,
     17},
};

// The wood's own materials where the device has no per-pixel lighting: W, and W' for the
// stove.
enum class TWoodLook : uint8_t { Own, W, WStove };

// A mesh row with what TSceneMeshRow cannot express: a fallback material other than full white,
// and a projector.
struct TWoodenRow {
    TSceneMeshRow Mesh;
    TWoodLook Look = TWoodLook::Own;
    bool Projected = false; // the projector is the first light's, with or without per-pixel lighting
};

// The inner braces are the mesh row; Look and Projected follow outside them. Rows that leave Look
// at Own carry the White flag or keep the mesh's materials, while rows with a wood look leave
// White out because their fallback would replace it anyway. The book and the candle need Clickable
// and Pick together: the first sets the click group, the second lets the mouse ray hit them.
const TWoodenRow WoodenRoomFurniture[] = {
    {{"room3.x", {0, -1, 0}, Origin, RoomScale, NM3, S0, S1, NoLight, White | NoShadow, "", "walln.jpg"}},
    {{"room1f.x", {0, 2.5f, 0}, Origin, RoomScale, NM3, S0, S1, NoLight, White, "plank.jpg", "plankn.jpg"}},
    {{"room31.x", Origin, Origin, Even(1), NoTechnique, NoLight, NoLight, NoLight, NoShadow},
     TWoodLook::W,
     true},
    {{"book.x", {-6.4f, 4.15f, 0}, Origin, RoomScale, PP, NoLight, NoLight, NoLight, Clickable | Pick}},
    {{"bucket.x", Origin, Origin, Even(1), PP, NoLight, NoLight, NoLight, NoShadow}, TWoodLook::W},
    {{"chest2.x", Origin, Origin, Even(1), NM2, S1, NoLight, NoLight, NoShadow, "", "woodn.jpg"},
     TWoodLook::W},
    {{"ofen.x", {15, -7, 22}, Origin, RoomScale, NM2, S0, S1, NoLight, NoShadow, "", "granitbump.jpg"},
     TWoodLook::WStove},
    {{"broom.x", Origin, Origin, Even(1), PP2, S0, NoLight, NoLight, White}},
    {{"schild.x", Origin, Origin, Even(1), PP, NoLight, NoLight, S1, White}},
    {{"schemel.x", Origin, Origin, Even(1), PP2, S0, NoLight, NoLight, White}},
    {{"torch.x",
      {-13, 4.5f, -28},
      {0, -1.5708f, -0.785398f},
      Even(0.07f),
      NM2,
      S1,
      NoLight,
      NoLight,
      White | NoShadow,
      "",
      "woodn.jpg"}},
    {{"candle.x", {5.7f, 4.5f, 2}, Origin, RoomScale, PP, S0, NoLight, NoLight, Clickable | Pick}},
};

// The two woods differ in two values: W has specular 0.2 and emissive alpha 1, WStove has 0.5 and
// 0.2. Own would yield W's values, so the caller must not pass that result on.
engine::D3DMATERIAL9 WoodMaterial(TWoodLook Look) {
    const bool stove = Look == TWoodLook::WStove;
    const float specular = stove ? 0.5f : 0.2f, emissiveAlpha = stove ? 0.2f : 1;
    return engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {specular, specular, specular, 1},
                                  {0.2f, 0.2f, 0.2f, emissiveAlpha}, 100);
}

// Needs the room's lights to be in place already, because it reads SceneLightIndex itself for the
// projector as well as through the rows.
void PlaceWoodenRoomFurniture(engine::TEngine& E) {
    for (const TWoodenRow& row : WoodenRoomFurniture) {
        const engine::D3DMATERIAL9 wood = WoodMaterial(row.Look);
        // A null fallback for Own leaves the material that PlaceSceneObject chose.
        const int32_t index = PlaceSceneMesh(row.Mesh, row.Look == TWoodLook::Own ? nullptr : &wood);
        if (index >= 0 && row.Projected)
            E.XObjects[index]->SetProjector(SceneLightIndex[S0]);
    }
}

// An image of one animation of Picture, keyed on black.
engine::TAnimInfo ImagePicture(const char* Picture, uint8_t PlayMode, int32_t Frames, int32_t Grid,
                               int32_t Speed) {
    engine::TAnimInfo info;
    info.PlayMode = PlayMode;
    info.FrameCount = Frames;
    // The frames lie in a square sheet, so Frames should fit into Grid times Grid: the stove
    // fire's 16 frames fill a grid of 4, a cobweb is a single frame in a grid of 1.
    info.Columns = info.Rows = Grid;
    info.Speed = Speed;
    info.TextureName = Picture;
    info.ColourKeyed = true;
    return info;
}

struct TRoomCobweb {
    D3DXVECTOR3 Position, Rotation;
    float Width, Height;
};

// Each web hangs turned by an eighth of a full circle, plus or minus pi/4, so that it spans a
// corner.
const TRoomCobweb RoomCobwebs[] = {
    {{-18, -4, 23}, {0, -0.785398f, 0}, 5, 5},
    {{11, -4, 23}, {0, 0.785398f, 0}, 5, 5},
    {{16, 0, -24}, {0, -0.785398f, 0}, 6, 5},
};

// Fills the particle record in Build step by step between the flames, so the order of the
// statements decides which pictures a flame is given.
void AddWoodenRoomEffects(engine::TEngine& E, TSceneBuild& Build) {
    constexpr uint8_t RandomFrames = 10, Still = 0, TurnToCamera = 2, Centred = 1, AlphaBlend = 1;
    // Must come before the first AddSceneFlame, which is handed the record through Build.
    Build.Preset.Picture = "Feuer.tga";
    AddSceneFlame(E, Build, {{-13, 6.2f, -26}, 0x50FFA000, 3, 0.3f, {1.5f, 1.2f}});
    E.CreateImage({16, -5.4f, 20.5f}, {0, 0.3f, 0}, {ImagePicture("fire.tga", RandomFrames, 16, 4, 5)}, 6, 6,
                  0, TurnToCamera, 0, 0, false, Centred, AlphaBlend, 1, 1, int32_t(0xFFFFFFFFu));
    for (const TRoomCobweb& web : RoomCobwebs)
        E.CreateImage(web.Position, web.Rotation, {ImagePicture("spider.tga", Still, 1, 1, 0)}, web.Width,
                      web.Height, 0, TurnToCamera, 0, 1, false, Centred, AlphaBlend, 1, 1,
                      int32_t(0x28707070));
    // Set only after the torch's flame, so that one is made without this second picture; Picture
    // is not reset here for the candle.
    Build.Preset.Picture2 = "shine2.tga";
    AddSceneFlame(E, Build, {{5.71f, 5.45f, 2}, 0xA0FFFF00, 0.3f, 0.01f, {6, 10}});
}

} // namespace

// The lights come first in each room, since the mesh rows look up the indices that AddSceneLights
// stores. The meshes then follow in the order of the scene's file list.
void BuildMarbleRoom(engine::TEngine& E, TSceneBuild& /*Build*/) {
    AddSceneLights(E, MarbleLights);
    PlaceSceneMeshes(MarbleFurniture);
    PlaceLoopPieces(E);
    PlaceSceneMeshes(MarbleRoomParts);
}

void BuildLivingRoom(engine::TEngine& E, TSceneBuild& /*Build*/) {
    AddSceneLights(E, LivingRoomLights);
    PlaceSceneMeshes(LivingRoomFurniture);
}

// Build is passed on only for the flames, which share its particle record.
void BuildBedroom(engine::TEngine& E, TSceneBuild& Build) {
    AddSceneLights(E, BedroomLights);
    PlaceSceneMeshes(BedroomFurniture);
    for (const TFlameLook& candle : BedroomCandles)
        AddSceneFlame(E, Build, candle);
}

// The furniture must follow the lights: room31.x takes its projector from entry S0, which would
// otherwise still hold whatever was there before this build.
void BuildWoodenRoom(engine::TEngine& E, TSceneBuild& Build) {
    AddSceneLights(E, WoodenRoomLights);
    PlaceWoodenRoomFurniture(E);
    AddWoodenRoomEffects(E, Build);
}

} // namespace game
