/*
 * Brings the shared search state to a known start, either for direct calls of the search functions
 * or for a whole think run with its output captured.
 */
#include "search_fixture.h"

#include <algorithm>

#include "engine_fixture.h"
#include "quendel/console.h"
#include "quendel/init.h"
#include "quendel/moveorder.h"

namespace quendel::testing {

void ready_to_search(int32_t side, int32_t ply) {
    uci_newgame();
    reset_search_tables();
    rsi = TSearchInfo{};
    rsi.thinking = Timed;
    rsi.start_time = gettime();
    rsi.last_info = rsi.start_time;
    rsi.soft_deadline = rsi.hard_deadline = rsi.start_time + HourClock;
    std::fill_n(ischeck, PlySlots, 0);
    // Has to follow the fill, which clears the flags; only `ply` gets a computed value.
    ischeck[ply] = gives_check(side ^ 1);
}

std::string think_to_depth(int32_t side, int32_t depth, Move* result) {
    uci_newgame();
    TGoParams go;
    go.depth = depth;
    OutputCapture out;
    think(go, side, result);
    return out.text();
}

} // namespace quendel::testing
