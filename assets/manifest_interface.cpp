// Pictures of the 2D board and the interface: piece strips, board frames, coordinate
// letters of the 3D board, check pictures, the engine logo, cursors and glyphs.
#include "manifest_rows.h"

namespace assets {

using rows::Picture;

// Cell size of the 2D pieces the board design strips are drawn at; the board stretches
// them to its square size (at most 65 pixels).
constexpr int StripCell = 64;

void AddInterfacePictures(std::vector<Asset>& list) {
    // Piece strips of the piece materials ("fig2d" + N + ".bmp"), one style each.
    const char* materials[] = {"Classical and Modern",
                               "Agata, Old Wood, Colored Plastic",
                               "Iron and Modern Iron",
                               "Silver",
                               "Gold",
                               "Marble and Golden Marble",
                               "Stone, Ragged and Colored Stone",
                               "Tinted Glass",
                               "Colored Glass"};
    for (int n = 0; n <= 8; ++n)
        list.push_back(Picture("Textures", "fig2d" + std::to_string(n) + ".bmp", Kind::PieceStrip,
                               12 * StripCell, StripCell, Key::Blue, n,
                               std::string("2D pieces of the materials ") + materials[n]));
    // Half strips of the animated sets: six white pieces ("w") or six black ones ("s").
    const char* sets[] = {"Fantasy I and II", "Medieval", "Science Fiction", "Horror I and II"};
    for (int n = 9; n <= 12; ++n)
        for (const char* side : {"w", "s"})
            list.push_back(Picture("Textures", "fig2d" + std::to_string(n) + side + ".bmp", Kind::PieceStrip,
                                   6 * StripCell, StripCell, Key::Blue, n,
                                   std::string("2D ") + (side[0] == 'w' ? "white" : "black") +
                                       " pieces of the " + sets[n - 9] + " sets"));
    // The built-in sets of the 2D board, one per cell size it offers.
    const std::pair<const char*, int> builtIn[] = {
        {"F32", 32},         {"WinboardF21", 21}, {"WinboardF25", 25}, {"WinboardF29", 29},
        {"WinboardF33", 33}, {"WinboardF37", 37}, {"WinboardF40", 40}, {"WinboardF45", 45},
        {"WinboardF49", 49}, {"WinboardF54", 54}, {"WinboardF58", 58}, {"WinboardF64", 64},
        {"WinboardF72", 72}, {"WinboardF80", 80}};
    for (const auto& [name, cell] : builtIn)
        list.push_back(Picture(
            "Data/Figuren", std::string(name) + ".bmp", Kind::PieceStripMask, 12 * cell, 2 * cell, Key::Blue,
            cell, "built-in 2D piece set " + std::string(name) + ": pictures above, masks below"));

    // Coordinate letters of the 3D board: "F" + character + ".jpg", white on black.
    for (char c : std::string("12345678ABCDEFGH"))
        list.push_back(Picture("Textures", std::string("F") + c + ".jpg", Kind::Letter, 64, 64, Key::Black, c,
                               std::string("board coordinate ") + c));
    // Frame pieces of the 2D board with its coordinates: left and lower side, with white
    // below (1) or black below (2). Sized for squares of 65 pixels and a frame 40 wide.
    list.push_back(Picture("Textures", "Borderl1.jpg", Kind::BoardFrame, 40, 600, Key::Blue, 0,
                           "left frame of the 2D board, white below"));
    list.push_back(Picture("Textures", "Borderu1.jpg", Kind::BoardFrame, 520, 40, Key::Blue, 1,
                           "lower frame of the 2D board, white below"));
    list.push_back(Picture("Textures", "Borderl2.jpg", Kind::BoardFrame, 40, 600, Key::Blue, 2,
                           "left frame of the 2D board, black below"));
    list.push_back(Picture("Textures", "Borderu2.jpg", Kind::BoardFrame, 520, 40, Key::Blue, 3,
                           "lower frame of the 2D board, black below"));

    list.push_back(Picture("Textures", "schachw.bmp", Kind::CheckPicture, 48, 48, Key::Blue, 0,
                           "picture beside the check messages of white"));
    list.push_back(Picture("Textures", "schachs.bmp", Kind::CheckPicture, 48, 48, Key::Blue, 1,
                           "picture beside the check messages of black"));

    // The engine that comes with the game finds its logo by the first letters of its name.
    list.push_back(Picture("Engines", "QuendelVarlo.bmp", Kind::Logo, 48, 48, Key::None, 0,
                           "logo of the bundled engine beside its thinking text"));
    list.push_back(rows::Later("Engines", "logo.bmp", Kind::Logo, Status::Optional,
                               "logo of an engine in its own sub-folder; brought by that engine"));

    // Program resources: cursors, the marker dot of the 2D board and the glyph strips.
    for (const char* cursor : {"hand1", "hand2", "hand3", "lmove"}) {
        Asset a = Picture("Data/Resources", std::string(cursor) + ".cur", Kind::Cursor, 32, 32, Key::None,
                          cursor[0] == 'l' ? 4 : cursor[4] - '0',
                          std::string("cursor resource \"") + cursor + "\"");
        a.picture.alpha = true;
        list.push_back(a);
    }
    list.push_back(
        Picture("Data/Resources", "dot.bmp", Kind::Glyphs, 12, 12, Key::None, 0,
                "resource \"dot\": marker of the 2D board's marked squares, white is transparent"));
    list.push_back(Picture("Data/Resources", "VeskBMPGLYPH.bmp", Kind::Glyphs, 8 * 13, 14, Key::None, 1,
                           "resource \"VeskBMPGLYPH\": eight 13 x 14 button symbols"));
    list.push_back(
        Picture("Data/Resources", "OxCustomImageButtonDEFAULT.bmp", Kind::Glyphs, 10 * 18, 18, Key::None, 2,
                "resource \"OxCustomImageButtonDEFAULT\": ten 18 x 18 glyphs, olive is transparent"));
    // Items of the data module's bitmap list: the glyphs beside the thinking text (drawn
    // transparent, keyed on their corner colour) and the fill of the message panel.
    const std::pair<int, const char*> items[] = {{0, "glyph while White's computer thinks"},
                                                 {1, "glyph while Black's computer thinks"},
                                                 {4, "glyph of a move from the opening book"},
                                                 {5, "glyph while the own search thinks"}};
    for (const auto& [item, use] : items)
        list.push_back(Picture("Data/Resources", "BmpList" + std::to_string(item) + ".bmp", Kind::ListPicture,
                               32, 32, Key::Blue, item,
                               std::string("bitmap list item ") + std::to_string(item) + ": " + use));
    list.push_back(Picture("Data/Resources", "splash.jpg", Kind::Splash, 512, 320, Key::None, 0,
                           "picture of the splash window while the game starts"));
    list.push_back(Picture("Data/Resources", "BmpList2.bmp", Kind::ListPicture, 256, 128, Key::None, 2,
                           "bitmap list item 2: the message panel's picture, stretched over it"));
    // The promotion dialog's form fill tiles this behind its piece buttons.
    Asset promotion = rows::Texture("WandleUm.bmp", {Look::Marble, 0x4A5A6E, 0x1C2430, 3},
                                    "background of the promotion dialog, tiled by its form fill", 128);
    promotion.folder = "Data/Resources";
    list.push_back(promotion);
}

} // namespace assets
