/*
 * Keeps one table of scene model designs and turns an entry into a model, the bytes of its file or
 * its skin. The lookups return pointers into that table, which is built on first use and not
 * changed afterwards, so they stay valid while the program runs.
 */
#include "scene_models.h"

#include "figure_skins.h"
#include "files.h"
#include "noise.h"

#include <stdexcept>

namespace assets {

const std::vector<SceneModelDesign>& SceneModelDesigns() {
    static const std::vector<SceneModelDesign> designs = [] {
        std::vector<SceneModelDesign> all{HallSpider()};
        for (SceneModelDesign& ship : SpaceShips())
            all.push_back(std::move(ship));
        return all;
    }();
    return designs;
}

const SceneModelDesign* FindSceneModel(const std::string& file) {
    for (const SceneModelDesign& d : SceneModelDesigns())
        if (SameFileName(d.file, file))
            return &d;
    return nullptr;
}

const SceneModelDesign* FindSceneModelSkin(const std::string& skinFile) {
    for (const SceneModelDesign& d : SceneModelDesigns())
        if (SameFileName(d.skin, skinFile))
            return &d;
    return nullptr;
}

Md2Model SceneModel(const SceneModelDesign& design) {
    // The frames are made from this same figure, so both must come from one build.
    const Figure figure = design.build();
    return BuildModel(figure, design.frames(figure), design.scale, design.skin);
}

Bytes SceneModelBytes(const std::string& file) {
    const SceneModelDesign* design = FindSceneModel(file);
    if (!design)
        throw std::out_of_range("the generator makes no scene model " + file);
    return Md2FileBytes(SceneModel(*design));
}

Image SceneModelSkin(const SceneModelDesign& design) {
    // The seed depends on the skin's name alone, so renaming a skin changes its seed.
    return PaintSkin(design.build().Coats(), true, SeedOf(design.skin));
}

} // namespace assets
