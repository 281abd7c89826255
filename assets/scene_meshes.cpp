#include "scene_meshes.h"

namespace assets {

const std::vector<SceneMeshRecipe>& SceneMeshRecipes() {
    static const std::vector<SceneMeshRecipe> recipes = [] {
        std::vector<SceneMeshRecipe> all;
        for (auto* scene :
             {MarbleRoomMeshes, LivingRoomMeshes, BedroomMeshes, LandscapeMeshes, WoodenRoomMeshes,
              VolcanoMeshes, SpaceMeshes, DungeonMeshes, CentralRoomMeshes, HallMeshes}) {
            const std::vector<SceneMeshRecipe> part = scene();
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }();
    return recipes;
}

const SceneMeshRecipe* FindSceneMesh(const std::string& file) {
    for (const SceneMeshRecipe& recipe : SceneMeshRecipes())
        if (recipe.file == file)
            return &recipe;
    return nullptr;
}

MeshBuilder SceneMesh(const SceneMeshRecipe& recipe) {
    return recipe.make(*FindSceneLayout(recipe.scene));
}

} // namespace assets
