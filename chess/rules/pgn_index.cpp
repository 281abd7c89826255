/*
 * Reports where each game of a PGN file begins, reading one character at a time. Feed passes every
 * character to the line reading and, until the first game is found, also to the search for an
 * event tag inside a line; both report through Start. All progress is kept in members, so blocks
 * must be fed in file order.
 */
#include "pgn_index.h"

#include <cctype>

namespace rules {

namespace {

// In capitals because MatchEventTag raises each character before comparing.
constexpr std::string_view EventTag = "[EVENT ";

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

} // namespace

void TGameStartScanner::Start(int64_t Offset) {
    foundAny_ = true;
    // Cleared so that the further tag lines of this game start no new one.
    movetextSeen_ = false;
    eventMatched_ = 0;
    onStart_(Offset);
}

void TGameStartScanner::Feed(std::string_view Block, int64_t Position) {
    for (size_t k = 0; k < Block.size(); ++k) {
        const char c = Block[k];
        const int64_t offset = Position + static_cast<int64_t>(k);
        if (!foundAny_)
            MatchEventTag(c, offset);
        if (c == '\n' || c == '\r') {
            // A "[" alone at the end of a line is no tag and counts as movetext.
            if (bracketPending_)
                movetextSeen_ = true;
            lineStart_ = true;
            bracketPending_ = tagLine_ = inTag_ = quoted_ = escaped_ = false;
        } else {
            ReadLineCharacter(c, offset);
        }
    }
}

void TGameStartScanner::ReadLineCharacter(char C, int64_t Offset) {
    if (bracketPending_) {
        bracketPending_ = false;
        if (IsLetter(C)) {
            tagLine_ = inTag_ = true;
            if (!foundAny_ || movetextSeen_)
                Start(bracketOffset_);
            return;
        }
        // A "[" before anything but a letter, as in "[%", makes the line movetext.
        movetextSeen_ = true;
    }
    if (lineStart_) {
        if (IsSpaceOrTab(C))
            return;
        lineStart_ = false;
        if (C == '[') {
            bracketPending_ = true;
            bracketOffset_ = Offset;
        } else {
            movetextSeen_ = true;
        }
        return;
    }
    if (!tagLine_)
        return;
    // A "]" inside quotes does not end the tag, nor does an escaped quote end the value.
    if (inTag_) {
        if (escaped_)
            escaped_ = false;
        else if (quoted_ && C == '\\')
            escaped_ = true;
        else if (C == '"')
            quoted_ = !quoted_;
        else if (!quoted_ && C == ']')
            inTag_ = false;
    } else if (C == '[') {
        inTag_ = true;
    } else if (!IsSpaceOrTab(C)) {
        movetextSeen_ = true; // movetext on the tag line
    }
}

void TGameStartScanner::MatchEventTag(char C, int64_t Offset) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    // The index stays inside the tag, because a full match calls Start, which sets the count back
    // to 0.
    if (eventMatched_ > 0 && upper == EventTag[eventMatched_]) {
        // A tag at a line start has been found by the line reading already.
        if (++eventMatched_ == EventTag.size())
            Start(eventOffset_);
    } else if (C == '[') {
        eventMatched_ = 1; // "[" occurs only first in the tag, so a broken match restarts here
        eventOffset_ = Offset;
    } else {
        eventMatched_ = 0;
    }
}

} // namespace rules
