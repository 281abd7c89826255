/*
 * Runs the text side of the engine: it takes command lines, recognises them by prefix, and turns
 * them into calls on the board, the search, the book and the hash table. Control goes from
 * run_engine, which prepares the streams and tables, into uci_loop and from there to uci_command
 * once per accepted line. The side to move lives in run_engine and is passed down by pointer, so a
 * position command decides which side the next search plays for. The search parameters, by
 * contrast, are rebuilt from the text of every "go" line.
 */
#include "uci.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "book.h"
#include "console.h"
#include "fen.h"
#include "gameend.h"
#include "init.h"
#include "makemove.h"
#include "movegen.h"
#include "movetext.h"
#include "output.h"
#include "position.h"
#include "search_control.h"
#include "trans.h"

namespace quendel {

namespace {

// Only the command's own length is compared, so a longer word with the same beginning also
// matches. Callers must therefore test the longer of two overlapping commands first.
bool starts_with(const char* line, const char* command) {
    return fold_strncmp(line, command, static_cast<int32_t>(std::strlen(command))) == 0;
}

// The text after the first `n` characters of a line, or its end when it is shorter.
const char* after(const char* line, size_t n) {
    return line + std::min(n, std::strlen(line));
}

// A decimal number at p, clamped to the 32-bit range; 0 when there is none.
int32_t read_number(const char* p) {
    const long long value = std::strtoll(p, nullptr, 10);
    // Clamping before the cast keeps large values at the limit instead of letting them wrap:
    // 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The options offered here are matched by literal text in uci_command, so a renamed option must
// change in both places. The Hash default of 4 equals DefaultTransEntries: 0x40000 entries of 16
// bytes are 4 MiB.
void announce() {
    emit("id name %s %s\n", EngineName, EngineVersion);
    emit("id author %s\n", EngineAuthor);
    emit("option name Hash type spin default 4 min 1 max 1024\n");
    emit("option name OwnBook type check default false\n");
    emit("option name Clear Hash type check default false\n");
    emit("option name Ponder type check default false\n");
    emit("uciok\n");
}

// Longest move token accepted; a longer one ends the list, and its first 15 characters are echoed.
constexpr int32_t MaxToken = 15;

// Plays the move tokens of a "moves" list from p.
void play_moves(const char* p, int32_t* side) {
    for (p = skip_spaces(p); *p; p = skip_spaces(p)) {
        size_t length = 0;
        while (p[length] && !is_space(p[length]))
            ++length;
        const std::string token(p, std::min<size_t>(length, MaxToken));
        if (length > MaxToken) {
            emit("Illegal move: %s...\n", token.c_str());
            return;
        }
        if (history_index() >= MaxGameMoves) {
            emit("info string Move list too long; stopped before %s\n", token.c_str());
            return;
        }
        // The token is resolved against the moves generated for the side to move, and domove may
        // still refuse the result. On refusal the moves already played stay on the board, and
        // *side matches the position they reached.
        const Move m = parsemove(token.c_str(), genmoves(*side, SparePly));
        if (m == 0 || !domove(m, *side)) {
            emit("Illegal move: %s\n", token.c_str());
            return;
        }
        *side ^= 1;
        p += length;
    }
}

// Every "go" ends with exactly one "bestmove" line, "bestmove 0000" when there is no move.
void go(const char* line, int32_t side) {
    const TGoParams params = parse_go(line);
    TPv result;
    think(params, side, result);
    const Move best = result[0];
    if (best == 0 || !domove(best, side)) {
        emit("No legal move found. Start a new game.\n");
        isgameover(side);
        emit("bestmove 0000\n");
        return;
    }
    // The text is copied first so that it does not depend on storage a second displaymove call
    // might reuse.
    char text[16];
    std::snprintf(text, sizeof text, "%s", displaymove(best));
    if (result[1])
        emit("bestmove %s ponder %s\n", text, displaymove(result[1]));
    else
        emit("bestmove %s\n", text);
    // The best move has been played, so the end of the game is checked for the opponent; with no
    // move to play, the check above is for the side itself.
    isgameover(side ^ 1);
}

int32_t table_megabytes() {
    // The mask is one less than the entry count, so a mask of 0x3FFFF gives 0x40000 x 16 bytes, or
    // 4. The three spare entries are not counted.
    return static_cast<int32_t>(uint64_t{tt.mask + 1} * sizeof(TTransEntry) >> 20);
}

void set_hash(const char* line) {
    const char* value = skip_spaces(after(line, std::strlen("setoption name hash value")));
    // A missing value or a leading sign stops here, so no negative size reaches init_trans. A 0
    // passes and is sized by trans_size_bytes.
    if (*value < '0' || *value > '9') {
        emit("info string Hash value is not a number: %s", line);
        return;
    }
    int32_t megabytes = read_number(value);
    if (megabytes > 1024) {
        emit("info string Hash %d MiB is above the maximum; using 1024 MiB\n", megabytes);
        megabytes = 1024;
    }
    // A failed allocation leaves tt untouched, which is why table_megabytes can still report the
    // size in use.
    if (!init_trans(megabytes))
        emit("info string Hash of %llu MiB cannot be allocated; keeping the table of %d MiB\n",
             static_cast<unsigned long long>(trans_size_bytes(megabytes) >> 20), table_megabytes());
}

void quit_engine() {
    close_book();
    free_tables();
    emit("info string %s is closing\n", EngineName);
}

} // namespace

void parse_position(const char* line, int32_t* side) {
    // Nine characters cover "position" and one separator. With neither "startpos" nor "fen" next,
    // a "moves" list is played from the current position.
    const char* p = skip_spaces(after(line, 9));
    if (starts_with(p, "startpos")) {
        p = skip_spaces(p + 8);
        set_position(StartFen, side);
    } else if (starts_with(p, "fen")) {
        p = set_position(skip_spaces(p + 3), side);
        if (!p)
            return;
        // Skips whatever set_position left unread after the FEN, stopping at "moves" or at the end
        // of the line.
        while (*p && !starts_with(p, "moves"))
            ++p;
    }
    p = skip_spaces(p);
    if (starts_with(p, "moves"))
        play_moves(p + 5, side);
}

TGoParams parse_go(const char* line) {
    const char* text = after(line, 3);
    // Finds the first occurrence of the key, in exact letter case, and reads the number after one
    // separator: "wtime 60000" gives 60000. An absent key, or one that ends the line, gives 0, and
    // the check on *number keeps the read inside the string.
    auto value = [text](const char* key) {
        const char* at = std::strstr(text, key);
        if (!at)
            return 0;
        const char* number = at + std::strlen(key);
        return *number ? read_number(number + 1) : 0;
    };
    TGoParams go;
    go.infinite = std::strstr(text, "infinite") ? 1 : 0;
    go.ponder = std::strstr(text, "ponder") ? 1 : 0;
    go.wtime = value("wtime");
    go.btime = value("btime");
    go.winc = value("winc");
    go.binc = value("binc");
    go.movestogo = value("movestogo");
    go.depth = value("depth");
    go.nodes = value("nodes");
    go.mate = value("mate");
    go.movetime = value("movetime");
    return go;
}

bool uci_command(const char* line, int32_t* side) {
    // Order matters: the first command whose text begins the line wins.
    if (starts_with(line, "ucinewgame")) {
        // Tested ahead of "uci", which is a prefix of it and would otherwise catch the line.
        uci_newgame();
    } else if (starts_with(line, "uci")) {
        rsi.thinking = 0;
        set_position(StartFen, side);
        announce();
    } else if (starts_with(line, "isready")) {
        emit("readyok\n");
    } else if (starts_with(line, "position")) {
        parse_position(line, side);
    } else if (starts_with(line, "quit")) {
        return false;
    } else if (starts_with(line, "go")) {
        go(line, *side);
        // "quit" or the end of input arrived during the search.
        if (rsi.quit)
            return false;
    } else if (starts_with(line, "setoption name hash value")) {
        set_hash(line);
    } else if (starts_with(line, "setoption name ownbook value false")) {
        use_own_book = 0;
        close_book();
    } else if (starts_with(line, "setoption name ownbook value true")) {
        use_own_book = 1;
        open_book();
    } else if (starts_with(line, "setoption name clear hash value true")) {
        uci_newgame();
    } else if (starts_with(line, "setoption name ponder value true")) {
        rsi.ponder_option = 1;
    } else if (starts_with(line, "setoption name ponder value false")) {
        rsi.ponder_option = 0;
    } else {
        emit("Unknown command %s\n", line);
    }
    return true;
}

int32_t uci_loop(FILE* in, int32_t* side) {
    // The search gets the same stream as the loop, so input that arrives while it is thinking can
    // reach it; a quit seen there comes back through rsi.quit.
    set_search_input(in);
    std::string line;
    for (LineRead read; (read = read_line(in, line, MaxLine)) != LineRead::End;) {
        if (read == LineRead::TooLong) {
            emit("info string Line too long (more than %d characters), ignored\n", MaxLine);
            continue;
        }
        // A NUL ends the command there; the rest of its line is dropped with it.
        if (!uci_command(line.c_str(), side))
            break;
    }
    // Reached by "quit", by the end of input and by a quit during a search, so the book and tables
    // are released in one place.
    quit_engine();
    return 0;
}

int32_t run_engine() {
    // Unbuffered before the first line, so that a host reading a pipe sees each line at
    // once; a host that has gone away makes writes fail instead of ending the program.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::signal(SIGPIPE, SIG_IGN);
    emit("%s %s by %s\n", EngineName, EngineVersion, EngineAuthor);
    use_own_book = 0;
    // The tables must exist before set_position and the loop run; on failure the program ends with
    // status 1 without entering the loop.
    if (!initarr()) {
        emit("NOT ENOUGH MEMORY AVAILABLE\n");
        return 1;
    }
    rsi.ponder_option = 0;
    // A "go" before any "position" plays from the start position.
    int32_t side = White;
    set_position(StartFen, &side);
    return uci_loop(stdin, &side);
}

} // namespace quendel
