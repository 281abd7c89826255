/*
 * Joins the scenes' separate recipe lists into one table on first use, stamping each recipe with
 * its scene number so that its mesh can later be built against that scene's layout.
 */
#include "scene_meshes.h"

namespace assets {

namespace {

// Each scene's number with its recipes.
struct SceneMeshList {
    int scene;
    std::vector<SceneMeshRecipe> (*recipes)();
};

constexpr SceneMeshList SceneMeshLists[] = {
    {1, MarbleRoomMeshes},  {2, LivingRoomMeshes}, {3, BedroomMeshes}, {4, LandscapeMeshes},
    {5, WoodenRoomMeshes},  {6, VolcanoMeshes},    {7, SpaceMeshes},   {8, DungeonMeshes},
    {9, CentralRoomMeshes}, {10, HallMeshes},
};

} // namespace

const std::vector<SceneMeshRecipe>& SceneMeshRecipes() {
    static const std::vector<SceneMeshRecipe> recipes = [] {
        std::vector<SceneMeshRecipe> all;
        for (const SceneMeshList& list : SceneMeshLists)
            for (SceneMeshRecipe recipe : list.recipes()) {
                // A recipe from HallMeshes, for example, gets 10 here, the number SceneMesh later
                // looks its layout up by.
                recipe.scene = list.scene;
                all.push_back(std::move(recipe));
            }
        return all;
    }();
    return recipes;
}

const SceneMeshRecipe* FindSceneMesh(const std::string& file) {
    // The first match wins; the pointer stays valid because the static table is const once built.
    for (const SceneMeshRecipe& recipe : SceneMeshRecipes())
        if (recipe.file == file)
            return &recipe;
    return nullptr;
}

MeshBuilder SceneMesh(const SceneMeshRecipe& recipe) {
    // The recipe's scene must have a layout, as the found pointer is dereferenced directly.
    return recipe.make(*FindSceneLayout(recipe.scene));
}

} // namespace assets
