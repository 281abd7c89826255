/*
 * Turns FEN text into a position in two stages. The first parses into a local TSetup and checks
 * material, castling rights, the en-passant square and check, stopping at the first failure with a
 * reason in `error`. The second clears the move lists and history, writes the global boards and
 * computes the first history record from them. The check test borrows the global boards for a
 * moment and puts them back, so a refused text leaves the current position as it was.
 */
#include "fen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "attacks.h"
#include "bits.h"
#include "console.h"
#include "output.h"
#include "pst.h"

namespace quendel {

namespace {

// The order of the letters matches the kind numbers, so 'p' gives 1 and 'k' gives 6; any other
// character gives 0, which also means an empty square.
int32_t kind_of_letter(char c) {
    const char* letters = "pnbrqk";
    const char* found = std::strchr(letters, std::tolower(static_cast<unsigned char>(c)));
    // strchr also finds the terminating zero of its string, so a zero character has to be excluded
    // explicitly.
    return (c != '\0' && found) ? static_cast<int32_t>(found - letters) + 1 : 0;
}

// Advances `p` through the text as it reads, so parse_state can go on from where the placement
// ends.
bool parse_placement(const char*& p, TSetup* s, std::string* error) {
    for (int32_t rank = Rank8; rank >= Rank1; --rank) {
        int32_t file = 0;
        for (; !ends_word(*p) && *p != '/'; ++p) {
            // A digit skips that many empty squares. In "4P3" on rank 2, file goes to 4, the pawn
            // lands on e2 (square 12), file becomes 5, and the 3 completes it to 8.
            if (*p >= '1' && *p <= '8') {
                file += *p - '0';
            } else if (const int32_t kind = kind_of_letter(*p)) {
                // A ninth piece would spill into the next rank or past the array, so it is counted
                // but not stored; the check below then refuses the text.
                if (file < 8) {
                    s->kind_of[square_at(file, rank)] = static_cast<int8_t>(kind);
                    s->side_of[square_at(file, rank)] =
                        std::isupper(static_cast<unsigned char>(*p)) ? White : Black;
                }
                ++file;
            } else {
                *error = std::string("unexpected character '") + *p + "' in the placement";
                return false;
            }
            if (file > 8) {
                *error = "rank " + std::to_string(rank + 1) + " has more than 8 squares";
                return false;
            }
        }
        if (file != 8) {
            *error = "rank " + std::to_string(rank + 1) + " has fewer than 8 squares";
            return false;
        }
        // The slash is required between ranks only; after rank 1 a further slash means a ninth
        // rank and is refused.
        if (rank > Rank1) {
            if (*p != '/') {
                *error = "the placement has fewer than 8 ranks";
                return false;
            }
            ++p;
        }
    }
    if (*p == '/') {
        *error = "the placement has more than 8 ranks";
        return false;
    }
    return true;
}

bool parse_state(const char*& p, TSetup* s, std::string* error) {
    p = skip_spaces(p);
    const char side = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    // The letter must be a word of its own, so "white" is refused although it starts with w.
    if ((side != 'w' && side != 'b') || !ends_word(p[1])) {
        *error = "the side to move must be w or b";
        return false;
    }
    s->side = side == 'w' ? White : Black;
    p = skip_spaces(p + 1);
    static const char rights[] = "KQkq"; // bits 1, 2, 4, 8
    for (; !ends_word(*p); ++p) {
        // The index in the string is the bit number: 'k' is at index 2 and sets 4. Characters
        // outside the set, such as '-', add no right, and a repeated letter changes nothing.
        if (const char* found = std::strchr(rights, *p); found && *p)
            s->castle |= 1 << (found - rights);
    }
    p = skip_spaces(p);
    // "e3" becomes file 4, rank index 2, square 20. Text that is not a square leaves epsq at -1,
    // meaning none.
    if (*p >= 'a' && *p <= 'h' && p[1] >= '1' && p[1] <= '8')
        s->epsq = square_at(*p - 'a', p[1] - '1');
    while (!ends_word(*p))
        ++p;
    p = skip_spaces(p);
    if (std::isdigit(static_cast<unsigned char>(*p))) {
        const char* digits = p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        // At most four digits are accepted, which keeps atoi within range; without a counter,
        // fifty stays 0.
        if (p - digits > 4) {
            *error = "the half-move counter is out of range";
            return false;
        }
        s->fifty = std::atoi(digits);
        // The full-move number is not needed.
        p = skip_spaces(p);
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        p = skip_spaces(p);
    }
    return true;
}

bool piece_at(const TSetup& s, int32_t sq, int32_t side, int32_t kind) {
    return s.kind_of[sq] == kind && s.side_of[sq] == side;
}

// Rights whose king and rook stand where castling needs them.
bool castling_consistent(const TSetup& s) {
    struct Right {
        int32_t bit, side, king, rook;
    };
    // Squares count from a1 = 0 along the ranks, so e1 is 4, h1 is 7, e8 is 60 and a8 is 56. A
    // right that is not claimed is not tested.
    static const Right rights[] = {{CastleWhiteKing, White, 4, 7},
                                   {CastleWhiteQueen, White, 4, 0},
                                   {CastleBlackKing, Black, 60, 63},
                                   {CastleBlackQueen, Black, 60, 56}};
    for (const Right& r : rights)
        if ((s.castle & r.bit) && !(piece_at(s, r.king, r.side, King) && piece_at(s, r.rook, r.side, Rook)))
            return false;
    return true;
}

// The square given as en-passant target must lie behind a pawn that has just stepped two
// squares; a target no enemy pawn can reach is dropped, as a move would not have set it.
bool settle_en_passant(TSetup* s) {
    if (s->epsq < 0)
        return true;
    // The pawn belongs to the side that has just moved, not to the side to move.
    const int32_t mover = s->side ^ 1;
    const int32_t forward = mover == White ? 8 : -8;
    const int32_t ep = s->epsq;
    if (rank_of(ep) != (mover == White ? Rank3 : Rank6))
        return false;
    // For e3 (20) after e2-e4, White's pawn must stand on e4 (28), while e3 and the start square
    // e2 (12) must be empty.
    if (!piece_at(*s, ep + forward, mover, Pawn) || s->kind_of[ep] != 0 || s->kind_of[ep - forward] != 0)
        return false;
    bool capturable = false;
    // The squares a mover's pawn on `ep` would attack are the ones from which enemy pawns attack
    // `ep`, so the mover's table finds the capturers: d4 and f4 for e3.
    for (Bitboard from = pawncaps[ep][mover]; from; from &= from - 1)
        capturable |= piece_at(*s, fastlsb(from), s->side, Pawn);
    // The hash includes the en-passant square, so keeping a useless one would give the same
    // position a different key from the one domove produces.
    if (!capturable)
        s->epsq = -1;
    return true;
}

// Runs before the check test and before anything is loaded, because later code takes a king's
// square from its bitboard and relies on there being exactly one.
bool check_material(const TSetup& s, std::string* error) {
    for (int32_t side = White; side <= Black; ++side) {
        int32_t kings = 0, pawns = 0, total = 0;
        for (int32_t sq = 0; sq < 64; ++sq) {
            if (s.kind_of[sq] == 0 || s.side_of[sq] != side)
                continue;
            ++total;
            kings += s.kind_of[sq] == King;
            if (s.kind_of[sq] == Pawn) {
                ++pawns;
                if (rank_of(sq) == Rank1 || rank_of(sq) == Rank8) {
                    *error = "a pawn stands on the first or last rank";
                    return false;
                }
            }
        }
        if (kings != 1) {
            *error = "each side needs exactly one king";
            return false;
        }
        if (pawns > 8 || total > 16) {
            *error = "a side has more than 8 pawns or 16 pieces";
            return false;
        }
    }
    return true;
}

void put_boards(const TSetup& s) {
    std::memset(pieces, 0, sizeof pieces);
    // All four occupancy boards start with every square empty, so toggling a square once for its
    // piece marks it occupied.
    for (int32_t k = 0; k < 4; ++k)
        empty[k] = ~Bitboard{0};
    for (int32_t sq = 0; sq < 64; ++sq) {
        if (s.kind_of[sq] == 0)
            continue;
        pieces[s.side_of[sq]][s.kind_of[sq]] |= bitmask000[sq];
        pieces[s.side_of[sq]][0] |= bitmask000[sq];
        toggle_empty(empty, sq);
    }
}

} // namespace

bool parse_fen(const char* text, TSetup* setup, const char** end, std::string* error) {
    TSetup s{};
    const char* p = skip_spaces(text);
    if (!parse_placement(p, &s, error) || !parse_state(p, &s, error) || !check_material(s, error))
        return false;
    if (!castling_consistent(s)) {
        *error = "a castling right names a king or rook that is not on its square";
        return false;
    }
    if (!settle_en_passant(&s)) {
        *error = "the en-passant square does not follow a double pawn step";
        return false;
    }
    // The side that has just moved may not be in check.
    Bitboard saved_pieces[2][8];
    Bitboard saved_empty[4];
    // isatt works on the global boards, so the new position is placed there for the test. The old
    // boards are restored before the result is examined, on success and failure alike.
    std::memcpy(saved_pieces, pieces, sizeof pieces);
    std::memcpy(saved_empty, empty, sizeof empty);
    put_boards(s);
    const bool opponent_in_check = isatt(s.side, pieces[s.side ^ 1][King]) != 0;
    std::memcpy(pieces, saved_pieces, sizeof pieces);
    std::memcpy(empty, saved_empty, sizeof empty);
    if (opponent_in_check) {
        *error = "the side not to move is in check";
        return false;
    }
    *setup = s;
    *end = p;
    return true;
}

// Sums material and square values and XORs one key per piece; the pawn key takes pawns only.
// `castle` and `epsq` must be set beforehand, as both enter the hash. domove reaches the same
// values by differences, so a new term has to be added in both places.
void compute_record(THistory* record, int32_t side) {
    record->hash = record->pawnhash = 0;
    for (int32_t s = White; s <= Black; ++s) {
        record->mgscore[s] = record->egscore[s] = 0;
        for (int32_t kind = Pawn; kind <= King; ++kind) {
            for (Bitboard b = pieces[s][kind]; b; b &= b - 1) {
                const int32_t sq = fastlsb(b);
                record->mgscore[s] += pcval[kind] + pst[s][kind][sq].mg;
                record->egscore[s] += endpcval[kind] + pst[s][kind][sq].eg;
                record->hash ^= zobrist[s][kind][sq];
                if (kind == Pawn)
                    record->pawnhash ^= zobrist[s][Pawn][sq];
            }
        }
    }
    record->hash ^= zobcastle[record->castle];
    if (record->epsq >= 0)
        record->hash ^= zobepsq[record->epsq];
    // Only Black to move adds a key, so domove can switch sides by one XOR with zobcolor.
    if (side == Black)
        record->hash ^= zobcolor;
}

void load_setup(const TSetup& setup) {
    std::memset(M, 0, sizeof M);
    std::memset(movcnt, 0, sizeof movcnt);
    std::memset(H, 0, sizeof H);
    // The new position becomes record 0, so no earlier position can count as a repetition and no
    // earlier move can be taken back.
    status = H;
    put_boards(setup);
    status->move = 0;
    status->castle = setup.castle;
    status->epsq = setup.epsq;
    status->fifty = setup.fifty;
    // Comes last because it reads the boards and the castling and en-passant fields set above.
    compute_record(status, setup.side);
}

const char* set_position(const char* fen, int32_t* side) {
    TSetup setup;
    const char* end = nullptr;
    std::string error;
    if (!parse_fen(fen, &setup, &end, &error)) {
        emit("Error!\n");
        emit("info string FEN refused, position unchanged: %s\n", error.c_str());
        return nullptr;
    }
    load_setup(setup);
    *side = setup.side;
    return end;
}

} // namespace quendel
