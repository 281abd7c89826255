#include "captured_rows.h"

#include "game/active_engine.h"
#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/figur_types.h"
#include "game/pieces/piece_sets.h"
#include "pick_mode.h"

#include "engine/engine.h"

#include <cmath>
#include <utility>

namespace game {

namespace {

// Home types of the 16 places: pawns, rooks, knights, bishops, king, queen.
constexpr std::array<uint8_t, 16> HomeTypes = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3, 3, 2, 2, 5, 4};

constexpr TCapturedRow EmptyRow() {
    TCapturedRow row{};
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = TCapturedSlot{-1, HomeTypes[i]};
    return row;
}

// The highest ground under a piece's foot around (X, Z), never a piece standing there: under
// its middle and four points Reach away, since one ray may fall through the gap between a
// table's planks. False when there is none.
bool GroundUnderFoot(engine::TEngine& E, float X, float Z, float Reach, float& Height) {
    bool found = false;
    for (const auto& [dx, dz] :
         {std::pair{0.0f, 0.0f}, {Reach, 0.0f}, {-Reach, 0.0f}, {0.0f, Reach}, {0.0f, -Reach}}) {
        float height = 0;
        if (E.GetHeightBelow(height, 0, X + dx, Z + dz, 0, FigurGroupSet) && (!found || height > Height)) {
            Height = height;
            found = true;
        }
    }
    return found;
}

int32_t FindSlot(const TCapturedRow& Row, int32_t Index) {
    for (size_t i = 0; i < Row.size(); ++i)
        if (Row[i].FigurIndex == Index)
            return int32_t(i);
    return -1;
}

int32_t FindEmptySlot(const TCapturedRow& Row, uint8_t HomeType) {
    for (size_t i = 0; i < Row.size(); ++i)
        if (Row[i].FigurIndex < 0 && Row[i].HomeType == HomeType)
            return int32_t(i);
    return -1;
}

// The captured piece of the row whose board code is Code, searched from the last place down;
// it leaves its place. -1 none.
int32_t TakeFromRow(TCapturedRow& Row, int32_t Code) {
    for (int32_t i = 15; i >= 0; --i) {
        TFigur* figur = FigurAt(Row[size_t(i)].FigurIndex);
        if (!figur || FigurTypeToBoardCode(figur->GetType(), figur->GetColour()) != Code)
            continue;
        const int32_t index = Row[size_t(i)].FigurIndex;
        Row[size_t(i)].FigurIndex = -1;
        figur->SetVisible(true);
        return index;
    }
    return -1;
}

void PickUpCaptured(int32_t Index) {
    PickedFigur = Index;
    SetPickMode(1);
}

} // namespace

TCapturedRow CapturedSlotsWhite = EmptyRow(), CapturedSlotsBlack = EmptyRow();

TCapturedRow& CapturedRow(int32_t Colour) {
    return Colour == 1 ? CapturedSlotsWhite : CapturedSlotsBlack;
}

void ResetCapturedSlots() {
    CapturedSlotsWhite = EmptyRow();
    CapturedSlotsBlack = EmptyRow();
}

bool ReleaseCapturedSlots(int32_t Index, int32_t Colour) {
    bool released = false;
    for (TCapturedSlot& slot : CapturedRow(Colour))
        if (slot.FigurIndex == Index) {
            slot.FigurIndex = -1;
            released = true;
        }
    return released;
}

