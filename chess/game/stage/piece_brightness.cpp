/*
 * Measures how light the white and the black pieces look by casting a grid of screen pixels into
 * the scene and sorting the colours of those that hit a piece by its side. The engine's camera and
 * scene must still be those that drew the pixels, or rays and colours no longer match. Each
 * measurement overwrites the engine's collision hits.
 */
#include "piece_brightness.h"

#include "game/game_state.h"
#include "game/pieces/figur.h"

#include <algorithm>
#include <map>
#include <utility>

namespace game::stage {

namespace {

// The surfaces that can stand in front of a piece: terrains, mesh objects, models, images
// and simple objects; particles and water let the piece through.
constexpr uint32_t OccludingKinds = 1u << engine::KIND_XOBJECT | 1u << engine::KIND_MD2OBJECT |
                                    1u << engine::KIND_IMAGE | 1u << engine::KIND_TERRAIN |
                                    1u << engine::KIND_SIMPLEOBJECT;

// The weights add up to 1000, so the result stays within 0..255; alpha is ignored. For 0xFF804020
// it is (38272 + 37568 + 3648) / 1000 = 79.
int32_t Luma(uint32_t Argb) {
    const uint32_t r = Argb >> 16 & 0xFF, g = Argb >> 8 & 0xFF, b = Argb & 0xFF;
    return int32_t((299 * r + 587 * g + 114 * b) / 1000);
}

// Reorders Values. An even count gives the upper of the two middle values: 10, 20, 30, 40 gives
// 30.
int32_t Median(std::vector<int32_t>& Values) {
    if (Values.empty())
        return -1;
    const auto middle = Values.begin() + std::ssize(Values) / 2;
    std::nth_element(Values.begin(), middle, Values.end());
    return *middle;
}

// The side (1 white, -1 black) of every piece's engine object, by kind and index.
std::map<std::pair<uint8_t, int32_t>, int8_t> PieceSides() {
    std::map<std::pair<uint8_t, int32_t>, int8_t> sides;
    for (const std::unique_ptr<TFigur>& figur : FigurList) {
        uint8_t kind = 0;
        const int32_t index = figur->GetModelRef(kind);
        if (index >= 0)
            sides[{kind, index}] = figur->GetColour();
    }
    return sides;
}

} // namespace

TSideBrightness MeasurePieceBrightness(engine::TEngine& Engine, const std::vector<uint32_t>& Pixels,
                                       uint32_t Width, uint32_t Height, int32_t Step) {
    const auto sides = PieceSides();
    std::vector<int32_t> white, black;
    // Step must be positive, since zero would never advance. At 1280 x 1024 a Step of 4 casts 320
    // x 256 = 81920 rays.
    for (uint32_t y = 0; y < Height; y += uint32_t(Step))
        for (uint32_t x = 0; x < Width; x += uint32_t(Step)) {
            engine::D3DXVECTOR3 from, to, hit, front;
            Engine.ScreenToRay({int32_t(x), int32_t(y)}, from, to);
            if (!Engine.RayCollision(OccludingKinds, from, to, hit, front, 1e6f, 0, true, -1, 0))
                continue;
            const engine::TObjectInfo& nearest = Engine.CollisionHits.front().Info;
            // A hit on anything but a piece, such as the board, is not counted, so pieces hidden
            // behind it add nothing.
            const auto side = sides.find({nearest.Kind, nearest.Index});
            if (side == sides.end())
                continue;
            (side->second > 0 ? white : black).push_back(Luma(Pixels[size_t(y) * Width + x]));
        }
    TSideBrightness result;
    result.WhitePixels = int32_t(white.size());
    result.BlackPixels = int32_t(black.size());
    result.White = Median(white);
    result.Black = Median(black);
    return result;
}

// White 100 with black 55 just passes; white 120 with black 80 fails, being only 40 apart.
bool SidesReadApart(const TSideBrightness& Brightness) {
    return Brightness.WhitePixels > 0 && Brightness.BlackPixels > 0 && Brightness.White >= 100 &&
           Brightness.Black >= 12 && Brightness.White - Brightness.Black >= 45;
}

} // namespace game::stage
