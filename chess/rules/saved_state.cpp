/*
 * Moves the turn, the check flag and the move counts between the live globals and a record, and
 * tests such a record against the end of a game. Castling rights pass through the counts both
 * ways: CountCastlingSquares writes them so that RightsGranted reads the same rights back.
 * LoadSavedRulesState needs the replayed board in place, because it derives the check flag from
 * that board.
 */
#include "saved_state.h"

#include <algorithm>

#include "game_state.h"
#include "legality.h"
#include "position_check.h"
#include "position_edit.h"
#include "search.h"

namespace rules {

namespace {

bool IsPossibleState(const TSavedRulesState& State) {
    const bool turn = (State.PlayerIndex == 0 && State.TurnSide == White) ||
                      (State.PlayerIndex == 1 && State.TurnSide == Black);
    const bool counts = std::all_of(State.SquareMoveCounts.begin(), State.SquareMoveCounts.end(),
                                    [](int32_t count) { return count >= 0; });
    return turn && (State.SideToMove == White || State.SideToMove == Black) && State.SearchPly >= 0 &&
           State.SearchPly < PlyCount && State.HalfMoveCount >= 0 && counts;
}

using TSavedCounts = std::array<int32_t, SavedSquareCount>;

// The rights whose king and rook stand on the game's castling squares (a chess960 game's
// own), neither counted as moved.
uint8_t RightsGranted(const TSavedCounts& Counts, const TPgnGameEnd& Game) {
    uint8_t granted = 0;
    for (const TCastlingHomes& homes : CastlingHomes) {
        const TCastlingPair pair = CastlingPieces(Game.Board, homes, Game.Chess960);
        // King is tested first, since a pair that cannot serve holds zeros and would read the
        // count of square 0.
        if (pair.King != 0 && Counts[static_cast<size_t>(pair.King)] == 0 &&
            Counts[static_cast<size_t>(pair.Rook)] == 0)
            granted |= homes.Right;
    }
    return granted;
}

// Counts that grant exactly Game's rights: its castling squares count as moved, but for the
// pieces a right still needs.
void CountCastlingSquares(const TPgnGameEnd& Game, TSavedCounts& Counts) {
    if (!Game.Chess960) {
        ApplyCastlingRights(Game.Castling, Counts);
        return;
    }
    // The standard home squares are marked as moved even where this game's king and rooks start
    // elsewhere.
    ApplyCastlingRights(0, Counts);
    // Two passes, because both rights of a side share the king: the first marks each pair as
    // moved, the second clears the kept ones. With the king on 27, rooks on 22 and 28 and just the
    // right towards 28, squares 27 and 28 end at 0 and 22 at 1. In a single pass the lost right
    // could set the king back to 1.
    for (const bool kept : {false, true})
        for (const TCastlingHomes& homes : CastlingHomes) {
            const TCastlingPair pair = CastlingPieces(Game.Board, homes, true);
            if (pair.King == 0 || (kept && (Game.Castling & homes.Right) == 0))
                continue;
            Counts[static_cast<size_t>(pair.King)] = kept ? 0 : 1;
            Counts[static_cast<size_t>(pair.Rook)] = kept ? 0 : 1;
        }
}

} // namespace

TSavedRulesState SavedRulesState() {
    TSavedRulesState state;
    state.PlayerIndex = PlayerIndex;
    state.TurnSide = TurnSide;
    state.InCheck = InCheck;
    state.SearchPly = SearchPly;
    state.SideToMove = SideToMove;
    state.HalfMoveCount = HalfMoveCount;
    std::copy_n(SquareMoveCount.begin(), SavedSquareCount, state.SquareMoveCounts.begin());
    return state;
}

TSavedRulesState SavedRulesStateFor(const TPgnGameEnd& Game) {
    TSavedRulesState state = SavedRulesState();
    state.PlayerIndex = static_cast<int16_t>(SideIndex(Game.SideToMove));
    state.TurnSide = Game.SideToMove;
    state.SideToMove = Game.SideToMove;
    // Taken from the game's final board, as the live board may hold another position.
    state.InCheck = IsKingAttacked(Game.Board, Game.SideToMove);
    state.SearchPly = 0;
    state.HalfMoveCount = Game.Plies;
    CountCastlingSquares(Game, state.SquareMoveCounts);
    return state;
}

std::string SavedStateConflict(const TSavedRulesState& State, const TPgnGameEnd& Game) {
    const auto colour = [](int32_t Side) { return std::string(Side == White ? "White" : "Black"); };
    // Picks whichever stored side disagrees, so one comparison covers both: for a game with White
    // to move, TurnSide White and SideToMove Black give Black.
    const int32_t stored = State.TurnSide != Game.SideToMove ? State.TurnSide : State.SideToMove;
    if (stored != Game.SideToMove)
        return "its moves leave " + colour(Game.SideToMove) + " to move but its state says " + colour(stored);
    if (RightsGranted(State.SquareMoveCounts, Game) != Game.Castling)
        return std::string("its ") + (Game.Chess960 ? "chess960 " : "") +
               "castling rights do not fit its moves";
    return "";
}

bool LoadSavedRulesState(const TSavedRulesState& State) {
    if (!IsPossibleState(State))
        return false;
    PlayerIndex = State.PlayerIndex;
    TurnSide = State.TurnSide;
    SideToMove = State.SideToMove;
    InCheck = KingInCheck(static_cast<int8_t>(State.SideToMove));
    HalfMoveCount = State.HalfMoveCount;
    std::copy(State.SquareMoveCounts.begin(), State.SquareMoveCounts.end(), SquareMoveCount.begin());
    return true;
}

} // namespace rules
