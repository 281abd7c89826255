// The searching program through a pipe, as a host drives it: a fixed depth, a fixed time,
// and the commands a host sends while the engine thinks.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "engine_process.h"

namespace quendel {
namespace {

using testing::EngineSession;

int count_of(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

TEST(SearchProgram, FixedDepthPrintsEveryIterationAndOneBestMove) {
    EngineSession engine;
    engine.send("position startpos moves e2e4\ngo depth 4\n");
    const std::string out = engine.read_until("bestmove ");
    // The space after the number keeps depth 1 from matching depth 10 or more.
    for (const char* depth : {"info depth 1 ", "info depth 2 ", "info depth 3 ", "info depth 4 "})
        EXPECT_NE(out.find(depth), std::string::npos) << depth << out;
    EXPECT_EQ(out.find("info depth 5 "), std::string::npos) << out;
    EXPECT_EQ(count_of(out, "bestmove"), 1);
    engine.send("isready\n");
    // The exact match shows that nothing was printed between the best move and this answer.
    EXPECT_EQ(engine.read_until("readyok"), "readyok\n");
    EXPECT_EQ(engine.finish().exit_status, 0);
}

TEST(SearchProgram, MovetimeAndClocksAnswerByThemselves) {
    EngineSession engine;
    for (const char* go : {"go movetime 100\n", "go wtime 2000 btime 2000 winc 100 binc 100\n",
                           "go wtime 600 btime 600 movestogo 1\n", "go nodes 3000\n"}) {
        SCOPED_TRACE(go);
        // No stop follows, so each search has to end by its own limit. All four run in one
        // process, so each also has to leave the engine ready for the next.
        engine.send(std::string("position startpos\n") + go);
        const std::string out = engine.read_until("bestmove ");
        EXPECT_EQ(count_of(out, "bestmove"), 1) << out;
        // 0000 is the answer for a position without a legal move, which the start position is not.
        EXPECT_EQ(out.find("bestmove 0000"), std::string::npos) << out;
    }
    EXPECT_EQ(engine.finish().exit_status, 0);
}

TEST(SearchProgram, InfiniteSearchAnswersReadyAndEndsOnStop) {
    EngineSession engine;
    // isready goes out behind the go, so its answer with no bestmove before it shows that commands
    // are read while the search runs.
    engine.send("position startpos\ngo infinite\nisready\n");
    const std::string before = engine.read_until("readyok");
    EXPECT_EQ(count_of(before, "bestmove"), 0) << before;
    engine.send("stop\n");
    const std::string after = engine.read_until("bestmove ");
    EXPECT_EQ(count_of(after, "bestmove"), 1) << after;
    engine.send("isready\n");
    EXPECT_EQ(engine.read_until("readyok"), "readyok\n");
    EXPECT_EQ(engine.finish().exit_status, 0);
}

TEST(SearchProgram, PonderEndsOnPonderhitOrStop) {
    EngineSession engine;
    for (const char* end : {"ponderhit\n", "stop\n"}) {
        SCOPED_TRACE(end);
        // On these clocks x / 40 is just 12 ms, so it is the ponder mode that has to hold the
        // answer back until one of the two endings arrives.
        engine.send("position startpos moves e2e4 e7e5\ngo ponder wtime 500 btime 500\nisready\n");
        EXPECT_EQ(count_of(engine.read_until("readyok"), "bestmove"), 0);
        engine.send(end);
        EXPECT_EQ(count_of(engine.read_until("bestmove "), "bestmove"), 1);
    }
    EXPECT_EQ(engine.finish().exit_status, 0);
}

TEST(SearchProgram, QuitOrTheEndOfInputDuringASearchEndCleanly) {
    for (const char* end : {"quit\n", ""}) {
        SCOPED_TRACE(end);
        // Each round needs a new process, because the engine ends with it.
        EngineSession engine;
        engine.send("position startpos\ngo infinite\nisready\n");
        // Waiting for this answer makes sure that the go has been read before the ending is sent.
        engine.read_until("readyok");
        engine.send(end);
        const testing::EngineRun run = engine.finish();
        // The interrupted search still owes its one bestmove, and the closing line has to come
        // last.
        EXPECT_EQ(count_of(run.output, "bestmove"), 1) << run.output;
        EXPECT_TRUE(run.output.ends_with(testing::closing_line)) << run.output;
        EXPECT_EQ(run.exit_status, 0);
    }
}

TEST(SearchProgram, NoLegalMoveStillAnswersBestmove) {
    EngineSession engine;
    // Black's king on h8 is not in check and the queen covers g8, g7 and h7, so this is stalemate.
    // A host waiting for bestmove still gets one, the null move 0000.
    engine.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo wtime 1000 btime 1000\n");
    const std::string out = engine.read_until("bestmove ");
    EXPECT_TRUE(out.ends_with("No legal move found. Start a new game.\n"
                              "info string 1/2-1/2 {QuendelVarlo claims stalemate}\n"
                              "bestmove 0000\n"))
        << out;
    EXPECT_EQ(engine.finish().exit_status, 0);
}

} // namespace
} // namespace quendel
