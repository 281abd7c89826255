// The real program through a pipe: the handshake byte for byte, a whole session, the
// books found in its working folder, bad input and the end of input.
#include <gtest/gtest.h>

#include "engine_process.h"
#include "temp_folder.h"

namespace quendel {
namespace {

using testing::run_engine_program;

constexpr char Banner[] = "Quendel Varlo 0.065e37 by Harlan Brevik\n";
constexpr char Closing[] = "info string Quendel Varlo is closing\n";

TEST(Program, HandshakeByteForByte) {
    const testing::EngineRun run = run_engine_program("uci\nisready\nquit\nisready\n");
    EXPECT_EQ(run.output, std::string(Banner) +
                              "id name Quendel Varlo 0.065e37\n"
                              "id author Harlan Brevik\n"
                              "option name Hash type spin default 4 min 1 max 1024\n"
                              "option name OwnBook type check default false\n"
                              "option name Clear Hash type check default false\n"
                              "option name Ponder type check default false\n"
                              "uciok\n"
                              "readyok\n" +
                              Closing);
    EXPECT_EQ(run.exit_status, 0);
}

TEST(Program, EndOfInputActsAsQuit) {
    const testing::EngineRun run = run_engine_program("isready");
    EXPECT_EQ(run.output, std::string(Banner) + "readyok\n" + Closing);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run_engine_program("").output, std::string(Banner) + Closing);
}

TEST(Program, SessionWithPositionsMovesAndBadInput) {
    const testing::EngineRun run =
        run_engine_program("ucinewgame\n"
                           "position fen 7k/8/8/8/8/8/6PP/6qK w - - 0 1 moves a1a2\n"
                           "go wtime 1000 btime 1000\n"
                           "position fen not a fen at all\n"
                           "go depth x\n"
                           "setoption name Hash value 1\n"
                           "position startpos moves e2e4 e7e5\n"
                           "position fen 6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1\n"
                           "go\n"
                           "stop\n" +
                           std::string(5000, 'x') + "\nisready\n");
    EXPECT_EQ(run.output, std::string(Banner) +
                              "Illegal move: a1a2\n"
                              "bestmove h1g1\n"
                              "Error!\n"
                              "info string FEN refused, position unchanged: unexpected character 'o' in the "
                              "placement\n"
                              // the engine's own move stays on the board
                              "bestmove g2g3\n"
                              "No legal move found. Start a new game.\n"
                              "info string 0-1 {QuendelVarlo claims White is mated}\n"
                              "Unknown command stop\n\n"
                              "info string Line too long (more than 4095 characters), ignored\n"
                              "readyok\n" +
                              Closing);
    EXPECT_EQ(run.exit_status, 0);
}

TEST(Program, BookFromTheWorkingFolder) {
    testing::TempFolder folder;
    folder.write("quendelw.obk", "g2g3 g7g6\n");
    const testing::EngineRun run = run_engine_program(
        "setoption name OwnBook value true\nposition startpos\ngo\nposition startpos moves g2g3\ngo\n",
        folder.path());
    EXPECT_EQ(run.output, std::string(Banner) +
                              "info string Opening book found: quendelw.obk\n"
                              "info string Opening book missing: quendelb.obk\n\n"
                              "info string book moves percentage: g2g3(100) random book move: g2g3\n"
                              "bestmove g2g3\n"
                              "bestmove a7a5\n" +
                              Closing);
}

TEST(Program, DamagedBookFileIsHarmless) {
    testing::TempFolder folder;
    folder.write("quendelw.obk", std::string("\0\xff\xfe e2e4\n", 8) + std::string(3000, 'q') + "\n\n\n");
    folder.write("quendelb.obk", "");
    const testing::EngineRun run =
        run_engine_program("setoption name OwnBook value true\nposition startpos\ngo\n", folder.path());
    EXPECT_NE(run.output.find("bestmove a2a3\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.exit_status, 0);
}

TEST(Program, HashThatCannotBeAllocatedKeepsTheOldTable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#else
    const testing::EngineRun run =
        run_engine_program("setoption name Hash value 1024\nisready\n", "/tmp", 512ul << 20);
    EXPECT_EQ(run.output, std::string(Banner) +
                              "info string Hash of 1024 MiB cannot be allocated; keeping the table of 4 MiB\n"
                              "readyok\n" +
                              Closing);
    EXPECT_EQ(run.exit_status, 0);
#endif
}

} // namespace
} // namespace quendel
