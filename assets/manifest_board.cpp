// The pictures of the board designs and the piece materials that the options offer.
#include "manifest_rows.h"

namespace assets {

using rows::Normal;
using rows::Texture;

namespace {

// One picture over all 64 squares: square a8 at its top left; it covers the board once.
Asset Overlay(const std::string& name, Recipe recipe, const std::string& use) {
    // Passes 512 in place of the default size of 256, because this single picture is spread over
    // the whole board. Eight squares lie along each side, so one square gets 512 / 8 = 64 pixels;
    // at the default size it would get only 32. A picture for one colour of squares, such as
    // whiteAg.jpg, keeps the default.
    Asset a = Texture(name, recipe, use, 512);
    // Texture builds rows for pictures that repeat, so the flag has to be changed after the call.
    // The overlay is laid down once: its left edge (file a) never meets its right edge (file h),
    // nor its top edge the bottom one. With the flag left on, the row would ask for matching edges
    // that nothing needs.
    a.picture.tileable = false;
    return a;
}

} // namespace

// Appends the board and piece rows behind whatever the list already holds. Nothing here looks for
// names that are already present, so a second call on the same list would add every row again.
// Names are found without regard to letter case, so a new row must also differ from the existing
// ones by more than capitals; another spelling of a listed file belongs in an alias row. A file
// with several uses stays one row and names them together in its use text, as test2.jpg does for
// the Oak board and the Wood pieces.
void AddBoardAndPieceTextures(std::vector<Asset>& list) {
    // A normal map here repeats the look and last number of the pictures it belongs to: wood_n.jpg
    // has Look::Wood and 9 like wood_w.jpg and wood_b.jpg, oldstonen.jpg has Look::Cobbles and 9
    // like stonewh2.jpg and stonebl1.jpg, and bPlatte4.jpg has Look::Plates and 1 like white7.jpg
    // and black7.jpg. Change such a group together, or the relief comes from another recipe than
    // the colours. File names do not tell the two sorts apart, since both end in .jpg; the builder
    // called, Texture or Normal, decides. Rows that give fewer recipe values leave the rest at
    // their defaults.
    const std::vector<Asset> rows = {
        // Board designs: white and black squares, frame pictures, overlays and normal maps.
        Texture("white.jpg", {Look::Wood, 0xEBD2A8, 0xCFA877, 7},
                "white squares of the Classic board (maple)"),
        Texture("black.jpg", {Look::Wood, 0x2A1C14, 0x0E0908, 6},
                "black squares of the Classic board (ebony); also the screen fade picture"),
        Texture("whiteAg.jpg", {Look::Agate, 0xF2E6DA, 0xC9AFA0, 4}, "white squares of the Agata board"),
        Texture("blackAg.jpg", {Look::Agate, 0x7A3F2A, 0x2B120C, 4}, "black squares of the Agata board"),
        Overlay("brettag_d.jpg", {Look::Checkerboard, 0xEADBCB, 0x4A1E14},
                "picture over all squares of the Agata board"),
        Texture("BrettAgR_D.jpg", {Look::Agate, 0x6B3424, 0x1E0C08, 6}, "frame of the Agata board"),
        Texture("test2.jpg", {Look::Wood, 0xE2C58F, 0xB88F55, 5},
                "white squares of the Oak board; Wood piece material"),
        Texture("wood38.jpg", {Look::Wood, 0x8A5A2E, 0x4C2C12, 5}, "black squares of the Oak board"),
        Texture("wood39.jpg", {Look::Wood, 0x9A6A3A, 0x5A3716, 9}, "frame of the Oak board"),
        Texture("white2a.jpg", {Look::Wood, 0xD9B98C, 0xA9855A, 6}, "white squares of the Walnut board"),
        Texture("black2a.jpg", {Look::Wood, 0x5A3A24, 0x2E1A0E, 6}, "black squares of the Walnut board"),
        Texture("ewalnut.jpg", {Look::Wood, 0x6A442A, 0x321D0F, 8}, "frame of the Walnut board"),
        Texture("white3.jpg", {Look::Metal, 0xD8DCE0, 0xB4BAC0}, "white squares of the Metal board"),
        Texture("black3.jpg", {Look::Metal, 0x3A3E44, 0x22252A}, "black squares of the Metal board"),
        Texture("metalbr.jpg", {Look::Metal, 0x8A8E94, 0x5E6268}, "frame of the Metal board"),
        Texture("white4.jpg", {Look::Marble, 0xF4F1EC, 0x9C9AA0, 2},
                "white squares of the Royal marble board"),
        Texture("black4.jpg", {Look::Marble, 0x1E2A5A, 0xC8C0A0, 2},
                "black squares of the Royal marble board"),
        Texture("marblewhite.jpg", {Look::Marble, 0xEDEAE4, 0x8C8A90, 3}, "frame of the Royal marble board"),
        Texture("white12.jpg", {Look::Marble, 0xE4EEEC, 0x7A9A98, 2},
                "white squares of the Petrol marble board"),
        Texture("black12.jpg", {Look::Marble, 0x0F4A52, 0x9ED2D0, 2},
                "black squares of the Petrol marble board; the planet of the space scene"),
        Texture("marble26.jpg", {Look::Marble, 0x1C5A60, 0xC0E0DC, 3}, "frame of the Petrol marble board"),
        Texture("white1.jpg", {Look::Granite, 0xC9C2B4, 0x9E978A, 40}, "white squares of the Stone board"),
        Texture("black1.jpg", {Look::Granite, 0x4E4C4A, 0x2E2C2A, 40}, "black squares of the Stone board"),
        Texture("white9.jpg", {Look::Leather, 0xC8A070, 0x9A7448, 30}, "white squares of the Leather board"),
        Texture("black9.jpg", {Look::Leather, 0x5A2E1A, 0x2E140A, 30}, "black squares of the Leather board"),
        Texture("border8.jpg", {Look::Leather, 0x3E2414, 0x1C0E06, 24}, "frame of the Leather board"),
        Texture("white6.jpg", {Look::Flagstones, 0xA89E8C, 0x4A443C, 2},
                "white squares of the Dungeon board"),
        Texture("black6.jpg", {Look::Flagstones, 0x3C3834, 0x141210, 2},
                "black squares of the Dungeon board"),
        Texture("watermarble.jpg", {Look::Marble, 0x2E4A3E, 0x8AB8A0, 3}, "frame of the Dungeon board"),
        Texture("white5.jpg", {Look::Granite, 0xD8C8A4, 0xB8A27A, 28}, "white squares of the Medieval board"),
        Texture("black5.jpg", {Look::Granite, 0x5C3A28, 0x3A2216, 28}, "black squares of the Medieval board"),
        Texture("bmedieval.jpg", {Look::Wood, 0x5E3A1E, 0x2A170A, 11}, "frame of the Medieval board"),
        Texture("white7.jpg", {Look::Plates, 0xBFC8D2, 0x8E9AA6, 1},
                "white squares of the Science Fiction board"),
        Texture("black7.jpg", {Look::Plates, 0x262E3A, 0x141A22, 1},
                "black squares of the Science Fiction board"),
        Normal("bPlatte4.jpg", {Look::Plates, 0x808080, 0x808080, 1},
               "normal map of the Science Fiction squares"),
        Texture("backg15.jpg", {Look::Circuit, 0x2C3440, 0x40C8FF, 4}, "frame of the Science Fiction board"),
        Texture("white8.jpg", {Look::Bone, 0xD8D0B8, 0xA89A78}, "white squares of the Horror board"),
        Texture("black8.jpg", {Look::LavaRock, 0x241414, 0x6A0A08, 5}, "black squares of the Horror board"),

        // Piece materials: pictures, second pictures and normal maps of the mesh pieces.
        Texture("wood_w.jpg", {Look::Wood, 0xE8CFA4, 0xC49E6C, 9}, "white pieces, Agata material"),
        Texture("wood_b.jpg", {Look::Wood, 0x4A2A16, 0x22120A, 9}, "black pieces, Agata material"),
        Normal("wood_n.jpg", {Look::Wood, 0x808080, 0x404040, 9}, "normal map of the Agata pieces"),
        Texture("marbp2.jpg", {Look::Marble, 0x4A1E14, 0xB07A58, 3}, "black pieces, Wood material"),
        Texture("cabin.jpg", {Look::Planks, 0x8A6A48, 0x4E3620, 4}, "Old Wood and Gold pieces"),
        Texture("eisen.jpg", {Look::CastIron, 0x5A5C60, 0x2E2C2A}, "Iron pieces"),
        Texture("eisenmodw.jpg", {Look::CastIron, 0xC8C4BC, 0x8A8278},
                "second picture of the white Iron pieces"),
        Texture("eisenmodb.jpg", {Look::CastIron, 0x6A4A34, 0x2A1A10},
                "second picture of the black Iron pieces"),
        Texture("metalm.jpg", {Look::Metal, 0xB0B6BC, 0x7C848C}, "Modern Iron pieces"),
        Texture("white0.jpg", {Look::Flat, 0xF4F4F2, 0xE4E4E0}, "second picture of several white materials"),
        Texture("metal2.jpg", {Look::Metal, 0x3A3C40, 0x1E2024},
                "second picture of the black Modern Iron pieces"),
        Texture("metalw.jpg", {Look::Metal, 0xD4D8DC, 0xA8AEB4}, "Silver pieces"),
        Texture("sand.jpg", {Look::Sand, 0xE2C070, 0xB08A3A, 10}, "white Gold pieces"),
        Texture("marbp3a.jpg", {Look::Marble, 0x8A6424, 0xF0D890, 3}, "black Gold pieces"),
        Texture("marble13.jpg", {Look::Marble, 0xF2EFEA, 0x8E8C94, 2}, "white Marble pieces"),
        Texture("marbp4.jpg", {Look::Marble, 0x26242A, 0xB0AAA4, 2}, "black Marble pieces"),
        Texture("marmorg.jpg", {Look::Marble, 0xE8D8B0, 0xB08A30, 2}, "Golden Marble pieces"),
        Texture("gold3.jpg", {Look::Metal, 0xC8961E, 0x7A5A10},
                "second picture of the black Golden Marble pieces"),
        Texture("gold2.jpg", {Look::Metal, 0xE0B440, 0x9A7420}, "second picture of the black Modern pieces"),
        Texture("stonewh1.jpg", {Look::Granite, 0xD4CEC4, 0xAAA396, 56}, "white Stone pieces"),
        Texture("stonebl2.jpg", {Look::Granite, 0x3E3C3A, 0x262422, 56}, "black Stone pieces"),
        Texture("stonewh2.jpg", {Look::Cobbles, 0xC4BCAE, 0x8A8276, 9}, "white Ragged Stone pieces"),
        Texture("stonebl1.jpg", {Look::Cobbles, 0x4A4642, 0x1E1C1A, 9}, "black Ragged Stone pieces"),
        Normal("oldstonen.jpg", {Look::Cobbles, 0x808080, 0x202020, 9},
               "normal map of the Ragged Stone pieces"),
        Texture("waterback.jpg", {Look::Water, 0x2A8AA8, 0x7AD0D8}, "white Colored Stone pieces"),
        Texture("water01.jpg", {Look::Water, 0x0E3A6A, 0x2A7A9A}, "black Colored Stone pieces"),
        Texture("glass1.jpg", {Look::Glass, 0xB8D4E0, 0xFFFFFF}, "Tinted Glass pieces"),
        Texture("glass2.jpg", {Look::Glass, 0x4A6AD8, 0xD8E4FF}, "black Colored Glass pieces; the crystals"),
        Texture("glass3.jpg", {Look::Glass, 0xD8A040, 0xFFF0C8}, "white Colored Glass pieces"),
        Texture("modern.jpg", {Look::Plastic, 0xE8E8EC, 0xB8C0D0}, "Modern pieces"),
    };
    // The rows are copied in the order written above, so that order becomes their order in the
    // manifest, which promises a stable one. The list is touched only here, after every row has
    // been built. Growing it may move the entries it already holds, so a pointer to an entry taken
    // before this call must not be used after it.
    list.insert(list.end(), rows.begin(), rows.end());
}

} // namespace assets
