// The animated models of the scenes, apart from the piece sets: the hall's spider, which
// now and then plays one of its leg movements back and forth, and the space ships that
// spin beyond the station. Each has its own skin, painted for its coats.
#pragma once

#include "figure_layouts.h"
#include "image.h"
#include "md2_file.h"

#include <string>
#include <vector>

namespace assets {

struct SceneModelDesign {
    std::string file;                  // "spinne.md2"
    std::string skin;                  // its skin's file name, "jade.jpg"
    float scale = 1;                   // the scene's scale of the model: world units per model unit
    std::vector<FrameRange> movements; // the ranges the scene plays back and forth
    Figure (*build)();                 // the model at its size in the scene, world units
    std::vector<FigureFrame> (*frames)(const Figure&); // every frame of the file
};

// Every scene model the generator makes.
const std::vector<SceneModelDesign>& SceneModelDesigns();
// The design of that model file, or of the model wearing that skin (any letter case), or
// nullptr.
const SceneModelDesign* FindSceneModel(const std::string& file);
const SceneModelDesign* FindSceneModelSkin(const std::string& skinFile);

// The model of a design in model units.
Md2Model SceneModel(const SceneModelDesign& design);
// The bytes of the model file; throws std::out_of_range for a file no design makes.
Bytes SceneModelBytes(const std::string& file);
// The skin atlas of a design.
Image SceneModelSkin(const SceneModelDesign& design);

// The designs of each scene (one file each).
SceneModelDesign HallSpider();
std::vector<SceneModelDesign> SpaceShips();

} // namespace assets
