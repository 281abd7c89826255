// Random and damaged PGN texts through the reader: whatever it accepts, the writer must give
// back as text that reads to the same game (pgn_round_trip.h). The games are random walks of
// legal moves with variations, comments and glyphs; a share of them is then damaged token by
// token (brackets, braces, results and moves put in, left out or swapped) or sign by sign,
// which is where the reader meets shapes no writer makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pgn_round_trip.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/notation_record.h"

namespace rules {
namespace {

// Runs of the random test; RULES_PGN_FUZZ_RUNS asks for more when hunting.
int32_t FuzzRuns() {
    // atoi gives 0 for a value that does not start with a number, and zero runs fail the final
    // count in the random test, as 0 is not greater than 0.
    const char* runs = std::getenv("RULES_PGN_FUZZ_RUNS");
    return runs ? std::atoi(runs) : 2000;
}

// Starts with promotions, castling both ways and an en-passant capture close at hand.
const char* const StartFens[] = {
    "",
    "r3k2r/1P4pp/8/3Pp3/8/8/P5PP/R3K2R w KQkq e6 0 12",
    "4k3/1P6/8/8/8/8/6p1/4K3 b - - 0 40",
};

// Builds one PGN text from a seed. Text picks a start position, Line walks legal moves from it and
// calls itself for variations, and Play writes and makes each move through player. Damage and line
// ends are applied to the finished text.
class TRandomGame {
public:
    explicit TRandomGame(uint32_t Seed) : random(Seed) { player.English = true; }

    std::string Text() {
        std::string text = "[Event \"" + Pick({"x", "The \\\"Open\\\"", "(a) {b} [c]", "%;"}) + "\"]\n";
        // The empty entry stands for the normal start position and writes no FEN tag; the others
        // overwrite board and state below.
        const std::string fen = StartFens[Below(std::size(StartFens))];
        TSchachbrett board = StartPosition();
        TZug state;
        state.Side = White;
        state.Castling = CastleAll;
        if (!fen.empty()) {
            text += "[FEN \"" + fen + "\"]\n";
            uint16_t moveNumber = 1;
            FENToPosition(fen, board, state, nullptr, moveNumber);
        }
        text += "\n";
        if (Chance(8))
            text += Comment() + " ";
        // The main line gets 2 to 31 plies, fewer if the moves run out. The result is drawn at
        // random and need not fit the position.
        text += Line(board, state, 0, 2 + Below(30)) + " " + Pick({"*", "1-0", "0-1", "1/2-1/2"});
        if (Chance(2))
            text = Damaged(text);
        // Line ends come last because Damaged finds the movetext by the first "\n\n", which would
        // be gone after a change to "\r".
        return LineEnds(text);
    }

private:
    bool Chance(uint32_t OneIn) { return Below(OneIn) == 0; }
    // The distribution includes both ends, so Below(4) gives 0 to 3. Bound must be at least 1, as
    // 0 - 1 would wrap around; callers check for empty lists or add 1.
    uint32_t Below(size_t Bound) { return std::uniform_int_distribution<uint32_t>(0, Bound - 1)(random); }
    std::string Pick(std::initializer_list<const char*> Choices) {
        return Choices.begin()[Below(Choices.size())];
    }

    // Pawns and kings need the whole state for en passant and castling, the other pieces just the
    // side. The default case can mean the king because LegalMoves skips empty squares.
    static void Targets(const TSchachbrett& Board, const TZug& State, int32_t From, TSquareList& List) {
        switch (std::abs(Board[From])) {
        case Pawn:
            PawnTargets(From, State, Board, &List);
            break;
        case Rook:
            RookTargets(From, State.Side, Board, &List);
            break;
        case Bishop:
            BishopTargets(From, State.Side, Board, &List);
            break;
        case Knight:
            KnightTargets(From, State.Side, Board, &List);
            break;
        case Queen:
            QueenTargets(From, State.Side, Board, &List);
            break;
        default:
            KingTargets(From, State, Board, &List);
        }
    }

    static std::vector<TZug> LegalMoves(const TSchachbrett& Board, const TZug& State) {
        std::vector<TZug> moves;
        TSquareList targets;
        for (int32_t from = FirstSquare; from <= LastSquare; ++from) {
            // The product is positive for a piece of the side to move, zero for an empty square
            // and negative for an enemy piece. IsOnBoard goes first to skip the border squares of
            // the 120-square board.
            if (!IsOnBoard(from) || Board[from] * State.Side <= 0)
                continue;
            Targets(Board, State, from, targets);
            for (const int32_t to : targets) {
                // The copy of State hands IsLegalMove the side, castling rights and en-passant
                // square along with the move.
                TZug move = State;
                move.From = static_cast<uint8_t>(from);
                move.To = static_cast<uint8_t>(to);
                if (IsLegalMove(Board, move))
                    moves.push_back(move);
            }
        }
        return moves;
    }

