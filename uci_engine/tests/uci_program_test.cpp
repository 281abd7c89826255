// The real program through a pipe: the handshake byte for byte, a whole session, the
// books found in its working folder, bad input and the end of input.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "engine_process.h"
#include "os_testing/temp_folder.h"
#include "quendel/uci.h"

namespace quendel {
namespace {

using testing::run_engine_program;

constexpr char Banner[] = "Quendel Varlo 0.065e37 by Harlan Brevik\n";

// The second isready comes after quit and must get no answer: the output has one readyok, then the
// closing line.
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
                              testing::closing_line);
    EXPECT_EQ(run.exit_status, 0);
}

// The last command has no newline and is still carried out. With no input at all the banner and
// the closing line remain, so the banner does not wait for a command.
TEST(Program, EndOfInputActsAsQuit) {
    const testing::EngineRun run = run_engine_program("isready");
    EXPECT_EQ(run.output, std::string(Banner) + "readyok\n" + testing::closing_line);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run_engine_program("").output, std::string(Banner) + testing::closing_line);
}

TEST(Program, SessionWithPositionsMovesAndBadInput) {
    // A host waits for "bestmove" before it goes on, so the search reads none of the
    // lines meant for the command loop.
    testing::EngineSession session;
    // a1a2 is refused and the board stays as the FEN gave it. The king on h1 then has one legal
    // move, taking the queen on g1.
    session.send("ucinewgame\n"
                 "position fen 7k/8/8/8/8/8/6PP/6qK w - - 0 1 moves a1a2\n"
                 "go wtime 1000 btime 1000\n");
    const std::string forced = testing::without_progress(session.read_until("bestmove"));
    EXPECT_TRUE(forced.starts_with(std::string(Banner) + "Illegal move: a1a2\nbestmove h1g1 ")) << forced;
    // The complaint names 'o' since the n before it is a valid piece letter, the black knight. A
    // depth that is no number does not keep go from answering.
    session.send("position fen not a fen at all\ngo depth x\n");
    const std::string refused = session.read_until("bestmove");
    EXPECT_TRUE(
        refused.starts_with("Error!\n"
                            "info string FEN refused, position unchanged: unexpected character 'o' in "
                            "the placement\n"))
        << refused;
    // The engine's own move stays on the board: the king now stands on g1.
    const std::string answer = refused.substr(refused.rfind("bestmove"));
    EXPECT_FALSE(answer.starts_with("bestmove h1") || answer.starts_with("bestmove 0000")) << answer;
    // The second position replaces the first, and in it the rook on a1 has White mated behind its
    // own pawns. The exact match also shows that setoption and the position lines print nothing.
    session.send("setoption name Hash value 1\n"
                 "position startpos moves e2e4 e7e5\n"
                 "position fen 6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1\n"
                 "go\n");
    EXPECT_EQ(session.read_until("bestmove"), "No legal move found. Start a new game.\n"
                                              "info string 0-1 {QuendelVarlo claims White is mated}\n"
                                              "bestmove 0000\n");
    // Outside a search, stop is an unknown command. The long line exceeds the limit by one
    // character and is dropped whole, after which isready is read as usual.
    session.send("stop\n" + std::string(MaxLine + 1, 'x') + "\nisready\n");
    const testing::EngineRun run = session.finish();
    EXPECT_EQ(run.output, "Unknown command stop\n\n"
                          "info string Line too long (more than " +
                              std::to_string(MaxLine) + " characters), ignored\n" + "readyok\n" +
                              std::string(testing::closing_line));
    EXPECT_EQ(run.exit_status, 0);
}

// The move of a "bestmove" line.
std::string best_move(const std::string& output) {
    // rfind makes the last answer count when there are several. The move starts 9 characters on,
    // the length of "bestmove ", and ends at a blank or newline: "bestmove g1f3 ponder e7e5" gives
    // g1f3.
    const size_t at = output.rfind("bestmove ");
    if (at == std::string::npos)
        return "";
    return output.substr(at + 9, output.find_first_of(" \n", at + 9) - at - 9);
}

