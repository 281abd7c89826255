// The request for the computer's move as the game controller makes it: the flags that
// ApplyComputerMove reads at its end, the depth of the search or the engine, and the probe
// for mate and stalemate that must leave the game as it found it. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "game_state.h"

namespace rules {

// Starts a request: the position the last move reached becomes ply 0 (ResetPly), the move
// stack and the node count are empty, OwnSearchOnly is ProbeOnly, SuggestMode is Suggest,
// SavedInCheck keeps InCheck for the end of a suggestion, and the game is not over.
void BeginMoveRequest(bool Suggest, bool ProbeOnly);

// The depth limit of the coming own search or engine request.
void SetSearchDepth(int32_t Depth);

// While it lives, searches run to Depth; its end gives back the depth and the en-passant
// targets of every ply as they were before.
class TProbeScope {
public:
    explicit TProbeScope(int32_t Depth);
    ~TProbeScope();
    TProbeScope(const TProbeScope&) = delete;
    TProbeScope& operator=(const TProbeScope&) = delete;

private:
    int32_t depth_;
    std::array<int32_t, PlyCount> enPassant_;
};

} // namespace rules
