/*
 * Holds the settings of the scenes as one row per scene number, plus a row for numbers beyond
 * them. MakeRows fills the rows through small helpers that each set a group of related fields,
 * then sets single fields directly; a field it does not touch keeps the default of TSceneRow. The
 * table is built on the first call of SceneRow and stays unchanged afterwards, so callers may keep
 * the reference. Each row also carries its scene's build function, file list and optional
 * animation and click handlers, which ties the table to the scene parts.
 */
#include "scene_tables.h"

#include "scene_animation.h"
#include "scene_clicks.h"
#include "scene_dungeon.h"
#include "scene_hall.h"
#include "scene_landscape.h"
#include "scene_rooms.h"
#include "scene_rows.h"
#include "scene_volcano_space.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

using scene_kit::Colour;
using scene_kit::WhiteLight;

// Diffuse comes before Ambient here, while TSceneLightRow lists Ambient first, so colours copied
// between the two tables must be swapped. Colours left out are full white.
TMainLightRow Light(const D3DXVECTOR3& Position, float Base, float Min, D3DCOLORVALUE Diffuse = WhiteLight,
                    D3DCOLORVALUE Ambient = WhiteLight, D3DCOLORVALUE Specular = WhiteLight) {
    TMainLightRow l;
    l.Position = Position;
    l.BaseRange = Base;
    l.MinRange = Min;
    l.Diffuse = Diffuse;
    l.Ambient = Ambient;
    l.Specular = Specular;
    return l;
}

// A material of nullopt states no material for the design; the design and both piece sets are
// given in each call.
void Look(TSceneRow& R, int16_t Design, std::optional<int16_t> Material, uint8_t White_, uint8_t Black) {
    R.Design = Design;
    R.Material = Material;
    R.WhiteSet = White_;
    R.BlackSet = Black;
}

// Keeps the bare pointers, so the names must be string literals or live as long as the table. An
// empty texture or normal map names none, and a scale of nullopt leaves the scale open.
void Stand(TSceneRow& R, const char* Mesh, const char* Texture, const char* NormalMap,
           const D3DXVECTOR3& Position, std::optional<D3DXVECTOR3> Scale) {
    R.StandMesh = Mesh;
    R.StandTexture = Texture;
    R.StandNormalMap = NormalMap;
    R.StandPosition = Position;
    R.StandScale = Scale;
}

// The mesh and model files of the scenes' own parts, in build order.
constexpr const char* MarbleRoomFiles[] = {
    "room1.x",  "room11.x", "ctable.x", "lamp6.x",  "room12.x",  "room13.x",
    "room14.x", "room15.x", "room16.x", "room17.x", "room18.x",  "room19.x",
    "room20.x", "room1d.x", "room1w.x", "room1s.x", "room1sb.x", "room1f.x",
};
// lrsessel.x is listed once although the room places it twice, since a file needs preparing only
// once. A new mesh in LivingRoomFurniture should get its name here too.
constexpr const char* LivingRoomFiles[] = {
    "room1wall.x",   "room1fa.x",     "lrsofa.x",   "lrsessel.x", "lrtisch.x", "lrdesk.x", "lrvorhang.x",
    "lrstehlampe.x", "lrpainting2.x", "lrtisch2.x", "lrtuere.x",  "lrplant.x", "lrpuf.x",
};
// chair2.x stands here once for the two chairs.
constexpr const char* BedroomFiles[] = {
    "room1a.x", "room1ad.x",  "room1f.x", "room3w.x", "chair2.x",  "bookcase.x",
    "chest3.x", "painting.x", "rug.x",    "clock.x",  "dresser.x", "bed.x",
};
constexpr const char* LandscapeFiles[] = {
    "stones3.x", "stone2.x",   "ftree.x", "crate.x",       "crystal.x", "berg2.x",
    "felsen.x",  "campfire.x", "baum.x",  "monstertree.x", "tree09.x",  "tree03.x",
};
// Same order as WoodenRoomFurniture. The row of this scene does not set PreloadAssetFiles, so
// SceneMeshRequests does not ask for these ahead.
constexpr const char* WoodenRoomFiles[] = {
    "room3.x", "room1f.x", "room31.x", "book.x",    "bucket.x", "chest2.x",
    "ofen.x",  "broom.x",  "schild.x", "schemel.x", "torch.x",  "candle.x",
};
constexpr const char* VolcanoFiles[] = {"vulkan.x", "stbase.x", "mbt.x", "ufo.x", "vulksmall.x"};
// Mixes .x meshes with the .md2 models of the ships; env31.x and ssail.md2 are each named once for
// two objects.
constexpr const char* SpaceFiles[] = {
    "env3.x", "env31.x", "env32.x", "env3c.x", "ssail.md2", "stbase.md2", "spacefreighter.x", "sfplanet.x",
};
constexpr const char* DungeonFiles[] = {
    "env2b.x",   "cage.x",    "cage2.x", "barrel2.x", "chesta.x",
    "dragon1.x", "dragon2.x", "env2x.x", "torch.x",   "env2a.x",
};
constexpr const char* CentralRoomFiles[] = {
    "central_roomm.x", "central_room1.x", "central_room2.x", "central_room3.x",
    "central_room4.x", "torch.x",         "env2f.x",         "env2e.x",
};
constexpr const char* HallFiles[] = {
    "envhrf.x",  "envhr1f.x",  "envhr1w.x", "envhr2f.x",  "envhr2w.x",   "envhr3f.x",
    "envhr3w.x", "envhr4f.x",  "envhr4w.x", "door4.x",    "cndlhold4.x", "sack.x",
    "barril.x",  "spinne.md2", "skelett.x", "skelett2.x", "crate01.x",
};

