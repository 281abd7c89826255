/*
 * Converts between FEN text and the 10x12 board. Reading goes through a TFenParse: Read splits the
 * text into fields, hands them in order to the field methods and ends with Playable, and the first
 * failure stores its message and stops the parse. The order matters, because the en-passant square
 * is judged against the board and the side read before it. The caller's variables are written only
 * after the whole parse has succeeded. Writing walks the board from rank 8 down to rank 1, and
 * CurrentFEN first derives the castling rights from the move counts of the home squares.
 */
#include "fen.h"

#include <charconv>
#include <cstring>
#include <sstream>
#include <vector>

#include "game_state.h"
#include "position_check.h"

namespace rules {

namespace {

// Inverse of the square formula in Placement: 55 gives column 5, so 'e', and 55 / 10 - 1 = 4, so
// "e4".
std::string NameOf(int32_t square) {
    return {static_cast<char>('a' + square % 10 - 1), static_cast<char>('0' + square / 10 - 1)};
}

std::string CastlingLetters(uint8_t rights) {
    if (rights == 0)
        return "-";
    std::string letters;
    if (rights & CastleWhiteShort)
        letters += 'K';
    if (rights & CastleWhiteLong)
        letters += 'Q';
    if (rights & CastleBlackShort)
        letters += 'k';
    if (rights & CastleBlackLong)
        letters += 'q';
    return letters;
}

// Scratch result of one parse. The field methods return false through Fail, so a half-filled
// object is simply dropped by FENToPosition.
struct TFenParse {
    TSchachbrett Board = EmptyBoard();
    TZug State;
    TFischerInfo Fischer{};
    bool HasMoveNumber = false;
    uint16_t MoveNumber = 0;
    std::string Error;

    bool Fail(const std::string& message) {
        Error = message;
        return false;
    }

    // Squares arrive in reading order, rank 8 first. A zero entry means no rook noted yet, which
    // works because 0 is no board square. A third rook of a colour overwrites the second entry.
    void NoteFischer(char letter, int32_t square) {
        const auto s = static_cast<uint8_t>(square);
        switch (letter) {
        case 'K':
            Fischer[5] = s;
            break;
        case 'k':
            Fischer[6] = s;
            break;
        case 'R':
            Fischer[Fischer[1] == 0 ? 1 : 2] = s;
            break;
        case 'r':
            Fischer[Fischer[3] == 0 ? 3 : 4] = s;
            break;
        default:
            break;
        }
    }

    bool Placement(std::string field) {
        // Two empty ranks may stand as "88" without a separator.
        for (size_t at = field.find("88"); at != std::string::npos; at = field.find("88"))
            field.replace(at, 2, "8/8");
        // Starts with one rank, so seven slashes make eight. A doubled slash leaves an empty rank,
        // which fails the square count below.
        std::vector<std::string> ranks(1);
        for (char c : field) {
            if (c == '/')
                ranks.emplace_back();
            else
                ranks.back() += c;
        }
        if (ranks.size() != 8)
            return Fail("the placement has " + std::to_string(ranks.size()) + " ranks instead of 8");
        for (int32_t r = 0; r < 8; ++r) {
            const int32_t rank = 8 - r;
            int32_t file = 1;
            for (char c : ranks[r]) {
                if (c >= '1' && c <= '8') {
                    file += c - '0';
                    continue;
                }
                // strchr also finds the terminating zero of FenLetters, so a zero character has to
                // be refused first or it would pass as a piece.
                const char* letter = c == ' ' || c == '\0' ? nullptr : std::strchr(FenLetters, c);
                if (!letter)
                    return Fail(std::string("unknown piece letter '") + c + "'");
                // Must come before the write: a digit may already have pushed file past the edge,
                // as in "8p", where file is 9 when the pawn is read.
                if (file > 8)
                    return Fail("rank " + std::to_string(rank) + " has more than 8 squares");
                const int32_t square = 10 * (rank + 1) + file;
                // The letter's index less 6 is the signed piece code, the reverse of
                // FenLetters[piece + 6] in PositionToFEN.
                const int32_t piece = static_cast<int32_t>(letter - FenLetters) - 6;
                Board[square] = piece;
                NoteFischer(c, square);
                ++file;
            }
            // file is the next free column, so a full rank ends on 9: "4P3" runs 1, 5, 6, 9. Too
            // short and too long ranks both fail here.
            if (file != 9)
                return Fail("rank " + std::to_string(rank) + " does not have 8 squares");
        }
        return true;
    }

