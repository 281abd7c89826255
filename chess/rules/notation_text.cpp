// The notation text: how one move is written and how the whole record becomes the text
// that the notation control shows and the PGN writer turns into movetext.
#include <cstdlib>

#include "notation_record.h"

namespace rules {

namespace {

constexpr const char* GermanLetters = " TLSDK"; // by piece type 1..6, blank for the pawn
constexpr const char* EnglishLetters = " RBNQK";

// The letter strings are indexed by type - 1, so type 5 gives D in German and Q in English. A pawn
// or a type outside the range gives an empty string, and so adds nothing to the move.
std::string PieceLetter(int32_t type, bool english) {
    if (type < Rook || type > King)
        return "";
    return {(english ? EnglishLetters : GermanLetters)[type - 1]};
}

// A glyph number above 6 gives no text instead of reading past the table.
std::string GlyphText(uint8_t glyph) {
    static const char* const glyphs[] = {"", "!", "!!", "?", "??", "!?", "?!"};
    return glyph <= 6 ? glyphs[glyph] : "";
}

// The check or mate sign comes before the glyph, as in "Nf3+!?".
std::string Marks(const TZug& zug) {
    std::string text;
    if (zug.Marks & ZugMarkCheck)
        text += '+';
    if (zug.Marks & ZugMarkMate)
        text += '#';
    return text + GlyphText(zug.Glyph);
}

// Length in bytes of the UTF-8 sequence that starts with lead (1 for anything odd).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    // Bytes from 0xF8 up pass this test too and count as single bytes; so do continuation bytes,
    // which fall through to the end.
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

// Reads the moving piece and the capture from CurrentBoard, so the board must still stand before
// the move. A castling move returns early and needs no square at all.
std::string TNotationRecord::MoveText(const TZug& Zug) {
    static const char* const castlings[] = {"", "O-O", "O-O-O", "o-o", "o-o-o"};
    if (Zug.CastlingKind >= 1 && Zug.CastlingKind <= 4)
        return castlings[Zug.CastlingKind] + Marks(Zug);
    const int32_t piece = std::abs(CurrentBoard[Zug.From]);
    // An en-passant capture lands on an empty square, so the victim field has to be asked as well.
    const bool captures = CurrentBoard[Zug.To] != Empty || Zug.EnPassantVictim != 0;
    const uint8_t from = SquareTo64(Zug.From);
    const char fromFile = static_cast<char>('a' + from % 8);
    std::string text;
    // A pawn capture is written with its file of origin, as in "exd5"; a plain pawn move gets
    // neither file nor letter.
    if (piece == Pawn && captures)
        text += fromFile;
    else
        text += PieceLetter(piece, English);
    if (Zug.Marks & ZugMarkFile)
        text += fromFile;
    if (Zug.Marks & ZugMarkRank)
        text += static_cast<char>('1' + from / 8);
    if (captures)
        text += 'x';
    const uint8_t to = SquareTo64(Zug.To);
    text += static_cast<char>('a' + to % 8);
    text += static_cast<char>('1' + to / 8);
    if (Zug.Promotion != 0)
        text += "=" + PieceLetter(std::abs(Zug.Promotion), English);
    text += Marks(Zug);
    // An empty origin square means that move and board do not match. The text is still returned;
    // the flag holds back further reports until EmitLine clears it at the end of a line.
    if (CurrentBoard[Zug.From] == Empty && !ErrorFlag) {
        ErrorFlag = true;
        if (OnError)
            OnError(English ? "Error reading moves."
                            : "Beim Einlesen der Züge ist ein Fehler aufgetreten.\rDiese Partie sollte nicht "
                              "gespeichert werden.");
    }
    return text;
}

// A second call for the same start replaces the font. EmitLine relies on this when a sibling
// variation opens where the main font was just registered to resume.
void TNotationRecord::RegisterLine(int32_t start, TNotationFont font) {
    Lines[start] = font;
}

// A display line is only an entry in Lines; the text itself gets a space, not a newline. With 5
// bytes of text the space becomes position 6 and the new line starts at 7.
void TNotationRecord::LineBreak(TNotationFont font) {
    NotationText += ' ';
    RegisterLine(static_cast<int32_t>(NotationText.size()) + 1, font);
}

void TNotationRecord::AppendHeadline(TNotationFont mainFont) {
    const TEventData& h = Data.Header;
    const auto known = [](const std::string& value) { return !value.empty() && value != "?"; };
    RegisterLine(1, TNotationFont::HeadLine);
    NotationText += h.White;
    if (!h.White.empty() && !h.Black.empty())
        NotationText += " - ";
    NotationText += h.Black;
    LineBreak(TNotationFont::HeadLine);
    // Cleared when the event ended its own line with neither site nor year to follow.
    bool siteAndYear = true;
    if (known(h.Event)) {
        NotationText += h.Event;
        if (known(h.Site) || h.Year != 0) {
            NotationText += ", ";
        } else {
            LineBreak(TNotationFont::HeadLine);
            siteAndYear = false;
        }
    }
    if (siteAndYear) {
        if (known(h.Site)) {
            NotationText += h.Site;
            if (h.Year != 0)
                NotationText += ", ";
            else
                LineBreak(TNotationFont::HeadLine);
        }
        if (h.Year != 0) {
            NotationText += std::to_string(h.Year);
            LineBreak(TNotationFont::HeadLine);
        }
    }
    // The preceding break has already opened a headline line, so this one leaves it holding a
    // single space: an empty line above the moves. HeadlineLength includes it, and the game text
    // starts at HeadlineLength + 1.
    LineBreak(mainFont);
    HeadlineLength = static_cast<int32_t>(NotationText.size());
}

// Shared by all the nested EmitLine calls of one build. Ply counts the half-moves up to the
// current one; the three flags ask for a number before a Black move; the Restore pair is the
// position to leave behind.
struct TNotationRecord::TBuildState {
    int32_t Ply = 0;
    int32_t Depth = 0;
    bool FirstMove = true;
    bool VariationOpened = false;
    bool VariationClosed = false;
    TNotationFont MainFont = TNotationFont::Var0;
    TSchachbrett RestoreBoard;
    TZug RestoreState;
};

// Replays the whole tree from the start position, using CurrentBoard and CurrentState as working
// storage, and puts back the position after CurrentNode at the end. A record without moves,
// headline or game comment yields a space and the result.
void TNotationRecord::BuildNotation() {
    Lines.clear();
    Comments.clear();
    TBuildState build;
    build.RestoreBoard = Data.StartBoard;
    build.RestoreState = Data.StartState;
    // With first move number 5 and Black to move this is 9; EmitLine raises it to 10, which gives
    // move number 5 and, being even, the form "5...".
    build.Ply = (Data.FirstMoveNo - 1) * 2 + (Data.StartState.Side == Black ? 1 : 0);
    CurrentBoard = Data.StartBoard;

    bool mainLineBranches = false;
    for (TBaum* n = RootLine ? RootLine->First : nullptr; n; n = n->Next)
        mainLineBranches = mainLineBranches || n->Variations != nullptr;
    build.MainFont = AutoBold && mainLineBranches ? TNotationFont::MainBold : TNotationFont::Var0;

    NotationText.clear();
    HeadlineLength = 0;
    if (Ueberschrift)
        AppendHeadline(build.MainFont);
    else
        RegisterLine(1, build.MainFont);
    if (!Data.GameComment.empty()) {
        Comments.push_back(
            {static_cast<int32_t>(NotationText.size()) + 1, static_cast<int32_t>(Data.GameComment.size())});
        NotationText += Data.GameComment + " ";
    }
    if (RootLine && RootLine->First)
        EmitLine(RootLine->First, build);
    // Runs before the result is appended, so the result line is not part of the layout.
    WrapLines();
    // If the last main-line move has variations, the closing bracket has already registered a line
    // start just behind the final space, and another break would leave an extra line.
    if (Lines.rbegin()->first != static_cast<int32_t>(NotationText.size()) + 1)
        LineBreak(TNotationFont::Var0);
    LineBreak(TNotationFont::HeadLine);
    // The end marker is a game result; any other Result value stays in the header only.
    NotationText += IsGameResult(Data.Header.Result) ? Data.Header.Result : "*";

    CurrentBoard = build.RestoreBoard;
    CurrentState = build.RestoreState;
    if (OnNotationBuilt)
        OnNotationBuilt();
}

// Writes one line of moves and calls itself for the variations. On entry CurrentBoard must be the
// position before node and build.Ply the count before it. On return both stand after the line's
// last move, so a caller has to save and restore them.
void TNotationRecord::EmitLine(TBaum* node, TBuildState& build) {
    const auto length = [this] { return static_cast<int32_t>(NotationText.size()); };
    for (TBaum* n = node; n; n = n->Next) {
        ++build.Ply;
        n->TextPos = length() + 1;
        n->MoveNo = (build.Ply + 1) / 2;
        // White's moves are numbered each time, Black's only at the start or next to a variation
        // bracket: "1.e4 [1.d4 d5] 1...e5".
        if (build.Ply % 2 == 1)
            NotationText += std::to_string(n->MoveNo) + ".";
        else if (build.FirstMove || build.VariationOpened || build.VariationClosed)
            NotationText += std::to_string(n->MoveNo) + "...";
        build.FirstMove = build.VariationOpened = build.VariationClosed = false;

        CurrentState = n->Zug;
        NotationText += MoveText(n->Zug);
        // Covers number, move and marks, but not the comment or variations that follow.
        n->TextLen = length() - n->TextPos + 1;

        // A reference, so the trimming changes the node's stored comment: "{ good }" becomes
        // "{good}". One space is taken at each end.
        std::string& comment = n->Comment;
        if (comment.size() > 2) {
            if (comment[1] == ' ')
                comment.erase(1, 1);
            // The size is tested again because the first erase can shrink "{ }" to "{}".
            if (comment.size() >= 2 && comment[comment.size() - 2] == ' ')
                comment.erase(comment.size() - 2, 1);
            // Plus 2 because a space goes in at length + 1 and the brace follows it.
            Comments.push_back({length() + 2, static_cast<int32_t>(comment.size())});
            NotationText += " " + comment;
        }

        // Variations replace this move, so they are written while the board still stands before
        // it; playing the move first would give them the wrong position.
        if (n->Variations) {
            ++build.Depth;
            for (TVariante* line = n->Variations; line; line = line->NextLine) {
                const TSchachbrett savedBoard = CurrentBoard;
                const TZug savedState = CurrentState;
                const int32_t savedPly = build.Ply;
                // The variation's first move has the same ply as the move it replaces, and the
                // nested call counts it up again.
                --build.Ply;
                build.VariationOpened = true;
                // Depths 1 and 2 start a display line of their own; deeper variations run on in
                // the surrounding text.
                if (build.Depth == 1)
                    RegisterLine(length() + 2, TNotationFont::Var1);
                else if (build.Depth == 2)
                    RegisterLine(length() + 2, TNotationFont::Var2);
                NotationText += build.Depth == 1 ? " [" : " (";
                if (line->First)
                    EmitLine(line->First, build);
                // A nested variation that ended the line has registered a start for text that does
                // not come. That entry goes before the trailing spaces are cut, since it would
                // point past the bracket.
                if (Lines.rbegin()->first == length() + 1)
                    Lines.erase(std::prev(Lines.end()));
                while (!NotationText.empty() && NotationText.back() == ' ')
                    NotationText.pop_back();
                if (build.Depth == 1) {
                    NotationText += "]";
                    // The text after the bracket resumes on a new line in the enclosing font.
                    RegisterLine(length() + 2, build.MainFont);
                } else if (build.Depth == 2) {
                    NotationText += ")";
                    RegisterLine(length() + 2, TNotationFont::Var1);
                } else {
                    NotationText += ")";
                }
                build.VariationClosed = true;
                CurrentBoard = savedBoard;
                CurrentState = savedState;
                build.Ply = savedPly;
            }
            --build.Depth;
        }

        // Plays n->Zug, which CurrentState holds again after any variations.
        DoMove();
        // The position is kept here, wherever in the tree the current node lies.
        if (n == CurrentNode) {
            build.RestoreBoard = CurrentBoard;
            build.RestoreState = CurrentState;
        }
        NotationText += ' ';
    }
    ErrorFlag = false;
}

// The font of each character as the layout walks the text: lines from the line list,
// comments from the comment list. Lookups move to nearby positions, so a cursor into the
// sorted comment list keeps the walk linear however many comments there are.
class TNotationRecord::TFontCursor {
public:
    explicit TFontCursor(const TNotationRecord& record) : r(record) {}