// The span only refers to the caller's array. The lists above are static, so they outlive the
// table; a local array would leave AssetFiles dangling. Handlers left out are null.
void Part(TSceneRow& R, TScenePart Build, std::span<const char* const> Files,
          TSceneAnimation Animate = nullptr, TSceneClick Click = nullptr) {
    R.BuildPart = Build;
    R.AssetFiles = Files;
    R.Animate = Animate;
    R.Click = Click;
}

// Min and Max are stored beside the rule whichever rule is given, so their meaning has to be read
// together with it.
void WorldBox(TSceneRow& R, TWorldBoxRule Rule, const D3DXVECTOR3& Min, const D3DXVECTOR3& Max) {
    R.WorldBox = Rule;
    R.WorldMin = Min;
    R.WorldMax = Max;
}

// The array is indexed by scene number, so the place of a row is its identity and rows must not be
// reordered. It has SceneCount + 1 entries to make room for the fallback row after the scenes.
std::array<TSceneRow, SceneCount + 1> MakeRows() {
    std::array<TSceneRow, SceneCount + 1> rows{};
    // Shared by the main lights of the dungeon and the central room, as diffuse, ambient and
    // specular in that order.
    constexpr D3DCOLORVALUE fire = Colour(1, 0.8f, 0.6f), ember = Colour(0.3f, 0.1f, 0),
                            flame = Colour(1, 1, 0.75f);

    TSceneRow& s0 = rows[0]; // no backdrop
    Look(s0, 5, 6, 2, 2);
    s0.BoardPosition = D3DXVECTOR3(-0.5f, -0.01f, 3);
    s0.MainLightOn = false;

    TSceneRow& s1 = rows[1]; // marble room
    Look(s1, 2, 2, 2, 2);
    s1.BoardPosition = D3DXVECTOR3(-0.5f, -0.3f, 3);
    // The height is scaled by 0.03 against 0.0523 in DefaultBoardScale, which makes the board
    // flatter while its squares keep their size.
    s1.BoardScale = D3DXVECTOR3(0.05222f, 0.03f, 0.05222f);
    Stand(s1, "table1.x", "marble15.jpg", "", {-0.55f, -4.9f, -0.28f}, std::nullopt);
    s1.Brightness = 100;
    s1.MaxAmbient = 80;
    s1.MinAmbient = 30;
    s1.MainLight = Light({-1, 5, 0.5f}, 20, 10);
    Part(s1, BuildMarbleRoom, MarbleRoomFiles);
    // Set for scenes 1, 2 and 3 only. Without it SceneMeshRequests still asks for the stand, the
    // board body and the pieces, but not for the room's files.
    s1.PreloadAssetFiles = true;

    TSceneRow& s2 = rows[2]; // living room
    Look(s2, 0, 0, 3, 3);
    s2.BoardPosition = D3DXVECTOR3(1, -2.36f, 3);
    s2.BoardScale = D3DXVECTOR3(0.0523f, 0.03f, 0.0523f);
    Stand(s2, "lrtable.x", "", "", {-0.55f, -6.5f, 3}, D3DXVECTOR3(0.25f, 0.25f, 0.25f));
    WorldBox(s2, TWorldBoxRule::AroundBoard, {-30, 0, -30}, {30, 30, 30});
    s2.CameraSpeed = 15;
    s2.MaxAmbient = 120;
    s2.MinAmbient = 80;
    s2.MainLight = Light({0, 5, 2}, 20, 10);
    Part(s2, BuildLivingRoom, LivingRoomFiles);
    s2.PreloadAssetFiles = true;

    TSceneRow& s3 = rows[3]; // bedroom
    Look(s3, 7, 10, 0, 0);
    // Halfway between the two chairs of BedroomFurniture: x (10.7039 + 21.1119) / 2 = 15.9 and z
    // close to 0. Moving the board means moving the chairs and the stand as well.
    s3.BoardPosition = D3DXVECTOR3(15.9f, 3.18f, 0);
    s3.BoardScale = D3DXVECTOR3(0.05222f, 0.03f, 0.05222f);
    Stand(s3, "table7.x", "", "", {16, -4, 0}, D3DXVECTOR3(2.2f, 2.2f, 2.2f));
    s3.Floor = -3.9f;
    // pi / 6, that is 30 degrees; the central room has pi / 5 (36 degrees) and the hall pi / 10
    // (18 degrees).
    s3.FieldOfView = 0.523599f;
    WorldBox(s3, TWorldBoxRule::AroundBoard, {-15, 0, -15}, {15, 20, 15});
    s3.MaxAmbient = 80;
    s3.MinAmbient = 60;
    s3.MainLight = Light({13, 10, -1}, 15, 10, Colour(1, 0.8f, 0.7f), Colour(1, 0.8f, 0.7f));
    s3.AmbientSound = "clocktick.wav";
    Part(s3, BuildBedroom, BedroomFiles, AnimateBedroom);
    s3.PreloadAssetFiles = true;

    TSceneRow& s4 = rows[4]; // outdoor terrain
    Look(s4, 6, 8, 0, 0);
    s4.SceneUnit = 1.0f;
    // Any carrier other than Mesh also keeps the design's board body out of the preload list.
    s4.Carrier = TBoardCarrier::SceneTerrain;
    s4.OriginX = 12;
    s4.OriginZ = 10;
    s4.BoardPosition = D3DXVECTOR3(-0.5f, -6, 2.3f);
    s4.PieceScale = 5.5f;
    s4.CapturedRowOffset = 2.0f;
    s4.FarPlane = 300;
    WorldBox(s4, TWorldBoxRule::Computed, {0, 0, 0}, {50, 50, 50});
    s4.CameraClearance = 1.0f;
    s4.CameraSpeed = 15;
    s4.MaxAmbient = 0;
    s4.MinAmbient = 0;
    // The diffuse white is spelled out only because the ambient colour after it differs from the
    // default.
    s4.MainLight = Light({-20, 100, 65}, 80, 30, WhiteLight, Colour(1, 1, 0.95f));
    s4.LightFalloffFactor = 0.05f;
    s4.SoftGround = true;
    s4.ReleaseMirror = true;
    Part(s4, BuildLandscape, LandscapeFiles, AnimateOutdoor);

    TSceneRow& s5 = rows[5]; // wooden room
    Look(s5, 10, std::nullopt, 7, 5);
    // The height agrees with book.x, which lies at 4.15 beside the board, so a change here has to
    // be carried over to the room's furniture and the stand.
    s5.BoardPosition = D3DXVECTOR3(0.7f, 4.16f, 0.5f);
    Stand(s5, "table2.x", "bucketi.jpg", "woodn.jpg", {0, -0.95f, 0.5f}, D3DXVECTOR3(0.7f, 0.7f, 1));
    s5.Floor = -3.9f;
    s5.Brightness = 130;
    s5.PhysicsOff = true;
    s5.MaxAmbient = 50;
    s5.MinAmbient = 30;
    // The only light that reaches the board hangs over Black's half, 6 to 8 units from the
    // pieces: at a range of 10 its smooth falloff left White's pieces, whose backs face the
    // player, with about a third of it and nearly black. At 16 they keep four fifths. The
    // sides the player sees still get no light but the ambient, which the pale woods take
    // at 0.4: in this room the pieces take two and a half times that, so that White's read
    // as light wood, and Black's stay dark.
    s5.PieceAmbient = 2.5f;
    s5.MainLight =
        Light({3, 10, 2}, 16, 15, Colour(0.8f, 0.8f, 0.5f), Colour(0.8f, 0.8f, 0.5f), Colour(1, 1, 0.7f));
    s5.AmbientSound = "fire1.wav";
    s5.ReleaseMirror = true;
    Part(s5, BuildWoodenRoom, WoodenRoomFiles, AnimateFireRoom);

    TSceneRow& s6 = rows[6]; // volcano
    Look(s6, 11, std::nullopt, 8, 8);
    s6.SceneUnit = 0.5f;
    s6.Carrier = TBoardCarrier::SceneTerrain;
    s6.OriginX = s6.OriginZ = 27;
    s6.LabelSizeFactor = 2.0f;
    s6.BoardPosition = D3DXVECTOR3(1.35f, 0.8f, 1.35f);
    s6.PieceScale = 3.5f;
    s6.CapturedRowOffset = 0.5f;
    s6.FarPlane = 300;
    WorldBox(s6, TWorldBoxRule::Computed, {0, 0, 0}, {50, 30, 50});
    s6.CameraClearance = 1.0f;
    s6.CameraSpeed = 15;
    s6.PhysicsOff = true;
    s6.MaxAmbient = 80;
    s6.MinAmbient = 50;
    s6.MainLight = Light({8, 50, -20}, 120, 60);
    s6.AmbientSound = "vulkan.wav";
    s6.SoftGround = true;
    s6.CheckSound = SoundCheck2;
    Part(s6, BuildVolcanoScene, VolcanoFiles);

    TSceneRow& s7 = rows[7]; // space
    Look(s7, 11, std::nullopt, 8, 8);
    s7.SceneUnit = 0.3f;
    // Scene 9 shares this carrier. Neither row names a stand, and the space scene sets BoardSlab
    // from its deck instead.
    s7.Carrier = TBoardCarrier::TerrainOnly;
    s7.BoardPosition = D3DXVECTOR3(0.16f, -0.05f, 0.16f);
    s7.CapturedRowOffset = 0.5f;
    WorldBox(s7, TWorldBoxRule::Fixed, {-35, 5, -35}, {35, 40, 35});
    s7.PhysicsOff = true;
    s7.MaxAmbient = 150;
    s7.MinAmbient = 50;
    // Diffuse and ambient follow the space hull's look (the scene's own part).
    s7.MainLight = Light({0, 10, 0}, 50, 12, Colour(0, 0.5f, 1), Colour(0, 0.5f, 1));
    s7.AmbientSound = "space.wav";
    s7.CheckSound = SoundCheck2;
    Part(s7, BuildSpaceScene, SpaceFiles);

    TSceneRow& s8 = rows[8]; // dungeon
    Look(s8, 9, std::nullopt, 5, 6);
    s8.SceneUnit = 0.25f;
    s8.BoardPosition = D3DXVECTOR3(-0.55f, -0.24f, 2.3f);
    s8.BoardScale = D3DXVECTOR3(0.065f, 0.065f, 0.065f);
    Stand(s8, "table.x", "bstone1.jpg", "bPlatte2.jpg", {-0.55f, 0.5f, -0.28f},
          D3DXVECTOR3(0.05f, 0.04f, 0.05f));
    s8.PieceScale = 1.2f;
    WorldBox(s8, TWorldBoxRule::Fixed, {-30, 0, -30}, {30, 40, 30});
    s8.PhysicsOff = true;
    s8.MaxAmbient = 40;
    s8.MinAmbient = 20;
    s8.MainLight = Light({0, 0, 0}, 20, 10, fire, ember, flame);
    // Written through MainLight, so it has to follow the assignment above: before it there is no
    // light to change, and a later assignment would put the defaults back.
    s8.MainLight->KeepPosition = true;
    // One unit below the base range of 20 given above.
    s8.MainLight->PlainBaseRange = 19; // the fire burns a little smaller without per-pixel lighting
    s8.AmbientSound = "fire.wav";
    s8.BlackClearColour = true;
    s8.SecondMainLight = true;
    s8.CheckSound = SoundCheck3;
    Part(s8, BuildDungeon, DungeonFiles, AnimateDungeon, ClickInDungeon);

    TSceneRow& s9 = rows[9]; // central room
    Look(s9, 10, std::nullopt, 6, 5);
    s9.SceneUnit = 0.4f;
    s9.Carrier = TBoardCarrier::TerrainOnly;
    s9.BoardPosition = D3DXVECTOR3(0.1f, -0.875f, 0.1f);
    s9.Floor = -1.3f;
    s9.PieceScale = 2.0f;
    s9.CapturedRowOffset = 0.5f;
    s9.FieldOfView = 0.628319f;
    WorldBox(s9, TWorldBoxRule::Fixed, {-15.5f, 0, -20}, {15.5f, 20, 20});
    s9.PhysicsOff = true;
    s9.MaxAmbient = 30;
    s9.MinAmbient = 10;
    // The dungeon's fire colours with a wider reach, base range 30 and minimum 15 against 20 and
    // 10.
    s9.MainLight = Light({0, 0, 0}, 30, 15, fire, ember, flame);
    s9.MainLight->KeepPosition = true;
    s9.AmbientSound = "fire.wav";
    s9.BlackClearColour = true;
    s9.SecondMainLight = true;
    s9.CheckSound = SoundCheck3;
    Part(s9, BuildCentralRoom, CentralRoomFiles, AnimateCentralRoom);

    TSceneRow& s10 = rows[10]; // hall
    Look(s10, 12, std::nullopt, 9, 10);
    s10.SceneUnit = 0.8f;
    s10.BoardPosition = D3DXVECTOR3(-2.2f, -1.06f, 9.5f);
    // Four times the default scale across, 4 x 0.05222 = 0.209, but only about twice in height.
    s10.BoardScale = D3DXVECTOR3(0.209f, 0.1f, 0.209f);
    // The same height as the board position, so the two must change together.
    s10.Floor = -1.06f;
    s10.PieceScale = 3.0f;
    s10.FieldOfView = 0.314159f;
    WorldBox(s10, TWorldBoxRule::Fixed, {-50, 0, -55}, {50, 30, 65});
    s10.CameraSpeed = 10;
    s10.PhysicsOff = true;
    // More ambient than the hall's dim light alone: the pieces and board read. The light over
    // the board is nearly white: a blue one (0.7, 0.7, 1) with a red ambient (0.4, 0.2, 0.2)
    // left the white classic pieces a lilac grey hardly lighter than the black ones.
    s10.MaxAmbient = 70;
    s10.MinAmbient = 30;
    s10.MainLight = Light({-1, 10, 9.4f}, 30, 10, Colour(0.95f, 0.95f, 1), Colour(0.4f, 0.35f, 0.35f));
    s10.CheckSound = SoundCheck5;
    Part(s10, BuildHall, HallFiles, AnimateHall, ClickInHall);

    // Gives only ambient limits and a main light. It calls neither Look nor Stand nor Part, so a
    // scene number that lands here has no build function or file list from this table.
    TSceneRow& other = rows[OtherSceneRow];
    other.MaxAmbient = 150;
    other.MinAmbient = 80;
    other.MainLight = Light({-1, 5, 0.5f}, 13, 8);
    return rows;
}

} // namespace

// A number above OtherSceneRow is cut down to it, so 200 gets the fallback row instead of reading
// past the array. The static local is initialised once, on the first call.
const TSceneRow& SceneRow(uint8_t Scene) {
    static const std::array<TSceneRow, SceneCount + 1> rows = MakeRows();
    return rows[std::min(Scene, OtherSceneRow)];
}

} // namespace game
