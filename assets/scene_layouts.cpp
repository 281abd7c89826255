/*
 * Builds a table of ten scenes, numbered 1 to 10, with the place, turn and size of their boards,
 * stands, objects, lights and cameras, and gives other code read access to it. MakeLayouts fills
 * the table once, on the first call of SceneLayouts, and FindSceneLayout hands out pointers into
 * that same table. PlacementMatrix turns one row of a layout into a world matrix, and
 * BoardFootprint turns a layout's board position and scale into a box. Code that runs while the
 * table is being filled must not ask SceneLayouts or FindSceneLayout for a scene, because the
 * table does not exist yet.
 */
#include "scene_layouts.h"

#include "board_meshes.h"
#include "mesh_kit.h"
#include "scene_meshes.h"

#include <cmath>
#include <string>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

D3DXVECTOR3 Even(float s) {
    return {s, s, s};
}

// Each block fills a local SceneLayout and then copies it into the list, so a change made to the
// local after its push_back is lost. The rows are positional: file, position, rotation in radians,
// scale and a texture name come first, and swapping two of the vectors still compiles.
std::vector<SceneLayout> MakeLayouts() {
    std::vector<SceneLayout> list;
    // Shared by room shells of the marble, living, bed and wooden rooms and by some furniture of
    // the wooden room, so a change here resizes pieces in four scenes.
    const D3DXVECTOR3 roomScale = Even(0.7f);

    SceneLayout marble;
    marble.scene = 1;
    marble.title = "marble room";
    marble.board = "brett12.x";
    marble.boardPosition = {-0.5f, -0.3f, 3};
    marble.boardScale = {0.05222f, 0.03f, 0.05222f};
    marble.stand = {"table1.x", {-0.55f, -4.9f, -0.28f}, {0, 0, 0}, Even(0.052f), "marble15.jpg"};
    marble.floor = -6.4f;
    marble.lights = {{-1, 5, 0.5f}, {26, 5, -6}, {-18, 7, -12}};
    // Wherever a scene sets floorMesh, the same file name also stands in its objects; here it
    // comes from the list of room parts further down. Renaming a floor means changing both.
    marble.floorMesh = "room1f.x";
    marble.overview = {30, 12, -27};
    marble.objects = {{"room1.x", {0, 0, 0}, {0, 0, 0}, roomScale, "room1wall.jpg", true},
                      {"room11.x", {3, 1.2f, 7.5f}, {0, 0, 0}, Even(0.052f), ""},
                      {"ctable.x", {24.5f, -6.5f, -4.3f}, {0, 0, 0}, Even(0.2f), ""},
                      {"lamp6.x", {-24.5f, -6.4f, -14}, {0, 0, 0}, {0.3f, 0.2f, 0.3f}, ""}};
    // Nine pieces all made at the default stand's place; three are then moved.
    const D3DXVECTOR3 loop(-0.55f, 0.62f, -0.28f);
    // Yields room12.x to room20.x. Rows 12 and 15 to 19 keep the shared place, while 13, for
    // example, lands at (-0.55 + 6, 0.62 - 0.6, -0.28 + 1) = (5.45, 0.02, 0.72).
    for (int n = 12; n <= 20; ++n) {
        Placement row{"room" + std::to_string(n) + ".x", loop, {0, 0, 0}, Even(0.052f), ""};
        if (n == 13)
            row.position = loop + D3DXVECTOR3(6, -0.6f, 1);
        if (n == 14)
            row.position = loop + D3DXVECTOR3(-4, 0.6f, 3);
        if (n == 20) {
            row.position = loop + D3DXVECTOR3(6, -0.8f, 1.3f);
            row.rotation = {0, 1, 0};
        }
        marble.objects.push_back(row);
    }
    for (const char* part : {"room1d.x", "room1w.x", "room1s.x", "room1sb.x", "room1f.x"})
        marble.objects.push_back({part, {0, 0, 0}, {0, 0, 0}, roomScale, "", true});
    marble.camera = {-0.5f, 12, -25.9f};
    list.push_back(marble);

    SceneLayout living;
    living.scene = 2;
    living.title = "living room";
    living.board = "brett0.x";
    living.boardPosition = {1, -2.36f, 3};
    living.boardScale = {0.0523f, 0.03f, 0.0523f};
    living.stand = {"lrtable.x", {-0.55f, -6.5f, 3}, {0, 0, 0}, Even(0.25f), ""};
    living.floor = -6.4f;
    living.lights = {{0, 5, 2}, {-15, 3, 11}, {26, 7, 5}, {-22, 5, -50}};
    living.floorMesh = "room1fa.x";
    living.overview = {30, 13, -40};
    // One scale for the sofa and both armchairs, so that they keep their sizes relative to each
    // other. The armchairs are one mesh in two rows, turned a quarter and a half circle.
    const D3DXVECTOR3 sessel = Even(0.08f);
    living.objects = {{"room1wall.x", {1, -4.5f, 7}, {0, 0, 0}, {0.7f, 0.7f, 1}, "room1wall.jpg", true},
                      {"room1fa.x", {0, 0, 0}, {0, 0, 0}, roomScale, "", true},
                      {"lrsofa.x", {-1, -7, 13}, {0, 0, 0}, sessel, ""},
                      {"lrsessel.x", {-16, -7, 3}, {0, -1.5708f, 0}, sessel, ""},
                      {"lrsessel.x", {0.5f, -7, -6}, {0, 3.14159f, 0}, sessel, ""}};
    // With zero position and rotation and scale 1, PlacementMatrix returns the identity, so these
    // meshes must carry their world coordinates in their own vertices. Moving such a piece means
    // editing its mesh or giving its row an offset.
    for (const char* own :
         {"lrtisch.x", "lrdesk.x", "lrvorhang.x", "lrstehlampe.x", "lrpainting2.x", "lrtisch2.x"})
        living.objects.push_back({own, {0, 0, 0}, {0, 0, 0}, Even(1), ""});
    living.objects.push_back({"lrtuere.x", {-1.8f, -7, -57}, {0, 0, 0}, Even(0.12f), ""});
    for (const char* own : {"lrplant.x", "lrpuf.x"})
        living.objects.push_back({own, {0, 0, 0}, {0, 0, 0}, Even(1), ""});
    living.camera = {1, 12, -27};
    list.push_back(living);

    SceneLayout bedroom;
    bedroom.scene = 3;
    bedroom.title = "bedroom";
    bedroom.board = "brett0b.x";
    bedroom.boardPosition = {15.9f, 3.18f, 0};
    bedroom.boardScale = {0.05222f, 0.03f, 0.05222f};
    bedroom.stand = {"table7.x", {16, -4, 0}, {0, 0, 0}, Even(2.2f), ""};
    // The floor mesh room1f.x lies at y = 0 in the marble room, whose floor is -6.4. Here and in
    // the wooden room its row is raised by 2.5, which gives -6.4 + 2.5 = -3.9; the row and this
    // value have to move together.
    bedroom.floor = -3.9f;
    bedroom.lights = {{13, 10, -1}, {-2, 2, 6.3f}, {6.5f, 4.5f, -32}};
    bedroom.floorMesh = "room1f.x";
    bedroom.overview = {-11, 13, 6};
    // About 23 degrees around y, shared by the walls, the floor and the clock so that they stay
    // aligned with one another. A piece that belongs to the walls needs the same turn.
    const D3DXVECTOR3 turned(0, -0.4f, 0);
    bedroom.objects = {{"room1a.x", {7, 0, 5}, turned, {0.5f, 0.7f, 0.7f}, "wall0.jpg", true},
                       {"room1ad.x", {36, -4, -12}, turned, {1, 1.2f, 1}, "", true},
                       {"room1f.x", {0, 2.5f, 0}, turned, roomScale, "_siding4.jpg", true},
                       {"room3w.x", {-9.8f, 9, -5}, {0, 2.7f, 0}, {1, 0.6f, 0.6f}, "", true}};
    // These rows come from a function outside this table and are fetched while the table is still
    // being built, so that function must work without looking up a layout.
    for (const Placement& chair : BedroomChairRows())
        bedroom.objects.push_back(chair);
    for (const char* own : {"bookcase.x", "chest3.x", "painting.x", "rug.x"})
        bedroom.objects.push_back({own, {0, 0, 0}, {0, 0, 0}, Even(1), ""});
    bedroom.objects.push_back({"clock.x", {14, 8, 16}, turned, Even(2.2f), ""});
    bedroom.objects.push_back({"dresser.x", {0, 0, 0}, {0, 0, 0}, Even(1), ""});
    bedroom.objects.push_back({"bed.x", {33, -3.9f, -27}, {0, -2, 0}, Even(2.2f), ""});
    bedroom.camera = {15.9f, 12, -15};
    // In radians: pi / 6, or 30 degrees. The central room's value is 36 degrees and the hall's 18;
    // the other scenes keep the default of SceneLayout.
    bedroom.fieldOfView = 0.523599f;
    list.push_back(bedroom);

    SceneLayout landscape;
    landscape.scene = 4;
    landscape.title = "landscape";
    landscape.board = "brett4b.x";
    // The terrain's own cells serve as the squares here. The position and scale of the board are
    // still needed, since BoardFootprint works from them.
    landscape.boardMesh = false;
    landscape.terrain = {"amap2.bmp", "veg004.jpg", {0, -6.5f, 0}, 0.05f, 0.8f, 1.0f, 4, 10, 12, 10};
    // The squares are the terrain's cells 12..19 x 10..17.
    const D3DXVECTOR3 middle = TerrainCellCorner(landscape.terrain, 16, 14);
    // Eight cells starting at 12 and at 10 have their middle four cells further on, at corner (16,
    // 14). Moving the squares to other cells means moving this corner too. The height is set by
    // hand and does not follow the terrain.
    landscape.boardPosition = {middle.x, -6, middle.z};
    // Scales the playing area to exactly eight cells: BoardFootprint multiplies half of
    // BoardPlayingArea by this, which leaves four cells on either side of the middle. The axes are
    // worked out separately, so the cells need not be square.
    landscape.boardScale = {8 * TerrainCellX(landscape.terrain) / BoardPlayingArea, 1,
                            8 * TerrainCellZ(landscape.terrain) / BoardPlayingArea};
    landscape.floor = -6.4f;
    landscape.enclosed = false;
    landscape.lights = {{-20, 100, 65}, {-4, 10, -60}, {15, 10, 55}, {-42, 10, 11.4f}, {18, 0, -33}};
    landscape.farPlane = 300;
    // The square root term is 25 * 2.58 = 64.5, so the camera stands about 114.5 behind the middle
    // of the board. The volcano uses the same formula with 0.5 in place of 1 and gets about 95.6.
    landscape.camera = {middle.x, 12, middle.z - 25 * std::sqrt(1 / 0.15f) - 50};
    landscape.overview = {middle.x - 50, 38, middle.z - 60};
    {
        // The heights are drawn from the local layout because scene 4 cannot be looked up before
        // the table is finished. The terrain must therefore be set above this block, and the image
        // is released at the block's end.
        const Image land = TerrainHeights(landscape.terrain);
        const auto ground = [&](float x, float z) {
            return D3DXVECTOR3(x, TerrainHeightAt(landscape.terrain, land, x, z), z);
        };
        // The crystals stand as high above the ground as the first one.
        const D3DXVECTOR3 crystal(0, -3 - ground(15, 55).y, 0);
        // The crystal offset is the first crystal's height, -3, less the ground height at (15,
        // 55). If the ground there were at -5, the other two would stand 2 above their own ground.
        // Rows that use ground() follow a changed height map; those with a written height, such as
        // the first crystal and the campfire, do not.
        landscape.objects = {
            {"stones3.x", {32, 2, 41}, {0, 0.9f, 0}, Even(0.08f), ""},
            {"stone2.x", {-20, -6.5f, 26}, {1.57f, 1.57f, 0.2f}, {0.1f, 0.24f, 0.1f}, ""},
            {"ftree.x", {0, 0, 0}, {0, 0, 0}, Even(1), ""},
            {"crate.x", {0, 0, 0}, {0, 0, 0}, Even(1), ""},
            {"crystal.x", {15, -3, 55}, {0, 0, 0}, Even(0.2f), "glass2.jpg"},
            {"crystal.x", ground(-4, -60) + crystal, {0, 0, 0}, Even(0.2f), "glass2.jpg"},
            {"crystal.x", ground(-42, 11.4f) + crystal, {0, 0, 0}, {0.15f, 0.2f, 0.15f}, "glass2.jpg"},
            {"berg2.x", {0, -9, -78}, {0, 0, 0}, {1.5f, 0.8f, 0.5f}, "berg.jpg"},
            {"berg2.x", {-100, -9, 0}, {0, 0, 0}, {0.2f, 1, 4}, "berg.jpg"},
            {"felsen.x", ground(26, 47), {0, 0, 0}, {2, 0.5f, 0.6f}, "berg.jpg"},
            {"felsen.x", ground(-40, -44), {0, 0, 0}, {0.3f, 0.2f, 1}, "berg.jpg"},
            {"felsen.x", ground(-72, -62), {0, 0, 0}, {0.8f, 0.2f, 0.3f}, "berg.jpg"},
            {"campfire.x", {18, -6.2f, -35}, {0, 0, 0}, Even(0.6f), ""},
            {"baum.x", {0, 0, 0}, {0, 0, 0}, Even(0.6f), "bark01.jpg"},
            {"monstertree.x", {0, 0, 0}, {0, 0, 0}, Even(0.1f), ""},
            {"tree09.x", {-35, -4, 30}, {0, 2.5f, 0.2f}, Even(6), ""},
            {"tree09.x", ground(25, 56), {0, 0, 0}, Even(5), ""},
            {"tree09.x", ground(32, -20), {0, 0, 0}, Even(5), ""},
            {"tree03.x", ground(35, 28), {0, 0, 0}, Even(6), ""}};
    }
    list.push_back(landscape);

    SceneLayout wooden;
    wooden.scene = 5;
    wooden.title = "wooden room";
    wooden.board = "brett2.x";
    // No boardScale is set for this scene, so BoardFootprint works with the default of
    // SceneLayout.
    wooden.boardPosition = {0.7f, 4.16f, 0.5f};
    wooden.stand = {"table2.x", {0, -0.95f, 0.5f}, {0, 0, 0}, {0.7f, 0.7f, 1}, "bucketi.jpg"};
    wooden.floor = -3.9f;
    wooden.lights = {{3, 10, 2}, {15.5f, -4, 15}, {-13, 6.5f, -25.6f}};
    wooden.floorMesh = "room1f.x";
    wooden.overview = {18, 11, -27};
    wooden.objects = {{"room3.x", {0, -1, 0}, {0, 0, 0}, roomScale, "", true},
                      {"room1f.x", {0, 2.5f, 0}, {0, 0, 0}, roomScale, "plank.jpg", true},
                      {"room31.x", {0, 0, 0}, {0, 0, 0}, Even(1), ""},
                      {"book.x", {-6.4f, 4.15f, 0}, {0, 0, 0}, roomScale, ""}};
    for (const char* own : {"bucket.x", "chest2.x"})
        wooden.objects.push_back({own, {0, 0, 0}, {0, 0, 0}, Even(1), ""});
    wooden.objects.push_back({"ofen.x", {15, -7, 22}, {0, 0, 0}, roomScale, ""});
    for (const char* own : {"broom.x", "schild.x", "schemel.x"})
        wooden.objects.push_back({own, {0, 0, 0}, {0, 0, 0}, Even(1), ""});
    // The roll of -45 degrees tips the mesh's y axis towards +x, and the yaw of -90 degrees then
    // swings that lean round to +z, away from the torch's place at z = -28 and towards the board.
    wooden.objects.push_back({"torch.x", {-13, 4.5f, -28}, {0, -1.5708f, -0.785398f}, Even(0.07f), ""});
    wooden.objects.push_back({"candle.x", {5.7f, 4.5f, 2}, {0, 0, 0}, roomScale, ""});
    wooden.camera = {0.7f, 12, -28.4f};
    list.push_back(wooden);

    SceneLayout volcano;
    volcano.scene = 6;
    volcano.title = "volcano";
    volcano.board = "bretth.x";
    volcano.boardMesh = false;
    volcano.terrain = {"amap1.bmp", "sandw.jpg", {10, -0.1f, -20}, 0.05f, 1.6f, 1.6f, 2, 8, 27, 27, 150};
    // The squares are the terrain's cells 27..34 in x and z.
    const D3DXVECTOR3 crater = TerrainCellCorner(volcano.terrain, 31, 31);
    volcano.boardPosition = {crater.x, 0.8f, crater.z};
    // The x size of a cell is used for z as well, so the footprint matches the squares only while
    // the terrain's cells are square.
    volcano.boardScale = Even(8 * TerrainCellX(volcano.terrain) / BoardPlayingArea);
    volcano.floor = -6.4f;
    volcano.enclosed = false;
    volcano.lights = {{8, 50, -20}, {-110, 16, 50}, {10, 28, -140},
                      {120, 27, 0}, {-20, 24, 85},  {40, 14, 76}};
    volcano.farPlane = 300;
    volcano.camera = {crater.x, 12, crater.z - 25 * std::sqrt(0.5f / 0.15f) - 50};
    volcano.overview = {crater.x - 40, 45, crater.z - 60};
    // Scale acts before rotation, so a stretch follows the mesh's own axes. The first stbase.x row
    // is longest along its z, and its quarter turn around y lays that length along world x.
    volcano.objects = {{"vulkan.x", {-120, 1, 50}, {0, 0, 0}, {0.5f, 0.25f, 0.5f}, "cage.jpg"},
                       {"stbase.x", {10, 8, -140}, {0, 1.5708f, 0}, {0.02f, 0.05f, 0.3f}, ""},
                       {"stbase.x", {120, 7, 0}, {0, -1.5708f, 0}, {0.3f, 0.05f, 0.05f}, ""},
                       {"stbase.x", {-20, 4, 85}, {0, 3.14159f, 0}, {0.2f, 0.07f, 0.08f}, ""},
                       {"mbt.x", {40, 4, 76}, {0, 0, 0}, {6, 3, 6}, ""},
                       {"ufo.x", {40, 13, 76}, {-1.5708f, 0, 0}, Even(0.08f), "env3.jpg"}};
    for (const D3DXVECTOR3& at :
         {D3DXVECTOR3(-50, 1.4f, -18), D3DXVECTOR3(-40, 3.5f, 20), D3DXVECTOR3(-30, 3.5f, -65)})
        volcano.objects.push_back({"vulksmall.x", at, {0, 0, 0}, Even(0.06f), "sandw.jpg"});
    list.push_back(volcano);

    SceneLayout space;
    space.scene = 7;
    space.title = "space station";
    space.board = "bretth.x";
    space.boardMesh = false;
    space.boardPosition = {0.16f, -0.05f, 0.16f};
    // The playing area becomes 2.7 * 0.3 * 8 = 6.48 wide. Around x = 0.16 the footprint thus runs
    // from -3.08 to 3.40. The 0.3 is written here by hand, so resizing the cells means changing it
    // as well.
    space.boardScale = Even(2.7f * 0.3f * 8 / BoardPlayingArea); // cells of 2.7 x 0.3
    space.floor = -0.06f;
    space.enclosed = false;
    space.lights = {{0, 10, 0}};
    space.floorMesh = "env3c.x";
    space.camera = {0.16f, 12, -35};
    space.overview = {13, 9, -15};
    space.objects = {
        {"env3.x", {0, 0.25f, 0}, {0, 0, 0}, {0.1f, 0.07f, 0.1f}, "", true},
        {"env31.x", {0, 0.25f, 8.5f}, {0, 0, 0}, {0.12f, 0.08f, 0.12f}, "env31.jpg", true},
        {"env31.x", {0, 0.25f, -8.5f}, {0, 3.14159f, 0}, {0.12f, 0.08f, 0.12f}, "env32.jpg", true},
        {"env32.x", {0.1f, -0.12f, 0}, {0, 0, 0}, {0.13f, 0.07f, 0.13f}, "", true},
        {"env3c.x", {0, -0.04f, 0}, {0, 0, 0}, {0.1f, 0.01f, 0.1f}, "", true},
        {"spacefreighter.x", {-50, 4, 35}, {0, 0.2f, 0}, Even(2), "env32.jpg"},
        {"sfplanet.x", {-60, 9, -70}, {0, -1, 0}, Even(1), "black12.jpg"}};
    space.models = {{"ssail.md2", {-8, 6, 40}, {0, 0, 0}, Even(0.01f), "ssail.jpg", false, true},
                    {"ssail.md2", {5, 5, -40}, {0, 0, 0}, Even(0.01f), "ssail.jpg", false, true},
                    {"stbase.md2", {5, 3, 40}, {0, 0, 0}, Even(0.01f), "stbase.jpg", false, true}};
    list.push_back(space);

    SceneLayout dungeon;
    dungeon.scene = 8;
    dungeon.title = "dungeon";
    dungeon.board = "brett3.x";
    dungeon.boardPosition = {-0.55f, -0.24f, 2.3f};
    dungeon.boardScale = Even(0.065f);
    dungeon.stand = {"table.x", {-0.55f, 0.5f, -0.28f}, {0, 0, 0}, {0.05f, 0.04f, 0.05f}, "bstone1.jpg"};
    dungeon.floor = -6.4f;
    dungeon.lights = {{-40, 2, 2}, {40, 2, 2}};
    dungeon.floorMesh = "env2x.x";
    dungeon.overview = {30, 16, -30};
    // Both torches share one roll and differ in yaw: the one at x = -40 leans towards +x, and the
    // one at x = 40, turned half a circle, leans towards -x, so both lean inwards.
    dungeon.objects = {{"env2b.x", {0, 8, 0}, {0, 0, 0}, Even(0.6f), "", true},
                       {"cage.x", {-10, 3.5f, 2}, {0, 0, 0}, Even(0.03f), ""},
                       {"cage2.x", {-10, 3.5f, 2}, {0, 0, 0}, Even(0.03f), ""},
                       {"barrel2.x", {-35, -7.75f, -5}, {0, 0, 0}, Even(0.07f), ""},
                       {"chesta.x", {38, -7.75f, -0.55f}, {0, -1.57f, 0}, Even(0.07f), ""},
                       {"dragon1.x", {10, -10, 2.3f}, {0, 1.5708f, 0}, {0.25f, 0.25f, 0.3f}, ""},
                       {"dragon2.x", {10, -10, 2.3f}, {0, 1.5708f, 0}, {0.25f, 0.25f, 0.3f}, ""},
                       {"env2x.x", {0, -8, 0}, {0, 0, 0}, {0.8f, 2, 0.8f}, "granit.jpg", true},
                       {"torch.x", {-40, 2, 2}, {0, 0, -0.785398f}, Even(0.07f), ""},
                       {"torch.x", {40, 2, 2}, {0, 3.14159f, -0.785398f}, Even(0.07f), ""},
                       {"env2a.x", {-4.5f, 0, 8}, {0, 1.5708f, 0}, Even(0.6f), ""},
                       {"env2a.x", {3.5f, 0, -3.4f}, {0, -1.5708f, 0}, Even(0.6f), ""},
                       {"env2a.x", {3.5f, 0, 8}, {0, 1.5708f, 0}, Even(0.7f), ""},
                       {"env2a.x", {-4.5f, 0, -3.4f}, {0, -1.5708f, 0}, Even(0.7f), ""}};
    dungeon.camera = {-0.55f, 12, -30};
    list.push_back(dungeon);

    SceneLayout central;
    central.scene = 9;
    central.title = "central room";
    central.board = "brett2.x";
    central.boardMesh = false;
    central.boardPosition = {0.1f, -0.875f, 0.1f};
    central.boardScale = Even(2.7f * 0.4f * 8 / BoardPlayingArea); // cells of 2.7 x 0.4
    central.floor = -1.3f;
    central.lights = {{42, 2, 0}, {-43, 1.8f, 1}, {-3, 1.8f, 50}, {6, 1.8f, -44}};
    central.floorMesh = "central_roomm.x";
    central.camera = {0.1f, 12, -19.9f};
    central.fieldOfView = 0.628319f;
    central.overview = {18, 13, -19};
    const D3DXVECTOR3 hall(0, -1.5f, -4), hallScale(1.8f, 1.2f, 1.8f);
    // The parts of the room share one position and scale, so they fit together only as long as
    // none is moved or resized alone.
    for (const char* part :
         {"central_roomm.x", "central_room1.x", "central_room2.x", "central_room3.x", "central_room4.x"})
        central.objects.push_back({part, hall, {0, 0, 0}, hallScale, "", true});
    central.objects.push_back({"torch.x", {-43.5f, 0.8f, 1.65f}, {0, 0.5f, -0.785398f}, Even(0.042f), ""});
    central.objects.push_back({"torch.x", {41, 1, 0}, {0, 0, -0.785398f}, Even(0.042f), ""});
    central.objects.push_back({"env2f.x", {0, -0.75f, 0}, {0, 0, 0}, Even(0.22f), "crCeilingPCX.jpg", true});
    // The four places are centred on the board: (-5.5 + 5.7) / 2 and (6.7 - 6.5) / 2 both give
    // 0.1, the board's x and z. Shift them along with it.
    for (const D3DXVECTOR3& at : {D3DXVECTOR3(-5.5f, -0.8f, 6.7f), D3DXVECTOR3(5.7f, -0.8f, -6.5f),
                                  D3DXVECTOR3(5.7f, -0.8f, 6.7f), D3DXVECTOR3(-5.5f, -0.8f, -6.5f)})
        central.objects.push_back({"env2e.x", at, {0, 0, 0}, Even(0.15f), ""});
    list.push_back(central);

    SceneLayout darkHall;
    darkHall.scene = 10;
    darkHall.title = "hall";
    darkHall.board = "bretth.x";
    darkHall.boardPosition = {-2.2f, -1.06f, 9.5f};
    darkHall.boardScale = {0.209f, 0.1f, 0.209f};
    darkHall.floor = -1.06f;
    darkHall.lights = {
        {-1, 10, 9.4f}, {-16.5f, 2.5f, -18}, {-16.5f, 2.5f, 30}, {13.5f, 2.5f, -18}, {13.5f, 2.5f, 30}};
    darkHall.floorMesh = "envhrf.x";
    // Stands in the antechamber, between the back wall at z = -57 and the gate wall at -24, and
    // its x of -2.2 lies within the gate's opening from -11 to 7. Moving it sideways past those
    // limits puts the gate wall in front of the board.
    darkHall.camera = {-2.2f, 12, -55};
    darkHall.fieldOfView = 0.314159f;
    darkHall.overview = {20, 14, -21};
    darkHall.objects = {{"envhrf.x", {-2.5f, -3.9f, 9}, {0, 0, 0}, {2, 0.5f, 2}, "envhfloor.jpg", true}};
    // Builds the names envhr1f.x to envhr4f.x and envhr1w.x to envhr4w.x, which must match the
    // names in HallMeshes. The quarters share one origin, whose x and z are the point where they
    // meet.
    for (int n = 1; n <= 4; ++n) {
        const std::string part = "envhr" + std::to_string(n);
        darkHall.objects.push_back({part + "f.x", {-2.5f, -3, 9}, {0, 0, 0}, Even(0.35f), "", true});
        darkHall.objects.push_back(
            {part + "w.x", {-2.5f, -3, 9}, {0, 0, 0}, Even(0.35f), "envhwall.jpg", true});
    }
    darkHall.objects.push_back({"door4.x", {-1.5f, 1, -24}, {0, 0, 0}, Even(0.04f), ""});
    // The first row made here is (-16.5, -1.1, -15), the very place at which Candelabrum models
    // its mesh. Swapping the loops or reordering their values would put another row first.
    for (const float z : {-15.0f, 30.0f})
        for (const float x : {-16.5f, 13.5f})
            darkHall.objects.push_back(
                {"cndlhold4.x", {x, -1.1f, z}, {0, 0, 0}, {0.02f, 0.0095f, 0.02f}, "darkgray.jpg"});
    darkHall.objects.push_back({"sack.x", {16, -1.2f, -18.5f}, {0, 0, 0}, {0.2f, 0.1f, 0.2f}, ""});
    // The height is the floor plus the 0.96 at which Barrel's centre stands: -1.06 + 0.96 = -0.1.
    // A standing barrel needs this value at any x and z.
    darkHall.objects.push_back({"barril.x", {-23, -0.1f, 26.98f}, {0, 1.57f, 0}, Even(0.03f), ""});
    darkHall.objects.push_back({"barril.x", {-22.3f, -0.1f, 25}, {0, 1.57f, 0}, Even(0.03f), ""});
    // Tipped onto its side by a quarter turn around x. The barrel's axis lies one radius, 0.62,
    // away from the row's origin, and this turn brings that offset upright, so with the origin at
    // floor height the barrel rests on its side.
    darkHall.objects.push_back({"barril.x", {-19.08f, -1.06f, 29.1f}, {-1.57f, 0, 0}, Even(0.03f), ""});
    darkHall.objects.push_back({"skelett.x", {16, -0.8f, 26}, {0, 0, 0}, Even(0.1f), ""});
    darkHall.objects.push_back({"skelett2.x", {10, 0, 30}, {-1, 1.5f, 1}, Even(0.1f), ""});
    // The third crate sits 1.5 higher, the height of one crate, and halfway between the other two
    // in z, so it rests on both. The first row is the place at which Crate models its mesh.
    for (const D3DXVECTOR3& at :
         {D3DXVECTOR3(18, -1, -18), D3DXVECTOR3(18, -1, -16), D3DXVECTOR3(18, 0.5f, -17)})
        darkHall.objects.push_back({"crate01.x", at, {0, 0, 0}, Even(0.015f), ""});
    darkHall.models = {{"spinne.md2", {8, -0.2f, 32}, {0, -1.5708f, 0.7f}, Even(0.14f), "jade.jpg"}};
    list.push_back(darkHall);

    return list;
}

} // namespace

