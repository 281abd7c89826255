// Reading one game of PGN text into the record. The text is read into a scratch record
// and taken over only when it was read completely, so a malformed game never changes the
// game that is shown.
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "legality.h"
#include "notation_record.h"
#include "pgn_text.h"

namespace rules {

namespace {

constexpr size_t MaxVariationDepth = 64;

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

int32_t PieceOfLetter(char c) {
    switch (c) {
    case 'B':
        return Bishop;
    case 'K':
        return King;
    case 'N':
        return Knight;
    case 'Q':
        return Queen;
    case 'R':
        return Rook;
    default:
        return Pawn;
    }
}

// A comment keeps its braces; the spaces just inside either brace go. The writer shrinks
// a run of spaces to one, so keeping any of them would change the comment on each save.
void TrimCommentSpaces(std::string& comment) {
    while (comment.size() > 2 && comment[1] == ' ')
        comment.erase(1, 1);
    while (comment.size() > 2 && comment[comment.size() - 2] == ' ')
        comment.erase(comment.size() - 2, 1);
}

uint8_t GlyphOfNumber(const std::string& digits) {
    int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    static constexpr uint8_t glyphs[] = {0, 1, 3, 2, 4, 5, 6};
    return number >= 1 && number <= 6 ? glyphs[number] : 0;
}

bool IsMoveStart(const std::string& s, size_t k) {
    if (IsAsciiLetter(s[k]))
        return true;
    // Castling written with zeros; "10-0" or "0-0" after a digit is no move.
    return s[k] == '0' && s.compare(k, 3, "0-0") == 0 &&
           (k == 0 || !std::isdigit(static_cast<unsigned char>(s[k - 1])));
}

// Ends a move token; the character is then read on its own.
bool EndsToken(char c) {
    return c == ' ' || c == ')' || c == '(' || c == '*' || c == '{' || c == '$';
}

bool IsResultCharacter(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '/';
}

} // namespace

// Reads the movetext of one game into a record whose game data are already set. Every
// move is tested with the legality tests before it is played.
class TPgnReader {
public:
    TPgnReader(TNotationRecord& record, std::string movetext) : r(record), s(std::move(movetext)) {}

    // False with Error set when the movetext is malformed or holds an illegal move.
    bool Read(std::string& Error);

private:
    struct TVariationRecord {
        TSchachbrett Board;
        TZug State;
        TVariante* Line;
        TBaum* Node;
        int32_t Ply;
    };

    bool Fail(const std::string& reason) {
        failure = reason;
        return false;
    }
    bool ReadLeadingComments(size_t& start);
    bool ReadMovetext();
    bool ReadComment();
    void ReadGlyph();
    bool ReadResult();
    bool OpenVariation();
    bool CloseVariation();
    bool ReadMove();
    bool ReadCastling(const std::string& token);
    bool ReadPieceMove(const std::string& token);
    bool ReadPawnMove(const std::string& part, int32_t to);
    bool ChooseCandidate(const std::string& part, const std::vector<int32_t>& candidates, int32_t piece);
    bool IsLegalFrom(int32_t from) const;
    void PlayMove(const TSchachbrett& board, const TZug& state);
    std::string SquareText(int32_t square) const {
        const uint8_t index = SquareTo64(static_cast<uint8_t>(square));
        return {static_cast<char>('a' + index % 8), static_cast<char>('1' + index / 8)};
    }
    // "move 4 for Black", the move being read.
    std::string MoveName() const {
        return "move " + std::to_string(ply / 2 + 1) +
               (r.CurrentState.Side == White ? " for White" : " for Black");
    }

