// The command loop driven line by line inside the test: positions and their move lists,
// "go" parameters, options and refusals.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "quendel/book.h"
#include "quendel/fen.h"
#include "quendel/position.h"
#include "quendel/trans.h"
#include "quendel/uci.h"

namespace quendel {
namespace {

using testing::bit;
using testing::sq;

// Runs command lines and returns what they printed.
std::string run(std::initializer_list<const char*> lines, int32_t* side) {
    // Lines run in order against the engine's global state, and side carries over from one line to
    // the next, so a later line sees the position an earlier one left.
    testing::OutputCapture out;
    for (const char* line : lines)
        EXPECT_TRUE(uci_command(line, side)) << line;
    // The filter drops progress output, so tests can compare the remaining text exactly.
    return testing::without_progress(out.text());
}

TEST(Position, StartposWithMoves) {
    // Starting at -1, which is neither colour, shows that the command itself wrote the side.
    int32_t side = -1;
    EXPECT_EQ(run({"position startpos moves e2e4 e7e5\n"}, &side), "");
    EXPECT_EQ(side, White);
    // The history index counts half-moves, so one move by each player gives 2.
    EXPECT_EQ(history_index(), 2);
    EXPECT_TRUE(pieces[Black][Pawn] & bit("e5"));
}

// Keywords match in any letter case, and a carriage return before the newline must not become part
// of the last move token.
TEST(Position, CommandWordsInAnyCase) {
    int32_t side = -1;
    EXPECT_EQ(run({"POSITION StartPos MOVES e2e4\r\n"}, &side), "");
    EXPECT_EQ(side, Black);
}

// The counter from the FEN lands in the first history record and grows from there: g1f3 is neither
// a capture nor a pawn move, so 12 becomes 13 in the current record while H[0] keeps 12.
TEST(Position, FenWithHalfMoveCounterAndAMove) {
    int32_t side = -1;
    run({"position fen 4k3/8/8/8/8/8/8/4K1N1 w - - 12 40 moves g1f3\n"}, &side);
    EXPECT_EQ(H[0].fifty, 12);
    EXPECT_EQ(status->fifty, 13);
    EXPECT_EQ(side, Black);
}

TEST(Position, PromotionLetters) {
    // A missing letter means a queen, and so does one that names no legal promotion piece, such as
    // k. Letters count in either case.
    const std::pair<const char*, int32_t> cases[] = {{"a7a8", Queen},   {"a7a8n", Knight}, {"a7a8N", Knight},
                                                     {"a7a8b", Bishop}, {"a7a8R", Rook},   {"a7a8k", Queen}};
    for (const auto& [token, kind] : cases) {
        int32_t side = -1;
        // The string is a named local because run takes raw pointers, which must stay valid until
        // the command has been executed.
        const std::string line =
            std::string("position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves ") + token + "\n";
        run({line.c_str()}, &side);
        EXPECT_TRUE(pieces[White][kind] & bit("a8")) << token;
    }
}

struct RefusedMoves {
    const char* name;
    const char* line;
    const char* printed;
    int32_t moves_made;
    int32_t side;
};

// Moves before the refused token stay on the board and those after it are ignored. In the second
// case e1e3 is refused after two half-moves, so the legal g1f3 is never played and White is still
// to move. In the third, the rook on e2 shields its king from the rook on e8 and may not leave the
// file. The overlong token is cut short in the message, and the e2e4 it begins with is not played.
TEST(Position, ARefusedTokenEndsTheListAndKeepsTheSide) {
    const RefusedMoves cases[] = {
        {"impossible move", "position startpos moves e2e5\n", "Illegal move: e2e5\n", 0, White},
        {"stops at the refusal", "position startpos moves e2e4 e7e5 e1e3 g1f3\n", "Illegal move: e1e3\n", 2,
         White},
        {"own king left in check", "position fen 4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1 moves e2d2\n",
         "Illegal move: e2d2\n", 0, White},
        {"garbage token", "position startpos moves e2e4 ##\n", "Illegal move: ##\n", 1, Black},
        {"overlong token", "position startpos moves e2e4aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
         "Illegal move: e2e4aaaaaaaaaaa...\n", 0, White},
    };
    for (const auto& c : cases) {
        int32_t side = -1;
        EXPECT_EQ(run({c.line}, &side), c.printed) << c.name;
        EXPECT_EQ(history_index(), c.moves_made) << c.name;
        EXPECT_EQ(side, c.side) << c.name;
    }
}

// The side field q makes the FEN invalid. The board, the history and Black's turn must survive
// from the first command, and e1e2 must not be tried on the old position.
TEST(Position, MalformedFenKeepsThePreviousPositionAndSkipsItsMoves) {
    int32_t side = -1;
    run({"position startpos moves e2e4\n"}, &side);
    // A copy is taken, not the pointer, because the next command could change the record that
    // status points to.
    const THistory before = *status;
    const std::string printed = run({"position fen 4k3/8/8/8/8/8/8/4K3 q - - 0 1 moves e1e2\n"}, &side);
    // Only the beginning of the message is fixed here; the text after it may change freely.
    EXPECT_EQ(printed.rfind("Error!\n", 0), 0u) << printed;
    EXPECT_EQ(side, Black);
    EXPECT_EQ(history_index(), 1);
    EXPECT_EQ(status->hash, before.hash);
}

// Both knights go out and back, so the position repeats every four half-moves and each token is
// legal at its turn. Only the length of the list can stop it.
TEST(Position, AMoveListTooLongForTheHistoryStops) {
    std::string line = "position startpos moves";
    const char* shuffle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
    for (int i = 0; i < MaxGameMoves + 8; ++i)
        line += shuffle[i % 4];
    line += "\n";
    int32_t side = -1;
    const std::string printed = run({line.c_str()}, &side);
    // Tokens are numbered from 0, so the first one that no longer fits has index MaxGameMoves. Its
    // leading space in the shuffle table also supplies the space after "before".
    EXPECT_EQ(printed, std::string("info string Move list too long; stopped before") +
                           shuffle[MaxGameMoves % 4] + "\n");
    EXPECT_EQ(history_index(), MaxGameMoves);
    // White moves first, so Black is to move after an odd number of half-moves.
    EXPECT_EQ(side, MaxGameMoves % 2 ? Black : White);
}

// The second command continues from the board left by the first. A bare "position", with or
// without a newline, prints nothing.
TEST(Position, WithoutStartposOrFenTheMovesApplyToTheCurrentPosition) {
    int32_t side = -1;
    run({"position startpos\n", "position moves e2e4\n"}, &side);
    EXPECT_EQ(history_index(), 1);
    EXPECT_EQ(run({"position\n", "position"}, &side), "");
}

// The second half covers bad input: a word in place of a number reads as 0, a number too large for
// 32 bits is capped at INT32_MAX, and a keyword at the end of the line without its value gives 0.
TEST(Go, ReadsItsParameters) {
    const TGoParams go =
        parse_go("go wtime 1000 btime 2000 winc 10 binc 20 movestogo 7 depth 5 nodes 9 mate 3 "
                 "movetime 400 ponder infinite\n");
    EXPECT_EQ(go.wtime, 1000);
    EXPECT_EQ(go.btime, 2000);
    EXPECT_EQ(go.winc, 10);
    EXPECT_EQ(go.binc, 20);
    EXPECT_EQ(go.movestogo, 7);
    EXPECT_EQ(go.depth, 5);
    EXPECT_EQ(go.nodes, 9);
    EXPECT_EQ(go.mate, 3);
    EXPECT_EQ(go.movetime, 400);
    EXPECT_EQ(go.ponder, 1);
    EXPECT_EQ(go.infinite, 1);
    const TGoParams odd = parse_go("go wtime abc btime 99999999999999 depth");
    EXPECT_EQ(odd.wtime, 0);
    EXPECT_EQ(odd.btime, INT32_MAX);
    EXPECT_EQ(odd.depth, 0);
    EXPECT_EQ(parse_go("go").infinite, 0);
}

// White is in check, so the search starts at depth 2 even though depth 1 was asked for.
TEST(Go, AnswersAndPlaysTheMove) {
    int32_t side = -1;
    // The king's capture of the queen is the only legal move.
    const std::string printed = run({"position fen 7k/8/8/8/8/8/6PP/6qK w - - 0 1\n", "go depth 1\n"}, &side);
    EXPECT_TRUE(printed.starts_with("bestmove h1g1 ponder ")) << printed;
    // think leaves the position unchanged, so finding the king on g1 shows that the go command
    // played the answer on the board.
    EXPECT_TRUE(pieces[White][King] & bit("g1"));
    EXPECT_EQ(side, White); // the loop's side stays until the next "position"
}

// The rook on a1 mates along the back rank, as White's own pawns block f2, g2 and h2. With no move
// to give, the answer is the null move 0000, printed after the claim. In the second position the
// claim follows the best move, because the game ends only once that move is played.
TEST(Go, ClaimsTheEndOfTheGame) {
    int32_t side = -1;
    EXPECT_EQ(run({"position fen 6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1\n", "go\n"}, &side),
              "No legal move found. Start a new game.\n"
              "info string 0-1 {QuendelVarlo claims White is mated}\n"
              "bestmove 0000\n");
    // The only legal move leaves bare kings.
    const std::string printed = run({"position fen 7k/8/8/8/8/8/8/6qK w - - 0 1\n", "go\n"}, &side);
    EXPECT_TRUE(printed.starts_with("bestmove h1g1")) << printed;
    EXPECT_TRUE(printed.ends_with(
        "\ninfo string 1/2-1/2 {QuendelVarlo claims Draw by insufficient mating material}\n"))
        << printed;
}

// Sizes below 4 MB become 16, others round down to a power of two: 5 gives 4 and 100 gives 64. An
// entry takes 16 bytes, so 64 MB holds 4194304 entries, and the count is three more than that.
TEST(Options, HashSizesAndRefusals) {
    int32_t side = -1;
    const std::pair<const char*, uint32_t> cases[] = {{"setoption name Hash value 1\n", 16},
                                                      {"setoption name hash value 5\n", 4},
                                                      {"SETOPTION NAME HASH VALUE 64\n", 64},
                                                      {"setoption name Hash value 100\n", 64}};
    for (const auto& [line, megabytes] : cases) {
        EXPECT_EQ(run({line}, &side), "") << line;
        EXPECT_EQ(tt.mask + 1, (megabytes << 20) / 16) << line;
        EXPECT_EQ(tt.count, tt.mask + 4) << line;
    }
    EXPECT_EQ(run({"setoption name Hash value lots\n"}, &side),
              "info string Hash value is not a number: setoption name Hash value lots\n");
    // A refused value leaves the table at the 64 MB set by the last case.
    EXPECT_EQ(tt.mask + 1, (64u << 20) / 16);
    run({"setoption name Hash value 4\n"}, &side);
}

// Store and probe both use the current record, so they address the same entry. A probe that misses
// writes nothing to out, so move 0 shows that the stored move 1 is gone.
TEST(Options, ClearHashEmptiesTheTable) {
    int32_t side = -1;
    run({"position startpos\n"}, &side);
    trans_store(tt, status, 1, 5, 0, 0, 0);
    tt.age = 9;
    run({"setoption name Clear Hash value true\n"}, &side);
    TTransProbe out;
    trans_probe(tt, status, &out);
    EXPECT_EQ(out.move, 0u);
    EXPECT_EQ(tt.age, 0);
    trans_store(tt, status, 1, 5, 0, 0, 0);
    run({"ucinewgame\n"}, &side);
    // The store before it filled an empty slot and raised the counter, so 0 here shows that a new
    // game clears the table too.
    EXPECT_EQ(tt.used, 0u);
}

// Turning the book on always reports a line about it, of which only the opening words are checked.
// Turning it off must also reset the book pointer to null.
TEST(Options, PonderAndBookSwitches) {
    int32_t side = -1;
    run({"setoption name Ponder value true\n"}, &side);
    EXPECT_EQ(rsi.ponder_option, 1);
    run({"setoption name Ponder value false\n"}, &side);
    EXPECT_EQ(rsi.ponder_option, 0);
    const std::string printed = run({"setoption name OwnBook value true\n"}, &side);
    EXPECT_EQ(use_own_book, 1);
    EXPECT_NE(printed.find("info string Opening book "), std::string::npos);
    run({"setoption name OwnBook value false\n"}, &side);
    EXPECT_EQ(use_own_book, 0);
    EXPECT_EQ(wbook, nullptr);
}

// The echo keeps the line's own newline and adds another, hence the blank lines. Outside a search
// stop and ponderhit count as unknown, and so does Clear Hash with the value false.
TEST(Commands, UnknownLinesAreEchoed) {
    int32_t side = -1;
    EXPECT_EQ(run({"stop\n", "ponderhit\n", "\n", "setoption name Clear Hash value false\n"}, &side),
              "Unknown command stop\n\nUnknown command ponderhit\n\nUnknown command \n\n"
              "Unknown command setoption name Clear Hash value false\n\n");
    EXPECT_EQ(run({"IsReady\n"}, &side), "readyok\n");
    // This bypasses run, which expects true from each line; false is the signal to leave the loop.
    EXPECT_FALSE(uci_command("QUIT\n", &side));
}

} // namespace
} // namespace quendel
