/*
 * Puts the rules' global game and search variables into chosen states for tests and reads them
 * back for comparison. SetUpGame fills ply 0, and EnterSearchPly copies those values to a deeper
 * ply, so it has to come after. The helpers write the shared globals directly and restore nothing
 * on their own, so a setting lasts until something such as ResetGameState overwrites it.
 */
#include "board_fixtures.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "rules/evaluate.h"
#include "rules/game_state.h"
#include "rules/legality.h"
#include "rules/move_request.h"
#include "rules/move_stack.h"
#include "rules/new_game.h"
#include "rules/search.h"

namespace rules::testing {

// Walks the text from a8 towards h1. The square number is 10 * (rank + 1) + file, so a8 is 91, e4
// is 55 and h1 is 28. Squares without a piece keep what EmptyBoard put there.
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
            // FenLetters has a space at the place of the empty square, so strchr would accept one;
            // it is refused separately.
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
    SetSearchDepth(4);
    InCheck = false;
    BeginMoveRequest(false, false);
    ClearSearchStop();
}

void ResetPlayers(const std::string& WhiteName, const std::string& BlackName) {
    Players = {};
    Players[0].Name = WhiteName;
    Players[1].Name = BlackName;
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
    // The sum is counted from White's side and the search wants the side to move, so with Black to
    // move a white surplus becomes negative.
    MaterialBalance[0] = balance * side;
    PieceMaterial[0] = material;
}

void SetSquareMoveCount(int32_t Square, int32_t Count) {
    SquareMoveCount.at(static_cast<size_t>(Square)) = Count;
}

void ShowTargetSquares(const std::vector<TPos>& Squares) {
    TargetSquares = Squares;
}

void LeaveSearchResults(bool Check, int32_t Nodes) {
    InCheck = Check;
    NodeCount = Nodes;
}

void PrepareNodeSearch(int32_t Depth) {
    NodeCount = 0;
    ExtensionLimit = Depth + 3;
    Killers = {};
    PrincipalVariation = {};
}

void EnterSearchPly(int32_t Ply) {
    const auto ply = static_cast<size_t>(Ply);
    EnPassantSquare.at(ply) = EnPassantSquare[0];
    MaterialBalance.at(ply) = MaterialBalance[0];
    PieceMaterial.at(ply) = PieceMaterial[0];
    // Set last, so a Ply beyond one of the arrays throws while SearchPly still has its old value.
    SearchPly = Ply;
}

void SetGamePhaseMaterial(int32_t Material) {
    PieceMaterial[0] = Material;
}

void StartPlyStackAt(int32_t Ply, int32_t Row) {
    StackStart.at(static_cast<size_t>(Ply)) = Row;
}

void SetPrincipalLine(int32_t Ply, const std::vector<TMovePair>& Line) {
    auto& row = PrincipalVariation.at(static_cast<size_t>(Ply));
    size_t column = static_cast<size_t>(Ply);
    for (const TMovePair& move : Line)
        row.at(column++) = move;
    // Row Ply begins at column Ply: two moves at ply 2 fill columns 2 and 3, and the end mark goes
    // into column 4, which must exist too.
    row.at(column) = {0, 0};
}

void SetStackEntry(int32_t Row, const TSearchMove& Move) {
    Zugstapel.at(static_cast<size_t>(Row)) = Move;
}

void LeaveSearchStateBehind() {
    SearchPly = 3;
    StackTop = 57;
    // Equal starts make each ply's move range empty, so GeneratedEntry finds nothing here.
    StackStart.fill(9);
    Zugstapel[4].From = 35;
    EnPassantSquare.fill(44);
    MaterialBalance.fill(123);
    PieceMaterial.fill(456);
    PlyTargetSquare.fill(66);
    Mobility.fill(7);
}

void SetChosenMove(const TSearchMove& Move) {
    SetStackEntry(0, Move);
}

TGameSnapshot Snapshot() {
    // Filled by position: the order must match TGameSnapshot, where swapped int32_t members would
    // still compile.
    return {GameBoard,        SideToMove,      HalfMoveCount,      WhiteKingSquare,
            BlackKingSquare,  SearchPly,       EnPassantSquare[0], MaterialBalance[0],
            PieceMaterial[0], SquareMoveCount, HasCastled};
}

// Searches the half-open range from this ply's start to the next ply's start, so move generation
// must have set both.
int32_t GeneratedEntry(int32_t from, int32_t to, int32_t promotion) {
    for (int32_t i = StackStart[SearchPly]; i < StackStart[SearchPly + 1]; ++i)
        if (Zugstapel[i].From == from && Zugstapel[i].To == to && Zugstapel[i].Promotion == promotion)
            return i;
    return -1;
}

} // namespace rules::testing
