// The piece material on the mesh pieces and the pictures of the 2D pieces.
#include "board_look.h"
#include "game/active_engine.h"
#include "game/game_state.h"
#include "game/pieces/piece_set_tables.h"
#include "look_steps.h"

#include "engine/global_material.h"
#include "engine/picture_loading.h"
#include "scene/meshes/d3d_object.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include <algorithm>

namespace game {

namespace {

using engine::D3DCOLORVALUE;
using engine::D3DMATERIAL9;

// Default for E in Mat, so a material gives off no light of its own unless a case passes an
// emissive colour.
constexpr D3DCOLORVALUE Black{0, 0, 0, 1};

// A is the alpha; only materials 13 and 14 pass less than 1 for it.
constexpr D3DCOLORVALUE Grey(float G, float A = 1) {
    return {G, G, G, A};
}

// Diffuse and ambient DA, specular S, emissive E, power P.
D3DMATERIAL9 Mat(D3DCOLORVALUE DA, float S, float P, D3DCOLORVALUE E = Black) {
    return engine::MakeMaterialEx(DA, DA, Grey(S), E, P);
}

// White reads as white and black as black: a broad full highlight on the black pieces made
// them as light as the white ones.
const D3DMATERIAL9 StandardWhite = Mat(Grey(0.85f), 1, 250);
const D3DMATERIAL9 StandardBlack = Mat(Grey(0.1f), 0.3f, 40);
const D3DMATERIAL9 SilverWhite = Mat({50 / 255.0f, 50 / 255.0f, 55 / 255.0f, 1}, 1, 10);
const D3DMATERIAL9 SilverBlack = Mat({30 / 255.0f, 30 / 255.0f, 40 / 255.0f, 1}, 1, 10);
const D3DMATERIAL9 GoldWhite = Mat({100 / 255.0f, 80 / 255.0f, 50 / 255.0f, 1}, 1, 10);
const D3DMATERIAL9 GoldBlack = Mat({60 / 255.0f, 40 / 255.0f, 10 / 255.0f, 1}, 1, 10);

// Indices of what LookUpMaps found for one colour. The value -1 means none, and it is passed on as
// such to the setters in DressPiece.
struct TPieceMaps {
    int32_t Picture = -1, SecondPicture = -1, NormalMap = -1, CubeMap = -1;
};

// The slots' pictures and maps of both colours.
std::array<TPieceMaps, 2> LookUpMaps(engine::TEngine& E, const TPieceTexture& P) {
    // The slots come in white and black pairs, so a White slot plus c gives that colour's slot:
    // WhitePicture + 1 is BlackPicture. Reordering TPieceTextureSlot would break this.
    std::array<TPieceMaps, 2> maps{};
    for (size_t c = 0; c < 2; ++c) {
        TPieceMaps& m = maps[c];
        // The reflective picture belongs with the cube map. If reflections are on but no cube map
        // is found, the plain picture below replaces it; if the plain slot is empty, the
        // reflective picture stays.
        if (PieceReflections) {
            m.Picture = LookPicture(E, P[WhiteReflectivePicture + c]);
            if (!P[WhiteCubeMap + c].empty())
                m.CubeMap = E.GetCubicEnv(P[WhiteCubeMap + c], false);
        }
        if (m.CubeMap < 0 && !P[WhitePicture + c].empty())
            m.Picture = LookPicture(E, P[WhitePicture + c]);
        m.NormalMap = LookPicture(E, P[WhiteNormalMap + c]);
        m.SecondPicture = LookPicture(E, P[WhiteSecondPicture + c]);
    }
    return maps;
}

// Material with its ambient colour times ScenePieceAmbient, at most 1.
D3DMATERIAL9 InScene(D3DMATERIAL9 Material) {
    // Alpha is left alone, so translucent materials keep it. With a factor of 1.5, an ambient of
    // 0.85 would give 1.275 and is cut to 1, while 0.1 becomes 0.15.
    for (float* channel : {&Material.Ambient.r, &Material.Ambient.g, &Material.Ambient.b})
        *channel = std::min(1.0f, *channel * ScenePieceAmbient);
    return Material;
}

// Gives one piece its whole look. The old effects are cleared first, so that changing the material
// does not pile new ones on top of them.
void DressPiece(engine::TEngine& E, scene::TD3DObject& Piece, const TPieceMaps& M,
                const D3DMATERIAL9& Material) {
    Piece.ClearEffects();
    Piece.SetTexture(M.Picture);
    Piece.SetEnvMap(M.CubeMap);
    Piece.SetNormalMap(M.NormalMap);
    // Without effect lights no technique is added. With them a normal map decides first; per-pixel
    // lighting is only for pieces with neither a cube map nor a second picture.
    if (!E.EffectLights.empty()) {
        if (M.NormalMap >= 0)
            Piece.AddEffect(3, "NormalMappingPointLighting");
        else if (M.CubeMap < 0 && M.SecondPicture < 0)
            Piece.AddEffect(2, "PerPixelPointLighting");
    }
    Piece.SetExtraTexture(M.SecondPicture, "");
    Piece.SetMaterial(InScene(Material));
}

} // namespace

// Picks the materials, the picture number and the flags that switch maps off, without touching the
// engine. DressMeshPieces applies the flags after looking up the maps. A number outside 0 to 16
// gets the defaults of TPieceMaterials.
TPieceMaterials PieceMaterialsOf(int16_t Material, bool Refl, bool PixelLighting) {
    TPieceMaterials m;
    // Both sides get one material here, so only their pictures and maps from PieceTextures can
    // tell them apart.
    auto same = [&m](int32_t N, const D3DMATERIAL9& Both) {
        m.Pictures = N;
        m.White = m.Black = Both;
    };
    auto pair = [&m](int32_t N, const D3DMATERIAL9& White, const D3DMATERIAL9& Black) {
        m.Pictures = N;
        m.White = White;
        m.Black = Black;
    };
    switch (Material) {
    case 0:
        // The plain colours depend on the lighting: white is 0.85 with per-pixel lighting and 0.75
        // without, black 0.1 and 0.04.
        pair(0, PixelLighting ? StandardWhite : Mat(Grey(0.75f), 1, 250),
             PixelLighting ? StandardBlack : Mat(Grey(0.04f), 0.3f, 28));
        break;
    case 1:
    case 2:
        pair(1, engine::MakeMaterialEx(Grey(1), Grey(0.8f), Grey(0.6f), Black, 50),
             Mat(Grey(1), 1, 10, Grey(0.1f)));
        m.NoWhiteCubeMap = true;
        break;
    case 3:
        pair(1, Mat(Grey(0.6f), 0.5f, 10), Mat(Grey(0.4f), 0.5f, 10));
        break;
    case 4:
        pair(2, Mat(Refl ? Grey(1) : D3DCOLORVALUE{0.5f, 0.6f, 0.6f, 1}, 1, 5),
             Mat(Refl ? Grey(0.6f) : D3DCOLORVALUE{0.2f, 0.3f, 0.3f, 1}, 1, 5));
        break;
    case 5:
        same(2, Mat(Grey(1), 1, Refl ? 6 : 10));
        break;
    case 6:
        pair(3, Refl ? Mat(Grey(0.75f), 0.8f, 5) : SilverWhite,
             Refl ? Mat(Grey(0.3f), 0.5f, 5) : SilverBlack);
        // Without reflections the silver comes from the material colour alone, so the pictures are
        // dropped; gold below does the same.
        m.NoPictures = !Refl;
        // A mirror of a dark room reads dark: the white pieces keep their bright polish.
        m.NoWhiteCubeMap = true;
        break;
    case 7:
        pair(4, Refl ? Mat(Grey(1), 1, 10) : GoldWhite, Refl ? Mat({0.6f, 0.5f, 0.3f, 1}, 1, 10) : GoldBlack);
        m.NoPictures = !Refl;
        break;
    case 8:
        same(5, Mat(Grey(0.7f), 1, 150));
        break;
    case 9:
        same(5, Mat(Grey(1), 1, 150));
        break;
    case 10:
    case 12:
        pair(6, Mat(Grey(1), 0.7f, 100), Mat(Grey(0.4f), 0.7f, 100));
        m.NoCubeMaps = true;
        break;
    case 11:
        // With per-pixel lighting this differs from materials 10 and 12 only in its white, which
        // is half as bright: 0.5 instead of 1.
        pair(6, PixelLighting ? Mat(Grey(0.5f), 0.7f, 100) : Mat(Grey(1), 1, 100),
             Mat(Grey(0.4f), PixelLighting ? 0.7f : 1, 100));
        m.NoCubeMaps = true;
        break;
    case 13:
        // Both sides have an alpha below 1, and a lower one with reflections: 0.9 against 0.95.
        pair(7, Mat(Refl ? Grey(1, 0.9f) : Grey(0.4f, 0.95f), 1, 80),
             Mat(Refl ? Grey(1, 0.9f) : D3DCOLORVALUE{0.2f, 0.18f, 0.2f, 0.95f}, 1, Refl ? 50 : 60,
                 Grey(0.2f)));
        break;
    case 14:
        pair(8, Mat(Refl ? Grey(1, 0.92f) : Grey(0.4f, 0.95f), 1, Refl ? 50 : 80, Grey(0.1f)),
             Mat(Refl ? D3DCOLORVALUE{0.4f, 0.4f, 1, 0.92f} : D3DCOLORVALUE{0.5f, 0.5f, 0.4f, 0.95f}, 1,
                 Refl ? 50 : 80, Grey(0.1f)));
        break;
    case 15:
        same(0, Mat(Grey(1), 1, Refl ? 10 : 50));
        break;
    case 16:
        pair(1, Mat({0.2f, 0.2f, 0.4f, 1}, 1, 50), Mat({0.1f, 0.3f, 0.1f, 1}, 1, 50));
        break;
    default:
        break;
    }
    return m;
}

// Dresses the mesh pieces of the engine and returns the picture number of the material. Without an
// engine only the number is worked out. With one, Material must be from 0 to PieceTextureCount -
// 1, because it indexes PieceTextures directly.
int32_t DressMeshPieces(engine::TEngine* E, int16_t Material) {
    const TPieceMaterials materials = PieceMaterialsOf(Material, PieceReflections, PixelLightingSupported);
    if (!E)
        return materials.Pictures;
    std::array<TPieceMaps, 2> maps = LookUpMaps(*E, PieceTextures[size_t(Material)]);
    // The cube map is dropped only after the lookup, so the white pieces keep the reflective
    // picture that was chosen along with it. DressPiece then sees no cube map and may give them
    // per-pixel lighting.
    if (materials.NoWhiteCubeMap)
        maps[0].CubeMap = -1;
    if (materials.NoCubeMaps)
        maps[0].CubeMap = maps[1].CubeMap = -1;
    if (materials.NoPictures)
        maps[0].Picture = maps[1].Picture = -1;
    // The active engine is compared again on each pass, so the loop stops as soon as this engine
    // is no longer the active one.
    for (int32_t i = 0; i < E->XObjects.Count() && E == ActiveEngine(); ++i) {
        auto* piece = dynamic_cast<scene::TD3DObject*>(E->XObjects[i]);
        if (!piece)
            continue;
        engine::TObjectInfo info;
        piece->GetObjectInfo(info);
        // Group 0 is white and group 1 black. Objects of other groups keep their look.
        if (info.Group == 0)
            DressPiece(*E, *piece, maps[0], materials.White);
        else if (info.Group == 1)
            DressPiece(*E, *piece, maps[1], materials.Black);
    }
    return materials.Pictures;
}

// Fills PieceBitmap in one of two layouts. Still pieces use one file named after the material,
// such as fig2d3.bmp for 3. Animated pieces ignore the material and join a white and a black strip
// chosen by the piece sets. PieceBitmap is empty while its picture loads.
void LoadPiecePictures(int32_t MaterialPictures, bool AnimatedStrips) {
    std::unique_ptr<vcl::TGraphic> graphic(std::move(PieceBitmap));
    if (!AnimatedStrips) {
        engine::LoadPicture(graphic, "fig2d" + std::to_string(MaterialPictures) + ".bmp", false, PictureKey);
        PieceBitmap.reset(dynamic_cast<vcl::TBitmap*>(graphic.release()));
        return;
    }
    // A set without a row, or whose row has a negative strip number, takes the fallback.
    const auto stripOf = [](uint8_t Set, int32_t Otherwise) {
        const TPieceSetRow* row = PieceSetRow(Set);
        return row && row->PictureStrip >= 0 ? row->PictureStrip : Otherwise;
    };
    const int32_t white = stripOf(WhitePieceSet, DefaultPiecePictures);
    // Black falls back to White's strip, not to the default: if White has strip 4 and Black's set
    // has none, fig2d4w.bmp and fig2d4s.bmp are loaded.
    const int32_t black = stripOf(BlackPieceSet, white);
    engine::LoadPicture(graphic, "fig2d" + std::to_string(white) + "w.bmp", false, PictureKey);
    PieceBitmap.reset(dynamic_cast<vcl::TBitmap*>(graphic.release()));
    // If the black strip does not load, PieceBitmap keeps the white one at its single width.
    std::unique_ptr<vcl::TGraphic> blackStrip;
    if (!PieceBitmap ||
        !engine::LoadPicture(blackStrip, "fig2d" + std::to_string(black) + "s.bmp", false, PictureKey))
        return;
    auto* strip = dynamic_cast<vcl::TBitmap*>(blackStrip.get());
    // The old width must be read before widening, as it is also where the black half starts: a
    // white strip 480 wide grows to 960 and black is drawn from x = 480.
    const int32_t width = PieceBitmap->Width();
    PieceBitmap->SetWidth(2 * width);
    PieceBitmap->Canvas()->Draw(width, 0, strip);
}

} // namespace game