const std::vector<SceneLayout>& SceneLayouts() {
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid. Calling SceneLayouts from within MakeLayouts would enter this initialisation
    // again, which is undefined behaviour.
    static const std::vector<SceneLayout> layouts = MakeLayouts();
    return layouts;
}

// Compares the scene number and not the index, so the order of the table does not matter. A number
// without a layout, such as 0 or 11, gives nullptr. The result points into the shared table and
// must not be deleted.
const SceneLayout* FindSceneLayout(int scene) {
    for (const SceneLayout& layout : SceneLayouts())
        if (layout.scene == scene)
            return &layout;
    return nullptr;
}

d3d::D3DXMATRIX PlacementMatrix(const Placement& placement) {
    // The engine turns an object by roll (z), then pitch (x), then yaw (y): the torches of
    // the wooden room and the dungeon point at their flames only in this order.
    d3d::D3DXMATRIX scale, roll, pitch, yaw, move;
    d3d::D3DXMatrixScaling(&scale, placement.scale.x, placement.scale.y, placement.scale.z);
    d3d::D3DXMatrixRotationZ(&roll, placement.rotation.z);
    d3d::D3DXMatrixRotationX(&pitch, placement.rotation.x);
    d3d::D3DXMatrixRotationY(&yaw, placement.rotation.y);
    d3d::D3DXMatrixTranslation(&move, placement.position.x, placement.position.y, placement.position.z);
    // D3DX matrices act on row vectors, so the leftmost factor is applied first. Scaling comes
    // before the turns to stretch the mesh along its own axes, and moving comes last so that the
    // position is neither scaled nor turned. With yaw ahead of roll, a torch's y axis would not
    // feel the yaw, and both dungeon torches would lean towards +x.
    return scale * roll * pitch * yaw * move;
}

// Covers the playing squares in x and z, centred on the board's position. The vertical scale plays
// no part: the box reaches a fixed 0.5 up from the position. The x and z scales must be positive,
// or the lower and upper corners change places.
WorldBox BoardFootprint(const SceneLayout& layout) {
    const float halfX = BoardPlayingArea / 2 * layout.boardScale.x,
                halfZ = BoardPlayingArea / 2 * layout.boardScale.z;
    const D3DXVECTOR3& p = layout.boardPosition;
    return {{p.x - halfX, p.y, p.z - halfZ}, {p.x + halfX, p.y + 0.5f, p.z + halfZ}};
}

} // namespace assets
