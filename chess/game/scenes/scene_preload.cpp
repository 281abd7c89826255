/*
 * Turns a scene's table row into the list of mesh files its build will load and hands that list to
 * the preloader. What the row leaves open, the board design or a piece set, comes from the current
 * globals, so those must hold the user's settings before either public function is called.
 */
#include "scene_preload.h"

#include "game/game_state.h"
#include "game/pieces/figur_types.h"
#include "game/pieces/piece_sets.h"
#include "look_tables.h"
#include "scene_tables.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

// The scene meshes and the board load with the shadow detail of the engine's top level,
// which the game keeps; the pieces ask for their own.
constexpr float SceneDetail = 1.0f;
constexpr float PieceDetail = 0.75f;

// Adds nothing for a set that is not made of meshes, and skips a piece type whose file name comes
// back empty.
void AddPieceSet(uint8_t PieceSet, std::vector<scene::TMeshRequest>& Requests) {
    if (!IsMeshPieceSet(PieceSet))
        return;
    for (uint8_t type = 0; type < FigurTypeCount; ++type) {
        std::string file;
        FigurModelFile(PieceSet, type, file);
        if (!file.empty())
            Requests.push_back({file, 0, PieceDetail});
    }
}

} // namespace

std::vector<scene::TMeshRequest> SceneMeshRequests(uint8_t Scene) {
    const TSceneRow& row = SceneRow(Scene);
    std::vector<std::string> files;
    if (row.PreloadAssetFiles)
        files.assign(row.AssetFiles.begin(), row.AssetFiles.end());
    if (row.StandMesh && *row.StandMesh)
        files.emplace_back(row.StandMesh);
    if (row.Carrier == TBoardCarrier::Mesh) {
        // The clamp keeps the index inside BoardThemes whatever number the setting holds: -1
        // becomes 0.
        const int16_t design = std::clamp<int16_t>(row.Design.value_or(BoardTheme), 0, BoardThemeCount - 1);
        files.push_back(BoardThemes[size_t(design)].BoardModel);
    }
    std::vector<scene::TMeshRequest> requests;
    for (std::string& file : files)
        requests.push_back({std::move(file), 0, SceneDetail});
    AddPieceSet(row.WhiteSet.value_or(WhitePieceSet), requests);
    // Not merged with White's: two equal sets list their files twice.
    AddPieceSet(row.BlackSet.value_or(BlackPieceSet), requests);
    return requests;
}

void PreloadSceneMeshes(uint8_t Scene) {
    scene::PreloadMeshes(SceneMeshRequests(Scene));
}

} // namespace game
