/*
 * Plays opening moves from two text files. open_book_from fills wbook and bbook, and book_file
 * must point at one of them before book_move can answer. book_move writes the game so far as text,
 * scans the whole file for lines that begin with it, maps the next word of each to a generated
 * move through parsemove, and draws one of these by frequency. The caller must have generated the
 * moves into the spare ply's slot first.
 */
#include "book.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "console.h"
#include "movetext.h"
#include "output.h"
#include "position.h"

namespace quendel {

FILE* wbook = nullptr;
FILE* bbook = nullptr;
FILE* book_file = nullptr;
int32_t use_own_book = 0;

namespace {

constexpr int32_t MaxBookPlies = 25;
constexpr int32_t MaxCandidates = 50;
// A book line holds at most this many characters; the rest of a longer line is skipped.
constexpr int32_t MaxBookLine = 1022;

std::string program_folder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    // readlink writes no terminating NUL; asking for one byte less than the array leaves room for
    // it.
    path[n] = '\0';
    char* slash = std::strrchr(path, '/');
    // For a program in the root folder this leaves an empty string, which open_first still turns
    // into a valid path by adding "/".
    if (slash)
        *slash = '\0';
    return path;
}

FILE* open_first(const std::vector<std::string>& folders, const char* name) {
    for (const std::string& folder : folders)
        if (FILE* f = std::fopen((folder + "/" + name).c_str(), "r"))
            return f;
    return nullptr;
}

void report(FILE* book, const char* name) {
    emit("info string Opening book %s: %s\n", book ? "found" : "missing", name);
}

// Reads one line into `line`, dropping what lies beyond MaxBookLine characters.
bool read_book_line(FILE* book, char* line) {
    // The size covers 1022 characters, the line end and the NUL, so the caller's buffer must hold
    // MaxBookLine + 2 bytes.
    if (!std::fgets(line, MaxBookLine + 2, book))
        return false;
    // Without a line end this is either a cut line or the file's last one. Reading on to the line
    // end keeps the tail of a cut line from being taken for a new line.
    if (!std::strchr(line, '\n')) {
        int c;
        while ((c = std::fgetc(book)) != EOF && c != '\n') {
        }
    }
    return true;
}

// The moves played from the first record, each as text followed by one blank.
std::string game_string() {
    std::string game;
    for (const THistory* r = H; r < status; ++r) {
        game += displaymove(r->move);
        // The blank makes a match stop at a word: a game ending in "a7a8 " does not match a line
        // that has "a7a8q" there.
        game += ' ';
    }
    return game;
}

struct Candidate {
    Move move;
    int32_t count;
};

} // namespace

void open_book_from(const std::vector<std::string>& folders) {
    close_book();
    std::srand(static_cast<unsigned>(gettime()));
    wbook = open_first(folders, WhiteBookName);
    bbook = open_first(folders, BlackBookName);
    report(wbook, WhiteBookName);
    report(bbook, BlackBookName);
    emit("\n");
}

void open_book() {
    open_book_from({".", program_folder()});
}

void close_book() {
    if (wbook)
        std::fclose(wbook);
    if (bbook)
        std::fclose(bbook);
    // book_file is only an alias of one of the two, so it is cleared without a close of its own.
    wbook = bbook = book_file = nullptr;
}

int32_t book_match(const char* game, const char* line) {
    return std::strncmp(line, game, std::strlen(game)) == 0 ? 1 : 0;
}

Move parsemove(const char* text, int32_t count) {
    // The length is tested first, so text[4] below is at worst the terminating NUL.
    if (std::strlen(text) < 4 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8' ||
        text[2] < 'a' || text[2] > 'h' || text[3] < '1' || text[3] > '8')
        return 0;
    const int32_t from = square_at(text[0] - 'a', text[1] - '1');
    const int32_t to = square_at(text[2] - 'a', text[3] - '1');
    int32_t promotion = Queen;
    switch (text[4]) {
    case 'r':
    case 'R':
        promotion = Rook;
        break;
    case 'b':
    case 'B':
        promotion = Bishop;
        break;
    case 'n':
    case 'N':
        promotion = Knight;
        break;
    default:
        break;
    }
    for (int32_t i = 0; i < count && i < MaxMoves; ++i) {
        const Move m = M[SparePly][i].move;
        if (move_from(m) == from && move_to(m) == to &&
            (move_promotion(m) == 0 || move_promotion(m) == promotion))
            return m;
    }
    return 0;
}

Move book_move([[maybe_unused]] int32_t side, int32_t count) {
    if (!book_file || history_index() > MaxBookPlies)
        return 0;
    const std::string game = game_string();
    Candidate candidates[MaxCandidates];
    int32_t n = 0, total = 0;
    char line[MaxBookLine + 2];
    // The previous call read the file to its end.
    std::rewind(book_file);
    while (read_book_line(book_file, line)) {
        if (!book_match(game.c_str(), line))
            continue;
        char text[8] = {};
        const char* next = line + game.size();
        // The zeroed text takes at most 7 characters and so stays terminated. A line that ends
        // where the game does gives an empty text, which parsemove answers with 0.
        for (size_t i = 0; i < sizeof text - 1 && !ends_word(next[i]); ++i)
            text[i] = next[i];
        const Move m = parsemove(text, count);
        if (m == 0)
            continue;
        int32_t i = 0;
        while (i < n && candidates[i].move != m)
            ++i;
        if (i == n) {
            if (n == MaxCandidates)
                continue; // further distinct moves find no room
            candidates[n++] = {m, 0};
        }
        ++candidates[i].count;
        // Moves that found no room are not counted, so total stays the sum of the counts; the draw
        // below needs that to stop within the list.
        ++total;
    }
    if (n == 0)
        return 0;
    emit("info string book moves percentage: ");
    for (int32_t i = 0; i < n; ++i)
        emit("%s(%d) ", displaymove(candidates[i].move), candidates[i].count * 100 / total);
    // With counts 3 and 1, r is 0 to 3: 0, 1 and 2 fall below zero at the first move, while 3
    // leaves 0 and goes on to the second.
    int32_t r = std::rand() % total;
    int32_t chosen = 0;
    while ((r -= candidates[chosen].count) >= 0)
        ++chosen;
    emit("random book move: %s\n", displaymove(candidates[chosen].move));
    return candidates[chosen].move;
}

} // namespace quendel
