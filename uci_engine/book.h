// The opening books "quendelw.obk" (White) and "quendelb.obk" (Black): plain text, one
// opening line per line as move texts separated by single blanks, from the start position.
// A book move is drawn at random, weighted by how many lines continue with it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "defs.h"

namespace quendel {

extern FILE* wbook;
extern FILE* bbook;
// The book the current search asks: wbook, bbook or none; it owns no file of its own.
extern FILE* book_file;
// The OwnBook option.
extern int32_t use_own_book;

inline constexpr char WhiteBookName[] = "quendelw.obk";
inline constexpr char BlackBookName[] = "quendelb.obk";

// Seeds the random generator, opens both books (closing any that are open) from the
// working folder or else the program's folder, and prints which were found.
void open_book();
// The same, looking only in the given folders, in order.
void open_book_from(const std::vector<std::string>& folders);

// Closes the open books, each once, and forgets them.
void close_book();

// A book move for `side` from book_file, whose moves have been generated into the spare
// ply's slot (`count` of them); 0 when the book has none or the game is past 25 plies.
Move book_move(int32_t side, int32_t count);

// 1 when the book line begins with the game string, byte for byte.
int32_t book_match(const char* game, const char* line);

// The generated move (spare ply's slot, `count` entries) named by a move text: from and
// to squares, and for a promotion the piece ("n", "b", "r", either case, else queen);
// 0 when none matches.
Move parsemove(const char* text, int32_t count);

} // namespace quendel