    TNotationRecord& r;
    std::string s;
    size_t i = 0;
    std::vector<TVariationRecord> stack;
    TSchachbrett boardBefore{};
    TZug stateBefore;
    int8_t positionEnPassant = 0; // the en-passant square of the position the move is read in
    int32_t ply = 0;              // half-moves before the move being read, counted from move 1
    std::string failure;
    std::string token;
};

bool TPgnReader::Read(std::string& Error) {
    r.FreeTree();
    r.RootLine = new TVariante;
    r.CurrentLine = r.RootLine;
    r.CurrentBoard = r.Data.StartBoard;
    size_t start = 0;
    bool ok = ReadLeadingComments(start);
    if (ok && start != std::string::npos) {
        r.CurrentState = r.Data.StartState;
        boardBefore = r.CurrentBoard;
        stateBefore = r.CurrentState;
        ply = (r.Data.FirstMoveNo - 1) * 2 + (r.Data.StartState.Side == Black ? 1 : 0);
        i = start;
        ok = ReadMovetext();
    }
    if (!ok) {
        Error = failure + (token.empty() ? "" : " (\"" + token + "\")") + " at character " +
                std::to_string(i + 1) + " of the moves";
        return false;
    }
    if (!r.RootLine->First)
        r.FreeTree();
    r.CurrentNode = nullptr;
    r.CurrentLine = nullptr;
    return true;
}

// Reads from i to the result that ends the movetext, or to the end of the text.
bool TPgnReader::ReadMovetext() {
    for (; i < s.size(); ++i) {
        const char c = s[i];
        bool ok = true;
        token.clear(); // an error names the token only where a move or result is read
        if (c == '{')
            ok = ReadComment();
        else if (c == '$')
            ReadGlyph();
        else if (c == '(')
            ok = OpenVariation();
        else if (c == ')')
            ok = CloseVariation();
        else if (c == '*' || c == '-' || c == '/')
            return ReadResult();
        else if (IsMoveStart(s, i))
            ok = ReadMove();
        else if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ' ' && c != '!' && c != '?')
            ok = Fail(std::string("the sign \"") + c + "\" cannot be read");
        if (!ok)
            return false;
    }
    return true;
}

// The result ends the movetext; anything else made of digits and dashes is refused, a
// null move ("--") among them, rather than read as the end of a shorter game.
bool TPgnReader::ReadResult() {
    size_t first = i;
    if (s[i] != '*') {
        while (first > 0 && IsResultCharacter(s[first - 1]))
            --first;
    }
    size_t last = i;
    while (s[last] != '*' && last + 1 < s.size() && IsResultCharacter(s[last + 1]))
        ++last;
    token = s.substr(first, last - first + 1);
    if (!IsGameResult(token)) {
        i = first;
        return Fail(token == "--" ? "a null move cannot be played" : "this is no result and no move");
    }
    if (!stack.empty())
        return Fail("a variation is not closed before the result");
    return true;
}

// Each comment before the first move number goes into the game comment, followed by a
// space, as the writer puts them there.
bool TPgnReader::ReadLeadingComments(size_t& start) {
    std::string scratch;
    std::string outside;
    bool inBraces = false;
    start = std::string::npos;
    for (size_t k = 0; k < s.size(); ++k) {
        const char c = s[k];
        if (inBraces || c == '{') {
            scratch += c;
            inBraces = c != '}';
            if (!inBraces) {
                TrimCommentSpaces(scratch);
                r.Data.GameComment += scratch + " ";
                scratch.clear();
            }
        } else if (c == '.' || IsMoveStart(s, k)) {
            start = k;
            break;
        } else if (c != ' ') {
            outside += c;
        }
    }
    if (start == std::string::npos) {
        i = s.size() - 1;
        if (inBraces)
            return Fail("a comment is not closed");
        if (!outside.empty() && !IsGameResult(outside))
            return Fail("no moves found");
    }
    return true;
}

bool TPgnReader::ReadComment() {
    std::string scratch = "{";
    do {
        ++i;
        if (i + 1 >= s.size())
            return Fail("a comment runs into the end of the text");
        scratch += s[i];
    } while (s[i] != '}');
    TrimCommentSpaces(scratch);
    if (!r.CurrentNode)
        r.Data.GameComment += scratch + " "; // before the first move
    else if (r.CurrentNode->Comment.empty())
        r.CurrentNode->Comment = scratch;
    else
        r.CurrentNode->Comment += " " + scratch; // a second comment to the same move
    return true;
}

void TPgnReader::ReadGlyph() {
    std::string digits;
    while (i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))
        digits += s[++i];
    if (r.CurrentNode)
        r.CurrentNode->Zug.Glyph = GlyphOfNumber(digits);
}

