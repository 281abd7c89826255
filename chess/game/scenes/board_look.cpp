// The board's squares and body, and the order of the whole look.
#include "board_look.h"

#include "game/active_engine.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game/pieces/piece_sets.h"
#include "look_steps.h"
#include "scene_objects.h"

#include "engine/global_material.h"
#include "engine/picture_loading.h"
#include "os/ascii.h"
#include "os/log.h"
#include "rules_vcl/brett.h"
#include "scene/meshes/d3d_object.h"
#include "scene/terrain/d3d_terrain.h"
#include "vcl/bitmap.h"

#include <string>
#include <string_view>

namespace game {

// SetPieceReflections only stores this flag; it does not dress the pieces again.
bool PieceReflections = true;
// Owned here. ApplyBoardAndPieceLook lends it to the 2D board through a plain pointer, and skips
// that step while it is null.
std::unique_ptr<vcl::TBitmap> PieceBitmap;

// Gives a texture index; DressSquares takes a negative one to mean that there is no picture.
int32_t LookPicture(engine::TEngine& E, const std::string& Name) {
    return E.GetTexture(Name, false, 0);
}

namespace {

using engine::TEngine;

// An empty name gives -1 without asking the engine, which DressSquares reads as no cube map.
int32_t CubeMap(TEngine& E, const std::string& Name) {
    return Name.empty() ? -1 : E.GetCubicEnv(Name, false);
}

// The material of that name, made once; -1 for an all-zero material (the default).
int32_t NamedMaterial(TEngine& E, const std::string& Name, const engine::D3DMATERIAL9& Material) {
    // Names carry the design number, such as W3 and B3, so applying a design again finds its
    // materials and adds no duplicates. Once a name exists, the Material passed in is ignored.
    for (int32_t i = 0; i < E.Materials.Count(); ++i)
        if (const engine::TMaterial* m = E.Materials[i]; m && m->Name == Name)
            return i;
    return E.CreateMaterial(Name, Material);
}

// The squares' pictures, maps and materials, and the terrain's technique.
void DressSquares(TEngine& E, scene::TD3DTerrain& Terrain, int16_t Design) {
    const TBoardTheme& t = BoardThemes[size_t(Design)];
    // Removes the previous design's technique, so that changing designs does not pile effects up
    // on the terrain.
    Terrain.ClearEffects();
    const int32_t overlay = LookPicture(E, t.SquaresOverlayPicture);
    const int32_t overlayNormal = LookPicture(E, t.SquaresOverlayNormalMap);
    int32_t black = LookPicture(E, t.BlackSquarePicture), white = LookPicture(E, t.WhiteSquarePicture);
    int32_t blackNormal = LookPicture(E, t.BlackSquareNormalMap),
            whiteNormal = LookPicture(E, t.WhiteSquareNormalMap);
    const int32_t cube = CubeMap(E, t.SquareCubeMap);
    // An overlay is one picture for the whole terrain, set further down, so the single squares
    // give up theirs.
    if (overlay >= 0)
        black = white = -1;
    // The multi-pass techniques light the squares with the terrain's extra light too.
    const bool extraLight = Terrain.Lights[1] >= 0;
    // The cube map wins over the normal maps, and these over plain per-pixel lighting. With a cube
    // map the alternative square pictures are used, even if an overlay has just cleared the normal
    // ones, and no technique is added.
    if (cube >= 0) {
        white = LookPicture(E, t.WhiteSquareAltPicture);
        black = LookPicture(E, t.BlackSquareAltPicture);
    } else if (whiteNormal >= 0 || blackNormal >= 0 || overlayNormal >= 0) {
        // If the technique cannot be added, the squares lose their normal maps and keep just their
        // pictures.
        if (!Terrain.AddEffect(3, extraLight ? "NormalMappingPointLightingMultiPass2"
                                             : "NormalMappingPointLightingProjected"))
            whiteNormal = blackNormal = -1;
    } else {
        Terrain.AddEffect(2,
                          extraLight ? "PerPixelPointLightingMultiPass2" : "PerPixelPointLightingProjected");
    }
    const std::string number = std::to_string(Design);
    const int32_t whiteMaterial = NamedMaterial(E, "W" + number, t.WhiteSquareMaterial);
    const int32_t blackMaterial = NamedMaterial(E, "B" + number, t.BlackSquareMaterial);
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t j = 0; j < 8; ++j) {
            const engine::TPos cell{BoardGeometry.OriginX + i, BoardGeometry.OriginZ + j};
            // The squares alternate by the parity of i + j: the cell at the origin is white, its
            // neighbours (0, 1) and (1, 0) are black, and (1, 1) is white again.
            if ((i + j) % 2 == 0)
                Terrain.SetCellTextures(cell, whiteMaterial, white, whiteNormal, -1, cube, -1, 1);
            else
                Terrain.SetCellTextures(cell, blackMaterial, black, blackNormal, -1, cube, -1, 0);
        }
    if (overlay >= 0) {
        Terrain.SetTexture(overlay);
        if (overlayNormal >= 0)
            Terrain.SetNormalMap(overlayNormal);
    }
}

std::string_view Trimmed(std::string_view Text) {
    // Returns a view into Text, which must outlive the result. For " ab " the first kept character
    // is at 1 and the last at 2, so the length is 2 - 1 + 1 = 2; text of blanks alone gives an
    // empty view.
    const size_t first = Text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

// Another model for the body when the design names one: the old model's scale, the body's
// x and z kept, the squares' surface put on top. A model that does not load changes nothing.
void SwapBoardModel(TEngine& E, scene::TD3DObject& Body, scene::TD3DTerrain& Terrain, const TBoardTheme& T) {
    const std::string_view wanted = Trimmed(T.BoardModel);
    // Applying a design whose model is already in place loads nothing. A design without a model
    // name keeps whatever the body has, even a model that an earlier design brought in.
    if (wanted.empty() || os::EqualNoCase(wanted, Trimmed(Body.XFileName)))
        return;
    const int32_t index = E.LoadXFile(T.BoardModel, D3DXVECTOR3(1, 1, 1), 0, 0, -1.0f);
    engine::TXFile* model = E.XFiles[index];
    engine::TXFile* current = Body.GetXFile();
    // Both models are needed, the old one for its scale, so this check comes before anything on
    // the body or the terrain is changed.
    if (!model || !current) {
        os::Log("Board look: the board model \"" + T.BoardModel + "\" did not load; the board keeps its own");
        return;
    }
    D3DXVECTOR3 oldScale, newScale;
    current->GetScale(0, oldScale);
    model->GetScale(0, newScale);
    // The factor is old scale over new scale for each axis: 0.5 over 2 gives 0.25.
    model->SetScale(D3DXVECTOR3(oldScale.x / newScale.x, oldScale.y / newScale.y, oldScale.z / newScale.z));
    Body.SetXFile(index);
    Body.SetPosition(D3DXVECTOR3(Body.Position.x, BoardHeight, Body.Position.z));
    // GetSize has to follow SetXFile so that it measures the new model. With BoardHeight -3, a
    // height of 2, an offset of 0.1 and a board scale of 2, the squares end up at -3 + 2 + 0.2 =
    // -0.8.
    const float top = BoardHeight + Body.GetSize().y + T.HeightOffset * BoardScale.y;
    Terrain.SetPosition(D3DXVECTOR3(Terrain.Position.x, top, Terrain.Position.z));
}

void DressBody(TEngine& E, scene::TD3DObject& Body, const TBoardTheme& T) {
    // Every map, the technique and the material switch are reset first, because the branches below
    // set only what their own case needs and would otherwise leave parts of the previous design
    // behind.
    Body.ClearEffects();
    Body.SetTextureByName(T.BoardModelPicture);
    Body.SetEnvMap(-1);
    Body.SetNormalMap(-1);
    Body.SetHeightMap(-1);
    Body.UseMaterial = false;
    if (!T.BoardModelExtraPicture.empty())
        Body.SetExtraTexture(-1, T.BoardModelExtraPicture);
    const bool lights = !E.EffectLights.empty();
    // The first match decides: a cube map, then normal and height map together, then a normal map
    // alone, then plain lighting. A height map without a normal map is ignored. The techniques are
    // added only if the engine has effect lights, while the maps are set either way.
    if (!T.BoardModelCubeMap.empty()) {
        Body.SetEnvMapByName(T.BoardModelCubeMap);
    } else if (!T.BoardModelNormalMap.empty() && !T.BoardModelHeightMap.empty()) {
        Body.SetNormalMapByName(T.BoardModelNormalMap);
        Body.SetHeightMapByName(T.BoardModelHeightMap);
        if (lights)
            Body.AddEffect(4, "ParallaxNormalMappingPointLighting");
    } else if (!T.BoardModelNormalMap.empty()) {
        Body.SetNormalMapByName(T.BoardModelNormalMap);
        if (lights)
            Body.AddEffect(3, "NormalMappingPointLighting");
        Body.SetMaterial(engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 10));
    } else if (lights) {
        Body.AddEffect(2, "PerPixelPointLighting");
    }
}

void DressBoard(int16_t Design) {
    TEngine* e = ActiveEngine();
    if (!e || e->Terrains.Count() == 0)
        return;
    auto* terrain = dynamic_cast<scene::TD3DTerrain*>(e->Terrains[BoardTerrainIndex]);
    if (!terrain)
        return;
    // Squares come before the body, and the labels after both, since SwapBoardModel may move the
    // squares' surface to a new height. Without a body object the squares are still dressed.
    DressSquares(*e, *terrain, Design);
    if (auto* body = dynamic_cast<scene::TD3DObject*>(e->XObjects[BoardObjectIndex])) {
        SwapBoardModel(*e, *body, *terrain, BoardThemes[size_t(Design)]);
        DressBody(*e, *body, BoardThemes[size_t(Design)]);
    }
    UpdateBoardLabels();
}

// Fills the existing pattern bitmaps of the 2D board with the same square pictures the 3D board
// uses; without a 2D board there is nothing to do.
void LoadSquarePatterns(const TBoardTheme& T) {
    rules::TBrett* board = MainView().Board2D();
    if (!board)
        return;
    engine::LoadPictureFile(*board->WhiteSquarePattern(), T.WhiteSquarePicture, false, PictureKey);
    engine::LoadPictureFile(*board->BlackSquarePattern(), T.BlackSquarePicture, false, PictureKey);
}

} // namespace

