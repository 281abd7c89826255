// The meshes of the scenes: rooms, furniture and scenery. Each is made in world units
// where its scene shows it and put into its file's frame from the row that places it.
#pragma once

#include "mesh_kit.h"
#include "scene_layouts.h"

#include <string>
#include <vector>

namespace assets {

struct SceneMeshRecipe {
    std::string file;
    std::string use;
    MeshBuilder (*make)(const SceneLayout& layout);
    int scene = 0; // the scene whose rows the mesh is fitted to; set by SceneMeshRecipes
};

// Every scene mesh the generator makes, each once.
const std::vector<SceneMeshRecipe>& SceneMeshRecipes();
// The recipe of that file, or nullptr.
const SceneMeshRecipe* FindSceneMesh(const std::string& file);
// The mesh of the recipe, fitted to its scene.
MeshBuilder SceneMesh(const SceneMeshRecipe& recipe);

// The recipes of each scene (one file each), without their scene number.
std::vector<SceneMeshRecipe> MarbleRoomMeshes();
std::vector<SceneMeshRecipe> LivingRoomMeshes();
std::vector<SceneMeshRecipe> BedroomMeshes();
std::vector<SceneMeshRecipe> LandscapeMeshes();
std::vector<SceneMeshRecipe> WoodenRoomMeshes();
std::vector<SceneMeshRecipe> VolcanoMeshes();
std::vector<SceneMeshRecipe> SpaceMeshes();
std::vector<SceneMeshRecipe> DungeonMeshes();
std::vector<SceneMeshRecipe> CentralRoomMeshes();
std::vector<SceneMeshRecipe> HallMeshes();

// The two rows that place the bedroom's board chairs (the scene leaves them open).
std::vector<Placement> BedroomChairRows();

} // namespace assets