bool TPgnReader::OpenVariation() {
    // A variation replaces the last move of its line; at the start of a line there is none,
    // and "((" or "( (" would otherwise hang what follows on the wrong move.
    if (!r.CurrentLine->First)
        return Fail("a variation stands before the first move of its line");
    if (stack.size() >= MaxVariationDepth)
        return Fail("variations are nested too deeply");
    stack.push_back({boardBefore, stateBefore, r.CurrentLine, r.CurrentNode, ply});
    r.CurrentBoard = boardBefore;
    r.CurrentState = stateBefore;
    --ply;
    TVariante* line = new TVariante;
    if (TVariante* last = r.CurrentNode->Variations) {
        while (last->NextLine)
            last = last->NextLine;
        last->NextLine = line;
        line->PrevLine = last;
    } else {
        r.CurrentNode->Variations = line;
    }
    r.CurrentLine = line;
    return true;
}

bool TPgnReader::CloseVariation() {
    if (stack.empty())
        return Fail("\")\" closes no variation");
    const TVariationRecord record = stack.back();
    stack.pop_back();
    r.CurrentLine = record.Line;
    r.CurrentNode = record.Node;
    boardBefore = record.Board;
    stateBefore = record.State;
    ply = record.Ply;
    r.CurrentBoard = record.Board;
    r.CurrentState = record.Node->Zug;
    r.DoMove();
    return true;
}

bool TPgnReader::ReadMove() {
    TZug& state = r.CurrentState;
    const TSchachbrett board = r.CurrentBoard;
    const TZug before = state;
    positionEnPassant = state.EnPassant;
    state.EnPassant = 0;
    state.EnPassantVictim = 0;
    state.CastlingKind = 0;
    state.Promotion = 0;
    state.Captured = 0;
    state.Marks = 0;
    state.Glyph = 0;
    token.clear();
    // Check marks and glyphs written after the move are not part of it.
    do {
        if (i + 1 >= s.size())
            return Fail("a move runs into the end of the text");
        const char c = s[i];
        if (c == '+')
            state.Marks |= ZugMarkCheck;
        else if (c == '#')
            state.Marks |= ZugMarkMate;
        else if (c != '=' && c != '!' && c != '?')
            token += c;
        ++i;
    } while (i < s.size() && !EndsToken(s[i]));
    --i; // the character that ended the token is read on its own
    if (token.empty())
        return Fail("a move is missing");
    const bool castling = token[0] == 'O' || token[0] == 'o' || token[0] == '0';
    if (!(castling ? ReadCastling(token) : ReadPieceMove(token)))
        return false;
    // Chess960 castling follows its own rules, which the legality tests do not know.
    if (state.CastlingKind < 3 && !IsLegalFrom(state.From))
        return Fail(MoveName() + " is illegal");
    PlayMove(board, before);
    return true;
}

bool TPgnReader::ReadCastling(const std::string& text) {
    TZug& state = r.CurrentState;
    const int32_t side = state.Side;
    const bool longSide = text.size() >= 4;
    int32_t from = side == White ? 25 : 95;
    if (text[0] == 'o') {
        if (r.Chess960Squares.size() < 7)
            return Fail("chess960 castling in a game without its castling squares");
        from = static_cast<uint8_t>(r.Chess960Squares[side == White ? 5 : 6]);
        state.CastlingKind = longSide ? 4 : 3;
    } else {
        state.CastlingKind = longSide ? 2 : 1;
    }
    if (from < 0 || from >= 120 || r.CurrentBoard[from] != King * side)
        return Fail("castling without the king on its square");
    state.From = static_cast<uint8_t>(from);
    state.To = static_cast<uint8_t>((side == White ? 20 : 90) + (longSide ? 3 : 7));
    return true;
}

