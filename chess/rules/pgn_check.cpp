/*
 * Tests PGN text by loading it into a scratch record, then replays the main line there to report
 * the position it ends in. A refusal comes back as a reason, which ShortPGNReason strips of the
 * wrapping that the loader added and cuts to fit one line.
 */
#include "pgn_check.h"

#include <algorithm>
#include <string_view>

#include "fen.h"
#include "notation_record.h"

namespace rules {

namespace {

// Control characters a text file may hold: tab, line ends, form feed and the old end-of-file
// mark.
bool IsBinaryByte(unsigned char C) {
    // Bytes from 0x80 up pass, so UTF-8 and other 8-bit text is accepted, while a zero byte is
    // refused.
    return (C < 0x20 && C != '\t' && C != '\n' && C != '\r' && C != '\f' && C != '\v' && C != 0x1A) ||
           C == 0x7F;
}

// The FEN is parsed a second time because LoadPGN asks for no castling information; fischer starts
// zeroed, so a first element other than 0 comes from the parse.
bool StartsAsChess960(const std::string& Fen) {
    TSchachbrett board;
    TZug state;
    TFischerInfo fischer{};
    uint16_t moveNumber = 1;
    return !Fen.empty() && FENToPosition(Fen, board, state, &fischer, moveNumber) && fischer[0] != 0;
}

// Removes Text's start up to the first Close when Text starts with Open.
void DropLeading(std::string& Text, std::string_view Open, std::string_view Close) {
    // Text without Close stays whole rather than losing its start.
    if (!Text.starts_with(Open))
        return;
    const size_t close = Text.find(Close, Open.size());
    if (close != std::string::npos)
        Text.erase(0, close + Close.size());
}

} // namespace

std::optional<TPgnGameEnd> CheckPGNGame(const std::string& Text, std::string& Error) {
    TPgnGameEnd end;
    // Handled ahead of LoadPGN, which refuses text without a tag line.
    if (Text.empty())
        return end;
    if (std::any_of(Text.begin(), Text.end(),
                    [](char C) { return IsBinaryByte(static_cast<unsigned char>(C)); })) {
        Error = "the file holds binary data, so it is no game";
        return std::nullopt;
    }
    TNotationRecord scratch;
    // English messages carry the frame that ShortPGNReason looks for.
    scratch.English = true;
    std::string reason = "the text is no game";
    scratch.OnError = [&reason](const std::string& Message) { reason = Message; };
    if (scratch.LoadPGN(Text) != 0) {
        Error = reason;
        return std::nullopt;
    }
    scratch.CurrentBoard = scratch.Data.StartBoard;
    scratch.CurrentState = scratch.Data.StartState;
    // No moves means no RootLine, and the start position is the result. Each node holds the state
    // after its move, with Side already switched, so after 1. e4 SideToMove is Black. Variations
    // are not followed.
    if (scratch.RootLine != nullptr)
        for (const TBaum* node = scratch.RootLine->First; node != nullptr; node = node->Next) {
            scratch.CurrentState = node->Zug;
            scratch.DoMove();
            ++end.Plies;
        }
    end.SideToMove = scratch.CurrentState.Side == Black ? Black : White;
    end.Board = scratch.CurrentBoard;
    end.Castling = scratch.CurrentState.Castling;
    end.Chess960 = StartsAsChess960(scratch.Data.Header.FEN);
    return end;
}

std::string ShortPGNReason(const std::string& Error) {
    // The frames and places the notation record and the PGN reader put around a refusal.
    constexpr std::string_view Frame = "Error reading moves. (";
    constexpr std::string_view Place = " at character ";
    constexpr std::string_view PlaceEnd = " of the moves";
    std::string reason = Error;
    // The frame goes first, since the prefixes below are matched only at the start. "Error reading
    // moves. (game "A - B": move 4 for Black is illegal at character 30 of the moves)" ends as
    // "move 4 for Black is illegal".
    if (reason.starts_with(Frame) && reason.ends_with(')'))
        reason = reason.substr(Frame.size(), reason.size() - Frame.size() - 1);
    DropLeading(reason, "game \"", "\": ");
    DropLeading(reason, "Invalid FEN \"", "\": ");
    if (const size_t place = reason.rfind(Place); place != std::string::npos && reason.ends_with(PlaceEnd))
        reason.resize(place);
    if (reason.size() <= ShortPGNReasonLength)
        return reason;
    constexpr std::string_view Ellipsis = "…";
    // The ellipsis takes 3 bytes in UTF-8, which leaves 45 for the text.
    size_t end = ShortPGNReasonLength - Ellipsis.size();
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(reason[end]) & 0xC0) == 0x80)
        --end;
    while (end > 0 && reason[end - 1] == ' ')
        --end;
    return reason.substr(0, end) + std::string(Ellipsis);
}

} // namespace rules