TEST(Program, AGameOfAnyLengthOnALineOfAnyLength) {
    // 600 plies of knight shuffles lead back to the start position with White to move, on
    // a line padded to 200 KB.
    std::string line = "position startpos moves";
    const char* shuffle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
    for (int i = 0; i < 600; ++i)
        line += shuffle[i % 4];
    // 23 characters of command and 600 * 5 of moves make 3023; blanks fill the line to 204800
    // before the newline.
    line += std::string(200 * 1024 - line.size(), ' ') + "\n";
    const testing::EngineRun run = run_engine_program(line + "go depth 3\n");
    const std::string move = best_move(run.output);
    ASSERT_EQ(move.size(), 4u) << run.output;
    EXPECT_TRUE(move[1] == '1' || move[1] == '2') << "a move for White from the start position: " << move;
    EXPECT_EQ(run.output.find("too long"), std::string::npos) << run.output;
}

TEST(Program, ANulByteEndsOnlyItsOwnCommand) {
    // The explicit length 8 carries the NUL and the text behind it into the input; a plain C
    // string would end at abc. The rest of that line is dropped and the next line is read as its
    // own command.
    const testing::EngineRun run =
        run_engine_program(std::string("abc\0def\n", 8) + "position startpos moves e2e4 e7e5\n"
                                                          "go depth 3\n");
    EXPECT_TRUE(run.output.starts_with(std::string(Banner) + "Unknown command abc\n")) << run.output;
    // The position line was read: White's e-pawn has left e2.
    const std::string move = best_move(run.output);
    ASSERT_EQ(move.size(), 4u) << run.output;
    EXPECT_NE(move.substr(0, 2), "e2") << run.output;
}

TEST(Program, BookFromTheWorkingFolder) {
    os::testing::TempFolder folder;
    // The book's one line starts with g2g3, so that move has 100 percent and the random choice is
    // fixed.
    folder.Add("quendelw.obk", "g2g3 g7g6\n");
    const testing::EngineRun run = run_engine_program(
        "setoption name OwnBook value true\nposition startpos\ngo\nposition startpos moves g2g3\ngo\n",
        folder.Path());
    // Black has no book: the search answers.
    const std::string output = testing::without_progress(run.output);
    // The move found by the search is not fixed, so it is cut out of the output and put into the
    // expected text; the rest has to match exactly.
    const size_t last = output.rfind("bestmove ");
    const std::string answer = output.substr(last + 9, output.find('\n', last) - last - 9);
    EXPECT_EQ(output, std::string(Banner) +
                          "info string Opening book found: quendelw.obk\n"
                          "info string Opening book missing: quendelb.obk\n\n"
                          "info string book moves percentage: g2g3(100) random book move: g2g3\n"
                          "bestmove g2g3\n"
                          "bestmove " +
                          answer + "\n" + testing::closing_line);
}

TEST(Program, DamagedBookFileIsHarmless) {
    os::testing::TempFolder folder;
    // The length is given because the text starts with a NUL. Bytes that are no text, a run of
    // 3000 letters and blank lines must yield no book move, and the search answers instead.
    folder.Add("quendelw.obk", std::string("\0\xff\xfe e2e4\n", 8) + std::string(3000, 'q') + "\n\n\n");
    folder.Add("quendelb.obk", "");
    const testing::EngineRun run =
        run_engine_program("setoption name OwnBook value true\nposition startpos\ngo\n", folder.Path());
    EXPECT_EQ(run.output.find("book move"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bestmove "), std::string::npos) << run.output;
    EXPECT_EQ(run.exit_status, 0);
}

TEST(Program, HashThatCannotBeAllocatedKeepsTheOldTable) {
#if defined(BRASTEL_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#else
    // The process gets 512 MiB, less than the 1024 MiB asked for, so the allocation fails. The
    // readyok after the message shows that the engine goes on running.
    const testing::EngineRun run =
        run_engine_program("setoption name Hash value 1024\nisready\n", "/tmp", 512ul << 20);
    EXPECT_EQ(run.output, std::string(Banner) +
                              "info string Hash of 1024 MiB cannot be allocated; keeping the table of 4 MiB\n"
                              "readyok\n" +
                              testing::closing_line);
    EXPECT_EQ(run.exit_status, 0);
#endif
}

} // namespace
} // namespace quendel
