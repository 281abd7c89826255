// The look the user chose for the board and the pieces: the board design's squares, overlay
// and body, the piece material on every mesh piece, the 2D board's square patterns and
// piece pictures, and the piece sets of both sides. The technique each surface gets follows
// what the scene and the device offer, so this is where the graphics quality is decided.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace vcl {
class TBitmap;
}

namespace game {

// The mesh pieces use their reflective pictures and cube maps.
extern bool PieceReflections;
// The mesh pieces' reflections wanted or not; the next ApplyBoardAndPieceLook dresses them so.
void SetPieceReflections(bool On);
// The strip of twelve 2D piece pictures handed to the 2D board; nil until the first load.
extern std::unique_ptr<vcl::TBitmap> PieceBitmap;

// Applies board design Design (0..12) and piece material Material (0..16) and the piece
// sets WhiteSet and BlackSet (0..PieceSetCount-1); a side's set goes to the piece-set switch only when
// it changed or Force is set. Every call applies the whole look again. A design or material
// outside its table is refused with a log line and nothing changes.
void ApplyBoardAndPieceLook(int16_t Design, int16_t Material, uint8_t WhiteSet, uint8_t BlackSet, bool Force);

} // namespace game
