// The piece-set operations that apply a set's rows (piece_set_tables.h) to the pieces of
// FigurList: a piece's model, a side's set; and the board coordinate texts.
#pragma once

#include "piece_set_tables.h"

#include <cstdint>

namespace game {

// The engine groups of the pieces' models, White's and Black's, and the set of both (which
// height queries leave out to find the ground under a piece).
constexpr uint8_t WhiteFigurGroup = 0, BlackFigurGroup = 1;
constexpr uint8_t FigurGroupSet = (1 << WhiteFigurGroup) | (1 << BlackFigurGroup);

// Creates the scene model of FigurList[Index] for the set, binds it and sets the piece up.
// False for an Index outside FigurList, and when the model could not be made (the missing
// file is logged by name; the piece then stays without a model).
bool CreateFigurModel(int32_t Index, uint8_t PieceSet, uint8_t FigurType, int32_t Colour);
// Gives the pieces of Side (1 white, -1 black) the models of PieceSet; false when the side
// has that set already and Force is off.
bool SetFigurenSatz(uint8_t PieceSet, int32_t Side, bool Force);
// Lays the board coordinate texts onto the board surface and shows them, or hides them
// without moving them, as the setting "ShowKO" says. Nothing while the engine is not active.
void UpdateBoardLabels();

} // namespace game
