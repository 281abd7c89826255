/*
 * Converts between squares, board indexes, piece types and board codes, and searches FigurList for
 * a piece. The conversions use nothing but their arguments. The searches walk the list from the
 * front on each call and keep no index, so their results hold only until pieces move or the list
 * changes.
 */
#include "figur_lookup.h"

#include "figur.h"
#include "game/game_state.h"

#include <cassert>

namespace game {

uint8_t SquareToBoardIndex(const rules::TPos& Square) {
    // The square (4, 6) gives 10 + 4 + 21 = 35, and BoardIndexToSquare(35) leads back to (4, 6).
    // The 64-bit sum cannot overflow for extreme coordinates.
    const int64_t index = int64_t(7 - Square.Y) * 10 + Square.X + 21;
    return index < 0 || index > 255 ? 0 : uint8_t(index);
}

rules::TPos BoardIndexToSquare(int32_t Index) {
    return rules::TPos{Index % 10 - 1, 9 - Index / 10};
}

uint8_t BoardCodeToFigurType(int32_t Code) {
    const int32_t type = Code < 0 ? -Code : Code;
    return type >= rules::Pawn && type <= rules::King ? uint8_t(type - rules::Pawn + Pawn) : NoFigurType;
}

int32_t FigurTypeToBoardCode(uint8_t FigurType, int16_t Colour) {
    if (FigurType >= FigurTypeCount)
        return rules::Empty;
    // Knight, type 3, becomes 4 for Colour 1 and -4 otherwise.
    const int32_t code = FigurType - Pawn + rules::Pawn;
    return Colour == 1 ? code : -code;
}

void FindFigurAt(const rules::TPos& Square, TFigurOnSquare& Info) {
    Info = TFigurOnSquare{};
    // There is no early exit, so a later match replaces an earlier one.
    for (size_t i = 0; i < FigurList.size(); ++i) {
        const TFigur* figur = FigurList[i].get();
        assert(figur); // a slot is grown only as its piece is made
        if (figur->Square != Square)
            continue;
        Info.FigurType = figur->GetType();
        Info.Index = int32_t(i);
        Info.Colour = figur->GetColour();
    }
}

int32_t FindFigurOfColourAt(const rules::TPos& Square, int32_t Side) {
    int32_t found = -1;
    for (size_t i = 0; i < FigurList.size(); ++i)
        if (FigurList[i]->GetColour() == Side && FigurList[i]->Square == Square)
            found = int32_t(i);
    return found;
}

int32_t FindFigurByModel(int32_t Index, uint8_t Kind) {
    for (size_t i = 0; i < FigurList.size(); ++i) {
        uint8_t kind = 0;
        // GetModelRef fills kind, so the call has to stand to the left of the comparison that
        // reads it.
        if (FigurList[i]->GetModelRef(kind) == Index && kind == Kind)
            return int32_t(i);
    }
    return -1;
}

} // namespace game
