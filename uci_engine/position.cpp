/*
 * Defines the global position; status starts at H[0], the first record.
 */
#include "position.h"

namespace quendel {

Bitboard pieces[2][8];
Bitboard empty[4];
THistory H[MaxHistory];
THistory* status = H;
TMoveEntry M[MaxPly][MaxMoves];
int32_t movcnt[MaxPly];

} // namespace quendel
