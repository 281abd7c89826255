/*
 * Builds boards from FEN placement text and puts the shared game variables back to the start
 * position. ResetGameState writes just the globals named in it, so a test that changes another one
 * must restore it itself.
 */
#include "board_fixtures.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "game_state.h"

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
            // Rank 8, file 1 gives 91 (a8); subtracting 6 turns 'k' at position 0 into -6.
            board[10 * (rank + 1) + file] = static_cast<int32_t>(letter - FenLetters) - 6;
            ++file;
        }
    }
    return board;
}

void ResetGameState() {
    GameBoard = StartPosition();
    SideToMove = White;
    SquareMoveCount.fill(0);
    SearchPly = 0;
    EnPassantSquare.fill(0);
}

} // namespace rules::testing
