#include "board_fixtures.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "rules/evaluate.h"
#include "rules/game_state.h"
#include "rules/move_stack.h"
#include "rules/new_game.h"

namespace rules::testing {

TSchachbrett BoardFromPlacement(const std::string& placement) {
    TSchachbrett board = EmptyBoard();
    int32_t rank = 8;
    int32_t file = 1;
    for (char c : placement) {
        if (c == '/') {
            --rank;
            file = 1;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            file += c - '0';
        } else {
            const char* letter = std::strchr(FenLetters, c);
            if (!letter || c == ' ' || rank < 1 || file > 8)
                throw std::invalid_argument("bad placement: " + placement);
            board[10 * (rank + 1) + file] = static_cast<int32_t>(letter - FenLetters) - 6;
            ++file;
        }
    }
    return board;
}

void ResetGameState() {
    InitNewGameData();
}

void SetUpGame(const std::string& placement, int32_t side, int32_t enPassant) {
    InitNewGameData();
    GameBoard = BoardFromPlacement(placement);
    SideToMove = static_cast<int16_t>(side);
    EnPassantSquare[0] = enPassant;
    int32_t balance = 0;
    int32_t material = 0;
    for (int32_t s = FirstSquare; s <= LastSquare; ++s) {
        const int32_t piece = GameBoard[s];
        if (piece == Border || piece == Empty)
            continue;
        const int32_t value = PieceValues[piece > 0 ? piece : -piece];
        balance += piece > 0 ? value : -value;
        if (piece != Pawn && piece != -Pawn)
            material += value;
        if (piece == King)
            WhiteKingSquare = s;
        if (piece == -King)
            BlackKingSquare = s;
    }
    MaterialBalance[0] = balance * side;
    PieceMaterial[0] = material;
}

TGameSnapshot Snapshot() {
    return {GameBoard,        SideToMove,      HalfMoveCount,      WhiteKingSquare,
            BlackKingSquare,  SearchPly,       EnPassantSquare[0], MaterialBalance[0],
            PieceMaterial[0], SquareMoveCount, HasCastled};
}

int32_t GeneratedEntry(int32_t from, int32_t to, int32_t promotion) {
    for (int32_t i = StackStart[SearchPly]; i < StackStart[SearchPly + 1]; ++i)
        if (Zugstapel[i].From == from && Zugstapel[i].To == to && Zugstapel[i].Promotion == promotion)
            return i;
    return -1;
}

} // namespace rules::testing
