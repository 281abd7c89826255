/*
 * Collects the designs of the animated sets in one list and makes model files and skins from it.
 * Design fills an entry from the game's table row; the finders scan the list by file name and
 * return pointers into it. FigureModel and FigureSkin build the figure afresh on each call, so
 * only designs are kept.
 */
#include "figure_models.h"

#include "figure_skins.h"
#include "files.h"
#include "noise.h"

#include "game/pieces/piece_set_tables.h"

#include <stdexcept>

namespace assets {

FigureDesign Design(int set, int type, const figures::Motion& motion, Figure (*build)()) {
    // The range is checked before narrowing to 8 bits; otherwise set 256 would pass as set 0.
    const bool inRows = set >= 0 && set < game::PieceSetCount && type >= 0 && type < game::FigurTypeCount;
    const uint8_t rowSet = static_cast<uint8_t>(set), rowType = static_cast<uint8_t>(type);
    const game::TFigurSetRow* row = inRows ? game::FigurSetRow(rowSet, rowType) : nullptr;
    if (!row)
        throw std::out_of_range("no animated piece of set " + std::to_string(set) + " and type " +
                                std::to_string(type));
    FigureDesign d;
    d.file = game::PieceSetRow(rowSet)->ModelFiles[rowType];
    d.skinName = row->Skin;
    d.sharedSkin = row->Special.OneSkin;
    d.set = set;
    d.type = type;
    d.motion = motion;
    d.layout = PieceLayout(rowSet, rowType);
    d.build = build;
    return d;
}

const std::vector<FigureDesign>& FigureDesigns() {
    // Built once, on the first call, and never changed, so pointers to its entries stay valid.
    static const std::vector<FigureDesign> designs = [] {
        std::vector<FigureDesign> all;
        for (auto set : {Set5Designs, Set6Designs, Set7Designs, Set8Designs, Set9Designs, Set10Designs}) {
            const std::vector<FigureDesign> more = set();
            all.insert(all.end(), more.begin(), more.end());
        }
        return all;
    }();
    return designs;
}

const FigureDesign* FindFigureDesign(const std::string& file) {
    for (const FigureDesign& d : FigureDesigns())
        if (SameFileName(d.file, file))
            return &d;
    return nullptr;
}

Md2Model FigureModel(const FigureDesign& design) {
    const Figure figure = design.build();
    // The model always names the white side's skin file.
    return BuildModel(figure, LayoutFrames(figure, design.motion, design.layout), design.layout.WorldScale(),
                      "md2" + design.skinName + "w.jpg");
}

Bytes FigureModelBytes(const std::string& file) {
    const FigureDesign* design = FindFigureDesign(file);
    if (!design)
        throw std::out_of_range("the generator makes no model " + file);
    return Md2FileBytes(FigureModel(*design));
}

const FigureDesign* FindSkinDesign(const std::string& skinFile, bool& white) {
    for (const FigureDesign& d : FigureDesigns())
        for (bool w : {true, false}) {
            // A borrower is passed over, so the search goes on to the design that owns the skin.
            if (d.borrowsSkin)
                break;
            // A shared skin has no "b.jpg" name to match.
            if (!w && d.sharedSkin)
                continue;
            if (SameFileName(skinFile, "md2" + d.skinName + (w ? "w.jpg" : "b.jpg"))) {
                white = w;
                return &d;
            }
        }
    return nullptr;
}

Image FigureSkin(const FigureDesign& design, bool white) {
    // The seed depends on the skin's name alone, so both sides are painted from the same one.
    return PaintSkin(design.build().Coats(), white, SeedOf(design.skinName));
}

} // namespace assets
