// The own search: negamax alpha-beta on the game board with a capture-only tail, check and
// recapture extensions, killer moves and a triangular principal variation. The root
// iteration over the moves of ply 0 belongs to the think thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace rules {

constexpr int32_t MaxSearchPly = 19;
constexpr int32_t DepthFloor = -5;
constexpr int32_t RecaptureWindow = 150;

extern bool InCheck;                 // side to move of the last evaluated node is in check
extern int32_t NodeCount;            // nodes searched for the current computer move
extern int32_t ExtensionLimit;       // ply plus depth bound for extensions
extern std::atomic<bool> StopSearch; // see RequestSearchStop

// The think thread's stop request, from any thread: the running search ends at its next
// node, and a search that waits on the flag wakes.
void RequestSearchStop();

// A search started from now on may run to its end. Before the think thread starts only.
void ClearSearchStop();

// Negamax score of the position at SearchPly for SideToMove. Depth <= 0 searches captures
// only (the node's own score is the floor). Every move made is taken back. A full move
// stack (StackOverflowed) ends the search at once with a score that means nothing.
int32_t Search(int32_t Alpha, int32_t Beta, int32_t Depth);

// Zugstapel[Row] becomes the head of row SearchPly of the principal variation, followed by
// the line found one ply deeper.
void UpdatePV(int32_t Row);

// The number of root iterations for a requested depth: never fewer than one, so that a
// depth of 0 or less cannot make the iteration run without end.
constexpr int32_t RootIterations(int32_t RequestedDepth) {
    return RequestedDepth < 1 ? 1 : RequestedDepth;
}

} // namespace rules