    // The move's text, then the move played on Board and State.
    std::string Play(const TZug& Legal, TSchachbrett& Board, TZug& State) {
        const int32_t side = State.Side;
        const int32_t piece = Board[Legal.From];
        const int32_t type = std::abs(piece);
        // Starts blank instead of copying Legal, so an en-passant square from the previous move
        // does not carry over.
        TZug move;
        move.From = Legal.From;
        move.To = Legal.To;
        move.Side = State.Side;
        move.Captured = static_cast<int8_t>(Board[move.To]);
        if (type == King && std::abs(move.To - move.From) == 2)
            move.CastlingKind = move.To > move.From ? 1 : 2;
        // The square passed over: e2 to e4 is 35 to 55, so EnPassant becomes 45, which is e3.
        if (type == Pawn && std::abs(move.To - move.From) == 20)
            move.EnPassant = static_cast<int8_t>((move.From + move.To) / 2);
        // A pawn that changes file onto an empty square captures en passant. For White's d5xe6, 64
        // to 75, the victim stands on 75 - 10 = 65, e5. Captured is set by hand, since the target
        // square held nothing.
        if (type == Pawn && (move.To - move.From) % 10 != 0 && Board[move.To] == Empty) {
            move.EnPassantVictim = static_cast<uint8_t>(move.To - 10 * side);
            move.Captured = static_cast<int8_t>(-side);
        }
        if (type == Pawn && (move.To >= 91 || move.To <= 28))
            move.Promotion = static_cast<int8_t>(side * (Queen - static_cast<int32_t>(Below(4))));
        player.CurrentBoard = Board;
        player.CurrentState = move;
        // Cleared so that the count below covers this move's candidates. With more than one, both
        // file and rank are marked, which names the full origin square.
        player.Candidates.clear();
        if (type != Pawn && type != King && player.FindPieces(type, move.To, true) &&
            player.Candidates.size() > 1)
            move.Marks = ZugMarkFile | ZugMarkRank;
        // The text is made while player still holds the position before the move; DoMove changes
        // that board. The rights and the side to move are filled in between, so that the state
        // stored describes the position afterwards.
        std::string text = player.MoveText(move);
        move.Castling = RightsAfterMove(State.Castling, piece, move.From, move.To);
        move.Side = static_cast<int8_t>(-side);
        player.CurrentState = move;
        player.DoMove();
        Board = player.CurrentBoard;
        State = move;
        return text;
    }

    std::string Comment() {
        // Holds an opening brace but no closing one, because PGN comments do not nest and the
        // first closing brace would end the comment early. The last byte is not valid UTF-8 on its
        // own.
        static const std::string letters = "ab Z09 %;[]()!?.$*-/{\"\\\t\xe9";
        std::string text = "{";
        for (uint32_t n = Below(Chance(4) ? 200 : 12); n > 0; --n)
            text += letters[Below(letters.size())];
        return text + "}";
    }

    // Up to Length moves from Board and State, each possibly with glyphs, comments and
    // variations of its own (to a depth of three).
    std::string Line(TSchachbrett Board, TZug State, int32_t Depth, uint32_t Length) {
        std::string text;
        // Tells whether a Black move can go without a number. It is false at the start of a line
        // and after a variation, where Black's move is written with "7...". The 7 is fixed,
        // whatever the real move number.
        bool numbered = false;
        for (uint32_t n = 0; n < Length; ++n) {
            const std::vector<TZug> moves = LegalMoves(Board, State);
            if (moves.empty())
                break;
            if (!text.empty())
                text += " ";
            if (!Chance(5))
                text += State.Side == White ? "7. " : numbered ? "" : "7... ";
            // A variation replaces the move just played, so it has to start from the position
            // before it.
            const TSchachbrett boardBefore = Board;
            const TZug stateBefore = State;
            text += Play(moves[Below(moves.size())], Board, State);
            numbered = true;
            if (Chance(6))
                text += Pick({"!", "?", "!!", "?!", "+"});
            if (Chance(6))
                text += " $" + std::to_string(Below(9));
            if (Chance(5))
                text += " " + Comment();
            // A move can get several variations side by side. Below(5) may give 0, which writes an
            // empty "()".
            while (Depth < 3 && Chance(6)) {
                text += " (" + Line(boardBefore, stateBefore, Depth + 1, Below(5)) + ")";
                numbered = false;
            }
        }
        return text;
    }

