#include "saved_state.h"

#include <algorithm>

#include "game_state.h"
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

bool LoadSavedRulesState(const TSavedRulesState& State) {
    if (!IsPossibleState(State))
        return false;
    PlayerIndex = State.PlayerIndex;
    TurnSide = State.TurnSide;
    InCheck = State.InCheck;
    SearchPly = State.SearchPly;
    SideToMove = State.SideToMove;
    HalfMoveCount = State.HalfMoveCount;
    std::copy(State.SquareMoveCounts.begin(), State.SquareMoveCounts.end(), SquareMoveCount.begin());
    return true;
}

} // namespace rules
