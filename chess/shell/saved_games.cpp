// Saved games: writing and reading the ".sav" files of the data folder, the list of saved
// games and PGN files, and replaying PGN text as the current game.
#include "main_views.h"
#include "network.h"
#include "saved_game_file.h"
#include "umain.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/hud.h"
#include "game/pieces/figur.h"
#include "game/play/move_3d.h"
#include "game/play/threat_marks.h"

#include "rules/game_state.h"
#include "rules/notation_record.h"
#include "rules/pgn_check.h"
#include "rules/players.h"
#include "rules/position_edit.h"
#include "rules/saved_state.h"
#include "rules_vcl/brett.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"

#include "os/date_time.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

#include "vcl/forms.h"

#include <algorithm>

namespace shell {

namespace {

// The file stores the move counts of the squares the rules save.
static_assert(SavedCounterCount == rules::SavedSquareCount);

std::string DataPath(const std::string& Name) {
    return os::DataFolder() + "/" + Name;
}

TStoredPlayer StoredPlayer(const rules::TPlayerInfo& Player) {
    return {Player.Name, Player.Computer, Player.Remote, Player.EngineIndex, Player.Depth};
}

rules::TPlayerInfo PlayerOf(const TStoredPlayer& Stored) {
    rules::TPlayerInfo player;
    player.Name = Stored.Name;
    player.Computer = Stored.Computer;
    player.Remote = Stored.Remote;
    player.EngineIndex = Stored.EngineIndex;
    player.Depth = Stored.Level;
    return player;
}

rules::TSavedRulesState RulesStateOf(const TSavedGame& Game) {
    rules::TSavedRulesState state;
    state.PlayerIndex = Game.PlayerToMove;
    state.TurnSide = Game.SideToMove;
    state.InCheck = Game.InCheck;
    state.SearchPly = Game.SearchPly;
    state.SideToMove = Game.SearchColour;
    state.HalfMoveCount = Game.MoveIndex;
    state.SquareMoveCounts = Game.Counters;
    return state;
}

// Only a player to move of 0 or 1 makes the stored state count.
bool HasRulesState(const TSavedGame& Game) {
    return Game.PlayerToMove == 0 || Game.PlayerToMove == 1;
}

TSavedGame CurrentGame(TFMain& Form, const std::string& Comment) {
    TSavedGame game;
    game.Comment = Comment;
    Form.Notation->Record().GetPGNText(game.PGN);
    game.Players = {StoredPlayer(rules::Players[0]), StoredPlayer(rules::Players[1])};
    // The state written is the one of the game the moves end in, so the file loads back
    // whatever move the notation stands on.
    std::string unread;
    const std::optional<rules::TPgnGameEnd> end = rules::CheckPGNGame(game.PGN, unread);
    const rules::TSavedRulesState state = end ? rules::SavedRulesStateFor(*end) : rules::SavedRulesState();
    game.PlayerToMove = state.PlayerIndex;
    game.SideToMove = state.TurnSide;
    game.InCheck = state.InCheck;
    game.SearchPly = state.SearchPly;
    game.SearchColour = state.SideToMove;
    game.MoveIndex = state.HalfMoveCount;
    game.Counters = state.SquareMoveCounts;
    game.WhiteClock = game::WhiteClock;
    game.BlackClock = game::BlackClock;
    return game;
}

} // namespace

void TFMain::RemoveUnfinishedSaves() {
    // A save killed mid-write left its temporary file behind; only the saves' own go.
    if (const int leftovers = os::RemoveLeftoverTemporaries(os::DataFolder(), "*.sav"); leftovers > 0)
        os::Log("saved games: " + std::to_string(leftovers) + " unfinished temporary file(s) removed");
}

bool TFMain::SaveGameFile(const std::string& Name, const std::string& Comment, std::string& Error) {
    RemoveUnfinishedSaves();
    try {
        const std::string folder = os::DataFolder();
        os::CreateFolder(folder);
        os::WriteFileAtomically(DataPath(Name + ".sav"), EncodeSavedGame(CurrentGame(*this, Comment)));
        return true;
    } catch (const std::exception& error) {
        Error = error.what();
        os::Log("saving the game \"" + Name + "\": " + Error);
        return false;
    }
}

bool TFMain::SaveGameFile(const std::string& Name, const std::string& Comment) {
    std::string error;
    return SaveGameFile(Name, Comment, error);
}

bool TFMain::LoadGameFile(const std::string& FileName) {
    // The whole file is read and checked before anything of the current game changes.
    std::string reason;
    std::optional<TSavedGame> game;
    const std::optional<std::string> bytes = os::ReadWholeFile(DataPath(FileName));
    if (!bytes) {
        reason = "the file cannot be opened";
    } else {
        TSavedGameLimits limits;
        limits.EngineCount = static_cast<int32_t>(rules::EngineTable.size());
        limits.PlyCount = rules::PlyCount;
        game = DecodeSavedGame(*bytes, limits, reason);
        std::string refusal;
        const std::optional<rules::TPgnGameEnd> end =
            game ? rules::CheckPGNGame(game->PGN, refusal) : std::nullopt;
        if (game && !end) {
            reason = "its moves are no game the notation can read: " + refusal;
            game.reset();
        } else if (game && HasRulesState(*game)) {
            // The moves decide the turn and the castling rights: a stored state that says
            // otherwise is damage.
            reason = rules::SavedStateConflict(RulesStateOf(*game), *end);
            if (!reason.empty())
                game.reset();
            else // earlier versions stored a set-up's FEN move number here
                game->MoveIndex = end->Plies;
        }
    }
    if (!game) {
        os::Log("loading the saved game \"" + FileName + "\": " + reason);
        ShowNotice("The saved game could not be read: " + reason + ".");
        return false;
    }
    ReachQuietPoint();
    // An open set-up ends only for a file that is taken.
    FinishSetup();
    LoadSavedGame(*game);
    return true;
}

void TFMain::LoadSavedGame(const TSavedGame& Game) {
    const bool withState = HasRulesState(Game);
    std::array<rules::TPlayerInfo, 2> players = {PlayerOf(Game.Players[0]), PlayerOf(Game.Players[1])};
    if (withState) {
        players[static_cast<size_t>(Game.PlayerToMove)].Computer = false;
        if (!game::NetworkGame) {
            rules::LoadLocalPlayers(players);
            const bool whiteComputer = rules::Players[0].Computer;
            const bool blackComputer = rules::Players[1].Computer;
            cbOptWhitePlayer->SetItemIndex(blackComputer ? 0 : whiteComputer ? 1 : 0);
            cbOptBlackPlayer->SetItemIndex(blackComputer ? 1 : 0);
            SetBoard2DSide(!(whiteComputer && !blackComputer));
        }
    }
    ReplayNotation(Game.PGN);
    if (withState) {
        // After the replay, whose position change resets the search state and the castling
        // counters: the stored counts agree with the moves and keep what they cannot tell.
        if (!rules::LoadSavedRulesState(RulesStateOf(Game)))
            os::Log("loading a saved game: its turn and move counts cannot be, the replayed ones stay");
    }
    // A file without its state has no clocks either: they start from zero.
    TakeReplacedGame(withState ? Game.WhiteClock : 0, withState ? Game.BlackClock : 0, true);
    Notation->SetEnabled(true);
    if (game::NetworkGame)
        HandLoadedGameToPeer();
}

void TFMain::HandLoadedGameToPeer() {
    // A finished game has no next turn to carry it to the peer, and a turn begun in it would
    // take its end back: it goes at once.
    if (rules::GameOver) {
        SendNetGameState();
        return;
    }
    const rules::TPlayerInfo& toMove = rules::Players[rules::TurnSide == rules::White ? 0 : 1];
    if (toMove.Remote)
        game::ChangeTurnAtNextTick();
}

void TFMain::ReplayNotation(const std::string& Text) {
    rules::ChooseSetupPiece(rules::Empty);
    Brett2D->SetEditMode(false);
    // Every piece counts as on the board, nowhere yet, until the sync places it.
    for (const std::unique_ptr<game::TFigur>& figur : game::FigurList) {
        figur->SetOnBoard(true);
        figur->SetSquare({-1, -1});
    }
    rules::TNotationRecord& record = Notation->Record();
    record.NewGame();
    if (OpeningBook() != nullptr)
        OpeningBook()->BookOpen();
    rules::EnterPosition(rules::StartPosition(), 0);
    if (!Text.empty() && record.LoadPGN(Text) != 0)
        os::Log("replaying a game: its PGN text was not read");
    SyncBoardViews(true, true);
    game::SnapFigursToSquares(true);
    game::MarkThreatenedFigurs(static_cast<int8_t>(rules::SideToMove));
    Notation->GotoEnd();

    game::ShowMoveInfo("", 0, 0, nullptr, false);
    if (Timer2DMsg->Enabled())
        Timer2DMsg->SetInterval(500);
    lb2DZugInfo->Hide();
    game::SendGameStateAtNextTurn();
}

void TFMain::ListSavedGames(const std::string& Ext) {
    const bool saved = Ext == "sav";
    btLoad->Show();
    btLoad->SetCaption(saved ? "Load game" : "Import");
    for (vcl::TControl* control :
         std::initializer_list<vcl::TControl*>{btDelete, Label1, Label3, Edit1, Edit2, btSave})
        control->SetVisible(saved);
    lbFiles->Items()->Clear();
    FileInfos.clear();
    vcl::Screen->SetCursor(3);
    // Every file is listed, however many there are.
    for (const os::FolderEntry& entry : os::ListFolder(os::DataFolder(), "*." + Ext)) {
        TFileInfo info;
        info.Name = entry.name;
        info.Date = os::ToDateTime(entry.writeTime);
        if (!btPGN->Pressed()) {
            // Only the head with the comment: the whole file is checked when it is loaded.
            const std::optional<std::string> head = os::ReadFileHead(DataPath(entry.name), SavedCommentSize);
            info.Comment = head ? SavedComment(*head) : "";
        }
        lbFiles->Items()->Add(info.Name + " : " +
                              os::FormatDateTime(os::GetFormatSettings().shortDateFormat, info.Date) +
                              "    " + info.Comment);
        FileInfos.push_back(std::move(info));
    }
    vcl::Screen->SetCursor(vcl::crDefault);
}

} // namespace shell
