// The game record behind the notation control: the game data (header, start position,
// first move number, comment before the first move) and a tree of moves with variations
// and comments, with a current node and the position after it. Moves come one at a time
// from the game (AddMove) and as whole games from PGN text (LoadPGN). The record also
// builds the notation text that the control shows and that the PGN writer turns into
// movetext, with its line starts laid out for a width in pixels through an injected text
// measure. Nothing here draws; the control does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board.h"
#include "fen.h"
#include "neighbours.h"
#include "pgn_tags.h"

namespace rules {

struct TPartiedaten {
    TEventData Header;
    TSchachbrett StartBoard = StartPosition();
    TZug StartState; // byte 0 rights, byte 1 en-passant square, byte 2 side to move
    uint16_t FirstMoveNo = 1;
    std::string GameComment; // comments before the first move, each with braces and a space
};

struct TVariante;

// One recorded move. Next and Variations are owned; Prev is the move before it, or for the
// first move of a variation the move that the variation replaces (same side to move).
struct TBaum {
    TBaum* Next = nullptr;
    TBaum* Prev = nullptr;
    TVariante* Variations = nullptr;
    TZug Zug;            // the move and the state after it (byte 2: side to move after it)
    std::string Comment; // with its braces; empty when none
    int32_t TextPos = 0; // 1-based position of the move's text (number included)
    int32_t TextLen = 0;
    int32_t MoveNo = 0;
};

// One line of moves; the lines played instead of a move form a chain.
struct TVariante {
    TBaum* First = nullptr;
    TVariante* NextLine = nullptr;
    TVariante* PrevLine = nullptr;
};

// The fonts the notation text is shown in.
enum class TNotationFont : uint8_t { HeadLine, Comment, Var0, Var1, Var2, MainBold };

// Width in pixels of Text drawn in Font.
using TTextMeasure = std::function<int32_t(const std::string& Text, TNotationFont Font)>;

// The system clipboard, as plain text.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Puts Text on the clipboard; False when the clipboard could not be opened or written.
    virtual bool SetText(const std::string& Text) = 0;
};

class TNotationRecord : public INotationLink {
public:
    TNotationRecord();
    ~TNotationRecord() override;
    TNotationRecord(const TNotationRecord&) = delete;
    TNotationRecord& operator=(const TNotationRecord&) = delete;

    // Display properties that shape the notation text.
    bool English = false;      // piece letters and messages in English (else German)
    bool Ueberschrift = false; // show the headline (players, event, site, year)
    bool AutoBold = true;      // main line in the bold font when the game has variations
    uint16_t Indent0Var = 2, Indent1Var = 10, Indent2Var = 18;
    int32_t TextWidth = 0; // drawing width in pixels; 0 lays out no line breaks
    TTextMeasure Measure;  // needed for the layout when TextWidth is set
    IClipboard* Clipboard = nullptr;
    // Chess960 castling squares: characters 2..7 (1-based) are 10x12 squares of White's
    // O-O-O and O-O rook, Black's O-O-O and O-O rook, White's and Black's king.
    std::string Chess960Squares;

    // Events; each fires only when set.
    std::function<void(const TZug& Zug, const TSchachbrett& Stellung, bool NextMove)> OnMoveChange;
    std::function<void(const std::string& Fehlermeldung)> OnError;
    std::function<void()> OnGameChanged, On3Repetition, On50MovesRule;
    std::function<void(const TFischerInfo& Info)> OnFischerInfo;
    // After each BuildNotation: the control sets its scroll range and shows the current move.
    std::function<void()> OnNotationBuilt;

    // The record. The root line is null until a move is added or read.
    TPartiedaten Data;
    TVariante* RootLine = nullptr;
    TBaum* CurrentNode = nullptr; // null: the start position
    TVariante* CurrentLine = nullptr;
    TSchachbrett CurrentBoard = StartPosition(); // the position after the current node
    TZug CurrentState;
    std::vector<int32_t> Candidates; // squares found by the piece search (at most 10)
    bool GameChanged = false;
    bool ErrorFlag = false; // a move text failed; reported once per built line

    // The notation text with its display lines (1-based start -> font) and comments.
    struct TCommentSpan {
        int32_t Start; // 1-based position of the opening brace
        int32_t Length;
    };
    std::string NotationText;
    int32_t HeadlineLength = 0;
    std::map<int32_t, TNotationFont> Lines;
    std::vector<TCommentSpan> Comments;