bool TPgnReader::ReadPieceMove(const std::string& text) {
    TZug& state = r.CurrentState;
    const int32_t side = state.Side;
    if (text.size() < 2)
        return Fail("a move is shorter than 2 characters");
    const int32_t piece = text.size() == 2 ? Pawn : PieceOfLetter(text[0]);
    if (IsUpper(text.back())) {
        if (PieceOfLetter(text.back()) == Pawn || PieceOfLetter(text.back()) == King)
            return Fail("a pawn cannot become that piece");
        state.Promotion = static_cast<int8_t>(PieceOfLetter(text.back()) * side);
    }
    std::string part;
    for (size_t k = IsUpper(text[0]) ? 1 : 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == 'x')
            continue;
        part += c;
        const bool afterUpper = k > 0 && IsUpper(text[k - 1]);
        const bool beforeLower = k + 1 < text.size() && IsLower(text[k + 1]);
        if (c >= '1' && c <= '9' && !afterUpper && !beforeLower)
            break;
    }
    if (part.size() < 2)
        return Fail("a move names no square");
    const int32_t file = part[part.size() - 2] - 'a';
    const char rankLetter = part.back();
    if (!std::isdigit(static_cast<unsigned char>(rankLetter)))
        return Fail("a rank is not a number");
    const int32_t rank = rankLetter - '0';
    if (file < 0 || file > 7 || rank < 1 || rank > 8)
        return Fail("a square lies off the board");
    const int32_t to = SquareTo120(static_cast<uint8_t>((rank - 1) * 8 + file));
    if (r.CurrentBoard[to] * side > 0)
        return Fail("a move goes to a square of its own side");
    state.To = static_cast<uint8_t>(to);
    state.Captured = static_cast<int8_t>(r.CurrentBoard[to]);
    if (piece == Pawn)
        return ReadPawnMove(part, to);
    if (state.Promotion != 0)
        return Fail("only a pawn is promoted");
    r.Candidates.clear();
    r.FindPieces(piece, to, true);
    if (r.Candidates.empty())
        return Fail("no such piece reaches " + SquareText(to));
    if (r.Candidates.size() == 1) {
        state.From = static_cast<uint8_t>(r.Candidates[0]);
    } else {
        std::vector<int32_t> legal;
        for (int32_t candidate : r.Candidates)
            if (IsLegalFrom(candidate))
                legal.push_back(candidate);
        if (!ChooseCandidate(part, legal, piece))
            return false;
    }
    // A king's two-square step is castling, whichever way it is written.
    if (piece == King && std::abs(state.To - state.From) == 2)
        state.CastlingKind = state.To > state.From ? 1 : 2;
    return true;
}

bool TPgnReader::ReadPawnMove(const std::string& part, int32_t to) {
    TZug& state = r.CurrentState;
    const int32_t side = state.Side;
    int32_t from = 0;
    if (part.size() == 3) {
        const int32_t file = part[0] - 'a';
        const int32_t rank = SquareTo64(static_cast<uint8_t>(to)) / 8 - side;
        if (file < 0 || file > 7 || rank < 0 || rank > 7)
            return Fail("a pawn capture comes from off the board");
        from = SquareTo120(static_cast<uint8_t>(rank * 8 + file));
        if (r.CurrentBoard[to] == Empty) {
            if (r.CurrentBoard[to - 10 * side] != -Pawn * side)
                return Fail("no pawn to take en passant on " + SquareText(to));
            state.EnPassantVictim = static_cast<uint8_t>(to - 10 * side);
            state.Captured = static_cast<int8_t>(-side);
        }
    } else if (r.CurrentBoard[to - 10 * side] != Empty) {
        from = to - 10 * side;
    } else {
        from = to - 20 * side;
        state.EnPassant = static_cast<int8_t>(to - 10 * side);
    }
    if (from < 0 || from >= 120 || r.CurrentBoard[from] != Pawn * side)
        return Fail("no pawn reaches " + SquareText(to));
    const bool lastRank = side == White ? to >= 91 : to <= 28;
    if (state.Promotion != 0 && !lastRank)
        return Fail("a pawn promotes before the last rank");
    if (state.Promotion == 0 && lastRank)
        return Fail("a pawn on the last rank must be promoted");
    state.From = static_cast<uint8_t>(from);
    return true;
}

// Several pieces of the kind reach the square; Candidates holds those that may go there.
bool TPgnReader::ChooseCandidate(const std::string& part, const std::vector<int32_t>& candidates,
                                 int32_t piece) {
    TZug& state = r.CurrentState;
    const int32_t side = state.Side;
    int32_t from = 0;
    if (part.size() < 3) {
        // Without a written file or rank, a piece that may go there moves.
        if (!candidates.empty())
            from = candidates.back();
    } else if (part.size() == 3) {
        const char hint = part[0];
        for (int32_t candidate : candidates) {
            const uint8_t index = SquareTo64(static_cast<uint8_t>(candidate));
            if (hint == 'a' + index % 8) {
                state.Marks |= ZugMarkFile;
                from = candidate;
            } else if (hint == '1' + index / 8) {
                state.Marks |= ZugMarkRank;
                from = candidate;
            }
        }
    } else {
        const int32_t file = part[0] - 'a';
        const int32_t rank = part[1] - '1';
        if (file >= 0 && file < 8 && rank >= 0 && rank < 8)
            from = SquareTo120(static_cast<uint8_t>(rank * 8 + file));
        if (from != 0 && r.CurrentBoard[from] != piece * side)
            from = 0;
        state.Marks |= ZugMarkFile | ZugMarkRank;
    }
    if (from == 0)
        return Fail(candidates.empty() ? MoveName() + " is illegal"
                                       : "no single piece can be found for the move");
    state.From = static_cast<uint8_t>(from);
    return true;
}

