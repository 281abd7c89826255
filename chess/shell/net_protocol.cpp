/*
 * Translates between one line of text and a checked record, in both directions, without keeping
 * state between calls. A received line goes by its first character to the command or the move
 * reader, which cuts it into fields and tests them before use. A refusal comes back as an empty
 * optional with the reason in Error, so a half-filled record never reaches the caller. The
 * formatters write what these readers accept, provided their arguments are in range; they check
 * none themselves. A game state is nested: its text is unescaped first, then split at "|" and read
 * from the end.
 */
#include "net_protocol.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace shell {

namespace {

// Bounds both directions: ClockFromDays caps at it, and ReadClock refuses more.
constexpr int32_t MaxClockHours = 999;

// Keeps empty fields, so n separators give n + 1 parts and an empty text gives one empty part. The
// result therefore has at least one element, and "35,55," has a third field that is refused as a
// number.
std::vector<std::string> Split(const std::string& Text, char Separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = Text.find(Separator, start);
        if (end == std::string::npos) {
            parts.push_back(Text.substr(start));
            return parts;
        }
        parts.push_back(Text.substr(start, end - start));
        start = end + 1;
    }
}

// A whole decimal number (an optional sign, digits, nothing else) within Min..Max.
bool ReadNumber(const std::string& Field, int32_t Min, int32_t Max, int32_t& Value) {
    // from_chars accepts a leading minus but no plus, hence the skip. Value may be overwritten
    // even when the answer is false, as with 120 against a maximum of 119, so callers must not use
    // it then.
    const char* first = Field.data();
    const char* last = first + Field.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, Value);
    return error == std::errc() && end == last && first != last && Value >= Min && Value <= Max;
}

// An optional sign and digits, whatever their value.
bool IsWholeNumber(const std::string& Field) {
    // No value is computed, so overflow does not matter: 99999999999 as the player to move still
    // marks a state as numbered, and ReadNumber then refuses it.
    const size_t digits = !Field.empty() && (Field[0] == '+' || Field[0] == '-') ? 1 : 0;
    return Field.size() > digits && Field.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The 10x12 board has a border: rows start at 21, 31 up to 91 and hold eight squares, so 28 and 31
// pass while 29 and 30 do not.
bool OnBoard(int32_t Square) {
    return Square >= 21 && Square <= 98 && Square % 10 >= 1 && Square % 10 <= 8;
}

// A game number: 1 to MaxNetGameNumber, digits only.
bool ReadGameNumber(const std::string& Field, int64_t& Game) {
    const char* first = Field.data();
    const char* last = first + Field.size();
    const auto [end, error] = std::from_chars(first, last, Game);
    return error == std::errc() && end == last && first != last && Game >= 1 && Game <= MaxNetGameNumber;
}

// Fields must point at three consecutive strings; the callers check the field count beforehand.
// Clock may be partly filled on failure.
bool ReadClock(const std::string* Fields, TNetClock& Clock) {
    return ReadNumber(Fields[0], 0, MaxClockHours, Clock.Hours) &&
           ReadNumber(Fields[1], 0, 59, Clock.Minutes) && ReadNumber(Fields[2], 0, 59, Clock.Seconds);
}

std::optional<TNetLine> ParseMove(const std::string& Line, std::string& Error) {
    const std::vector<std::string> fields = Split(Line, ',');
    if (fields.size() < 3) {
        Error = "a move needs three fields";
        return std::nullopt;
    }
    int32_t from = 0, to = 0, promotion = 0;
    if (!ReadNumber(fields[0], 0, 119, from) || !ReadNumber(fields[1], 0, 119, to) || !OnBoard(from) ||
        !OnBoard(to)) {
        Error = "the squares are not squares of the board";
        return std::nullopt;
    }
    // Codes 2 to 5 of either sign pass besides 0; 1 and -1 lie inside the range and need the
    // second test.
    if (!ReadNumber(fields[2], -5, 5, promotion) || (promotion != 0 && std::abs(promotion) < 2)) {
        Error = "the promotion is not 0 or the code of a rook, bishop, knight or queen";
        return std::nullopt;
    }
    TNetLine line;
    line.Kind = TNetLineKind::Move;
    line.From = static_cast<int16_t>(from);
    line.To = static_cast<int16_t>(to);
    line.Promotion = static_cast<int16_t>(promotion);
    if (fields.size() >= 6) {
        TNetClock clock;
        if (!ReadClock(&fields[3], clock)) {
            Error = "the clock fields are not hours, minutes and seconds";
            return std::nullopt;
        }
        line.Clock = clock;
    }
    // A seventh field that is present must be valid: "0" or an empty one refuses the whole move,
    // while a missing one leaves Game at 0.
    if (fields.size() >= 7 && !ReadGameNumber(fields[6], line.Game)) {
        Error = "the game number is not a number from 1 to " + std::to_string(MaxNetGameNumber);
        return std::nullopt;
    }
    return line;
}

std::optional<TNetLine> ParseCommand(const std::string& Line, std::string& Error) {
    int32_t code = 0;
    // The lower limit of 10 also refuses what ReadNumber would take as a signed digit: "$+5" gives
    // 5 and "$05" gives 5, both too small.
    if (Line.size() < 3 || !ReadNumber(Line.substr(1, 2), 10, 99, code)) {
        Error = "no command code";
        return std::nullopt;
    }
    const std::string text = Line.substr(3);
    TNetLine line;
    switch (code) {
    case NetColour:
        if (text != "0" && text != "1") {
            Error = "the colour is not 0 or 1";
            return std::nullopt;
        }
        line.Kind = TNetLineKind::Colour;
        line.Colour = static_cast<int16_t>(text[0] - '0');
        return line;
    case NetNewGame:
        if (!text.empty() && !ReadGameNumber(text, line.Game)) {
            Error = "the new game's number is not a number from 1 to " + std::to_string(MaxNetGameNumber);
            return std::nullopt;
        }
        line.Kind = TNetLineKind::NewGame;
        return line;
    case NetChat:
        line.Kind = TNetLineKind::Chat;
        line.Text = text;
        return line;
    case NetEnd:
        line.Kind = TNetLineKind::End;
        return line;
    case NetGameState:
        line.Kind = TNetLineKind::GameState;
        // Text keeps the decoded form, PGN and numbers together. The parse below serves as the
        // check and supplies Game; its other results are dropped.
        line.Text = DecodeLineBreaks(text);
        if (const std::optional<TGameState> state = ParseGameState(line.Text, Error))
            line.Game = state->Game;
        else
            return std::nullopt;
        return line;
    default:
        Error = "unknown command " + std::to_string(code);
        return std::nullopt;
    }
}

} // namespace

