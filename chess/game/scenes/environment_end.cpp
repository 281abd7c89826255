// The common end of a build: the board on its stand, its labels, the camera's region and
// view, and the look of the scene.
#include "board_look.h"
#include "environment_steps.h"
#include "game/active_engine.h"
#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_options.h"
#include "game/pieces/piece_sets.h"
#include "game/scenes/camera_room.h"
#include "game/scenes/scene_lighting.h"
#include "look_tables.h"

#include "engine/global_material.h"
#include "os/log.h"
#include "scene/images/d2d_text.h"
#include "scene/meshes/d3d_object.h"
#include "scene/terrain/d3d_terrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

namespace {

using engine::TEngine;

constexpr const char* BoardHeightMap = "h2.jpg";
// The 16 characters before the bar and the 16 names after it stand in the same order, so A lines
// up with FA. A change to one list needs the same change in the other.
constexpr const char* LabelFont =
    "1,2,3,4,5,6,7,8,A,B,C,D,E,F,G,H|F1,F2,F3,F4,F5,F6,F7,F8,FA,FB,FC,FD,FE,FF,FG,FH";
constexpr uint32_t TerrainsOnly = 512;

void PlaceStand(TEngine& E, const TSceneBuild& Build) {
    const int32_t index = E.CreateXObject(Build.StandMesh, Build.StandPosition, D3DXVECTOR3(0, 0, 0),
                                          Build.StandScale, 2, 0, 0, -1.0f, "");
    if (index < 0) {
        os::Log("Environment: the board stand \"" + Build.StandMesh + "\" did not load and is left out");
        return;
    }
    engine::TD3DObject& stand = *E.XObjects[index];
    // BoardObjectInfo describes the stand, whereas BoardObjectIndex refers to the board mesh that
    // BuildBoardMesh creates. Without a loaded stand it keeps the index -1 from the start of the
    // build.
    stand.GetObjectInfo(BoardObjectInfo);
    stand.ClearEffects();
    stand.CastShadow = true;
    if (!Build.StandTexture.empty())
        stand.SetTextureByName(Build.StandTexture);
    if (E.EffectLights.empty())
        return;
    if (!Build.StandNormalMap.empty()) {
        // The normal map is set only once the effect has been accepted; if it is refused, the
        // stand keeps its plain rendering.
        if (stand.AddEffect(3, "NormalMappingPointLighting"))
            stand.SetNormalMapByName(Build.StandNormalMap);
    } else {
        stand.AddEffect(2, "PerPixelPointLighting");
    }
}

// The 8 x 8 board terrain at Position; -1 (logged) when its height map does not load.
int32_t CreateBoardTerrain(TEngine& E, const D3DXVECTOR3& Position) {
    // The size follows the scene's unit: a SceneUnit of 0.2 gives 0.54 for both cell arguments.
    const float cell = 2.7f * BoardGeometry.SceneUnit;
    const int32_t index =
        E.CreateTerrainFromHeightMap(BoardHeightMap, "", Position, 0, cell, cell, 8, 8, 1.0f, 1.0f, 1, 1, 3);
    if (index < 0)
        os::Log(std::string("Environment: the board terrain \"") + BoardHeightMap + "\" did not load");
    // Its own 8 x 8 cells carry the squares, whatever landscape the scene meant to use.
    BoardGeometry.OriginX = BoardGeometry.OriginZ = 0;
    return index;
}

// The design's board mesh with the board terrain on top, and the slab under it.
void BuildBoardMesh(TEngine& E, const TSceneBuild& Build) {
    // Clamped rather than refused, so there is always a board to build: a Design of 20 becomes 12
    // and -3 becomes 0.
    const TBoardTheme& theme = BoardThemes[size_t(std::clamp<int16_t>(Build.Design, 0, BoardThemeCount - 1))];
    // Stays zero if the model does not load; the terrain is then placed as if the body had no
    // height, and the build goes on.
    D3DXVECTOR3 size(0, 0, 0);
    const int32_t index = E.CreateXObject(theme.BoardModel, Build.BoardPosition, D3DXVECTOR3(0, 0, 0),
                                          D3DXVECTOR3(1, 1, 1), 5, 0, 0, -1.0f, "");
    if (index >= 0) {
        BoardObjectIndex = index;
        auto& board = static_cast<scene::TD3DObject&>(*E.XObjects[index]);
        // Scaled before GetSize is called, because the measured height decides where the squares
        // lie.
        board.ApplyScale(BoardScale, true);
        if (!PixelLightingSupported)
            board.SetMaterial(FullWhiteMaterial());
        size = board.GetSize();
        board.Visible = true;
        // The body lies flat on its stand or floor, where its shadow cannot be seen; its
        // volume, reaching the far plane, would cost more than the rest of the frame.
        board.CastShadow = false;
        board.SetTextureByName(theme.BoardModelPicture);
    } else {
        os::Log("Environment: the board model \"" + theme.BoardModel + "\" did not load and is left out");
    }
    const D3DXVECTOR3& p = Build.BoardPosition;
    // The squares lie at the body's height above the board position, corrected by the design's
    // offset. With p.y = 1, an offset of -2.67, a scale of 0.5 and a height of 2, that is 1 -
    // 1.335 + 2 = 1.665.
    BoardTerrainIndex =
        CreateBoardTerrain(E, D3DXVECTOR3(p.x, p.y + theme.HeightOffset * BoardScale.y + size.y, p.z));
    // A slab already set by the scene's own part is kept, and without a terrain there is no height
    // to derive one from.
    if (BoardTerrainIndex < 0 || BoardSlab.Min != D3DXVECTOR3(0, 0, 0) ||
        BoardSlab.Max != D3DXVECTOR3(0, 0, 0))
        return;
    engine::TObjectInfo info;
    E.Terrains[BoardTerrainIndex]->GetObjectInfo(info);
    // One body height below the terrain is the underside of the body, where the slab's top goes. A
    // terrain bottom at 1.5 and a height of 0.5 give a slab from 0 to 1.
    const float bottom = info.WorldBox.Min.y - size.y;
    BoardSlab = {D3DXVECTOR3(-100, bottom - 1.0f, -100), D3DXVECTOR3(100, bottom, 100)};
}

void DressBoardTerrain(scene::TD3DTerrain& Terrain) {
    Terrain.SetMaterial(engine::MakeMaterialEx({0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1},
                                               {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 10));
    Terrain.EnableCellSort();
}

void AddLabel(TEngine& E, char Character, const D3DXVECTOR3& Position, float Yaw, float Size) {
    const int32_t index =
        E.CreateD2DText(std::string(1, Character), Position, Size, Size, 0, 0, false, LabelFont, 0, 1, 255);
    if (index < 0)
        return;
    if (auto* text = dynamic_cast<scene::TD2DText*>(E.D2DTexts[index])) {
        // A quarter turn about x lays the upright text flat, and Yaw then decides which side of
        // the board it is read from.
        text->SetRotation(D3DXVECTOR3(std::numbers::pi_v<float> / 2, Yaw, 0));
        // Labels are created even when they are not to be shown, so their visibility can be
        // switched without another build.
        text->Visible = ShowKO();
    }
}

// The 32 coordinate labels around the squares, two of each letter and digit.
void AddBoardLabels(TEngine& E) {
    // CellRect must already hold the corner cell with the smallest x and the largest z; the other
    // squares are reckoned from it towards larger x and smaller z.
    const float minX = BoardGeometry.CellRect[1], maxZ = BoardGeometry.CellRect[2];
    const float w = BoardSquareWidth(), d = maxZ - BoardGeometry.CellRect[3], u = BoardGeometry.SceneUnit;
    const float size = 0.25f * u * BoardGeometry.LabelSizeFactor, pi = std::numbers::pi_v<float>;
    // Starts at the middle of the first file: with minX = -4 and w = 1, A stands at -3.5 and H at
    // 3.5.
    float x = minX + w / 2;
    for (char letter = 'A'; letter <= 'H'; ++letter, x += w) {
        AddLabel(E, letter, D3DXVECTOR3(x, 0.003f, maxZ - 8 * d - 0.45f * u), 0, size);
        // The half turn makes the labels on this side readable for the player sitting opposite.
        AddLabel(E, letter, D3DXVECTOR3(x, 0.003f, maxZ + 0.45f * u), pi, size);
    }
    // Digits count up from the far end of the ranks: with maxZ = 4 and d = 1, the 1 stands at -3.5
    // and the 8 at 3.5.
    float z = maxZ - 7.5f * d;
    for (char digit = '1'; digit <= '8'; ++digit, z += d) {
        AddLabel(E, digit, D3DXVECTOR3(minX - 0.3f * u, 0.003f, z), 0, size);
        AddLabel(E, digit, D3DXVECTOR3(minX + 8 * w + 0.3f * u, 0.003f, z), pi, size);
    }
}

D3DXVECTOR3 BoardCentre(TEngine& E, const TSceneBuild& Build) {
    const std::array<float, 4>& r = BoardGeometry.CellRect; // MaxX, MinX, MaxZ, MinZ
    // Four squares in from the corner cell on both axes: a cell from x = -4 to -3 and z = 3 to 4
    // gives the centre (0, 0).
    D3DXVECTOR3 m(r[1] + 4 * (r[0] - r[1]), 0, r[2] - 4 * (r[2] - r[3]));
    E.GetHeightBelow(m.y, TerrainsOnly, m.x, m.z, 0, 0);
    // The offset is added after the height query, so the height is taken at the true centre and
    // not at the shifted point.
    return m + Build.CameraOffset;
}

// Whether a piece stands at another size than the scene's: a scene of another piece size sets
// the pieces up again even where their sets stay.
bool PiecesResized() {
    // The result becomes the Force argument of the look. Empty entries in the list are skipped,
    // and the tolerance keeps rounding from forcing a new set-up.
    const float size = PieceScale * ScenePieceScale;
    return std::any_of(FigurList.begin(), FigurList.end(),
                       [size](const auto& Figur) { return Figur && std::abs(Figur->Scale - size) > 1e-4f; });
}

bool WorldBoxSet() {
    return engine::WorldBounds.Min != D3DXVECTOR3(0, 0, 0) || engine::WorldBounds.Max != D3DXVECTOR3(0, 0, 0);
}

// Side lengths grow with the square root of the unit, the height in proportion to it. With u =
// 0.15, M at the origin and no margins, x runs from -25 to 25, z from -25 to about 21.65 and y
// from 0.2 to 30.
void ComputeWorldBox(const D3DXVECTOR3& M, const TSceneBuild& Build) {
    const float u = BoardGeometry.SceneUnit;
    const float f = 25 * std::sqrt(u / 0.15f), f2 = 25 * std::sqrt(u / 0.2f);
    const float h = Build.WorldMargin.x, v = Build.WorldMargin.y;
    engine::WorldBounds = engine::TBoundBox{D3DXVECTOR3(M.x - f - h, 0.2f, M.z - f - h),
                                            D3DXVECTOR3(M.x + f + h, 200 * u + v, M.z + f2 + h)};
}

} // namespace

// The order matters: the terrain gives CellRect, from which the labels and the centre are derived,
// and the centre is needed for the world box. The camera comes after all of these.
void BuildBoardAndView(TEngine& E, const TSceneBuild& Build) {
    BoardHeight = Build.BoardPosition.y;
    if (!Build.StandMesh.empty())
        PlaceStand(E, Build);
    if (Build.BuildBoardMesh)
        BuildBoardMesh(E, Build);
    else if (BoardTerrainIndex < 0)
        BoardTerrainIndex = CreateBoardTerrain(E, Build.BoardPosition);
    auto* terrain = dynamic_cast<scene::TD3DTerrain*>(E.Terrains[BoardTerrainIndex]);
    if (terrain) {
        DressBoardTerrain(*terrain);
        // OriginX and OriginZ pick the corner cell, as a scene's own landscape may have more cells
        // than the 64 squares. The rectangle's Y is the world's z.
        const engine::TFloatRect a8 = terrain->GetCellRect({BoardGeometry.OriginX, BoardGeometry.OriginZ});
        BoardGeometry.CellRect = {a8.MaxX, a8.MinX, a8.MaxY, a8.MinY};
        AddBoardLabels(E);
    }
    const D3DXVECTOR3 centre = BoardCentre(E, Build);
    if (!WorldBoxSet())
        ComputeWorldBox(centre, Build);
    E.FollowObject(1, &centre, 0.1f, 1000.0f, -1);
    RepositionCapturedFigurs();
    ApplyLighting();
    E.SetFarPlane(Build.FarPlane);
    // Has to follow the world box, since the reset pose reads WorldBounds.Min.z and the check
    // whether the camera is in the room uses the box.
    ResetCameraView();
    if (Mode3D)
        E.StartScreenFade(0, -0.15f);
}

void FinishBuild(const TSceneBuild& Build, bool Initial) {
    // PiecesResized compares against the new scene's ScenePieceScale, so this must run after the
    // row has been applied.
    if (!Initial)
        ApplyBoardAndPieceLook(Build.Design, Build.Material, Build.WhiteSet, Build.BlackSet, PiecesResized());
    if (!PhysicsActive)
        DestroyGamePhysics();
    UpdateBoardLabels();
}

} // namespace game
