// The pictures of the eleven scenes: walls, floors, furniture, landscapes, skies, terrain
// height maps and environment cube maps.
#include "manifest_rows.h"

namespace assets {

using rows::Normal;
using rows::Texture;

namespace {

// Makes the row of a square terrain: the one size serves as both width and height, so 150 gives
// 150 x 150. No recipe is passed; the variant (0, 1 or 2 in the rows below) is what marks which
// terrain is wanted, so each terrain needs its own number.
Asset HeightMap(const std::string& name, int size, int variant, const std::string& use) {
    // The colour key stays off because the red channel holds heights, not a colour to be made
    // transparent. The flat cell ranges in the use texts are only descriptions: editing them there
    // does not move the flat area.
    return rows::Picture("Textures", name, Kind::HeightMap, size, size, Key::None, variant, use);
}

// The cube maps share size, key and variant, so the sky recipe is what makes one reflection differ
// from another.
Asset CubeMap(const std::string& name, Recipe sky, const std::string& use) {
    Asset a = rows::Picture("Textures", name, Kind::CubeMap, 128, 128, Key::None, 0, use);
    // Picture has no parameter for alpha, so the need for an alpha channel is set on the finished
    // row.
    a.picture.alpha = true;
    // Picture takes no recipe either. Without this line the cube map rows would lose their
    // colours: metal1.dds and metal1s.dds, for example, would then differ only in name and use
    // text.
    a.surface = sky;
    return a;
}

} // namespace

// Lists the scene pictures that the board and piece rows do not already hold. A picture shared
// with a board stays in that other list: the planet of the space scene is black12.jpg, and the
// crystals use glass2.jpg. Look there before adding a row, because no check for duplicates is made
// here.
void AddSceneTextures(std::vector<Asset>& list) {
    // Go by the builder and the use text, not by the file name: cage.jpg is the picture of the
    // volcano, while marblewb.jpg is a normal map of wallpaper. Several pairs share look and last
    // number and should change together, such as plank.jpg with plankn.jpg (Planks, 5) and
    // envhfloor.jpg with envhfloorn.jpg (Flagstones, 4). The local name hides the namespace rows
    // only for plain uses; a qualified name such as rows::Picture still reaches the namespace.
    const std::vector<Asset> rows = {
        // Scene 1, marble room
        Texture("room1wall.jpg", {Look::Marble, 0xE6DED0, 0xA08C70, 2},
                "walls of the marble and living rooms"),
        Normal("room1wallb.jpg", {Look::Bricks, 0x808080, 0x404040, 4},
               "normal map of the marble room walls"),
        Normal("backg10n.jpg", {Look::Plates, 0x808080, 0x808080, 3}, "normal map of a marble room part"),
        Texture("marble15.jpg", {Look::Marble, 0xDCD4C8, 0x6A5A4A, 2}, "table of the marble room"),
        // Scene 3, bedroom
        Texture("wall0.jpg", {Look::Wallpaper, 0x7A5A3A, 0xC8A860, 4}, "bedroom walls"),
        Normal("marblewb.jpg", {Look::Wallpaper, 0x808080, 0xFFFFFF, 4}, "normal map of the bedroom walls"),
        Texture("_siding4.jpg", {Look::Planks, 0x9A6A3C, 0x5A3618, 8}, "bedroom floor"),
        // Scene 5, wooden room
        Normal("walln.jpg", {Look::Logs, 0x808080, 0x808080, 6}, "normal map of the log walls"),
        Texture("plank.jpg", {Look::Planks, 0xA87A4A, 0x6A4422, 5}, "floor of the wooden room"),
        Normal("plankn.jpg", {Look::Planks, 0x808080, 0x808080, 5}, "normal map of that floor"),
        Normal("woodn.jpg", {Look::Wood, 0x808080, 0x404040, 6},
               "normal map of wooden furniture and the stand"),
        Normal("granitbump.jpg", {Look::Granite, 0x808080, 0x404040, 32},
               "normal map of the stove and dungeon floor"),
        Texture("bucketi.jpg", {Look::Planks, 0x9A7040, 0x5E3E1E, 7}, "stand of the wooden room"),
        // Scene 4, outdoor landscape
        Texture("veg004.jpg", {Look::Vegetation, 0x5E8A32, 0x3A5A1C}, "ground of the landscape"),
        Texture("berg.jpg", {Look::Flagstones, 0x8A8478, 0x4A463E, 3}, "mountains and rocks"),
        Texture("bark01.jpg", {Look::Bark, 0x6A543C, 0x2A2016, 10}, "tree bark"),
        Normal("t1_nr.jpg", {Look::Bark, 0x808080, 0x404040, 12}, "normal map of the monster tree"),
        Texture("skyb3.jpg", {Look::Sky, 0x4A86C8, 0x8AA8C8, 3},
                "sky dome of the landscape and space scenes"),
        // Scene 6, volcano
        Texture("sandw.jpg", {Look::Sand, 0x8A7A64, 0x5A4C3C, 14}, "volcanic ash ground and small volcanoes"),
        Normal("dirtb.jpg", {Look::Cobbles, 0x808080, 0x808080, 16},
               "normal map of ash ground, cage and small volcanoes"),
        Texture("cage.jpg", {Look::LavaRock, 0x2E2624, 0xFF5A10, 6}, "the volcano"),
        Texture("border7.jpg", {Look::SmokySky, 0x3A1A14, 0xC8502A, 3}, "sky dome of the volcano"),
        // Scene 7, space
        Texture("env3.jpg", {Look::Plates, 0x9AA4B0, 0x6A7480, 3}, "the hovering craft"),
        Texture("env31.jpg", {Look::Circuit, 0x5A6470, 0x60E0FF, 4}, "station module"),
        Texture("env32.jpg", {Look::Circuit, 0x6A6058, 0xFFB040, 4}, "station module and the freighter"),
        Texture("env33.jpg", {Look::Circuit, 0x1A2430, 0x40FF90, 2}, "picture on the station"),
        Texture("env34.jpg", {Look::Circuit, 0x20202E, 0xFF60C0, 2}, "picture on the station"),
        Texture("env35.jpg", {Look::Circuit, 0x102030, 0x60C0FF, 2}, "picture on the station"),
        Texture("env36.jpg", {Look::Circuit, 0x302010, 0xFFD060, 2}, "picture on the station"),
        Texture("env37.jpg", {Look::Circuit, 0x202A20, 0xA0FF60, 2}, "picture on the station"),
        Normal("floor2b.jpg", {Look::Plates, 0x808080, 0x808080, 4}, "normal map of the station floor"),
        // Scenes 8 and 9, dungeon and central room
        Texture("bstone1.jpg", {Look::Bricks, 0x7A7268, 0x2E2A26, 6}, "stand of the dungeon"),
        Normal("bPlatte2.jpg", {Look::Bricks, 0x808080, 0x808080, 6}, "normal map of the dungeon stand"),
        Texture("granit.jpg", {Look::Granite, 0x6A6460, 0x3A3632, 32}, "dungeon floor"),
        Normal("crWall_Trimn.jpg", {Look::Bricks, 0x808080, 0x808080, 10}, "normal map of the dragon statue"),
        Normal("stoneoldbb.jpg", {Look::Flagstones, 0x808080, 0x808080, 4},
               "normal map of the dragon and pillars"),
        Texture("crCeilingPCX.jpg", {Look::Bricks, 0x5A5048, 0x241E1A, 12}, "ceiling of the central room"),
        Normal("podestn.jpg", {Look::Flagstones, 0x808080, 0x808080, 3}, "normal map of the pedestals"),
        // Scene 10, hall
        Texture("envhfloor.jpg", {Look::Flagstones, 0x5A544C, 0x1A1816, 4}, "floor of the hall"),
        Normal("envhfloorn.jpg", {Look::Flagstones, 0x808080, 0x808080, 4},
               "normal map of the hall floor parts"),
        Texture("envhwall.jpg", {Look::Bricks, 0x4A443E, 0x161412, 8}, "walls of the hall"),
        Texture("darkgray.jpg", {Look::CastIron, 0x3A3A3A, 0x1E1E1E}, "candle holders of the hall"),

        // Terrain height maps: heights in the red channel.
        HeightMap("h2.jpg", 8, 0,
                  "the 8 x 8 board terrain (read with height factor 0; its width sets the extent)"),
        HeightMap("amap2.bmp", 256, 1, "landscape terrain; flat where the board lies (cells 11..20 x 9..18)"),
        HeightMap("amap1.bmp", 150, 2, "volcano terrain; flat where the board lies (cells 27..34)"),

        // Environment cube maps of the reflective looks.
        CubeMap("metal1.dds", {Look::Sky, 0x8A949E, 0xD0D8E0, 2},
                "reflections of the Metal board and Iron/Silver pieces"),
        CubeMap("metal1s.dds", {Look::Sky, 0x3A3E48, 0x9098A8, 2}, "reflections of the black Silver pieces"),
        CubeMap("glanz1.dds", {Look::Sky, 0x2A6A8A, 0xE0F0FF, 3}, "reflections of the Colored Stone pieces"),
        CubeMap("1.dds", {Look::Sky, 0x2A2A3A, 0xA8A0B8, 2}, "reflections of the black Tinted Glass pieces"),
        CubeMap("2.dds", {Look::Sky, 0x5A8AC8, 0xF0F4FF, 3}, "reflections of the glass pieces"),
        CubeMap("3.dds", {Look::Sky, 0x8A6A3A, 0xF0D8A0, 2}, "reflections of the Old Wood and Gold pieces"),
    };
    // Adds the surfaces first, then the height maps and the cube maps, keeping the order above.
    // The local vector is separate from the list, so the copied range stays valid even when the
    // list has to grow.
    list.insert(list.end(), rows.begin(), rows.end());
}

} // namespace assets
