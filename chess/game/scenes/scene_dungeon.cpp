#include "scene_dungeon.h"

#include "game/game_state.h"
#include "scene_effects.h"
#include "scene_rows.h"

#include "rules/game_state.h"

#include <ode/ode.h>

#include <array>

namespace game {

namespace {

using namespace scene_kit;

constexpr float HalfPi = 1.5708f, QuarterPi = 0.785398f;

// ---- the dungeon

constexpr D3DCOLORVALUE TorchGlow{1, 0.8f, 0.05f, 1};

// In entries 2 and 3 of SceneLightIndex: 0 and 1 hold the cage and the dragon's head.
const TSceneLightRow DungeonLights[] = {
    {{-40, 2, 2}, TorchGlow, TorchGlow, TorchGlow, 20, 18, 18},
    {{40, 2, 2}, TorchGlow, TorchGlow, TorchGlow, 20, 18, 18},
};

// What a dungeon mesh is besides its row.
enum class TDungeonRole { Scenery, Cage, DragonHead };

struct TDungeonMesh {
    TSceneMeshRow Row;
    bool StoneFallback = false; // material D without per-pixel lighting
    TDungeonRole Role = TDungeonRole::Scenery;
};

const D3DXVECTOR3 Small = Even(0.07f), CageAt(-10, 3.5f, 2), CageSize = Even(0.03f), DragonAt(10, -10, 2.3f),
                  DragonTurn(0, HalfPi, 0), DragonSize(0.25f, 0.25f, 0.3f);

// The vault is a shell around the whole room and collides with nothing: a box of it, solid
// stone from wall to wall, held the board and threw out every piece with a body.
const TDungeonMesh DungeonMeshes[] = {
    {{"env2b.x", {0, 8, 0}, Origin, Even(0.6f), PP3, S2, S3}},
    {{"cage.x", CageAt, Origin, CageSize, NM, NoLight, NoLight, NoLight, Pick | NoShadow | MapWhenApplied, "",
      "dirtb.jpg"},
     true,
     TDungeonRole::Cage},
    {{"cage2.x", CageAt, Origin, CageSize, NoTechnique, NoLight, NoLight, NoLight, NoShadow}, true},
    {{"barrel2.x", {-35, -7.75f, -5}, Origin, Small, PP, NoLight, NoLight, S2}, true},
    {{"chesta.x", {38, -7.75f, -0.55f}, {0, -1.57f, 0}, Small, PP, NoLight, NoLight, S3}, true},
    {{"dragon1.x", DragonAt, DragonTurn, DragonSize, NM, NoLight, NoLight, NoLight,
      Pick | NoShadow | MapWhenApplied, "", "crWall_Trimn.jpg"}},
    {{"dragon2.x", DragonAt, DragonTurn, DragonSize, NM, NoLight, NoLight, NoLight,
      Pick | NoShadow | MapWhenApplied, "", "stoneoldbb.jpg"},
     false,
     TDungeonRole::DragonHead},
    // The floor is pickable only under the debug switch, which is off.
    {{"env2x.x",
      {0, -8, 0},
      Origin,
      {0.8f, 2, 0.8f},
      NM3,
      S2,
      S3,
      NoLight,
      NoShadow | MapWhenApplied,
      "granit.jpg",
      "granitbump.jpg"},
     true},
    {{"torch.x", {-40, 2, 2}, {0, 0, -QuarterPi}, Small, PP2, S2, NoLight, NoLight, NoShadow}, true},
    {{"torch.x", {40, 2, 2}, {0, 3.14159f, -QuarterPi}, Small, PP2, S3, NoLight, NoLight, NoShadow}, true},
};

// The four fire pillars, placed after the meshes above.
struct TPillar {
    D3DXVECTOR3 Position;
    float Turn, Size;
};

const TPillar Pillars[] = {{{-4.5f, 0, 8}, HalfPi, 0.6f},
                           {{3.5f, 0, -3.4f}, -HalfPi, 0.6f},
                           {{3.5f, 0, 8}, HalfPi, 0.7f},
                           {{-4.5f, 0, -3.4f}, -HalfPi, 0.7f}};

// The cage hangs on a ball joint at the top of its box, a little towards -x, and waits there
// until a click pushes it. Its box has no collision category or partner, so it swings free of
// the room's meshes and the pieces.
void HangCage(engine::TRenderobject& Cage) {
    if (!Cage.CreateGeom(engine::GEOM_BOX, true))
        return;
    Cage.UsePhysics = true;
    dGeomSetCategoryBits(Cage.Geom, 0);
    dGeomSetCollideBits(Cage.Geom, 0);
    const engine::TBoundBox& box = Cage.WorldBox;
    const D3DXVECTOR3 anchor((box.Min.x + box.Max.x) / 2 - 0.1f, box.Max.y, (box.Min.z + box.Max.z) / 2);
    Cage.AddJoint(engine::JOINT_BALL, anchor, {0, 0, 1}, {1, 0, 0});
    Cage.AngularDrag = 0.008f;
    if (Cage.Body)
        dBodyDisable(Cage.Body);
}

void PlaceDungeonMeshes(engine::TEngine& E) {
    const engine::D3DMATERIAL9 stone = MaterialD();
    for (const TDungeonMesh& mesh : DungeonMeshes) {
        const int32_t index = PlaceSceneMesh(mesh.Row, mesh.StoneFallback ? &stone : nullptr);
        if (index < 0)
            continue;
        engine::TRenderobject& object = *E.XObjects[index];
        switch (mesh.Role) {
        case TDungeonRole::Cage:
            HangCage(object);
            SceneLightIndex[0] = index;
            break;
        case TDungeonRole::DragonHead:
            SceneLightIndex[1] = index;
            break;
        case TDungeonRole::Scenery:
            break;
        }
    }
    for (const TPillar& p : Pillars)
        PlaceSceneMesh({"env2a.x",
                        p.Position,
                        {0, p.Turn, 0},
                        Even(p.Size),
                        NM,
                        NoLight,
                        NoLight,
                        NoLight,
                        Pick | NoShadow,
                        "",
                        "stoneoldbb.jpg"});
}

const TFlameLook DungeonTorchFlames[] = {
    {{-38, 3.52f, 2}, 0x50FFA000, 3, 0.5f, {2, 1.2f}},
    {{38, 3.52f, 2}, 0x50FFA000, 3, 0.5f, {2, 1.2f}},
};

void LightDungeonFires(engine::TEngine& E, TSceneBuild& Build) {
    for (const TFlameLook& flame : DungeonTorchFlames)
        AddSceneFlame(E, Build, flame);
    // Only the side to move has its pillar fires; the tick lights the other side's at the
    // change of turn.
    const bool white = rules::TurnSide == 1;
    const engine::D3DCOLOR colour = white ? 0x50FFF000 : 0x5000FFFF;
    const float z = white ? -3.4f : 8;
    std::array<int32_t, 2>& fires = white ? WhiteTorchEffects : BlackTorchEffects;
    fires[0] = AddSceneFlame(E, Build, {{3.5f, 1.2f, z}, colour, 3, 0.4f, {2, 1}});
    fires[1] = AddSceneFlame(E, Build, {{-4.5f, 1.2f, z}, colour, 3, 0.4f, {2, 1}});
}

// ---- the central room

constexpr D3DCOLORVALUE RoomGlow{1, 0.7f, 0, 1}, RoomShine{0.5f, 0.2f, 0, 1};

const TSceneLightRow CentralRoomLights[] = {
    {{42, 2, 0}, RoomGlow, RoomGlow, RoomShine, 26, 25, 25},
    {{-43, 1.8f, 1}, RoomGlow, RoomGlow, RoomShine, 26, 25, 25},
    {{-3, 1.8f, 50}, RoomGlow, RoomGlow, RoomShine, 26, 25, 25},
    {{6, 1.8f, -44}, RoomGlow, RoomGlow, RoomShine, 26, 25, 25},
};

const D3DXVECTOR3 RoomAt(0, -1.5f, -4), RoomSize(1.8f, 1.2f, 1.8f), TorchSize = Even(0.042f);

const TSceneMeshRow CentralRoomMeshes[] = {
    {"central_roomm.x", RoomAt, Origin, RoomSize, PP, NoLight, NoLight, NoLight, NoShadow},
    {"central_room1.x", RoomAt, Origin, RoomSize, PP2, S1, NoLight, NoLight, Pick | NoShadow},
    {"central_room2.x", RoomAt, Origin, RoomSize, PP2, S2, NoLight, NoLight, Pick | NoShadow},
    {"central_room3.x", RoomAt, Origin, RoomSize, PP2, S0, NoLight, NoLight, Pick | NoShadow},
    {"central_room4.x", RoomAt, Origin, RoomSize, PP2, S3, NoLight, NoLight, NoShadow},
    {"torch.x",
     {-43.5f, 0.8f, 1.65f},
     {0, 0.5f, -QuarterPi},
     TorchSize,
     PP,
     NoLight,
     NoLight,
     S1,
     Pick | NoShadow},
    {"torch.x", {41, 1, 0}, {0, 0, -QuarterPi}, TorchSize, PP, NoLight, NoLight, S0, Pick | NoShadow},
    {"env2f.x",
     {0, -0.75f, 0},
     Origin,
     Even(0.22f),
     PP,
     NoLight,
     NoLight,
     NoLight,
     Pick | NoShadow,
     "crCeilingPCX.jpg"},
};

// The pedestals take their normal map before the technique.
void PlacePedestals(engine::TEngine& E) {
    for (const D3DXVECTOR3& at : {D3DXVECTOR3(-5.5f, -0.8f, 6.7f), D3DXVECTOR3(5.7f, -0.8f, -6.5f),
                                  D3DXVECTOR3(5.7f, -0.8f, 6.7f), D3DXVECTOR3(-5.5f, -0.8f, -6.5f)}) {
        const int32_t index = PlaceSceneMesh(
            {"env2e.x", at, Origin, Even(0.15f), NoTechnique, NoLight, NoLight, NoLight, Pick});
        if (index < 0)
            continue;
        engine::TRenderobject& pedestal = *E.XObjects[index];
        pedestal.SetNormalMapByName("podestn.jpg");
        pedestal.AddEffect(NM.EffectType, NM.Name);
    }
}

const TFlameLook CentralRoomFlames[] = {
    {{-42, 1.9f, 1}, 0x50FFA000, 1, 0.2f, {1, 1}},
    {{41.8f, 2, 0}, 0x50FFA000, 1, 0.2f, {1, 1}},
};

} // namespace

void BuildDungeon(engine::TEngine& E, TSceneBuild& Build) {
    AddSceneLights(E, DungeonLights, S2);
    PlaceDungeonMeshes(E);
    LightDungeonFires(E, Build);
}

void BuildCentralRoom(engine::TEngine& E, TSceneBuild& Build) {
    AddSceneLights(E, CentralRoomLights);
    PlaceSceneMeshes(CentralRoomMeshes);
    PlacePedestals(E);
    for (const TFlameLook& flame : CentralRoomFlames)
        AddSceneFlame(E, Build, flame);
}

} // namespace game
