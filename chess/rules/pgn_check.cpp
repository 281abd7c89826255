#include "pgn_check.h"

#include <algorithm>

#include "fen.h"
#include "notation_record.h"

namespace rules {

namespace {

// Control characters a text file may hold: tab, line ends, form feed and the old end-of-file
// mark.
bool IsBinaryByte(unsigned char C) {
    return (C < 0x20 && C != '\t' && C != '\n' && C != '\r' && C != '\f' && C != '\v' && C != 0x1A) ||
           C == 0x7F;
}

bool StartsAsChess960(const std::string& Fen) {
    TSchachbrett board;
    TZug state;
    TFischerInfo fischer{};
    uint16_t moveNumber = 1;
    return !Fen.empty() && FENToPosition(Fen, board, state, &fischer, moveNumber) && fischer[0] != 0;
}

} // namespace

std::optional<TPgnGameEnd> CheckPGNGame(const std::string& Text, std::string& Error) {
    TPgnGameEnd end;
    if (Text.empty())
        return end;
    if (std::any_of(Text.begin(), Text.end(),
                    [](char C) { return IsBinaryByte(static_cast<unsigned char>(C)); })) {
        Error = "the file holds binary data, so it is no game";
        return std::nullopt;
    }
    TNotationRecord scratch;
    scratch.English = true;
    std::string reason = "the text is no game";
    scratch.OnError = [&reason](const std::string& Message) { reason = Message; };
    if (scratch.LoadPGN(Text) != 0) {
        Error = reason;
        return std::nullopt;
    }
    scratch.CurrentBoard = scratch.Data.StartBoard;
    scratch.CurrentState = scratch.Data.StartState;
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

} // namespace rules