void SetPieceReflections(bool On) {
    PieceReflections = On;
}

void ApplyBoardAndPieceLook(int16_t Design, int16_t Material, uint8_t WhiteSet, uint8_t BlackSet,
                            bool Force) {
    // Both numbers index tables further on, so they are checked before the cursor or any part of
    // the look changes; a bad one leaves everything as it was.
    if (Design < 0 || Design >= BoardThemeCount || Material < 0 || Material >= PieceTextureCount) {
        os::Log("Board look: design " + std::to_string(Design) + " or piece material " +
                std::to_string(Material) + " is not in the tables; the look stays as it is");
        return;
    }
    IMainView& view = MainView();
    const int32_t cursor = view.CurrentScreenCursor();
    view.SetScreenCursor(CursorHand3);
    DressBoard(Design);
    LoadSquarePatterns(BoardThemes[size_t(Design)]);
    // A set that is already in use is skipped unless Force is given. The second argument is the
    // side, 1 for white and -1 for black.
    if (WhiteSet != WhitePieceSet || Force)
        SetFigurenSatz(WhiteSet, 1, Force);
    if (BlackSet != BlackPieceSet || Force)
        SetFigurenSatz(BlackSet, -1, Force);
    // Reads the global piece sets, not the parameters, so it must stay after the two
    // SetFigurenSatz calls. One mesh set on either side, or Mode3D, is enough to choose the mesh
    // pieces' pictures.
    const bool meshLook = IsMeshPieceSet(WhitePieceSet) || IsMeshPieceSet(BlackPieceSet) || Mode3D;
    const int32_t pictures = meshLook ? DressMeshPieces(ActiveEngine(), Material) : DefaultPiecePictures;
    LoadPiecePictures(pictures, !meshLook);
    if (rules::TBrett* board = view.Board2D()) {
        if (PieceBitmap)
            board->AssignPieceImages(PieceBitmap.get(), rules::TFigurenset::User);
        board->Redraw();
    }
    Overlay2DDirty = true;
    // Stored only after all the steps, so code called from them still sees the previous design and
    // material here.
    BoardTheme = Design;
    PieceTexture = Material;
    view.SetScreenCursor(cursor);
}

} // namespace game