void CapturedSlotPosition(int16_t Slot, int16_t Colour, uint8_t FigurType, engine::D3DXVECTOR3& Pos) {
    const auto& [x1, x0, z1, z0] = BoardGeometry.CellRect;
    const float width = x1 - x0, depth = z1 - z0;
    float nearX = x0 - 0.3f, farX = x1 + 7 * width + 0.3f;
    engine::TEngine* e = engine::Engine;
    if (e && BoardObjectIndex >= 0)
        if (engine::TRenderobject* board = e->XObjects[BoardObjectIndex]) {
            // Rows stand outside a board mesh that is larger than the squares.
            engine::TObjectInfo info;
            board->GetObjectInfo(info);
            if (x0 > info.WorldBox.Min.x)
                nearX = info.WorldBox.Min.x - 0.3f;
            if (x1 + 7 * width < info.WorldBox.Max.x)
                farX = info.WorldBox.Max.x + 0.3f;
        }
    nearX -= CapturedRowOffset;
    farX += CapturedRowOffset;
    const bool white = Colour == 1;
    if (FigurType == Pawn) {
        Pos.x = white ? nearX : farX;
        Pos.z = z1 - float(Slot) * depth;
    } else {
        const float out = 0.6f * ScenePieceScale;
        Pos.x = white ? nearX - out : farX + out;
        Pos.z = z1 - float(Slot - 8) * depth;
    }
    float height = 0;
    Pos.y = e && GroundUnderFoot(*e, Pos.x, Pos.z, 0.25f * std::fabs(width), height) ? height : FloorHeight;
    // Past the edge of a narrow stand or table the ground is the floor far below, and under a
    // beam or a lamp it is their top: out of the player's sight. The row stands beside the
    // board at its height instead.
    engine::TBoundBox squares;
    if (BoardSquaresBox(squares) && std::fabs(Pos.y - squares.Max.y) > std::fabs(depth))
        Pos.y = squares.Max.y;
}

int32_t ReserveCapturedSlot(int16_t Index, bool Reserve, engine::D3DXVECTOR3& Pos) {
    TFigur* figur = FigurAt(Index);
    if (!ActiveEngine() || !figur)
        return -1;
    TCapturedRow& row = CapturedRow(figur->GetColour());
    int32_t slot = FindSlot(row, Index);
    if (slot < 0)
        slot = FindEmptySlot(row, figur->GetType());
    if (slot < 0)
        slot = FindEmptySlot(row, 0);
    if (slot < 0)
        slot = 0; // every place is taken: the first one, rather than none
    if (Reserve)
        row[size_t(slot)].FigurIndex = Index;
    CapturedSlotPosition(int16_t(slot), figur->GetColour(), figur->GetType(), Pos);
    return slot;
}

void RepositionCapturedFigurs() {
    for (int32_t colour : {1, 0}) {
        const TCapturedRow& row = CapturedRow(colour);
        for (size_t i = 0; i < row.size(); ++i)
            if (TFigur* figur = FigurAt(row[i].FigurIndex)) {
                engine::D3DXVECTOR3 pos;
                CapturedSlotPosition(int16_t(i), int16_t(colour), figur->GetType(), pos);
                figur->SetPosition(pos);
            }
    }
}

int16_t CaptureAt(const rules::TPos& Square) {
    if (Square == rules::TPos{-1, -1})
        return -1;
    TFigurOnSquare info;
    FindFigurAt(Square, info);
    if (info.Index >= 0)
        CaptureFigur(int16_t(info.Index));
    return int16_t(info.Index);
}

void CaptureFigur(int16_t Index) {
    TFigur* figur = FigurAt(Index);
    if (!ActiveEngine() || !figur)
        return;
    // A promoted piece goes back as the piece it was created as, into that type's place.
    figur->RestoreInitialType();
    engine::D3DXVECTOR3 pos;
    ReserveCapturedSlot(Index, true, pos);
    figur->SetVisible(true);
    figur->SetSquare(rules::TPos{-1, -1});
    figur->SetPosition(pos);
    figur->SetOnBoard(false);
    figur->ResetToSquare(false);
    figur->SetBlinking(false);
}

bool TakeFigurFromReserve(int16_t Square, int16_t Piece, bool Pick) {
    if (!ActiveEngine())
        return false;
    TCapturedRow& row = Piece > 0 ? CapturedSlotsWhite : CapturedSlotsBlack;
    const rules::TPos square = BoardIndexToSquare(Square);
    int32_t index = TakeFromRow(row, Piece);
    // A promoted piece that is not in the row comes back as a pawn of the row, promoted again.
    const uint8_t type = BoardCodeToFigurType(Piece);
    const bool converted = index < 0 && type >= Rook && type <= Queen;
    if (converted)
        index = TakeFromRow(row, Piece > 0 ? rules::Pawn : -rules::Pawn);
    TFigur* figur = FigurAt(index);
    if (!figur)
        return false;
    if (converted) {
        figur->SetSquare(square);
        figur->SetType(type, 1);
    }
    if (Pick) {
        PickUpCaptured(index);
        if (converted)
            figur->SetOnBoard(false);
    } else {
        figur->SetSquare(square);
        figur->SetOnBoard(true);
    }
    return true;
}

} // namespace game
