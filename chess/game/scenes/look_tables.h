// The looks the user chooses in the options: the board designs (BoardThemes, the items of
// the board-design list) and the piece materials (PieceTextures, the items of the
// piece-material list). Constant tables, read by the board look and the option handlers.
// Every name is a bare picture, cube-map or model file name that the engine looks up by
// name; an empty name means "not used".
#pragma once

#include "engine/global_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

struct TBoardTheme {
    engine::D3DMATERIAL9 WhiteSquareMaterial{}; // all zero: the engine's default
    engine::D3DMATERIAL9 BlackSquareMaterial{};
    std::string WhiteSquarePicture;
    std::string BlackSquarePicture;
    std::string WhiteSquareAltPicture; // the squares' pictures when SquareCubeMap exists
    std::string BlackSquareAltPicture;
    std::string WhiteSquareNormalMap;
    std::string BlackSquareNormalMap;
    std::string BoardModel;              // .x file of the board body
    std::string SquaresOverlayPicture;   // one picture over all 64 squares
    std::string SquaresOverlayNormalMap; // its normal map
    float HeightOffset = 0;              // of the board model, times the scene's board scale
    std::string BoardModelPicture;
    std::string BoardModelNormalMap;
    std::string BoardModelHeightMap; // parallax mapping together with the normal map
    std::string BoardModelCubeMap;
    std::string BoardModelExtraPicture;
    std::string SquareCubeMap;
    bool ReflectiveDefault = false; // choosing the design switches the board mirror on
};

// Slots of a piece material.
enum TPieceTextureSlot : size_t {
    WhitePicture,
    BlackPicture,
    WhiteReflectivePicture, // used with a cube map
    BlackReflectivePicture,
    WhiteSecondPicture,
    BlackSecondPicture,
    WhiteNormalMap,
    BlackNormalMap,
    WhiteCubeMap,
    BlackCubeMap,
    PieceTextureSlots
};
using TPieceTexture = std::array<std::string, PieceTextureSlots>;

constexpr int16_t BoardThemeCount = 13;
constexpr int16_t PieceTextureCount = 17;

extern const std::array<TBoardTheme, BoardThemeCount> BoardThemes;
extern const std::array<TPieceTexture, PieceTextureCount> PieceTextures;

} // namespace game