TNetClock ClockFromDays(double Days) {
    // The small addition keeps a product that rounding left just under a whole second from losing
    // that second. Negative time counts as zero.
    int64_t seconds = static_cast<int64_t>(std::floor(std::max(0.0, Days) * 86400.0 + 1e-6));
    // The cap is 999:59:59, or 3599999 seconds, the longest clock ReadClock accepts.
    seconds = std::min<int64_t>(seconds, int64_t{MaxClockHours} * 3600 + 3599);
    // For example, 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds.
    return {static_cast<int32_t>(seconds / 3600), static_cast<int32_t>(seconds / 60 % 60),
            static_cast<int32_t>(seconds % 60)};
}

double DaysFromClock(const TNetClock& Clock) {
    return (Clock.Hours * 3600.0 + Clock.Minutes * 60.0 + Clock.Seconds) / 86400.0;
}

// An empty line falls to ParseMove and is refused there for having too few fields.
std::optional<TNetLine> ParseNetLine(const std::string& Line, std::string& Error) {
    if (!Line.empty() && Line[0] == '$')
        return ParseCommand(Line, Error);
    return ParseMove(Line, Error);
}

std::string FormatMoveLine(int32_t From, int32_t To, int32_t Promotion, const TNetClock& Clock,
                           int64_t Game) {
    std::string line = std::to_string(From) + "," + std::to_string(To) + "," + std::to_string(Promotion) +
                       "," + std::to_string(Clock.Hours) + "," + std::to_string(Clock.Minutes) + "," +
                       std::to_string(Clock.Seconds);
    // Zero must be left out rather than written, since ReadGameNumber refuses it.
    if (Game > 0)
        line += "," + std::to_string(Game);
    return line;
}

std::string FormatNewGame(int64_t Game) {
    return FormatCommand(NetNewGame, Game > 0 ? std::to_string(Game) : "");
}

