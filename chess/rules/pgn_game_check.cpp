#include "pgn_game_check.h"

#include <algorithm>

#include "notation_record.h"

namespace rules {

namespace {

// Control characters a text file may hold: tab, line ends, form feed and the old end-of-file
// mark.
bool IsBinaryByte(unsigned char C) {
    return (C < 0x20 && C != '\t' && C != '\n' && C != '\r' && C != '\f' && C != '\v' && C != 0x1A) ||
           C == 0x7F;
}

} // namespace

bool ReadsAsPGNGame(const std::string& Text, std::string& Reason) {
    if (Text.empty())
        return true;
    if (std::any_of(Text.begin(), Text.end(),
                    [](char C) { return IsBinaryByte(static_cast<unsigned char>(C)); })) {
        Reason = "the file holds binary data, so it is no game";
        return false;
    }
    TNotationRecord scratch;
    scratch.English = true;
    scratch.OnError = [&Reason](const std::string& Message) { Reason = Message; };
    return scratch.LoadPGN(Text) == 0;
}

} // namespace rules
