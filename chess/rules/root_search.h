// The root of the own search, as the think thread runs it: iterative deepening over the
// moves of ply 0 with an aspiration window, a null window after the first move and
// re-searches on failure. The best move is kept at the front of the root list, so that
// Zugstapel[0] is the chosen move when the search ends.
#pragma once

#include <cstdint>
#include <functional>

namespace rules {

// The node search the root calls; the own search (search.h) outside of tests.
using TNodeSearch = std::function<int32_t(int32_t Alpha, int32_t Beta, int32_t Depth)>;

// Runs the iterations on the game position at ply 0 until SearchDepth is reached, a mate
// is found or Terminated answers true. BestScore follows the lower bound of the root window
// and ends as the chosen move's score from the view of the side to move; it tells when every
// root move loses the king at once (EveryMoveLosesTheKing). The search changes no game
// state but the position it restores: the caller, on the main thread, ends the game.
//
// When the move stack overflows, the iteration that overflowed is dropped and the search
// ends: Zugstapel[0] becomes the best move of the last finished iteration, or the first
// legal move when none finished (empty when there is none), and BestScore that
// iteration's score.
//
// Whatever happens, the game position is left as it was: when the node search throws,
// every move it had made is taken back before the exception goes on. Zugstapel[0] then
// holds the best move of the last finished iteration, or is empty when none finished.
void RootSearch(int32_t& BestScore, const std::function<bool()>& Terminated, const TNodeSearch& NodeSearch);

// True when a root search's BestScore says that every move of the side to move loses its
// king at once: the side is mated or stalemated, and the game is over.
bool EveryMoveLosesTheKing(int32_t BestScore);

} // namespace rules
