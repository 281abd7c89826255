// The animated pieces the generator makes: for each MD2 file its figure, how it moves, its
// frame layout and its skins. The file, skin, frame layout and model scale of each are those
// of its piece set's row in the game (game/pieces/piece_set_tables.h).
#pragma once

#include "figure_layouts.h"
#include "image.h"
#include "md2_file.h"

#include "game/pieces/figur_types.h"

#include <string>
#include <vector>

namespace assets {

struct FigureDesign {
    std::string file;         // "goblin.md2"
    std::string skinName;     // the short name of its skins: "md2" + it + "w.jpg" / "b.jpg"
    bool sharedSkin = false;  // one skin "md2" + short name + "w.jpg" serves both sides
    bool borrowsSkin = false; // wears the skins of the later design of its short name, whose
                              // coats it adds in the same order
    int set = 5, type = 0;    // piece set and type (game::TFigurType)
    figures::Motion motion;
    FrameLayout layout;
    Figure (*build)(); // the figure at its size in the game, world units
};

// The design of an animated set's piece with the file, skin, frame layout (PieceLayout) and
// model scale of the set's row; throws std::out_of_range for a piece no animated row has.
FigureDesign Design(int set, int type, const figures::Motion& motion, Figure (*build)());

// Every animated piece the generator makes, in set and type order.
const std::vector<FigureDesign>& FigureDesigns();
// The design of that model file (any letter case), or nullptr.
const FigureDesign* FindFigureDesign(const std::string& file);

// The model of a design, frames laid out and in model units.
Md2Model FigureModel(const FigureDesign& design);
// The bytes of the model file; throws std::out_of_range for a file the generator does not
// make.
Bytes FigureModelBytes(const std::string& file);

// The skin file's design and side (white for "...w.jpg"), or nullptr when no figure wears it.
const FigureDesign* FindSkinDesign(const std::string& skinFile, bool& white);
// The skin atlas of a design for one side: every coat painted into its cell.
Image FigureSkin(const FigureDesign& design, bool white);

// The designs of each set (one file each).
std::vector<FigureDesign> Set5Designs();
std::vector<FigureDesign> Set6Designs();
std::vector<FigureDesign> Set7Designs();
std::vector<FigureDesign> Set8Designs();
std::vector<FigureDesign> Set9Designs();
std::vector<FigureDesign> Set10Designs();

} // namespace assets
