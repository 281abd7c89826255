/*
 * Formats moves and boards as text for the engine's output. The board printers go from rank 8 down
 * to rank 1 and send each piece of text through emit; displaybs adds a status line that it gathers
 * from the current history record, the record before it, the evaluation and the static exchange of
 * the last move.
 */
#include "movetext.h"

#include <cstdio>

#include "attacks.h"
#include "eval.h"
#include "output.h"
#include "position.h"

namespace quendel {

namespace {
char move_text[16];

void print_files_line() {
    emit("\n\n");
    emit("   a b c d e f g h \n\n");
}

char board_letter(int32_t sq) {
    const Bitboard bit = bitmask000[sq];
    // The empty test must come first, since getcolor reports Black for an empty square. Otherwise
    // the index is 7 per side plus the kind: 1 for a white pawn, 8 for a black one.
    if (bit & empty[0])
        return pcstr[0];
    const int32_t side = getcolor(bit);
    return pcstr[side * 7 + getpiece(bit, side)];
}
} // namespace

const char* displaymove(Move move) {
    if (move == 0) {
        std::snprintf(move_text, sizeof move_text, "0000");
        return move_text;
    }
    const int32_t from = move_from(move), to = move_to(move), promotion = move_promotion(move);
    std::snprintf(move_text, sizeof move_text, "%c%c%c%c%s", 'a' + file_of(from), '1' + rank_of(from),
                  'a' + file_of(to), '1' + rank_of(to), promotion <= King ? promstr[promotion] : "");
    return move_text;
}

void displaybit(Bitboard board) {
    for (int32_t rank = Rank8; rank >= Rank1; --rank) {
        emit("\n%d  ", rank + 1);
        for (int32_t file = FileA; file <= FileH; ++file)
            emit("%c ", (board >> square_at(file, rank)) & 1 ? '1' : '_');
    }
    print_files_line();
}

void displaybs2() {
    for (int32_t rank = Rank8; rank >= Rank1; --rank) {
        emit("\n%d  ", rank + 1);
        for (int32_t file = FileA; file <= FileH; ++file)
            emit("%c ", board_letter(square_at(file, rank)));
    }
    print_files_line();
}

void displaybs(int32_t side) {
    displaybs2();
    // The move is stored in the record it was played from, one before the current one; at H[0]
    // there is none.
    const Move last = status > H ? (status - 1)->move : 0;
    const int32_t see = last ? swap(last, side ^ 1) : 0;
    const int32_t value = eval(side);
    const int32_t incheck = isatt(side ^ 1, pieces[side][King]);
    // Numbers the last move played, for a game whose first record has White to move: index 1 with
    // Black to move gives 0 + 1 = 1, index 2 with White to move gives 1.
    const int32_t number = history_index() / 2 + (side == Black ? 1 : 0);
    emit("%d.%s%s  %s  incheck: %d  castle: %d  epsq: %d  eval: %d  fifty: %d  SEE: %d\n\n", number,
         side == Black ? " " : " ..", displaymove(last), side == Black ? "BLACK" : "WHITE", incheck,
         status->castle, status->epsq, value, status->fifty, see);
}

} // namespace quendel
