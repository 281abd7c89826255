// A small match between two UCI engines, refereed with the engine's own rules code: every
// answer is checked for legality, the clocks are kept here, and each game ends on mate,
// stalemate, the draw rules, an illegal move, a lost time or a silent engine.
//
//   quendel_match ENGINE_A ENGINE_B [games] [base ms] [increment ms]
//
// ENGINE_A and ENGINE_B are shell commands (for example "gnuchess --uci"), started afresh
// for every game. They alternate colours and take a short opening line from a fixed list.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "quendel/book.h"
#include "quendel/fen.h"
#include "quendel/gameend.h"
#include "quendel/init.h"
#include "quendel/makemove.h"
#include "quendel/movegen.h"
#include "quendel/output.h"
#include "quendel/position.h"

using namespace quendel;

namespace {

using Clock = std::chrono::steady_clock;

// Lines longer than an answer can take are allowed this much beyond the engine's clock.
constexpr int64_t Grace = 1000;
constexpr int32_t MaxPlies = 400;

const char* const Openings[] = {"e2e4 e7e5", "d2d4 d7d5", "c2c4 e7e5", "e2e4 c7c5", "g1f3 d7d5", "e2e4 e7e6"};

class Engine {
public:
    explicit Engine(const std::string& command) : command_(command) {
        int to[2], from[2];
        if (pipe(to) != 0 || pipe(from) != 0)
            std::exit(2);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to[0], STDIN_FILENO);
            dup2(from[1], STDOUT_FILENO);
            close(to[1]);
            close(from[0]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to[0]);
        close(from[1]);
        in_ = to[1];
        out_ = from[0];
    }
    ~Engine() {
        send("quit");
        close(in_);
        close(out_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            alive_ = false;
    }

    // Reads lines until one begins with `prefix`; false when the engine is silent past
    // the time limit or has gone.
    bool wait_for(const std::string& prefix, int64_t limit_ms, std::string* line) {
        const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
        for (;;) {
            size_t eol;
            while ((eol = buffer_.find('\n')) != std::string::npos) {
                *line = buffer_.substr(0, eol);
                buffer_.erase(0, eol + 1);
                note_speed(*line);
                if (line->compare(0, prefix.size(), prefix) == 0)
                    return true;
            }
            const int64_t left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{out_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                alive_ = false;
                return false;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    bool alive() const { return alive_; }
    const std::string& command() const { return command_; }
    // Largest "nps" figure the engine has reported.
    uint64_t best_nps() const { return best_nps_; }

private:
    void note_speed(const std::string& line) {
        const size_t at = line.find(" nps ");
        if (line.starts_with("info") && at != std::string::npos)
            best_nps_ = std::max<uint64_t>(best_nps_, std::strtoull(line.c_str() + at + 5, nullptr, 10));
    }

    std::string command_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool alive_ = true;
    std::string buffer_;
    uint64_t best_nps_ = 0;
};

struct Tally {
    double points[2] = {0, 0};
    int illegal = 0, time_losses = 0, silent = 0;
    uint64_t best_nps[2] = {0, 0};
};

// The claim of the game-end test for `side` to move, or "" while the game goes on.
std::string game_end_claim(int32_t side) {
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    set_engine_output(stream);
    isgameover(side);
    set_engine_output(nullptr);
    std::fclose(stream);
    std::string claim(text, size);
    std::free(text);
    return claim;
}

// Plays one game; `white` is the index of the engine with the white pieces.
void play_game(Engine* engines[2], int white, const char* opening, int64_t base, int64_t increment,
               Tally& tally) {
    int32_t side = White;
    set_position(StartFen, &side);
    std::string moves = opening;
    {
        // The opening line is played on the referee's board first.
        char copy[64];
        std::snprintf(copy, sizeof copy, "%s", opening);
        for (char* token = std::strtok(copy, " "); token; token = std::strtok(nullptr, " ")) {
            domove(parsemove(token, genmoves(side, SparePly)), side);
            side ^= 1;
        }
    }
    for (int i = 0; i < 2; ++i) {
        Engine* e = engines[i];
        e->send("ucinewgame");
        e->send("isready");
        std::string line;
        e->wait_for("readyok", 10000, &line);
    }
    int64_t clock[2] = {base, base};
    std::string result = "1/2-1/2", reason = "move limit";
    for (int32_t ply = 0; ply < MaxPlies; ++ply) {
        const std::string claim = game_end_claim(side);
        if (!claim.empty()) {
            result = claim.substr(12, claim.find(' ', 12) - 12);
            reason = claim.substr(claim.find('{'));
            break;
        }
        const int mover = side == White ? white : 1 - white;
        Engine& e = *engines[mover];
        e.send("position startpos moves " + moves);
        char go[128];
        std::snprintf(go, sizeof go, "go wtime %lld btime %lld winc %lld binc %lld",
                      static_cast<long long>(clock[White]), static_cast<long long>(clock[Black]),
                      static_cast<long long>(increment), static_cast<long long>(increment));
        const auto start = Clock::now();
        e.send(go);
        std::string line;
        const bool answered = e.wait_for("bestmove", clock[side] + Grace, &line);
        const int64_t used =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        const char* const loss = side == White ? "0-1" : "1-0";
        if (!answered) {
            ++tally.silent;
            result = loss;
            reason = e.alive() ? "{no answer in time}" : "{engine gone}";
            break;
        }
        clock[side] -= used;
        if (clock[side] < 0) {
            ++tally.time_losses;
            result = loss;
            reason = "{lost on time}";
            break;
        }
        clock[side] += increment;
        char text[16] = {};
        std::sscanf(line.c_str(), "bestmove %15s", text);
        const Move m = parsemove(text, genmoves(side, SparePly));
        if (m == 0 || std::strlen(text) < 4 || !domove(m, side)) {
            ++tally.illegal;
            result = loss;
            reason = std::string("{illegal move ") + text + "}";
            break;
        }
        moves += std::string(" ") + text;
        side ^= 1;
    }
    const double white_points = result == "1-0" ? 1 : result == "0-1" ? 0 : 0.5;
    tally.points[white] += white_points;
    tally.points[1 - white] += 1 - white_points;
    std::printf("%s (white) - %s: %s %s\n", engines[white]->command().c_str(),
                engines[1 - white]->command().c_str(), result.c_str(), reason.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ENGINE_A ENGINE_B [games] [base ms] [increment ms]\n", argv[0]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const int games = argc > 3 ? std::atoi(argv[3]) : 6;
    const int64_t base = argc > 4 ? std::atoll(argv[4]) : 30000;
    const int64_t increment = argc > 5 ? std::atoll(argv[5]) : 300;
    if (!initarr()) {
        std::fprintf(stderr, "not enough memory\n");
        return 1;
    }
    Tally tally;
    for (int g = 0; g < games; ++g) {
        // Fresh engines for every game, so that one that has failed costs only its game.
        Engine a(argv[1]), b(argv[2]);
        Engine* engines[2] = {&a, &b};
        for (Engine* e : engines) {
            e->send("uci");
            std::string line;
            if (!e->wait_for("uciok", 10000, &line)) {
                std::fprintf(stderr, "%s does not speak UCI\n", e->command().c_str());
                return 1;
            }
        }
        play_game(engines, g % 2, Openings[(g / 2) % std::size(Openings)], base, increment, tally);
        for (int i = 0; i < 2; ++i)
            tally.best_nps[i] = std::max(tally.best_nps[i], engines[i]->best_nps());
    }
    std::printf("\n%s: %.1f  %s: %.1f  (illegal moves %d, time losses %d, silent or gone %d)\n", argv[1],
                tally.points[0], argv[2], tally.points[1], tally.illegal, tally.time_losses, tally.silent);
    std::printf("highest nps reported: %s %llu, %s %llu\n", argv[1],
                static_cast<unsigned long long>(tally.best_nps[0]), argv[2],
                static_cast<unsigned long long>(tally.best_nps[1]));
    return 0;
}
