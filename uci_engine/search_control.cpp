/*
 * Keeps a running search responsive to commands and the clock. Search nodes call count_node, which
 * at fixed node intervals polls the input stream and, in a timed search, compares the time with
 * the deadlines. A stop only sets rsi.thinking to Idle; count_node then returns false and the
 * callers unwind by themselves. The start time and deadlines in rsi must be set before a timed
 * search begins, as the time decisions here are measured against them.
 */
#include "search_control.h"

#include <algorithm>
#include <cstring>

#include "console.h"
#include "output.h"

namespace quendel {

namespace {

FILE* input_stream = nullptr;

// The interval of the periodic check, in nodes; a power of two.
constexpr uint64_t CheckInterval = 8192;
// Periodic info lines begin after this long and come at most this often.
constexpr int64_t InfoInterval = 1000;
// A value that has dropped this much since the last iteration earns the extra time.
constexpr int32_t DropForMoreTime = 50;

constexpr int32_t MaxSearchLine = 254;

void stop() {
    rsi.thinking = Idle;
}

void handle_line(const char* line) {
    auto is = [line](const char* word) {
        // Compares only the length of the word, so text after the command does not matter.
        return fold_strncmp(line, word, static_cast<int32_t>(std::strlen(word))) == 0;
    };
    if (is("quit")) {
        rsi.quit = 1;
        stop();
    } else if (is("stop")) {
        stop();
    } else if (is("ponderhit")) {
        ponderhit();
    } else if (is("isready")) {
        emit("readyok\n");
    }
}

void read_and_handle() {
    std::string line;
    switch (read_line(search_input(), line, MaxSearchLine)) {
    // The end of the input counts as quit, or an infinite search would have nothing left to end
    // it.
    case LineRead::End:
        handle_line("quit");
        break;
    case LineRead::Line:
        handle_line(line.c_str());
        break;
    case LineRead::TooLong: // no command is that long
        break;
    }
}

void check_deadlines(int64_t now) {
    if (now < rsi.soft_deadline)
        return;
    if (now >= rsi.hard_deadline) {
        stop();
        return;
    }
    const int32_t drop =
        rsi.best_value == NoValue ? rsi.root_eval - rsi.last_value : rsi.last_value - rsi.best_value;
    // Falling from 30 to -40 is a drop of 70: the soft deadline moves to the hard one and the
    // search goes on. A drop of 49 stops it.
    if (drop < DropForMoreTime)
        stop();
    else
        rsi.soft_deadline = rsi.hard_deadline;
}

void periodic_check() {
    check4input();
    if (rsi.thinking == Idle)
        return;
    const int64_t now = gettime();
    if (now - rsi.last_info > InfoInterval) {
        const int64_t elapsed = now - rsi.start_time;
        emit("info time %lld nodes %llu nps %llu \n", static_cast<long long>(elapsed),
             static_cast<unsigned long long>(nodes), static_cast<unsigned long long>(nps(nodes, elapsed)));
        rsi.last_info = now;
    }
    // Pondering and infinite searches end only on "stop" or "ponderhit".
    if (rsi.thinking == Timed)
        check_deadlines(now);
}

} // namespace

void set_search_input(FILE* in) {
    input_stream = in;
}

FILE* search_input() {
    return input_stream ? input_stream : stdin;
}

void check4input() {
    if (pending_input(fileno(search_input())))
        read_and_handle();
}

void wait4input() {
    read_and_handle();
}

void ponderhit() {
    const int64_t now = gettime();
    const int64_t elapsed = now - rsi.start_time;
    bool stopping =
        (rsi.iter_depth > 4 && rsi.legal_moves == 1) || rsi.mate_iters > 1 || now > rsi.hard_deadline;
    // With last_value 30, a best_value of -20 stops the search here, while -21 does so only if
    // currmovenumber is 1.
    if (!stopping && now > rsi.soft_deadline)
        stopping = rsi.currmovenumber == 1 || rsi.best_value - rsi.last_value >= -50;
    if (!stopping)
        stopping = elapsed > soft_budget() / 16 && rsi.iter_depth > 4 && rsi.easy_move && !rsi.root_research;
    rsi.thinking = stopping ? Idle : Timed;
}

int64_t soft_budget() {
    return rsi.soft_deadline - rsi.start_time;
}

int64_t search_elapsed() {
    return gettime() - rsi.start_time;
}

uint64_t nps(uint64_t node_count, int64_t elapsed_ms) {
    // The lower limit of 1 avoids a division by zero: 500 nodes in 0 ms give 500000.
    return node_count * 1000 / static_cast<uint64_t>(std::max<int64_t>(elapsed_ms, 1));
}

bool count_node() {
    ++nodes;
    if (rsi.node_limit && nodes >= rsi.node_limit && rsi.thinking == Timed)
        stop();
    // The mask gives zero at 8192, 16384 and so on, which works only for a power of two; the node
    // limit above is tested at every call instead.
    if ((nodes & (CheckInterval - 1)) == 0)
        periodic_check();
    return rsi.thinking != Idle;
}

} // namespace quendel
