// Writing the record as PGN text: the tag lines from the game data, the movetext from
// the notation text.
#include <cstdio>

#include "notation_record.h"

namespace rules {

namespace {

constexpr size_t MovetextColumns = 80;
// Counted before escaping: AddPieces cuts the raw value and TagLine escapes each piece, so an
// escape pair is never split. A value of 320 characters gives pieces of 150, 150 and 20, and an
// empty value gives no tag.
constexpr size_t MetaPieceLength = 150;

std::string TagLine(const std::string& name, const std::string& value) {
    return "[" + name + " \"" + EscapeTagValue(value) + "\"]";
}

std::string OrUnknown(const std::string& value) {
    return value.empty() ? "?" : value;
}

std::string TwoDigits(int32_t value) {
    if (value == 0)
        return "??";
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// "2007.05.??"; "????.??.??" when nothing of the date is known.
std::string DateText(int32_t year, int32_t month, int32_t day) {
    return (year == 0 ? "????" : std::to_string(year)) + "." + TwoDigits(month) + "." + TwoDigits(day);
}

// Has to equal what DateText returns for three zeros, as BuildPGN compares against it to leave out
// an empty EventDate.
constexpr const char* UnknownDate = "????.??.??";

void AddPieces(std::vector<std::string>& lines, const std::string& name, const std::string& value) {
    for (size_t at = 0; at < value.size(); at += MetaPieceLength)
        lines.push_back(TagLine(name, value.substr(at, MetaPieceLength)));
}

// Maps German piece letters to the English ones PGN uses, and square brackets to the parentheses
// of PGN variations. Write applies it only outside comments, so comment text keeps its letters and
// brackets.
char EnglishLetter(char c) {
    switch (c) {
    case 'D':
        return 'Q';
    case 'L':
        return 'B';
    case 'S':
        return 'N';
    case 'T':
        return 'R';
    case '[':
        return '(';
    case ']':
        return ')';
    default:
        return c;
    }
}

// "!", "!!", "!?" and the like as a numeric annotation glyph after a space.
std::string NumericGlyph(char first, char next, bool& usedNext) {
    usedNext = true;
    // The comma expressions clear usedNext when the sign stands alone, which tells Glyph not to
    // skip the next character. "!?" gives "$5" and uses both characters; "! " gives "$1" and
    // leaves the space to be handled next.
    if (first == '!')
        return next == '!' ? "$3" : next == '?' ? "$5" : (usedNext = false, "$1");
    return next == '?' ? "$4" : next == '!' ? "$6" : (usedNext = false, "$2");
}

// Turns the notation text into movetext lines broken after column 80.
class TMovetextWriter {
public:
    explicit TMovetextWriter(const std::string& text) : t(text) {}

    // Each handler leaves k on the last character it used, and the loop steps past it. Meant for
    // one call per object, because line and lines are not reset.
    std::vector<std::string> Write() {
        for (k = 0; k < t.size(); ++k) {
            const char c = t[k];
            if (c == '\n')
                SkipLineFeeds();
            else if (c == '{')
                CopyComment();
            else if (c == ' ' || c == '\r')
                Space();
            else if ((c == '!' || c == '?') && k + 1 < t.size())
                Glyph(c);
            else
                Put(EnglishLetter(c));
        }
        lines.push_back(line);
        return lines;
    }

private:
    void Put(char c) {
        line += c;
        ++column;
    }
    void Break() {
        lines.push_back(line);
        line.clear();
        column = 0;
    }
    // Lines break only at a space, and the break replaces that space, so a token is never cut and
    // a line may run past the limit.
    void Space() {
        if (column > MovetextColumns)
            Break();
        else
            Put(' ');
    }
    // Drops the line feed together with the spaces and line feeds after it and writes nothing in
    // their place. Tokens on both sides stay apart only if a space came before the line feed.
    void SkipLineFeeds() {
        while (k + 1 < t.size() && (t[k + 1] == ' ' || t[k + 1] == '\n'))
            ++k;
    }
    void Glyph(char c) {
        bool usedNext = false;
        const std::string glyph = NumericGlyph(c, t[k + 1], usedNext);
        if (usedNext)
            ++k;
        line += " " + glyph;
        ++column;
    }
    void CopyComment() {
        Put('{');
        while (++k < t.size() && t[k] != '}') {
            const char c = t[k];
            if (c == '\n') {
                SkipLineFeeds();
            } else if (c == ' ' || c == '\r') {
                // A run of spaces inside a comment shrinks to one.
                while (k + 1 < t.size() && t[k + 1] == ' ')
                    ++k;
                // No break is made before a "[", so a bracketed part of a comment does not start a
                // new line; the line runs on to a later space.
                if (column > MovetextColumns && (k + 1 >= t.size() || t[k + 1] != '['))
                    Break();
                else
                    Put(' ');
            } else {
                Put(c);
            }
        }
        // At the end of the text an unclosed comment stays unclosed, because only a brace that was
        // found is written.
        if (k < t.size())
            Put('}');
    }

    // A reference, not a copy: the text has to outlive the writer, as moves does in BuildPGN.
    const std::string& t;
    size_t k = 0;
    size_t column = 0;
    std::string line;
    std::vector<std::string> lines;
};

} // namespace

int32_t TNotationRecord::BuildPGN(bool ToClipboard, std::string& Text) {
    const TEventData& h = Data.Header;
    std::vector<std::string> lines;
    lines.push_back(TagLine("Event", OrUnknown(h.Event)));
    lines.push_back(TagLine("Site", OrUnknown(h.Site)));
    // The seven tags every game carries: readers that want all of them get "?" for none.
    lines.push_back(TagLine("Date", DateText(h.Year, h.Month, h.Day)));
    lines.push_back(TagLine("Round", h.Round != 0 ? std::to_string(h.Round) : "?"));
    lines.push_back(TagLine("White", OrUnknown(h.White)));
    lines.push_back(TagLine("Black", OrUnknown(h.Black)));
    lines.push_back(TagLine("Result", h.Result));
    if (h.WhiteElo != 0)
        lines.push_back(TagLine("WhiteElo", std::to_string(h.WhiteElo)));
    if (h.BlackElo != 0)
        lines.push_back(TagLine("BlackElo", std::to_string(h.BlackElo)));
    if (!h.ECO.empty())
        lines.push_back(TagLine("ECO", h.ECO));
    if (!h.Annotator.empty())
        lines.push_back(TagLine("Annotator", h.Annotator));
    // The FEN is built from the record's own start position, not from Header.FEN. It is needed
    // when the board differs from the usual start or Black moves first.
    if (Data.StartBoard != StartPosition() || Data.StartState.Side == Black) {
        lines.push_back(TagLine("SetUp", "1"));
        lines.push_back(
            TagLine("FEN", PositionToFEN(Data.StartBoard, Data.StartState, Data.FirstMoveNo, false)));
    }
    if (const std::string date = DateText(h.EventYear, h.EventMonth, h.EventDay); date != UnknownDate)
        lines.push_back(TagLine("EventDate", date));
    AddPieces(lines, "MetaKeywords", h.MetaKeywords);
    AddPieces(lines, "MetaDescription", h.MetaDescription);
    // These are whole tag lines as ParseTagLine stored them, so they go out unchanged; TagLine
    // would wrap and escape them a second time.
    lines.insert(lines.end(), h.OtherTags.begin(), h.OtherTags.end());
    // The empty line separates the tags from the movetext.
    lines.emplace_back();

    // With Ueberschrift set, the first HeadlineLength characters are left out of the movetext.
    // HeadlineLength must not exceed the length of NotationText, or substr throws.
    const std::string moves = Ueberschrift ? NotationText.substr(HeadlineLength) : NotationText;
    for (const std::string& line : TMovetextWriter(moves).Write())
        lines.push_back(line);

    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\r\n";
    if (!ToClipboard) {
        Text = joined;
        return 0;
    }
    // On this path Text is left untouched. The result is -1 when there is no clipboard or SetText
    // reports failure.
    return Clipboard && Clipboard->SetText(joined) ? 0 : -1;
}

void TNotationRecord::GetPGNText(std::string& Text) {
    Text.clear();
    BuildPGN(false, Text);
}

void TNotationRecord::CopyPGNToClipboard() {
    std::string scratch;
    BuildPGN(true, scratch);
}

} // namespace rules
