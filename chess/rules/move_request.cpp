/*
 * Resets the shared search state before a computer move is requested, and lends a probe its own
 * depth through a scope object whose destructor puts back the globals it copied.
 */
#include "move_request.h"

#include "make_move.h"
#include "move_stack.h"
#include "search.h"
#include "turn_state.h"

namespace rules {

void BeginMoveRequest(bool Suggest, bool ProbeOnly) {
    ResetPly();
    NodeCount = 0;
    Zugstapel.fill(TSearchMove{});
    OwnSearchOnly = ProbeOnly;
    SavedInCheck = InCheck;
    SuggestMode = Suggest;
    SetGameOver(false);
}

void SetSearchDepth(int32_t Depth) {
    SearchDepth = Depth;
}

TProbeScope::TProbeScope(int32_t Depth) : depth_(SearchDepth), enPassant_(EnPassantSquare) {
    SearchDepth = Depth;
}

TProbeScope::~TProbeScope() {
    EnPassantSquare = enPassant_;
    SearchDepth = depth_;
}

} // namespace rules