// Code must have two digits, because ParseCommand takes exactly two characters after the "$" and
// treats the rest as text.
std::string FormatCommand(int32_t Code, const std::string& Text) {
    return "$" + std::to_string(Code) + Text;
}

std::string EncodeGameState(const TGameState& State) {
    std::string text;
    text.reserve(State.Pgn.size() + 40);
    // One pass over the source characters, so inserted escapes are not escaped again: "50%" and a
    // CR LF become "50\p&%". A "|" stays as it is because the parser counts its fields from the
    // end.
    for (const char c : State.Pgn) {
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '&':
            text += "\\a";
            break;
        case '%':
            text += "\\p";
            break;
        case '\r':
            text += '&';
            break;
        case '\n':
            text += '%';
            break;
        default:
            text += c;
        }
    }
    // This order is the one ReadStateNumbers reads. The two int16_t members are widened because
    // the braced list needs a single element type.
    for (const int32_t value :
         {int32_t{State.PlayerToMove}, int32_t{State.SideToMove}, State.White.Hours, State.White.Minutes,
          State.White.Seconds, State.Black.Hours, State.Black.Minutes, State.Black.Seconds})
        text += "|" + std::to_string(value);
    if (State.Game > 0)
        text += "|" + std::to_string(State.Game);
    return text;
}

std::string DecodeLineBreaks(const std::string& Text) {
    std::string result;
    result.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '&') {
            result += '\r';
        } else if (c == '%') {
            result += '\n';
        } else if (c == '\\' && i + 1 < Text.size()) {
            const char next = Text[i + 1];
            const char plain = next == 'a' ? '&' : next == 'p' ? '%' : next == '\\' ? '\\' : 0;
            if (plain != 0) {
                result += plain;
                // Skips the second character of the pair, so an escaped backslash followed by "p"
                // yields "\p" and is not taken for a percent sign.
                ++i;
            } else {
                result += c; // not one of ours: kept as it came
            }
        } else {
            result += c;
        }
    }
    return result;
}

namespace {

// The eight numbers of a game state from Fields[First] on.
bool ReadStateNumbers(const std::vector<std::string>& Fields, size_t First, TGameState& State) {
    // Fields[First] to Fields[First + 7] must exist: player, side, then three fields for each
    // clock. State may be partly filled on failure.
    int32_t player = 0, side = 0;
    if (!ReadNumber(Fields[First], 0, 1, player) || !ReadNumber(Fields[First + 1], -1, 1, side) ||
        side == 0 || !ReadClock(&Fields[First + 2], State.White) ||
        !ReadClock(&Fields[First + 5], State.Black))
        return false;
    State.PlayerToMove = static_cast<int16_t>(player);
    State.SideToMove = static_cast<int16_t>(side);
    return true;
}

} // namespace

std::optional<TGameState> ParseGameState(const std::string& Text, std::string& Error) {
    constexpr size_t Numbers = 8;
    std::vector<std::string> fields = Split(Text, '|');
    if (fields.size() < Numbers + 1) {
        Error = "the game state has fewer than nine fields";
        return std::nullopt;
    }
    // The form is told by the field before the last eight: the end of the PGN text in an
    // older program's state (a result, never a number), the player to move in a numbered one.
    // A numbered state with a bad field is refused, never read as the other form.
    const bool numbered = fields.size() >= Numbers + 2 && IsWholeNumber(fields[fields.size() - Numbers - 1]);
    // Nine fields give first = 1. With ten, "x|0|1|..." has a number in fields[1] and again gives
    // 1, while "a|b 1-0|0|..." does not and gives 2, leaving both leading fields to the PGN text.
    const size_t first = fields.size() - Numbers - (numbered ? 1 : 0);
    TGameState state;
    if (!ReadStateNumbers(fields, first, state)) {
        Error = "the game state's player, side to move or clocks are out of range";
        return std::nullopt;
    }
    if (numbered && !ReadGameNumber(fields.back(), state.Game)) {
        Error = "the game state's number is not a number from 1 to " + std::to_string(MaxNetGameNumber);
        return std::nullopt;
    }
    // Puts back the "|" characters that Split removed from inside the PGN text.
    for (size_t i = 0; i < first; ++i)
        state.Pgn += (i > 0 ? "|" : "") + fields[i];
    return state;
}

} // namespace shell
