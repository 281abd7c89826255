#include "think.h"

#include "book.h"
#include "makemove.h"
#include "movegen.h"
#include "position.h"
#include "trans.h"

namespace quendel {

TSearchInfo rsi;

Move think(const TGoParams& go, int32_t side, Move* ponder_move) {
    *ponder_move = 0;
    ++tt.age;
    const int32_t n = genmoves(side, SparePly);
    if (use_own_book && !go.ponder && !go.infinite) {
        book_file = side == White ? wbook : bbook;
        if (const Move m = book_move(side, n))
            return m;
    }
    for (int32_t i = 0; i < n; ++i) {
        const Move m = M[SparePly][i].move;
        if (domove(m, side)) {
            undomove(side);
            return m;
        }
    }
    return 0;
}

} // namespace quendel
