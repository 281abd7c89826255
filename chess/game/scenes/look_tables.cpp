/*
 * Fills two constant tables at program start, one for board designs and one for piece materials.
 * An entry's position is the number by which settings and scene rows choose it, so inserting or
 * moving an entry shifts every number after it. Design and Material each turn a list of file names
 * into one entry, and an empty name means that no such picture is used. Extras that only a few
 * designs need are added by index once the list is complete. The files are only named here;
 * loading is left to the code that applies the look.
 */
#include "look_tables.h"

#include "engine/global_material.h"

namespace game {

namespace {

using engine::MakeColorValue;

// HeightOffset moves the squares relative to the top of the model's measured height, and
// BuildBoardMesh multiplies it by BoardScale.y: -1.0 at a scale of 0.3 lowers them by 0.3. Zero
// leaves them level with that top.
TBoardTheme Design(const char* White, const char* Black, const char* Model, const char* ModelPicture = "",
                   float HeightOffset = 0) {
    // Fields without a parameter here, such as the cube map and the square materials, keep the
    // defaults of TBoardTheme.
    TBoardTheme t;
    t.WhiteSquarePicture = White;
    t.BlackSquarePicture = Black;
    t.BoardModel = Model;
    t.BoardModelPicture = ModelPicture;
    t.HeightOffset = HeightOffset;
    return t;
}

std::array<TBoardTheme, BoardThemeCount> MakeBoardThemes() {
    // A forgotten entry would still compile: the array would be padded with an empty design at its
    // end, and the later designs would each move down by one number.
    std::array<TBoardTheme, BoardThemeCount> t{
        Design("white.jpg", "black.jpg", "brett0.x", "", -2.67f),                   // Classic
        Design("whiteAg.jpg", "blackAg.jpg", "brettag.x", "BrettAgR_D.jpg", -1.0f), // Agata
        Design("test2.jpg", "wood38.jpg", "brett12.x", "wood39.jpg"),               // Wood Oak
        Design("white2a.jpg", "black2a.jpg", "brett9a.x", "ewalnut.jpg", -0.67f),   // Wood Walnut
        Design("white3.jpg", "black3.jpg", "brett10.x", "metalbr.jpg"),             // Metal
        Design("white4.jpg", "black4.jpg", "brett4a.x", "marblewhite.jpg", -1.67f), // Marble Royal
        Design("white12.jpg", "black12.jpg", "brett4b.x", "marble26.jpg", -1.67f),  // Marble Petrol
        Design("white1.jpg", "black1.jpg", "brett0b.x", "", -2.67f),                // Stone
        Design("white9.jpg", "black9.jpg", "brett7.x", "border8.jpg"),              // Leather
        Design("white6.jpg", "black6.jpg", "brett3.x", "watermarble.jpg"),          // Dungeon
        Design("white5.jpg", "black5.jpg", "brett2.x", "bmedieval.jpg"),            // Medieval
        Design("white7.jpg", "black7.jpg", "brett7.x", "backg15.jpg"),              // Science Fiction
        Design("white8.jpg", "black8.jpg", "bretth.x"),                             // Horror
    };
    // The indices from here on count from 0 in the list above: 1 is Agata, 4 is Metal and 11 is
    // Science Fiction. They have to be adapted whenever an entry moves.
    t[1].SquaresOverlayPicture = "brettag_d.jpg";
    t[4].BoardModelCubeMap = "metal1.dds";
    t[4].ReflectiveDefault = true;
    // Metal is the one design here whose squares get materials of their own, a bluish one for
    // white and a nearly black one for black.
    t[4].WhiteSquareMaterial =
        engine::MakeMaterialEx(MakeColorValue(0.5f, 0.5f, 1, 1), MakeColorValue(0.5f, 0.5f, 1, 1),
                               MakeColorValue(1, 1, 1, 1), MakeColorValue(0, 0, 0, 1), 5);
    t[4].BlackSquareMaterial =
        engine::MakeMaterialEx(MakeColorValue(0, 0, 0, 1), MakeColorValue(0.05f, 0.05f, 0.05f, 1),
                               MakeColorValue(0.1f, 0.1f, 0.1f, 1), MakeColorValue(0, 0, 0, 1), 5);
    t[11].WhiteSquareNormalMap = t[11].BlackSquareNormalMap = "bPlatte4.jpg";
    return t;
}

// Slots 0/1, 2/3, 4/5, 6/7 and 8/9 in pairs.
TPieceTexture Material(const char* Pictures0, const char* Pictures1, const char* Reflective0 = "",
                       const char* Reflective1 = "", const char* Second0 = "", const char* Second1 = "",
                       const char* Normal0 = "", const char* Normal1 = "", const char* Cube0 = "",
                       const char* Cube1 = "") {
    // The names are matched by position alone, so reaching a late slot means passing empty names
    // for the ones before it. Old Wood passes five of them after its four pictures to fill slot 9
    // and leave slot 8 empty.
    return {Pictures0, Pictures1, Reflective0, Reflective1, Second0, Second1, Normal0, Normal1, Cube0, Cube1};
}

// Entries 0 and 16 name no pictures at all but must stay in the list: without the first, Agata
// would become material 0 and every later material would shift as well.
std::array<TPieceTexture, PieceTextureCount> MakePieceTextures() {
    return {
        TPieceTexture{},                                                                  // Classical
        Material("wood_w.jpg", "wood_b.jpg", "", "", "", "", "wood_n.jpg", "wood_n.jpg"), // Agata
        Material("test2.jpg", "marbp2.jpg", "test2.jpg", "marbp2.jpg"),                   // Wood
        Material("cabin.jpg", "cabin.jpg", "cabin.jpg", "cabin.jpg", "", "", "", "", "", "3.dds"), // Old Wood
        Material("eisen.jpg", "eisen.jpg", "eisen.jpg", "eisen.jpg", "eisenmodw.jpg", "eisenmodb.jpg", "", "",
                 "metal1.dds", "metal1.dds"), // Iron
        Material("metalm.jpg", "metalm.jpg", "metalm.jpg", "metalm.jpg", "white0.jpg",
                 "metal2.jpg"), // Modern Iron
        Material("metalw.jpg", "metalw.jpg", "metalw.jpg", "metalw.jpg", "", "", "", "", "metal1.dds",
                 "metal1s.dds"), // Silver
        Material("sand.jpg", "marbp3a.jpg", "cabin.jpg", "cabin.jpg", "", "", "", "", "3.dds",
                 "3.dds"),                                                    // Gold
        Material("marble13.jpg", "marbp4.jpg", "marble13.jpg", "marbp4.jpg"), // Marble
        Material("marmorg.jpg", "marmorg.jpg", "marmorg.jpg", "marmorg.jpg", "white0.jpg",
                 "gold3.jpg"),                    // Golden Marble
        Material("stonewh1.jpg", "stonebl2.jpg"), // Stone
        Material("stonewh2.jpg", "stonebl1.jpg", "", "", "", "", "oldstonen.jpg",
                 "oldstonen.jpg"), // Ragged Stone
        Material("waterback.jpg", "water01.jpg", "waterback.jpg", "water01.jpg", "", "", "", "", "glanz1.dds",
                 "glanz1.dds"),                                                         // Colored Stone
        Material("glass1.jpg", "glass1.jpg", "", "", "", "", "", "", "2.dds", "1.dds"), // Tinted Glass
        Material("glass3.jpg", "glass2.jpg", "glass3.jpg", "glass2.jpg", "", "", "", "", "2.dds",
                 "2.dds"), // Colored Glass
        Material("modern.jpg", "modern.jpg", "modern.jpg", "modern.jpg", "white0.jpg", "gold2.jpg"), // Modern
        TPieceTexture{}, // Colored Plastic
    };
}

} // namespace

// Both tables are built during static initialisation, whose order between source files is not
// fixed, so the constructor of a global object elsewhere must not read them.
const std::array<TBoardTheme, BoardThemeCount> BoardThemes = MakeBoardThemes();
const std::array<TPieceTexture, PieceTextureCount> PieceTextures = MakePieceTextures();

} // namespace game
