/*
 * Keeps the game as a tree of moves beside the current board and state, and works out the marks
 * and draw conditions of each move added. AddMove cuts off whatever followed the current node,
 * links the new one, marks ambiguity on the old board, plays the move, marks check on the new
 * board and then looks back for repetition. FindPieces serves both marks by searching outward from
 * a square. In a stored move, Side is the side to move afterwards, so the mover is its opposite;
 * DoMove, UndoMove and the searches rely on this.
 */
#include "notation_record.h"

#include <array>
#include <cstdlib>

#include "os/date_time.h"

namespace rules {

namespace {

struct TSearchSpec {
    std::array<int32_t, 8> Steps;
    int32_t Count;
    bool Slides;
};

// Direction offsets of the piece searches, by piece type 2..6.
const TSearchSpec& SearchSpec(int32_t piece) {
    static const TSearchSpec queen{{-9, -11, 9, 11, -1, 10, 1, -10}, 8, true};
    static const TSearchSpec rook{{-1, 10, 1, -10}, 4, true};
    static const TSearchSpec bishop{{-9, -11, 9, 11}, 4, true};
    static const TSearchSpec knight{{19, 21, 12, -8, -19, -21, -12, 8}, 8, false};
    static const TSearchSpec king{{-9, -11, 9, 11, -1, 10, 1, -10}, 8, false};
    switch (piece) {
    case Queen:
        return queen;
    case Rook:
        return rook;
    case Bishop:
        return bishop;
    case Knight:
        return knight;
    default:
        return king;
    }
}

int32_t SquareValue(const TSchachbrett& board, int32_t square) {
    return square >= 0 && square < 120 ? board[square] : Border;
}

bool SameSquares(const TSchachbrett& a, const TSchachbrett& b) {
    for (int32_t i = 0; i < 64; ++i) {
        const int32_t s = SquareTo120(static_cast<uint8_t>(i));
        if (a[s] != b[s])
            return false;
    }
    return true;
}

// Equal squares alone do not make a repetition: castling rights, en-passant square and side to
// move must match too.
bool SameState(const TZug& a, const TZug& b) {
    return a.Castling == b.Castling && a.EnPassant == b.EnPassant && a.Side == b.Side;
}

// A game played here is dated by the day its first move was made.
void DateFirstMove(TEventData& Header) {
    if (Header.Year != 0 || Header.Month != 0 || Header.Day != 0)
        return;
    const os::DateTimeParts today = os::DecodeDateTime(os::Date());
    Header.Year = today.year;
    Header.Month = today.month;
    Header.Day = today.day;
}

TZug InitialState() {
    TZug state;
    state.Castling = CastleAll;
    state.Side = White;
    return state;
}

} // namespace

void FreeNodes(TBaum* first) {
    while (first) {
        // Next is read before the delete; recursion goes only into variations, so its depth
        // follows their nesting and not the game's length.
        TBaum* next = first->Next;
        FreeLines(first->Variations);
        delete first;
        first = next;
    }
}

void FreeLines(TVariante* line) {
    while (line) {
        TVariante* next = line->NextLine;
        FreeNodes(line->First);
        delete line;
        line = next;
    }
}

TNotationRecord::TNotationRecord() {
    ClearGame();
}

TNotationRecord::~TNotationRecord() {
    FreeTree();
}

void TNotationRecord::FreeTree() {
    ForgetAgreedDraw();
    FreeLines(RootLine);
    RootLine = nullptr;
    CurrentNode = nullptr;
    CurrentLine = nullptr;
}

void TNotationRecord::FireMoveChange(bool nextMove) {
    if (OnMoveChange)
        OnMoveChange(CurrentState, CurrentBoard, nextMove);
}

void TNotationRecord::ClearGame() {
    GameChanged = false;
    ForgetAgreedDraw();
    CurrentBoard = StartPosition();
    ClearEventData(Data.Header);
    Data.GameComment.clear();
    Data.StartBoard = StartPosition();
    Data.FirstMoveNo = 1;
    Data.StartState = InitialState();
    CurrentState = Data.StartState;
    if (OnMoveChange)
        OnMoveChange(Data.StartState, Data.StartBoard, false);
}

void TNotationRecord::NewGame() {
    ClearGame();
    ClearMoves();
}

void TNotationRecord::ClearMoves() {
    FreeTree();
    BuildNotation();
}

void TNotationRecord::SetStartPosition(const TSchachbrett& Stellung, const TZug& Zug, int32_t MoveNumber) {
    SetGameChanged(true);
    // -1 keeps the first move number as it is; other values are cut to 16 bits.
    if (MoveNumber != -1)
        Data.FirstMoveNo = static_cast<uint16_t>(MoveNumber);
    ClearEventData(Data.Header);
    Data.GameComment.clear();
    Data.StartBoard = Stellung;
    Data.StartState = Zug;
    CurrentBoard = Stellung;
    CurrentState = Zug;
    ClearMoves();
}

bool TNotationRecord::GetCurrentMove(TZug& Zug) {
    if (!CurrentNode)
        return false;
    Zug = CurrentNode->Zug;
    return true;
}

void TNotationRecord::SetGameChanged(bool Value) {
    GameChanged = Value;
    if (Value && OnGameChanged)
        OnGameChanged();
}

bool TNotationRecord::AddMove(const TZug& Zug) {
    TZug zug = Zug;
    zug.Marks = 0;
    zug.Glyph = 0;
    if (!RootLine)
        RootLine = new TVariante;
    const bool atStart = CurrentNode == nullptr;
    TBaum* working = atStart ? RootLine->First : CurrentNode;

    TBaum* node = new TBaum;
    node->Zug = zug;
    if (atStart)
        DateFirstMove(Data.Header);
    if (!working) {
        RootLine->First = node;
    } else if (atStart) {
        // A move at the start replaces the whole game.
        FreeNodes(RootLine->First);
        RootLine->First = node;
    } else {
        // Moves after the current one are freed with their variations: adding a move after
        // stepping back replaces the old continuation.
        FreeNodes(working->Next);
        working->Next = node;
        node->Prev = working;
    }
    CurrentNode = node;
    CurrentState = zug;
    Candidates.clear();

    // The order matters: ambiguity is judged with the piece still on From, check only once DoMove
    // has put it on To.
    AddDisambiguationMarks(*node);
    DoMove();
    AddCheckMark(*node);
    CurrentState = node->Zug;
    // The game goes on: an end recorded before no longer holds.
    Data.Header.Result = "*";
    ForgetAgreedDraw();
    BuildNotation();
    SetGameChanged(true);
    // Runs last, because a result recorded by one of its handlers would otherwise be wiped by the
    // reset to "*" above.
    TestRepetition(*node);
    return true;
}

void TNotationRecord::RecordGameEnd(const std::string& Result, bool Mate) {
    if (Mate && CurrentNode != nullptr)
        CurrentNode->Zug.Marks = static_cast<uint8_t>((CurrentNode->Zug.Marks & ~ZugMarkCheck) | ZugMarkMate);
    Data.Header.Result = Result;
    BuildNotation();
}

void TNotationRecord::RecordAgreedDraw() {
    RecordGameEnd("1/2-1/2", false);
    // The flag is needed beside the pointer, since a null CurrentNode is a valid place too: the
    // start position.
    drawAgreed_ = true;
    agreedDrawNode_ = CurrentNode;
}

// The remembered node may be freed next: nothing may point at it afterwards.
void TNotationRecord::ForgetAgreedDraw() {
    drawAgreed_ = false;
    agreedDrawNode_ = nullptr;
}

void TNotationRecord::AddDisambiguationMarks(TBaum& node) {
    // CurrentState already names the opponent as side to move, and FindPieces takes its own colour
    // from there, so the side is flipped for the search and flipped back after it.
    CurrentState.Side = static_cast<int8_t>(-CurrentState.Side);
    const int32_t from = node.Zug.From;
    const int32_t piece = std::abs(CurrentBoard[from]);
    size_t found = 1;
    if (piece >= Rook && piece <= Queen) {
        Candidates.clear();
        FindPieces(piece, node.Zug.To, true);
        found = Candidates.size();
    }
    CurrentState.Side = static_cast<int8_t>(-CurrentState.Side);
    if (found <= 1)
        return;
    const uint8_t fromIndex = SquareTo64(static_cast<uint8_t>(from));
    for (int32_t candidate : Candidates) {
        if (candidate == from)
            continue;
        const uint8_t index = SquareTo64(static_cast<uint8_t>(candidate));
        // Rooks on a1 and f1 going to d1 share a rank and get the file mark; rooks on d1 and d8
        // going to d4 share a file and get the rank mark.
        if (index / 8 == fromIndex / 8)
            node.Zug.Marks |= ZugMarkFile;
        if (index % 8 == fromIndex % 8)
            node.Zug.Marks |= ZugMarkRank;
    }
    // Covers candidates that share neither, such as knights on b1 and f3 going to d2: the file is
    // enough.
    if (!(node.Zug.Marks & ZugMarkRank))
        node.Zug.Marks |= ZugMarkFile;
}

void TNotationRecord::AddCheckMark(TBaum& node) {
    // After DoMove this is the king of the side now to move, so the pieces sought with OwnColour
    // false are the mover's.
    const int32_t king = King * CurrentState.Side;
    for (int32_t i = 0; i < 64; ++i) {
        const int32_t square = SquareTo120(static_cast<uint8_t>(i));
        if (CurrentBoard[square] != king)
            continue;
        for (int32_t piece : {Queen, Rook, Bishop, Knight, Pawn})
            if (FindPieces(piece, square, false)) {
                node.Zug.Marks |= ZugMarkCheck;
                break;
            }
        return;
    }
}

// Walks back from node on a scratch board, counting reversible plies and earlier appearances of
// the current position, and stops at 100 plies, three occurrences or an irreversible move.
// CurrentBoard must show the position after node.
TNotationRecord::TLookBack TNotationRecord::LookBack(const TBaum& node) const {
    const TSchachbrett& position = CurrentBoard;
    const TZug& state = node.Zug;
    const int32_t target = state.To;
    const int32_t moved = position[target];
    TSchachbrett scratch = position;
    TLookBack found;
    bool irreversible = false;
    bool first = true;
    const TBaum* n = &node;
    while (n && found.Plies < 100 && found.Occurrences < 3) {
        const TZug& z = n->Zug;
        // The position after a move that cannot be taken back counts too; the look-back ends
        // before it.
        if (first)
            first = false;
        else if (scratch[target] == moved && SameSquares(scratch, position) && SameState(z, state))
            ++found.Occurrences;
        // The move is still made on scratch, so To shows the piece that moved, and a pawn there
        // means a pawn move.
        irreversible = z.CastlingKind != 0 || z.EnPassantVictim != 0 || z.Captured != 0 ||
                       std::abs(scratch[z.To]) == Pawn || z.Promotion != 0;
        if (irreversible)
            break;
        // Moving one piece back is a full undo here, because captures, castling and promotions
        // have already left the loop.
        scratch[z.From] = scratch[z.To];
        scratch[z.To] = Empty;
        // A Prev with the same Side was played by the same player and cannot be the preceding
        // move, so it is stepped over.
        n = n->Prev && n->Prev->Zug.Side == z.Side ? n->Prev->Prev : n->Prev;
        ++found.Plies;
    }
    // The start position has no node and is compared separately. After both sides play a knight
    // out and back twice from it, ply 4 supplies one match and this test another.
    if (!n && !irreversible && found.Occurrences < 3 && SameSquares(position, Data.StartBoard) &&
        SameState(Data.StartState, state))
        ++found.Occurrences;
    return found;
}

void TNotationRecord::TestRepetition(const TBaum& node) {
    const TLookBack found = LookBack(node);
    if (found.Occurrences == 3 && On3Repetition)
        On3Repetition();
    if (found.Plies == 100 && On50MovesRule)
        On50MovesRule();
}

bool TNotationRecord::DrawStandsHere() const {
    if (DrawAgreedHere())
        return true;
    // A game that comes in whole (a save, an import, the peer's state) carries no agreement,
    // only its result: a draw recorded where its last position stands for the third time.
    if (Data.Header.Result != "1/2-1/2" || !CurrentNode || !RootLine)
        return false;
    const TBaum* last = RootLine->First;
    while (last && last->Next)
        last = last->Next;
    return CurrentNode == last && LookBack(*CurrentNode).Occurrences == 3;
}

// Looks outward from Square for pieces of one type that attack it and returns whether one was
// found. With OwnColour their squares are also appended to Candidates, which the caller has to
// clear first; pawns are not noted there.
bool TNotationRecord::FindPieces(int32_t Piece, int32_t Square, bool OwnColour) {
    const int32_t side = OwnColour ? CurrentState.Side : -CurrentState.Side;
    const int32_t wanted = Piece * side;
    bool found = false;
    const auto note = [&](int32_t square) {
        found = true;
        if (OwnColour && Piece != Pawn && Candidates.size() < 10)
            Candidates.push_back(square);
    };
    if (Piece == Pawn) {
        // For White and square 65 these are 56 and 54, the squares a pawn captures from; straight
        // pawn moves are not considered.
        for (int32_t square : {Square - 9 * side, Square - 11 * side})
            if (SquareValue(CurrentBoard, square) == wanted)
                note(square);
        return found;
    }
    const TSearchSpec& spec = SearchSpec(Piece);
    for (int32_t k = 0; k < spec.Count; ++k) {
        int32_t square = Square + spec.Steps[k];
        // A slider skips empty squares, so the test below sees the first occupied or border
        // square; other pieces test one step only.
        while (spec.Slides && SquareValue(CurrentBoard, square) == Empty)
            square += spec.Steps[k];
        if (SquareValue(CurrentBoard, square) == wanted)
            note(square);
    }
    return found;
}

namespace {

// Square of a chess960 castling rook or king, from characters 2..7 of the squares text.
int32_t Chess960Square(const std::string& squares, int32_t character) {
    return static_cast<uint8_t>(squares[character - 1]);
}

} // namespace

void TNotationRecord::DoMove() {
    TSchachbrett& board = CurrentBoard;
    const TZug& z = CurrentState;
    const bool whiteMoved = z.Side == Black;
    const int32_t rook = whiteMoved ? Rook : -Rook;
    board[z.To] = board[z.From];
    board[z.From] = Empty;
    if (z.EnPassantVictim != 0)
        board[z.EnPassantVictim] = Empty;
    const int32_t base = whiteMoved ? 20 : 90;
    if (z.CastlingKind == 1) {
        board[base + 8] = Empty;
        board[base + 6] = rook;
    } else if (z.CastlingKind == 2) {
        board[base + 1] = Empty;
        board[base + 4] = rook;
    } else if ((z.CastlingKind == 3 || z.CastlingKind == 4) && Chess960Squares.size() >= 7) {
        const bool shortSide = z.CastlingKind == 3;
        // White's rooks are characters 2 (long side) and 3 (short side), Black's 4 and 5.
        const int32_t rookSquare =
            Chess960Square(Chess960Squares, (whiteMoved ? 2 : 4) + (shortSide ? 1 : 0));
        board[rookSquare] = Empty;
        board[z.To + (shortSide ? -1 : 1)] = rook;
        // The king is written last, because emptying the rook's square may have cleared To, and so
        // may the general step when From equals To.
        board[z.To] = whiteMoved ? King : -King;
    }
    if (z.Promotion != 0)
        board[z.To] = z.Promotion;
}

// Changes only the board; CurrentState and CurrentNode are left to the caller.
void TNotationRecord::UndoMove(const TZug& Zug) {
    TSchachbrett& board = CurrentBoard;
    const int32_t mover = -Zug.Side;
    const int32_t rook = Rook * mover;
    board[Zug.From] = board[Zug.To];
    if (Zug.Promotion != 0)
        board[Zug.From] = Pawn * mover;
    if (Zug.EnPassantVictim != 0) {
        board[Zug.EnPassantVictim] = -Pawn * mover;
        board[Zug.To] = Empty;
    } else {
        board[Zug.To] = Zug.Captured;
    }
    const int32_t base = mover == White ? 20 : 90;
    if (Zug.CastlingKind == 1) {
        board[base + 6] = Empty;
        board[base + 8] = rook;
    } else if (Zug.CastlingKind == 2) {
        board[base + 4] = Empty;
        board[base + 1] = rook;
    } else if ((Zug.CastlingKind == 3 || Zug.CastlingKind == 4) && Chess960Squares.size() >= 7) {
        const bool shortSide = Zug.CastlingKind == 3;
        // The rook's landing square is cleared before rook and king are put back, as it may be one
        // of their starting squares.
        board[Zug.To + (shortSide ? -1 : 1)] = Empty;
        board[Chess960Square(Chess960Squares, (mover == White ? 2 : 4) + (shortSide ? 1 : 0))] = rook;
        board[Zug.From] = King * mover;
    }
}

} // namespace rules
