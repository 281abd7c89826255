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

// The rights whose king and rook stand on Board's home squares, neither counted as moved.
uint8_t RightsGranted(const TSavedCounts& Counts, const TSchachbrett& Board) {
    uint8_t unmoved = 0;
    for (const TCastlingHomes& homes : CastlingHomes)
        if (Counts[static_cast<size_t>(homes.King)] == 0 && Counts[static_cast<size_t>(homes.Rook)] == 0)
            unmoved |= homes.Right;
    return RightsOnBoard(Board, unmoved);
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
    state.InCheck = IsKingAttacked(Game.Board, Game.SideToMove);
    state.SearchPly = 0;
    state.HalfMoveCount = Game.Plies;
    ApplyCastlingRights(Game.Castling, state.SquareMoveCounts);
    return state;
}

std::string SavedStateConflict(const TSavedRulesState& State, const TPgnGameEnd& Game) {
    const auto colour = [](int32_t Side) { return std::string(Side == White ? "White" : "Black"); };
    const int32_t stored = State.TurnSide != Game.SideToMove ? State.TurnSide : State.SideToMove;
    if (stored != Game.SideToMove)
        return "its moves leave " + colour(Game.SideToMove) + " to move but its state says " + colour(stored);
    if (State.HalfMoveCount != Game.Plies)
        return "its moves number " + std::to_string(Game.Plies) + " but its state says " +
               std::to_string(State.HalfMoveCount);
    if (RightsGranted(State.SquareMoveCounts, Game.Board) != Game.Castling)
        return "its castling rights do not fit its moves";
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