    // Takes the last line start at or before position. This needs an entry at 1, which
    // BuildNotation registers in either branch.
    TNotationFont LineFont(int32_t position) const {
        return std::prev(r.Lines.upper_bound(position))->second;
    }

    TNotationFont At(int32_t position) {
        const auto& comments = r.Comments;
        if (comments.empty())
            return LineFont(position);
        while (index > 0 && comments[index].Start > position)
            --index;
        while (index + 1 < comments.size() && comments[index + 1].Start <= position)
            ++index;
        const TCommentSpan& comment = comments[index];
        if (position >= comment.Start && position < comment.Start + comment.Length)
            return TNotationFont::Comment;
        // Reached between comments and also before the first one, where index stays 0.
        return LineFont(position);
    }

private:
    const TNotationRecord& r;
    size_t index = 0;
};

// Breaks the lines where the next character would pass the width: at the last space, or
// inside a word that is wider than a line on its own. The walk keeps the width of the line
// so far, so every character is measured once, plus once more for the piece of a line
// that a break carries over.
void TNotationRecord::WrapLines() {
    // Without a width or a measure the lines registered while building stay as they are.
    if (TextWidth <= 0 || !Measure)
        return;
    const int32_t length = static_cast<int32_t>(NotationText.size());
    const auto indentOf = [this](TNotationFont font) -> int32_t {
        if (font == TNotationFont::Var1)
            return Indent1Var;
        if (font == TNotationFont::Var2)
            return Indent2Var;
        return Indent0Var;
    };
    TFontCursor fonts(*this);
    // Width of the character at p (1-based) and the bytes it takes; braces are not drawn.
    const auto characterAt = [&](int32_t p, int32_t& width) {
        const char c = NotationText[p - 1];
        const size_t size = SequenceLength(static_cast<unsigned char>(c));
        width = c == '{' || c == '}' ? 0 : Measure(NotationText.substr(p - 1, size), fonts.At(p));
        return static_cast<int32_t>(size);
    };
    // Whether the word from First on (up to the next space) is at least Limit wide.
    const auto wordReaches = [&](int32_t first, int32_t limit) {
        int32_t width = 0;
        // Stops measuring as soon as the limit is reached, so a very long word is not walked to
        // its end.
        for (int32_t p = first; p <= length && NotationText[p - 1] != ' ' && width < limit;) {
            int32_t w = 0;
            p += characterAt(p, w);
            width += w;
        }
        return width >= limit;
    };
    int32_t lineStart = 1;
    int32_t lineWidthSoFar = 0; // of the characters lineStart .. p - 1
    int32_t lastBreak = 0;
    for (int32_t p = 1; p <= length;) {
        // A start registered while building, such as a variation's, begins a fresh line with no
        // width used.
        if (p != lineStart && Lines.count(p)) {
            lineStart = p;
            lineWidthSoFar = 0;
        }
        const TNotationFont lineFont = fonts.LineFont(p);
        const int32_t lineWidth = TextWidth - indentOf(lineFont);
        int32_t w = 0;
        const int32_t size = characterAt(p, w);
        // The sum must stay below the width: with TextWidth 100 and indent 10, a line of 89 fits
        // and one of 90 breaks.
        if (lineWidthSoFar + w < lineWidth) {
            lineWidthSoFar += w;
            p += size;
            continue;
        }
        int32_t breakAt = p - 1; // the nearest space before the overflowing character
        while (breakAt > lineStart && NotationText[breakAt - 1] != ' ')
            --breakAt;
        const bool spaceFound = breakAt >= lineStart && NotationText[breakAt - 1] == ' ';
        const int32_t wordStart = spaceFound ? breakAt + 1 : lineStart;
        if (wordReaches(wordStart, lineWidth) && p - 3 > 2)
            breakAt = p - 3;
        else if (!spaceFound)
            return; // nowhere to break
        // Each break must lie beyond the last one and inside the current line. Otherwise p could
        // jump back to the same place for ever, so the layout stops and keeps the breaks made so
        // far.
        if (breakAt <= lastBreak || breakAt < lineStart)
            return;
        lastBreak = breakAt;
        // The continuation keeps the font, and with it the indent, of the line it was cut from.
        RegisterLine(breakAt + 1, lineFont);
        p = lineStart = breakAt + 1;
        lineWidthSoFar = 0;
    }
}

} // namespace rules
