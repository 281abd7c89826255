// The header of one PGN game and the reader of its tag lines, the test whether a file
// holds PGN text, and the percentage used for the PGN list's progress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rules {

struct TEventData {
    std::string White = "N.N.";
    std::string Black = "N.N.";
    std::string Event;
    std::string Annotator;
    std::string Site;
    std::string Result = "*";
    std::string ECO;
    int32_t Year = 0, Month = 0, Day = 0;
    int32_t Round = 0;
    int32_t WhiteElo = 0, BlackElo = 0;
    int32_t MoveCount = 0; // from PlyCount
    int32_t EventYear = 0, EventMonth = 0, EventDay = 0;
    std::string FEN;
    int32_t TimeBase = 0, TimeIncrement = 0;
    std::string MetaDescription; // the values of all its lines, concatenated
    std::string MetaKeywords;
    std::vector<std::string> OtherTags; // every other tag line, whole
};

// The defaults: both players "N.N.", Result "*", everything else empty or 0.
void ClearEventData(TEventData& Data);

// The value between the first double quote of Line and the next one that is not escaped,
// with \\" read as a quote and \\\\ as a backslash; empty when Line has no closed value.
std::string TagValue(const std::string& Line);
// Value with its quotes and backslashes escaped, as it stands between the quotes of a tag.
std::string EscapeTagValue(const std::string& Value);
// Length of the tag ("[Name "Value"]") at the start of Text, up to and including the "]"
// that is not inside the quoted value; 0 when Text starts with no closed tag.
size_t TagLength(const std::string& Text);
// Stores every tag at the start of Line (several may share a line) and returns the text
// after them, trimmed: the start of the movetext when the tags and the moves share a
// line. A tag that is not closed takes the rest of the line.
std::string ParseTagsOfLine(TEventData& Data, const std::string& Line);
// Whether Text is one of the four game results "1-0", "0-1", "1/2-1/2" and "*".
bool IsGameResult(const std::string& Text);

// Stores one tag line ("[White "Name"]") in Data. Tag names are matched without regard to
// case; values that should be numbers and are not become 0. Never fails.
void ParseTagLine(TEventData& Data, const std::string& Line);

// Whether Line is a tag line: after leading spaces, "[" and a letter.
bool IsTagLine(const std::string& Line);

// Whether FileName holds PGN text: a tag line among its first 1000 lines, or no non-empty
// line at all. False for a missing or unreadable file.
bool IsPGNFile(const std::string& FileName);

// Part * 100 / Whole rounded to the nearest integer (halves to even); 0 when Whole is 0.
int32_t Percent(int32_t Part, int32_t Whole);

} // namespace rules
