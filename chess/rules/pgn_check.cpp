#include "pgn_check.h"

#include "notation_record.h"

namespace rules {

std::optional<TPgnGameEnd> CheckPGNGame(const std::string& Text, std::string& Error) {
    TPgnGameEnd end;
    if (Text.empty())
        return end;
    TNotationRecord scratch;
    scratch.English = true;
    std::string reason = "the text is no game";
    scratch.OnError = [&reason](const std::string& Message) { reason = Message; };
    if (scratch.LoadPGN(Text) != 0) {
        Error = reason;
        return std::nullopt;
    }
    int8_t side = scratch.Data.StartState.Side;
    if (scratch.RootLine != nullptr)
        for (const TBaum* node = scratch.RootLine->First; node != nullptr; node = node->Next) {
            side = node->Zug.Side;
            ++end.Plies;
        }
    end.SideToMove = side == Black ? Black : White;
    return end;
}

} // namespace rules
