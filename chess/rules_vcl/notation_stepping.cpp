// Stepping through the recorded game: moves back and forth along lines and into
// variations, jumps to the start, the end and the branches, clicks on the text and the keys
// of the control. Every step brings the record's board and state to the position after
// the new current node; none changes the tree.
#include <algorithm>
#include <cstring>

#include "notation_control.h"
#include "variation_dialog.h"
#include "vcl/dialogs.h"
#include "vcl/virtual_keys.h"

namespace rules {

using namespace vcl;

namespace {

// The test for '\0' is needed because strchr also finds the terminator of its string, which would
// make a zero character a separator.
bool IsSeparator(char c) {
    return c != '\0' && std::strchr("\n\r ();[]{}", c) != nullptr;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The 1-based position of the opening bracket or brace that matches the closing one at
// Pos, passing nested groups and comments whole; 0 when there is none after Limit.
int32_t MatchingOpening(const std::string& Text, int32_t Pos, int32_t Limit) {
    const auto at = [&Text](int32_t p) { return Text[static_cast<size_t>(p - 1)]; };
    // Inside a comment only the opening brace counts; brackets written there are plain text.
    if (at(Pos) == '}') {
        for (int32_t p = Pos - 1; p > Limit; --p)
            if (at(p) == '{')
                return p;
        return 0;
    }
    // Round and square brackets are not told apart. In "(a (b) c)" the search from 9 meets the
    // bracket at 6, jumps to its partner at 4 and ends at 1.
    for (int32_t p = Pos - 1; p > Limit; --p) {
        const char c = at(p);
        if (c == '(' || c == '[')
            return p;
        if (c == ')' || c == ']' || c == '}') {
            p = MatchingOpening(Text, p, Limit);
            if (p == 0)
                return 0;
        }
    }
    return 0;
}

// The choices a text position stands for: the ply of the move written there and the path
// through the variations that leads to it ("0" passes a line, "1" enters one).
struct TTextMove {
    // Half moves to replay from the start position, so the first move of the game is 1.
    int32_t Plies = 0;
    std::string Path;
};

} // namespace

void TNotation::FireMoveChange(bool NextMove) {
    if (record_.OnMoveChange)
        record_.OnMoveChange(record_.CurrentState, record_.CurrentBoard, NextMove);
}

void TNotation::PrevMove() {
    TBaum* n = record_.CurrentNode;
    if (!n)
        return;
    // A move on its line is its predecessor's Next. The first move of a variation instead has the
    // replaced move as Prev, whose Next leads elsewhere, and that tells the two cases apart.
    TBaum* back = n->Prev;
    if (back && back->Next != n)
        back = back->Prev; // n opened a variation: back to before the move it replaces
    record_.CurrentNode = back;
    record_.UndoMove(n->Zug);
    // Before the first move there is no node to take the state from, so the record's start state
    // stands in.
    record_.CurrentState = back ? back->Zug : record_.Data.StartState;
    ShowCurrentMove();
    FireMoveChange(false);
}

// Plays the following move, asking first when it has variations. At the end of a line it jumps to
// a later numbered move in the text instead, and a cancelled choice changes nothing.
void TNotation::NextMove() {
    TBaum* current = record_.CurrentNode;
    TBaum* next = nullptr;
    if (!current) {
        if (!record_.RootLine || !record_.RootLine->First)
            return;
        next = record_.RootLine->First;
    } else {
        next = current->Next;
    }
    if (!next) {
        // The end of a line: on to the next numbered move after it, in the parent line.
        const std::string& text = record_.NotationText;
        const int32_t length = static_cast<int32_t>(text.size());
        // current is not null here, because without a current move next was taken from a root line
        // that has one.
        for (int32_t p = current->TextPos + current->TextLen + 1; p < length; ++p) {
            const char c = text[static_cast<size_t>(p - 1)];
            if (c == '{') {
                // A dot inside a comment must not be taken for a move number, so the whole comment
                // is passed.
                while (p < length && text[static_cast<size_t>(p - 1)] != '}')
                    ++p;
            } else if (c == '.') {
                // Only the first dot is tried, whether or not it leads to a move. GotoTextPos has
                // already set the node and shown it, so only the event remains, with false because
                // this is a jump and not a step.
                if (GotoTextPos(p)) {
                    Beep();
                    FireMoveChange(false);
                }
                return;
            }
        }
        return;
    }
    if (next->Variations) {
        const int32_t choice = ChooseVariation(next);
        if (choice < 0)
            return;
        if (choice > 0) {
            TVariante* line = next->Variations;
            // Choice 0 keeps the main move and choice k takes the k-th line, so choice 3 follows
            // NextLine twice.
            for (int32_t k = 1; k < choice && line->NextLine; ++k)
                line = line->NextLine;
            next = line->First;
        }
    }
    record_.CurrentNode = next;
    // The state takes the move before DoMove, which gets no argument; GotoTextPos keeps the same
    // order.
    record_.CurrentState = next->Zug;
    record_.DoMove();
    ShowCurrentMove();
    FireMoveChange(true);
}

// Returns 0 for the main move, the 1-based number of a variation line, or -1 when the dialog is
// cancelled. Nothing in the record changes here.
int32_t TNotation::ChooseVariation(TBaum* Next) {
    const auto entry = [this](char letter, const TBaum* move) {
        const char* points = record_.CurrentState.Side == Black ? "..." : ".";
        return std::string(1, letter) + ") " + std::to_string(move->MoveNo) + points +
               record_.MoveText(move->Zug);
    };
    std::vector<std::string> entries{entry('A', Next)};
    // Choice k stands for the k-th line that has a move; empty lines still use up a letter.
    std::vector<int32_t> lineOfEntry{0};
    char letter = 'B';
    int32_t lineNumber = 1;
    for (TVariante* line = Next->Variations; line; line = line->NextLine, ++letter, ++lineNumber)
        if (line->First) {
            entries.push_back(entry(letter, line->First));
            lineOfEntry.push_back(lineNumber);
        }
    TVariationDialog dialog(this, record_.English);
    const TPoint corner = ClientToScreen({0, Height()});
    const TRect screen = Screen->WorkAreaRect();
    // Keeps the dialog within the work area, the left and top edges winning if it is too large.
    // With an area of 0 to 1920, a dialog 300 wide and a corner at 1800, left becomes 1620.
    const int32_t left = std::max(screen.Left, std::min(corner.X, screen.Right - dialog.Width()));
    const int32_t top = std::max(screen.Top, std::min(corner.Y, screen.Bottom - dialog.Height()));
    dialog.SetBounds(left, top, dialog.Width(), dialog.Height());
    const int32_t choice = dialog.Choose(entries);
    // Translates the dialog's index into a line number. If the first variation is empty and the
    // second is not, the entries are A and C, lineOfEntry is {0, 2}, and index 1 returns 2.
    return choice < 0 ? -1 : lineOfEntry[static_cast<size_t>(choice)];
}

// Only CurrentNode is changed here, as in the other jumps below; they rely on BuildNotation for
// the board and state that the event then hands out.
void TNotation::GotoStart() {
    if (!record_.RootLine || !record_.CurrentNode || !record_.RootLine->First)
        return;
    record_.CurrentNode = nullptr;
    record_.BuildNotation();
    FireMoveChange(false);
}

// Follows Next from the first move of the root line, so it ends on the main line even when the
// current move is in a variation.
void TNotation::GotoEnd() {
    if (!record_.RootLine || !record_.RootLine->First)
        return;
    TBaum* last = record_.RootLine->First;
    while (last->Next)
        last = last->Next;
    record_.CurrentNode = last;
    record_.BuildNotation();
    FireMoveChange(false);
}

// Goes to the move before the nearest earlier branching move, so that NextMove then offers the
// choice. With variations at the fifth move and the eighth current, the search runs 7, 6, 5 and
// makes the fourth current.
void TNotation::PrevBranch() {
    TBaum* n = record_.CurrentNode;
    if (!n)
        return;
    if (n->Prev)
        n = n->Prev;
    // From inside a variation, Prev leads from its first move to the replaced move, so the search
    // climbs into the parent line. If it reaches the first move, Prev is null and the start
    // becomes current.
    while (n->Prev && !n->Variations)
        n = n->Prev;
    record_.CurrentNode = n->Prev;
    record_.BuildNotation();
    FireMoveChange(false);
}

void TNotation::NextBranch() {
    if (!record_.RootLine || !record_.RootLine->First)
        return;
    TBaum* n = record_.CurrentNode ? record_.CurrentNode->Next : record_.RootLine->First;
    if (!n)
        return;
    // Looks one move ahead to stop just before a branching move, or on the last move of the line.
    // With variations at the fifth move, a search from the first one stops on the fourth.
    while (n->Next && !n->Next->Variations)
        n = n->Next;
    record_.CurrentNode = n;
    record_.BuildNotation();
    FireMoveChange(false);
}

// Turns a 1-based text position into a move: it finds the token there, reads ply and path
// backwards from the text, then replays the record to that node. On false the record is as before.
// It does not fire OnMoveChange, which is left to the callers.
bool TNotation::GotoTextPos(int32_t Pos) {
    const std::string& text = record_.NotationText;
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t headline = record_.HeadlineLength;
    const auto at = [&text](int32_t p) { return text[static_cast<size_t>(p - 1)]; };
    if (length == 0 || Pos < 1 || Pos >= length || (record_.Ueberschrift && Pos <= headline))
        return false;
    if (at(Pos) == '{' || at(Pos) == '}')
        return false;
    for (int32_t p = Pos - 1; p >= 1 && at(p) != '}'; --p)
        if (at(p) == '{')
            return false; // inside a comment

    // The token at or after Pos.
    int32_t i = Pos;
    // A position on a separator counts for the token that follows; a token that opens or closes a
    // comment is refused by the brace tests below.
    while (i <= length && IsSeparator(at(i)))
        ++i;
    if (i > 1 && at(i - 1) == '{')
        return false;
    while (i <= length && !IsSeparator(at(i)))
        ++i;
    if (i <= length && at(i) == '}')
        return false;
    if (!(1 < i && i < length))
        return false;
    // i stood on the separator behind the token and now names its last character.
    --i;

    // Back to the start of the moves: the variations on the way and the move's number.
    TTextMove move;
    // Only the number nearest to the token sets the ply. The scan still goes on to the headline,
    // since brackets further left belong to the path.
    bool numberRead = false;
    bool afterNumber = true; // no space met before the number: the move follows it directly
    for (int32_t j = i; j > headline; --j) {
        const char c = at(j);
        if (c == '(' || c == '[') {
            // The scan runs from right to left, so each choice goes in front. For the last move in
            // "1.e4 (1.d4) (1.c4 " the path becomes "01": pass the first variation, enter the
            // second.
            move.Path.insert(0, "1");
        } else if (c == ')' || c == ']' || c == '}') {
            const int32_t opening = MatchingOpening(text, j, headline);
            if (opening == 0)
                return false;
            if (at(opening) != '{')
                move.Path.insert(0, "0");
            // The whole group is skipped, so numbers and brackets inside a closed variation or
            // comment have no effect.
            j = opening;
        } else if (!numberRead && (c == ' ' || c == '\r')) {
            afterNumber = false;
        } else if (!numberRead && c == '.') {
            int32_t k = j;
            while (k > headline && at(k) == '.')
                --k;
            // Three dots mark a black move, so "12...Nf6" is black's move with or without a space
            // after the dots.
            const bool blackMove = j - k == 3;
            int32_t digits = k;
            while (digits > headline && IsDigit(at(digits)))
                --digits;
            // One to five digits are accepted, which also keeps stoi within its range.
            if (digits == k || k - digits > 5)
                return false;
            // digits is the 1-based position before the number, which equals the zero-based index
            // of its first digit.
            const int32_t number =
                std::stoi(text.substr(static_cast<size_t>(digits), static_cast<size_t>(k - digits)));
            // Counts up to the black move of that number. From move 1 with White to start, 12
            // gives 24, and a move directly after "12." is 23. With Black to start at move 10,
            // "10...e5" gives 2 - 1 = 1.
            int32_t ply = (number - (record_.Data.FirstMoveNo - 1)) * 2;
            if (record_.Data.StartState.Side == Black)
                --ply;
            move.Plies = ply + (afterNumber && !blackMove ? -1 : 0);
            numberRead = true;
            j = digits + 1;
        }
    }
    if (!numberRead || move.Plies < 1 || !record_.RootLine)
        return false;

    // Walk the record along the path; a path that leads nowhere leaves everything as it was.
    const TSchachbrett savedBoard = record_.CurrentBoard;
    const TZug savedState = record_.CurrentState;
    // The target may lie in another variation, so the moves are replayed from the start instead of
    // from the current position.
    record_.CurrentBoard = record_.Data.StartBoard;
    TBaum* node = record_.RootLine->First;
    TBaum* played = nullptr;
    size_t step = 0;
    for (int32_t ply = 0; ply < move.Plies; ++ply) {
        if (node && node->Variations) {
            TVariante* line = node->Variations;
            // Each branching move uses up its part of the path. A '0' goes on to the next line and
            // a '1' enters the present one. With two variations passed, "00" is read whole and the
            // main move stays.
            while (step < move.Path.size()) {
                const char choice = move.Path[step++];
                if (choice == '1') {
                    node = line->First;
                    break;
                }
                if (!line->NextLine)
                    break; // no further line: the main move stays
                line = line->NextLine;
            }
        }
        // CurrentNode has not been touched yet, so restoring board and state undoes the whole
        // attempt.
        if (!node) {
            record_.CurrentBoard = savedBoard;
            record_.CurrentState = savedState;
            return false;
        }
        record_.CurrentState = node->Zug;
        record_.DoMove();
        played = node;
        node = node->Next;
    }
    // At least one ply was required above, so played is not null.
    record_.CurrentNode = played;
    record_.CurrentState = played->Zug;
    ShowCurrentMove();
    return true;
}

// Finds the clicked character by adding up character widths until the sum exceeds X, then lets
// GotoTextPos decide whether a move is there.
void TNotation::ClickAt(int32_t X, int32_t Y) {
    if (Y >= (lastVisible_ - firstVisible_ + 1) * lineHeight_)
        return;
    const int32_t line = Y / lineHeight_ + firstVisible_ - 1;
    if (line < 0 || line >= LineCount())
        return;
    TFont* lineFont = FontOf(LineFont(line));
    int32_t sum = LineIndent(line);
    int32_t position = LineStart(line);
    for (const TSegment& segment : Segments(LineStart(line), LineEnd(line))) {
        TFont* font = segment.InComment ? &fontComment_ : lineFont;
        // position also counts the undrawn braces, so it stays in step with the text. A click
        // right of the text leaves it one past the line's end.
        for (int32_t p = segment.Start; p < segment.Start + segment.Length; ++p, ++position) {
            const char c = record_.NotationText[static_cast<size_t>(p - 1)];
            if (c == '{' || c == '}')
                continue; // not drawn
            sum += TextWidthIn(std::string(1, c), font);
            if (sum > X)
                break;
        }
        // The inner break leaves only the segment, so the line loop needs its own.
        if (sum > X)
            break;
    }
    if (GotoTextPos(position))
        FireMoveChange(false);
}

void TNotation::KeyDown(uint16_t& Key, TShiftState Shift) {
    // The base class gets Key by reference first, so the switch acts on whatever value it leaves.
    TCustomPanel::KeyDown(Key, Shift);
    switch (Key) {
    case VK_PRIOR:
        PrevBranch();
        break;
    case VK_NEXT:
        NextBranch();
        break;
    case VK_END:
        GotoEnd();
        break;
    case VK_HOME:
        GotoStart();
        break;
    case VK_LEFT:
        PrevMove();
        break;
    case VK_RIGHT:
        NextMove();
        break;
    case VK_UP:
        MoveLine(-1);
        break;
    case VK_DOWN:
        MoveLine(1);
        break;
    default:
        break;
    }
}

// Moves to a move roughly above or below the current one and, if none is found, only scrolls by
// one line.
void TNotation::MoveLine(int32_t Direction) {
    const TBaum* current = record_.CurrentNode;
    if (!current)
        return;
    const int32_t a = LineOfPosition(current->TextPos);
    const int32_t target = a + Direction;
    // Going down, the last line is refused as a target, because the start of the line after it is
    // read below.
    if (a < 0 || target < 0 || target >= LineCount() || (Direction > 0 && target == LineCount() - 1))
        return;
    const int32_t start = LineStart(a);
    const int32_t offset = current->TextPos + current->TextLen / 2 - start;
    int32_t pos = 0;
    if (Direction < 0) {
        // If the target line is too short for the offset, the position falls back to just before
        // its end. With starts 31 and 41 and offset 15, 46 is past the line, so 38 is used.
        pos = LineStart(target) + offset < start ? LineStart(target) + offset : start - 3;
    } else {
        const int32_t following = LineStart(target + 1);
        pos = LineStart(target) + (current->TextPos - start) < following ? LineStart(target) + offset
                                                                         : following - 3;
    }
    const std::string& text = record_.NotationText;
    const int32_t length = static_cast<int32_t>(text.size());
    if (pos > length)
        pos = length - 3;
    pos = std::max(pos, 1);
    // GotoTextPos looks forward from a space, so stepping back over spaces picks the move to the
    // left.
    while (pos > 1 && text[static_cast<size_t>(pos - 1)] == ' ')
        --pos;
    if (GotoTextPos(pos) || TryMoveNear(pos, Direction)) {
        FireMoveChange(false);
        return;
    }
    ScrollBy(Direction);
}

// Searches on from Pos in the given direction, within the visible lines only, and takes the first
// likely move end that GotoTextPos accepts.
bool TNotation::TryMoveNear(int32_t Pos, int32_t Direction) {
    const std::string& text = record_.NotationText;
    const int32_t length = static_cast<int32_t>(text.size());
    const auto at = [&text](int32_t p) { return text[static_cast<size_t>(p - 1)]; };
    // The end of a square name, or the "O" of a castling after its "-".
    const auto endsMove = [&](int32_t p) {
        const char c = at(p);
        const char before = at(p - 1);
        return (c >= '1' && c <= '8' && before >= 'a' && before <= 'h') || (c == 'O' && before == '-');
    };
    if (LineCount() == 0)
        return false;
    const int32_t firstStart = LineStart(std::max(0, firstVisible_ - 1));
    // The clamp is needed because lastVisible_ can lie beyond the last line.
    const int32_t lastStart = LineStart(std::clamp(lastVisible_ - 1, 0, LineCount() - 1));
    // p > 1 must be tested before endsMove, which also reads the character before p.
    for (int32_t p = Pos; Direction < 0 ? p >= firstStart : p <= lastStart; p += Direction)
        if (p > 1 && p <= length && endsMove(p) && GotoTextPos(p))
            return true;
    return false;
}

} // namespace rules