    // Resets the game data and the current board (the tree stays); fires OnMoveChange.
    void ClearGame();
    // ClearGame, then ClearMoves.
    void NewGame() override;
    // Frees the tree; the start position becomes current; rebuilds the text.
    void ClearMoves();
    // A new game from a start position (MoveNumber -1 keeps the first move number): empties
    // the tree, and the headers and game comment of an earlier game start afresh.
    void SetStartPosition(const TSchachbrett& Stellung, const TZug& Zug, int32_t MoveNumber);
    // Appends a move played by the game after the current node, cutting off whatever
    // followed there; sets the disambiguation and check marks, leaves the result open ("*")
    // and tests repetition and the fifty-move rule. The first move of a game without a date
    // dates it today. The move is not validated: the game has done that.
    bool AddMove(const TZug& Zug) override;
    // Result goes into the header and ends the notation text; with Mate the current node
    // (none at the start position) carries the mate mark in place of the check mark.
    void RecordGameEnd(const std::string& Result, bool Mate) override;
    // The players agreed a draw after the current move: "1/2-1/2" is recorded, and the move
    // is remembered as the one the draw stands at until a move is added or the moves go.
    void RecordAgreedDraw();
    // Whether the current node is the one a draw was agreed at (RecordAgreedDraw).
    bool DrawAgreedHere() const { return drawAgreed_ && CurrentNode == agreedDrawNode_; }
    // Whether the game stands drawn at the current node: a draw agreed there, or the main
    // line's last move with "1/2-1/2" recorded and its position there for the third time.
    // Any other result, an earlier move or a variation leaves the game open.
    bool DrawStandsHere() const override;
    // False at the start position; else the current node's move.
    bool GetCurrentMove(TZug& Zug) override;
    TZug StartState() override { return Data.StartState; }
    // Plays the current state's move on the current board / takes Zug back on it.
    void DoMove();
    void UndoMove(const TZug& Zug);
    // Stores the flag; setting it fires OnGameChanged.
    void SetGameChanged(bool Value);
    // Whether a piece of type Piece (1..6) of the own colour (the side in byte 2 of the
    // current state) or of the other one reaches Square on the current board; own finds
    // are listed in Candidates (not for pawns).
    bool FindPieces(int32_t Piece, int32_t Square, bool OwnColour);

    // The text of one move, read against the current board (the move not yet played).
    std::string MoveText(const TZug& Zug);
    // Rebuilds the notation text, its lines and comments and every node's text position,
    // and leaves the current board and state at the position after the current node.
    void BuildNotation();

    // Reads one game of PGN text. 0 when read; -1 with OnError when the text is no game or
    // is malformed, and then the record stays as it was. The start position is current
    // after a successful read.
    int32_t LoadPGN(const std::string& Text);
    // Writes the game as PGN text, to the clipboard or into Text. 0 done, -1 failed.
    int32_t BuildPGN(bool ToClipboard, std::string& Text);
    void GetPGNText(std::string& Text);
    void CopyPGNToClipboard();

private:
    void FreeTree();
    void ForgetAgreedDraw();
    void AddDisambiguationMarks(TBaum& node);
    void AddCheckMark(TBaum& node);
    // How often the position after node stands in the moves before it, counted up to 3, and
    // how many quiet plies the look-back went (up to 100).
    struct TLookBack {
        int32_t Occurrences = 1;
        int32_t Plies = 0;
    };
    TLookBack LookBack(const TBaum& node) const;
    void TestRepetition(const TBaum& node);
    void FireMoveChange(bool nextMove);
    void ReportError(const std::string& detail);
    // The pieces of the notation text (notation_text.cpp).
    void RegisterLine(int32_t start, TNotationFont font);
    void LineBreak(TNotationFont font);
    void AppendHeadline(TNotationFont mainFont);
    struct TBuildState;
    void EmitLine(TBaum* node, TBuildState& build);
    void WrapLines();
    class TFontCursor;
    friend class TPgnReader;

    bool drawAgreed_ = false;
    const TBaum* agreedDrawNode_ = nullptr; // null: the start position
};

// Frees a chain of nodes from First along Next, each with its variations.
void FreeNodes(TBaum* First);
// Frees every line of a chain from Line on, with their nodes.
void FreeLines(TVariante* Line);

} // namespace rules
