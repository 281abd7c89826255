/*
 * Puts one PGN text through the whole round trip. WrittenGameReadsBack loads the text, writes it,
 * writes it once more from German notation, loads the written text into a second record, compares
 * the two games and writes the second one again; the first step that disagrees ends the check with
 * a message. SameGame compares the start and then hands over to SameNodes and SameLines, which
 * call each other down the tree of variations and return the path to the first difference, or an
 * empty string.
 */
#include "pgn_round_trip.h"

#include <cctype>

#include "rules/notation_record.h"

namespace rules {

namespace {

// A comment as the game keeps it: the writer may shrink and break its spaces, and an empty
// comment is not written at all.
std::string CommentWords(const std::string& Comment) {
    // Spaces go first so that "{ }" turns into "{}" and can be erased below: "{one} { }" becomes
    // "{one}{}" and then "{one}".
    std::string words;
    for (char c : Comment)
        if (!std::isspace(static_cast<unsigned char>(c)))
            words += c;
    // The search starts over after each erase, since removing one pair can close up another:
    // "{{}}" leaves "{}", which goes in the next round.
    for (size_t empty = words.find("{}"); empty != std::string::npos; empty = words.find("{}"))
        words.erase(empty, 2);
    return words;
}

bool SameMove(const TZug& A, const TZug& B) {
    return A.Castling == B.Castling && A.EnPassant == B.EnPassant && A.Side == B.Side && A.From == B.From &&
           A.To == B.To && A.EnPassantVictim == B.EnPassantVictim && A.CastlingKind == B.CastlingKind &&
           A.Promotion == B.Promotion && A.Captured == B.Captured && A.Marks == B.Marks && A.Glyph == B.Glyph;
}

std::string SameLines(const TVariante* A, const TVariante* B, const std::string& Where);

// Where the two lines from A and B on first differ; empty when they agree.
std::string SameNodes(const TBaum* A, const TBaum* B, const std::string& Where) {
    // The step to Next is reached only when both nodes exist, as a missing one returns first. ply
    // counts half-moves from 1 within this line, not move numbers.
    for (int32_t ply = 1; A || B; ++ply, A = A->Next, B = B->Next) {
        const std::string here = Where + " move " + std::to_string(ply);
        if (!A || !B)
            return here + (A ? " is lost" : " is added");
        if (!SameMove(A->Zug, B->Zug))
            return here + " differs";
        if (CommentWords(A->Comment) != CommentWords(B->Comment))
            return here + "'s comment " + A->Comment + " becomes " + B->Comment;
        // The path grows with the depth, giving for example "main line: move 3, variation 1: move
        // 2 differs".
        if (const std::string lines = SameLines(A->Variations, B->Variations, here); !lines.empty())
            return lines;
    }
    return "";
}

std::string SameLines(const TVariante* A, const TVariante* B, const std::string& Where) {
    for (int32_t n = 1; A || B; ++n, A = A->NextLine, B = B->NextLine) {
        const std::string here = Where + ", variation " + std::to_string(n);
        if (!A || !B)
            return here + (A ? " is lost" : " is added");
        if (const std::string nodes = SameNodes(A->First, B->First, here + ":"); !nodes.empty())
            return nodes;
    }
    return "";
}

std::string SameGame(const TNotationRecord& A, const TNotationRecord& B) {
    // The start state is a TZug like any move, so SameMove serves for it too. Tags are not
    // compared here.
    if (A.Data.StartBoard != B.Data.StartBoard || !SameMove(A.Data.StartState, B.Data.StartState) ||
        A.Data.FirstMoveNo != B.Data.FirstMoveNo)
        return "the start position differs";
    if (CommentWords(A.Data.GameComment) != CommentWords(B.Data.GameComment))
        return "the game comment " + A.Data.GameComment + " becomes " + B.Data.GameComment;
    return SameNodes(A.RootLine ? A.RootLine->First : nullptr, B.RootLine ? B.RootLine->First : nullptr,
                     "main line:");
}

std::string Written(TNotationRecord& Record) {
    std::string text;
    Record.GetPGNText(text);
    return text;
}

} // namespace

::testing::AssertionResult WrittenGameReadsBack(const std::string& Text, bool* Accepted) {
    TNotationRecord read;
    read.English = true;
    const bool accepted = read.LoadPGN(Text) == 0;
    if (Accepted)
        *Accepted = accepted;
    // A refused text passes; a caller that needs it to be read has to look at Accepted.
    if (!accepted)
        return ::testing::AssertionSuccess();
    // Written while the notation is still English, as the reference for the German and the second
    // writing.
    const std::string written = Written(read);
    // The notation shown in German, under its headline, writes the same game.
    read.English = false;
    read.Ueberschrift = true;
    read.BuildNotation();
    if (const std::string german = Written(read); german != written)
        return ::testing::AssertionFailure() << "the German notation writes another text\nread:\n"
                                             << Text << "\nwritten:\n"
                                             << written << "\nwritten from German:\n"
                                             << german;
    TNotationRecord again;
    again.English = true;
    std::string refusal;
    again.OnError = [&refusal](const std::string& Message) { refusal = Message; };
    if (again.LoadPGN(written) != 0)
        return ::testing::AssertionFailure() << "the written text is refused: " << refusal << "\nread:\n"
                                             << Text << "\nwritten:\n"
                                             << written;
    // read is still set to German here, which does not matter: squares, flags and comments are
    // compared, not notation text.
    if (const std::string difference = SameGame(read, again); !difference.empty())
        return ::testing::AssertionFailure() << difference << "\nread:\n"
                                             << Text << "\nwritten:\n"
                                             << written;
    // Comparing bytes also covers what SameGame leaves out, such as tags and the spacing in
    // comments.
    if (const std::string rewritten = Written(again); rewritten != written)
        return ::testing::AssertionFailure() << "written again it changes\nread:\n"
                                             << Text << "\nwritten:\n"
                                             << written << "\nwritten again:\n"
                                             << rewritten;
    return ::testing::AssertionSuccess();
}

} // namespace rules
