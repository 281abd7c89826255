/*
 * Builds two surroundings for the board, the dungeon and the central room, from tables of lights
 * and meshes. Each build function adds the lights, then the meshes, then the fires. Mesh rows
 * refer to lights by the number that opens a light row, so the two tables have to be changed
 * together. The dungeon also sets up physics for its vault and cage, and records mesh and fire
 * indices in shared arrays for code that needs them after the build.
 */
#include "scene_dungeon.h"

#include "game_state.h"
#include "scene_fires_lights.h"

#include "rules/game_state.h"

#include <ode/ode.h>

#include <array>

namespace game {

namespace {

using engine::D3DCOLORVALUE;

constexpr float HalfPi = 1.5708f, QuarterPi = 0.785398f;

// ---- the dungeon

constexpr D3DCOLORVALUE TorchGlow{1, 0.8f, 0.05f, 1};

// The numbers tie lights to meshes: the torch at x = -40 and the barrel near it name light 2,
// while the torch at x = 40 and the chest name light 3.
const std::array<TSceneLightRow, 2> DungeonLights = {{
    {2, {-40, 2, 2}, TorchGlow, TorchGlow, TorchGlow, 20, 18, 18},
    {3, {40, 2, 2}, TorchGlow, TorchGlow, TorchGlow, 20, 18, 18},
}};

// What a dungeon mesh is besides its row.
enum class TDungeonRole { Scenery, Vault, Cage, DragonHead };

// Pairs a placement row with what PlaceDungeonMeshes does after placing it. Rows that give no
// further values become plain scenery without the fallback material.
struct TDungeonMesh {
    TSceneObjectRow Row;
    bool StoneFallback = false; // material D without per-pixel lighting
    TDungeonRole Role = TDungeonRole::Scenery;
};

std::vector<TDungeonMesh> DungeonMeshes() {
    // The dragon's two meshes share one position, turn and size, and the two cage meshes share
    // theirs, so the parts stay fitted together when a value here changes.
    const D3DXVECTOR3 none(0, 0, 0), small(0.07f, 0.07f, 0.07f), cageSize(0.03f, 0.03f, 0.03f),
        dragonAt(10, -10, 2.3f), dragonTurn(0, HalfPi, 0), dragonSize(0.25f, 0.25f, 0.3f);
    // Of the two cage meshes only cage.x has the Cage role, so it alone gets the joint and can
    // swing; cage2.x stays fixed.
    std::vector<TDungeonMesh> meshes = {
        {WithLights(SceneMesh("env2b.x", {0, 8, 0}, none, {0.6f, 0.6f, 0.6f}, PerPixel3, false, true), 2, 3),
         false, TDungeonRole::Vault},
        {WithMaps(SceneMesh("cage.x", {-10, 3.5f, 2}, none, cageSize, NormalMapped, true, false), "dirtb.jpg",
                  true),
         true, TDungeonRole::Cage},
        {SceneMesh("cage2.x", {-10, 3.5f, 2}, none, cageSize, NoTechnique, false, false), true},
        {WithLights(SceneMesh("barrel2.x", {-35, -7.75f, -5}, none, small, PerPixel, false, true), -1, -1, 2),
         true},
        {WithLights(SceneMesh("chesta.x", {38, -7.75f, -0.55f}, {0, -1.57f, 0}, small, PerPixel, false, true),
                    -1, -1, 3),
         true},
        {WithMaps(SceneMesh("dragon1.x", dragonAt, dragonTurn, dragonSize, NormalMapped, true, false),
                  "crWall_Trimn.jpg", true)},
        {WithMaps(SceneMesh("dragon2.x", dragonAt, dragonTurn, dragonSize, NormalMapped, true, false),
                  "stoneoldbb.jpg", true),
         false, TDungeonRole::DragonHead},
        // The floor is pickable only under the debug switch, which is off.
        {WithLights(
             WithMaps(SceneMesh("env2x.x", {0, -8, 0}, none, {0.8f, 2, 0.8f}, NormalMapped3, false, false),
                      "granitbump.jpg", true, "granit.jpg"),
             2, 3),
         true},
        {WithLights(SceneMesh("torch.x", {-40, 2, 2}, {0, 0, -QuarterPi}, small, PerPixel2, false, false), 2),
         true},
        {WithLights(
             SceneMesh("torch.x", {40, 2, 2}, {0, 3.14159f, -QuarterPi}, small, PerPixel2, false, false), 3),
         true},
    };
    // The four fire pillars.
    const struct {
        // LightDungeonFires repeats these x and z values for the flames. A pillar moved here needs
        // its fire moved there as well.
        D3DXVECTOR3 Position;
        float Turn, Size;
    } pillars[] = {{{-4.5f, 0, 8}, HalfPi, 0.6f},
                   {{3.5f, 0, -3.4f}, -HalfPi, 0.6f},
                   {{3.5f, 0, 8}, HalfPi, 0.7f},
                   {{-4.5f, 0, -3.4f}, -HalfPi, 0.7f}};
    for (const auto& p : pillars)
        meshes.push_back({WithMaps(SceneMesh("env2a.x", p.Position, {0, p.Turn, 0}, {p.Size, p.Size, p.Size},
                                             NormalMapped, true, false),
                                   "stoneoldbb.jpg", false)});
    return meshes;
}

// The geometry is made with false and nothing here touches a body, unlike the cage. Physics is
// switched on only when the box could be created.
void GiveStaticBox(engine::TRenderobject& Vault) {
    if (Vault.CreateGeom(engine::GEOM_BOX, false))
        Vault.UsePhysics = true;
}

// The cage hangs on a ball joint at the top of its box, a little towards -x, and waits there
// until a click pushes it. It hangs inside the vault's box and touches nothing.
void HangCage(engine::TRenderobject& Cage) {
    // Without geometry the cage stays where it was placed, as scenery with no joint.
    if (!Cage.CreateGeom(engine::GEOM_BOX, true))
        return;
    Cage.UsePhysics = true;
    // ODE tests a pair only if one geometry's category bits meet the other's collide bits. With
    // both masks at 0 no pair passes, which keeps the vault's box around the cage from pushing
    // against it all the time.
    dGeomSetCategoryBits(Cage.Geom, 0);
    dGeomSetCollideBits(Cage.Geom, 0);
    // The anchor comes from the placed box: middle in x less 0.1, top in y, middle in z. A box
    // from x = -11 to -9 would give -10 - 0.1 = -10.1, so the cage hangs slightly off centre.
    const engine::TBoundBox& box = Cage.WorldBox;
    const D3DXVECTOR3 anchor((box.Min.x + box.Max.x) / 2 - 0.1f, box.Max.y, (box.Min.z + box.Max.z) / 2);
    Cage.AddJoint(engine::JOINT_BALL, anchor, {0, 0, 1}, {1, 0, 0});
    Cage.AngularDrag = 0.008f;
    // ODE's step skips a disabled body, so the cage hangs still instead of starting to swing from
    // its off-centre anchor.
    if (Cage.Body)
        dBodyDisable(Cage.Body);
}

void PlaceDungeonMeshes(engine::TEngine& E) {
    const engine::D3DMATERIAL9 stone = MaterialD();
    for (const TDungeonMesh& mesh : DungeonMeshes()) {
        // The stone material is offered only to rows that ask for it. A negative index means the
        // mesh was not placed; it is skipped and the rest of the scene is still built.
        const int32_t index = PlaceWithFallback(mesh.Row, mesh.StoneFallback ? &stone : nullptr);
        if (index < 0)
            continue;
        engine::TRenderobject& object = *E.XObjects[index];
        switch (mesh.Role) {
        case TDungeonRole::Vault:
            GiveStaticBox(object);
            break;
        case TDungeonRole::Cage:
            HangCage(object);
            // Despite the array's name these are indices into XObjects: slot 0 holds the cage and
            // slot 1 the dragon's head. The cage is recorded even if HangCage could not give it a
            // geometry.
            SceneLightIndex[0] = index;
            break;
        case TDungeonRole::DragonHead:
            SceneLightIndex[1] = index;
            break;
        case TDungeonRole::Scenery:
            break;
        }
    }
}

// Lights the two wall torches, which burn whoever is to move, and then the pillar pair of the side
// to move.
void LightDungeonFires(engine::TEngine& E, TSceneBuild& Build) {
    Build.Preset = FirePreset(0x50FFA000, 3, 0.5f, {2, 1.2f});
    for (const D3DXVECTOR3& at : {D3DXVECTOR3(-38, 3.52f, 2), D3DXVECTOR3(38, 3.52f, 2)})
        CreateSceneFire(E, at, Build.Preset);
    // Only the side to move has its pillar fires; the tick lights the other side's at the
    // change of turn.
    const bool white = rules::TurnSide == 1;
    Build.Preset = FirePreset(white ? 0x50FFF000 : 0x5000FFFF, 3, 0.4f, {2, 1});
    // Picks the pillar row: White's fires burn at z = -3.4 and Black's at z = 8, each at x = 3.5
    // and x = -4.5, where the pillars stand.
    const float z = white ? -3.4f : 8;
    // A reference, so the new indices land in the shared array of the side to move; the other
    // side's array is not touched here.
    std::array<int32_t, 2>& fires = white ? WhiteTorchEffects : BlackTorchEffects;
    fires[0] = CreateSceneFire(E, {3.5f, 1.2f, z}, Build.Preset);
    fires[1] = CreateSceneFire(E, {-4.5f, 1.2f, z}, Build.Preset);
}

// ---- the central room

constexpr D3DCOLORVALUE RoomGlow{1, 0.7f, 0, 1}, RoomShine{0.5f, 0.2f, 0, 1};

// Lights 0 and 1 each have a torch and a fire close by; 2 and 3 light their parts of the room
// without either.
const std::array<TSceneLightRow, 4> CentralRoomLights = {{
    {0, {42, 2, 0}, RoomGlow, RoomGlow, RoomShine, 26, 25, 25},
    {1, {-43, 1.8f, 1}, RoomGlow, RoomGlow, RoomShine, 26, 25, 25},
    {2, {-3, 1.8f, 50}, RoomGlow, RoomGlow, RoomShine, 26, 25, 25},
    {3, {6, 1.8f, -44}, RoomGlow, RoomGlow, RoomShine, 26, 25, 25},
}};

std::vector<TSceneObjectRow> CentralRoomMeshes() {
    // The five room meshes share this position and size. Changing them for one part alone would
    // open gaps between the parts.
    const D3DXVECTOR3 roomAt(0, -1.5f, -4), roomSize(1.8f, 1.2f, 1.8f), none(0, 0, 0),
        torchSize(0.042f, 0.042f, 0.042f);
    // Each numbered room part is lit by the one light on its side, and the part number need not
    // equal the light number: central_room3.x takes light 0 and central_room4.x light 3.
    std::vector<TSceneObjectRow> rows = {
        SceneMesh("central_roomm.x", roomAt, none, roomSize, PerPixel, false, false),
        WithLights(SceneMesh("central_room1.x", roomAt, none, roomSize, PerPixel2, true, false), 1),
        WithLights(SceneMesh("central_room2.x", roomAt, none, roomSize, PerPixel2, true, false), 2),
        WithLights(SceneMesh("central_room3.x", roomAt, none, roomSize, PerPixel2, true, false), 0),
        WithLights(SceneMesh("central_room4.x", roomAt, none, roomSize, PerPixel2, false, false), 3),
        WithLights(SceneMesh("torch.x", {-43.5f, 0.8f, 1.65f}, {0, 0.5f, -QuarterPi}, torchSize, PerPixel,
                             true, false),
                   -1, -1, 1),
        WithLights(SceneMesh("torch.x", {41, 1, 0}, {0, 0, -QuarterPi}, torchSize, PerPixel, true, false), -1,
                   -1, 0),
        WithMaps(SceneMesh("env2f.x", {0, -0.75f, 0}, none, {0.22f, 0.22f, 0.22f}, PerPixel, true, false), "",
                 true, "crCeilingPCX.jpg"),
    };
    return rows;
}

// The pedestals take their normal map before the technique.
void PlacePedestals(engine::TEngine& E) {
    for (const D3DXVECTOR3& at : {D3DXVECTOR3(-5.5f, -0.8f, 6.7f), D3DXVECTOR3(5.7f, -0.8f, -6.5f),
                                  D3DXVECTOR3(5.7f, -0.8f, 6.7f), D3DXVECTOR3(-5.5f, -0.8f, -6.5f)}) {
        // Placed with NoTechnique so that the effect can be added by hand below, once the normal
        // map is there.
        TSceneObjectRow row =
            SceneMesh("env2e.x", at, {0, 0, 0}, {0.15f, 0.15f, 0.15f}, NoTechnique, true, true);
        const int32_t index = PlaceSceneObject(row);
        if (index < 0)
            continue;
        engine::TRenderobject& pedestal = *E.XObjects[index];
        pedestal.SetNormalMapByName("podestn.jpg");
        pedestal.AddEffect(NormalMapped.EffectType, NormalMapped.Name);
    }
}

} // namespace

// On return Build.Preset holds the pillar fire of the side to move, because that preset is
// assigned last.
void BuildDungeon(engine::TEngine& E, TSceneBuild& Build) {
    AddSceneLights(E, DungeonLights);
    PlaceDungeonMeshes(E);
    LightDungeonFires(E, Build);
}

// Simpler than the dungeon: no physics, no recorded indices, and both fires share one preset,
// which stays in Build.Preset. The order of the mesh rows carries no meaning for later code here,
// since their indices are dropped.
void BuildCentralRoom(engine::TEngine& E, TSceneBuild& Build) {
    AddSceneLights(E, CentralRoomLights);
    for (const TSceneObjectRow& row : CentralRoomMeshes())
        PlaceSceneObject(row);
    PlacePedestals(E);
    Build.Preset = FirePreset(0x50FFA000, 1, 0.2f, {1, 1});
    for (const D3DXVECTOR3& at : {D3DXVECTOR3(-42, 1.9f, 1), D3DXVECTOR3(41.8f, 2, 0)})
        CreateSceneFire(E, at, Build.Preset);
}

} // namespace game