    bool Side(const std::string& field) {
        if (field != "w" && field != "b")
            return Fail("the side to move must be 'w' or 'b', not '" + field + "'");
        State.Side = field == "w" ? White : Black;
        return true;
    }

    bool Castling(const std::string& field) {
        if (field == "-")
            return true;
        // The bits are or-ed, so the order and repetition of letters do not matter. They are only
        // claims until Playable compares them with the board.
        for (char c : field) {
            switch (c) {
            case 'K':
                State.Castling |= CastleWhiteShort;
                break;
            case 'Q':
                State.Castling |= CastleWhiteLong;
                break;
            case 'k':
                State.Castling |= CastleBlackShort;
                break;
            case 'q':
                State.Castling |= CastleBlackLong;
                break;
            default:
                // Rook files of chess960 castling carry nothing here.
                if (!((c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h')))
                    return Fail("bad castling field '" + field + "'");
            }
        }
        return true;
    }

    bool EnPassant(const std::string& field) {
        if (field == "-")
            return true;
        if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
            return Fail("bad en-passant field '" + field + "'");
        // The marker sets no en-passant square. The move number 1 is a default, which Read
        // replaces when counters follow.
        if (field == "f1") { // the game's chess960 marker
            Fischer[0] = 1;
            HasMoveNumber = true;
            MoveNumber = 1;
            return true;
        }
        // Kept only where a pawn can just have passed it: a square that no double step can
        // have made would let a capture take a pawn from nowhere.
        const int32_t square = SquareTo120(static_cast<uint8_t>((field[1] - '1') * 8 + (field[0] - 'a')));
        // For "e3" the index is 2 * 8 + 4 = 20, which is square 45 on the 10x12 board.
        State.EnPassant = static_cast<int8_t>(PossibleEnPassant(Board, State.Side, square));
        return true;
    }

    // The whole field must be digits: from_chars takes no sign for an unsigned value, and stop !=
    // end refuses trailing text such as "12x". The upper limit keeps the later cast to uint16_t
    // lossless.
    bool Counter(const std::string& field, const char* name, uint32_t& value) {
        const char* end = field.data() + field.size();
        const auto [stop, error] = std::from_chars(field.data(), end, value);
        if (error != std::errc() || stop != end || value > 65535)
            return Fail(std::string("the ") + name + " '" + field + "' is not a number from 0 to 65535");
        return true;
    }

    bool Read(const std::string& text) {
        std::istringstream stream(text);
        std::vector<std::string> fields;
        for (std::string field; stream >> field;)
            fields.push_back(field);
        if (fields.empty())
            return Fail("the text is empty");
        if (fields.size() < 2 || fields.size() > 6)
            return Fail("expected 2 to 6 fields, found " + std::to_string(fields.size()));
        if (!Placement(fields[0]) || !Side(fields[1]))
            return false;
        if (fields.size() > 2 && !Castling(fields[2]))
            return false;
        if (fields.size() > 3 && !EnPassant(fields[3]))
            return false;
        uint32_t value = 0;
        if (fields.size() > 4 && !Counter(fields[4], "half-move clock", value))
            return false;
        // With six fields this overwrites the half-move clock, which is checked but not kept. With
        // five, fields.back() is the same field again, so the single number counts as the move
        // number.
        if (fields.size() > 4 && !Counter(fields.back(), "move number", value))
            return false;
        if (fields.size() > 4) {
            HasMoveNumber = true;
            MoveNumber = static_cast<uint16_t>(value == 0 ? 1 : value); // games count from 1
        }
        return Playable();
    }

    // The position check refuses what it knows no game reaches (kings, pawns on the end
    // ranks, the side not to move in check, material, checks; position_check.h); rights
    // the board cannot have are dropped (chess960 rights name rooks that need not stand in
    // the corners, but on the king's back rank).
    bool Playable() {
        if (const std::string fault = PositionFault(Board, State.Side); !fault.empty())
            return Fail(fault);
        // Runs after all fields, since the chess960 flag comes from the en-passant field and
        // selects which rule the rights are held to.
        State.Castling = RightsOnBoard(Board, State.Castling, Fischer[0] != 0);
        return true;
    }
};

} // namespace

std::string PositionToFEN(const TSchachbrett& Board, const TZug& State, int32_t MoveNumber, bool Chess960) {
    std::string text;
    // row is the 0..63 index of the rank's a-file square: 56 is a8, 0 is a1.
    for (int32_t row = 56; row >= 0; row -= 8) {
        int32_t empty = 0;
        for (int32_t i = row; i < row + 8; ++i) {
            const int32_t piece = Board[SquareTo120(static_cast<uint8_t>(i))];
            if (piece == Empty) {
                ++empty;
                continue;
            }
            // A run of empty squares is written before the piece that ends it, and once more after
            // the loop for a run that reaches the h-file.
            if (empty > 0)
                text += std::to_string(empty);
            empty = 0;
            text += FenLetters[piece + 6];
        }
        if (empty > 0)
            text += std::to_string(empty);
        if (row > 0)
            text += '/';
    }
    text += State.Side == White ? " w " : " b ";
    text += CastlingLetters(State.Castling);
    // The marker occupies the en-passant field, so a chess960 text does not carry State.EnPassant.
    if (Chess960)
        text += " f1 0";
    else if (State.EnPassant != 0)
        text += " " + NameOf(State.EnPassant) + " 0";
    else
        text += " - 0";
    return text + " " + std::to_string(MoveNumber);
}

bool FENToPosition(const std::string& Text, TSchachbrett& Board, TZug& State, TFischerInfo* FischerInfo,
                   uint16_t& MoveNumber, std::string* Error) {
    TFenParse parse;
    if (!parse.Read(Text)) {
        if (Error)
            *Error = "Invalid FEN \"" + Text + "\": " + parse.Error;
        return false;
    }
    Board = parse.Board;
    State = parse.State;
    if (FischerInfo)
        *FischerInfo = parse.Fischer;
    // A text of two to four fields without the "f1" marker leaves the caller's number as it was.
    if (parse.HasMoveNumber)
        MoveNumber = parse.MoveNumber;
    return true;
}

std::string CurrentFEN() {
    TZug state;
    // Standing at home is not enough: a rook that left h1 and returned, or another one that moved
    // there, has raised the square's count, and the right is gone.
    const auto unmoved = [](int32_t square, int32_t piece) {
        return GameBoard[square] == piece && SquareMoveCount[square] == 0;
    };
    // 25 is e1, with the rooks on h1 (28) and a1 (21). Once the king has moved, neither right is
    // looked at.
    if (unmoved(25, King)) {
        state.Castling |= unmoved(28, Rook) ? CastleWhiteShort : 0;
        state.Castling |= unmoved(21, Rook) ? CastleWhiteLong : 0;
    }
    if (unmoved(95, -King)) {
        state.Castling |= unmoved(98, -Rook) ? CastleBlackShort : 0;
        state.Castling |= unmoved(91, -Rook) ? CastleBlackLong : 0;
    }
    state.Side = static_cast<int8_t>(TurnSide == White ? White : Black);
    // The position reached by the last made move stands at the current ply until the
    // next ResetPly.
    state.EnPassant = static_cast<int8_t>(EnPassantSquare[SearchPly]);
    // Two half-moves share one move number: counts 0 and 1 give 1, counts 2 and 3 give 2.
    return PositionToFEN(GameBoard, state, 1 + HalfMoveCount / 2, false);
}

} // namespace rules
