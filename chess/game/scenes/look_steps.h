// The steps of the board and piece look shared by its files (board_look.cpp, piece_look.cpp).
#pragma once

#include "look_tables.h"

#include "engine/engine.h"

#include <string>

namespace game {

// The colour the look's pictures key out: pure blue.
constexpr vcl::TColor PictureKey = 0xFF0000;

// The engine's texture of one of the look's pictures, not colour-keyed; -1 for no name.
int32_t LookPicture(engine::TEngine& E, const std::string& Name);

// The look's 2D picture number of the piece materials ("fig2d" + N + ".bmp").
constexpr int32_t DefaultPiecePictures = 2;

// The materials of one piece material for both colours, with its 2D picture number N.
struct TPieceMaterials {
    int32_t Pictures = DefaultPiecePictures;
    engine::D3DMATERIAL9 White{}, Black{};
    bool NoWhiteCubeMap = false;
    bool NoCubeMaps = false;
    bool NoPictures = false;
};
TPieceMaterials PieceMaterialsOf(int16_t Material, bool Reflections, bool PixelLighting);

// The mesh pieces dressed in material Material, its ambient colour scaled by the scene's
// ScenePieceAmbient; the 2D picture number it stands for.
int32_t DressMeshPieces(engine::TEngine* E, int16_t Material);
// The 2D board's piece strip: the material's pictures, or with animated sets on both sides
// in the 2D view their two half strips side by side.
void LoadPiecePictures(int32_t MaterialPictures, bool AnimatedStrips);

} // namespace game