// Whether the piece on From may go to the move's square: it reaches it and its own king is
// not left attacked.
bool TPgnReader::IsLegalFrom(int32_t from) const {
    TZug move = r.CurrentState;
    move.From = static_cast<uint8_t>(from);
    move.EnPassant = positionEnPassant;
    return IsLegalMove(r.CurrentBoard, move);
}

void TPgnReader::PlayMove(const TSchachbrett& board, const TZug& state) {
    boardBefore = board;
    stateBefore = state;
    TZug& move = r.CurrentState;
    move.Castling = RightsAfterMove(move.Castling, r.CurrentBoard[move.From], move.From, move.To);
    move.Side = static_cast<int8_t>(-move.Side);
    TBaum* node = new TBaum;
    node->Zug = move;
    if (!r.CurrentLine->First) {
        r.CurrentLine->First = node;
        node->Prev = r.CurrentNode;
    } else {
        r.CurrentNode->Next = node;
        node->Prev = r.CurrentNode;
    }
    r.CurrentNode = node;
    r.DoMove();
    ++ply;
}

int32_t TNotationRecord::LoadPGN(const std::string& Text) {
    const std::vector<std::string> lines = SplitLines(ToUtf8(Text));
    size_t k = 0;
    while (k < lines.size() && TrimSpaces(lines[k]).rfind('[', 0) != 0)
        ++k;
    if (k == lines.size()) {
        ReportError("the text holds no PGN tag line, so it is no game");
        return -1;
    }
    TNotationRecord scratch;
    scratch.English = English;
    scratch.Chess960Squares = Chess960Squares;
    std::string movetext;
    bool inComment = false;
    for (; k < lines.size(); ++k) {
        const std::string line = TrimSpaces(lines[k]);
        if (line.empty() || line[0] != '[')
            break;
        if (const std::string rest = ParseTagsOfLine(scratch.Data.Header, line); !rest.empty()) {
            AppendMovetextLine(movetext, rest, inComment);
            ++k;
            break;
        }
    }
    for (; k < lines.size(); ++k)
        AppendMovetextLine(movetext, lines[k], inComment);
    const std::string game =
        "game \"" + scratch.Data.Header.White + " - " + scratch.Data.Header.Black + "\": ";
    if (!scratch.Data.Header.FEN.empty()) {
        std::string error;
        uint16_t moveNumber = 1;
        if (!FENToPosition(scratch.Data.Header.FEN, scratch.Data.StartBoard, scratch.Data.StartState, nullptr,
                           moveNumber, &error)) {
            ReportError(game + error);
            return -1;
        }
        scratch.Data.FirstMoveNo = moveNumber;
    }
    movetext = TrimSpaces(movetext);
    if (!movetext.empty()) {
        std::string error;
        TPgnReader reader(scratch, movetext);
        if (!reader.Read(error)) {
            ReportError(game + error);
            return -1;
        }
    }
    FreeTree();
    Data = std::move(scratch.Data);
    RootLine = scratch.RootLine;
    scratch.RootLine = nullptr;
    CurrentNode = nullptr;
    CurrentLine = nullptr;
    GameChanged = false;
    ErrorFlag = false;
    if (OnFischerInfo)
        OnFischerInfo(TFischerInfo{});
    BuildNotation();
    if (OnMoveChange)
        OnMoveChange(Data.StartState, Data.StartBoard, false);
    return 0;
}

void TNotationRecord::ReportError(const std::string& detail) {
    ErrorFlag = true;
    if (OnError)
        OnError(std::string(English ? "Error reading moves."
                                    : "Beim Einlesen der Züge ist ein Fehler aufgetreten.") +
                " (" + detail + ")");
}

} // namespace rules