    // One to three damages between the space-separated tokens, or one sign put into the
    // movetext anywhere, inside a move or a comment too.
    std::string Damaged(const std::string& Text) {
        if (Chance(3)) {
            static const std::string signs = "(){}[]$;%!?.*-+=#0O1/ \n\t";
            const size_t movetext = Text.find("\n\n") + 2;
            return Text.substr(0, movetext) + SignDamaged(Text.substr(movetext), signs[Below(signs.size())]);
        }
        const size_t movetext = Text.find("\n\n") + 2;
        std::vector<std::string> tokens;
        // Spaces inside comments split too, so a damage can hit the middle of a comment. The tags
        // before movetext are left alone.
        for (size_t at = movetext; at < Text.size();) {
            const size_t end = std::min(Text.find(' ', at), Text.size());
            tokens.push_back(Text.substr(at, end - at));
            at = end + 1;
        }
        for (uint32_t n = 1 + Below(3); n > 0; --n) {
            // May equal tokens.size(), which is a valid place to insert; erasing and swapping
            // check the bound first.
            const size_t at = Below(tokens.size() + 1);
            switch (Below(4)) {
            case 0:
                // The newlines matter: a semicolon comment runs to the end of its line, and a
                // percent sign escapes a line just when it stands in the first column.
                tokens.insert(tokens.begin() + at,
                              Pick({"(", ")", "((", "))", "()", "( (", ") )", "{", "}", "{x}", "$1", "*",
                                    "--", "1.", "...", ";c\n", "\n%e\n", "Nf3"}));
                break;
            case 1:
                if (at < tokens.size())
                    tokens.erase(tokens.begin() + at);
                break;
            case 2:
                // The inserted token is an element of the same vector, which vector::insert has to
                // handle even when it reallocates.
                if (!tokens.empty())
                    tokens.insert(tokens.begin() + at, tokens[Below(tokens.size())]);
                break;
            default:
                if (at + 1 < tokens.size())
                    std::swap(tokens[at], tokens[at + 1]);
            }
        }
        std::string text = Text.substr(0, movetext);
        for (const std::string& token : tokens)
            text += token + " ";
        return text;
    }

    std::string SignDamaged(std::string Movetext, char Sign) {
        const size_t at = Below(Movetext.size() + 1);
        // Chance picks deletion half the time, but at the very end there is nothing to delete, so
        // Sign is appended.
        if (Chance(2) && at < Movetext.size())
            Movetext.erase(at, 1);
        else
            Movetext.insert(at, 1, Sign);
        return Movetext;
    }

    std::string LineEnds(std::string Text) {
        const std::string end = Pick({"\n", "\r\n", "\r"});
        std::string text;
        for (char c : Text)
            text += c == '\n' ? end : std::string(1, c);
        return text;
    }

    // Every draw comes from this one generator, so adding or reordering a draw changes the texts
    // that later draws produce for the same seed.
    std::mt19937 random;
    TNotationRecord player; // plays the moves and writes their text
};

TEST(PgnFuzzTest, EveryRandomOrDamagedGameTheReaderTakesReadsBackAsWritten) {
    // Counts texts that were really read. Without it the test would also pass if the reader
    // refused everything.
    int32_t accepted = 0;
    const int32_t runs = FuzzRuns();
    for (int32_t run = 0; run < runs; ++run) {
        // The run number is the seed, so the number in a failure message is enough to build the
        // same text again.
        TRandomGame game(static_cast<uint32_t>(run));
        const std::string text = game.Text();
        bool taken = false;
        ASSERT_TRUE(WrittenGameReadsBack(text, &taken)) << "run " << run;
        accepted += taken ? 1 : 0;
    }
    // Most random games are whole; damage refuses part of the rest.
    EXPECT_GT(accepted, runs / 2);
}

// Shapes that real files and earlier faults hold; each is read and written back, or refused.
TEST(PgnFuzzTest, TheCorpusReadsBackAsWritten) {
    // Covers doubled and empty parentheses, comments before moves and a percent sign that line
    // wrapping could move into the first column. The last game combines an en-passant capture, an
    // underpromotion and castling on both sides.
    const char* const corpus[] = {
        "[Event \"x\"]\n\n1.e4 e5 2.Nf3 ((2.Nc3 Nc6) 2...Nf6) Nc6 3.Bb5 *",
        "[Event \"x\"]\n\n1.e4 e5 2.Nf3 Nc6 ( ( 3.Bb5 ) ) *",
        "[Event \"x\"]\n\n1.e4 () e5 ({a} ) 2.Nf3 *",
        "[Event \"x\"]\n\n1.e4 e5 (1...c5 (1...e6) 2.Nf3) (1...d5) 2.Nf3 $1 $7 {a} {b} *",
        "[Event \"x\"]\n\n{before} 1. {also before} e4 $3 *",
        "[Event \"x\"]\n\n1.e4 {a comment with % and ; and [brackets] that runs on past the eightieth column "
        "%of the line} e5 *",
        "[FEN \"r3k2r/1P4pp/8/3Pp3/8/8/P5PP/R3K2R w KQkq e6 0 12\"]\n\n12.dxe6 (12.bxa8=N O-O) O-O-O 13.O-O "
        "*",
    };
    for (const char* text : corpus)
        EXPECT_TRUE(WrittenGameReadsBack(text)) << text;
}

} // namespace
} // namespace rules
