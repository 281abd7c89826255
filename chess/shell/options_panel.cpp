// The options panel: opening it copies the current values into its controls; closing it
// applies the players, levels, teaching mode, physics and move speed, and lets the computer
// move when it is its turn.
#include "engine_log_place.h"
#include "main_views.h"
#include "net_link.h"
#include "net_protocol.h"
#include "network.h"
#include "settings.h"
#include "umain.h"

#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/hud.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_sets.h"
#include "game/play/move_3d.h"
#include "game/play/threat_marks.h"
#include "game/play/turn_flow.h"

#include "engine/engine.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"

#include "engine/frame_loop.h"
#include "os/log.h"
#include "vcl/forms.h"
#include "vcl/rounding.h"

namespace shell {

namespace {

constexpr const char* InitializingText = "Initializing Chess Engine...";

// The player list's entry of a record: 0 "Player", 1 the own search, 2.. the engines.
int32_t PlayerEntry(const rules::TPlayerInfo& Player) {
    if (!Player.Computer)
        return 0;
    return Player.EngineIndex < 0 ? 1 : Player.EngineIndex + 2;
}

// The choices are kept at once, not only when the program ends; a settings file that cannot
// be written is said in the message line.
void KeepSettings(TFMain& Form) {
    try {
        WriteSettings(Form);
    } catch (const std::exception& error) {
        os::Log(std::string("writing the settings: ") + error.what());
        game::ShowHudMessage("The settings could not be kept: " + std::string(error.what()), 14,
                             WordHeightBesideOptions(Form), static_cast<int32_t>(vcl::clRed), 0, 5, nullptr);
    }
}

// Mesh pieces walk at the slider's value, animated pieces at a quarter of it.
void ApplyPieceSpeeds(int32_t Slider) {
    for (const std::unique_ptr<game::TFigur>& figur : game::FigurList) {
        const auto speed = static_cast<float>(Slider);
        figur->SetSpeedFactor(game::IsMeshPieceSet(figur->GetPieceSet()) ? speed : speed / 4);
    }
}

// The teaching marks follow the mode; without it the board terrain keeps none.
void ApplyTeachingMarks() {
    game::MarkThreatenedFigurs(static_cast<int8_t>(rules::SideToMove));
    if (!game::TeachingMode)
        ClearBoardMarks();
}

// A joiner has no side until the host's colour command turns its label white or black; its
// options closing before then must not claim one.
bool AwaitingHostsColour(TFMain& Form) {
    return !Form.Net->ServerActive() && Form.lbNetworkgame->Font()->Color() == vcl::clSilver;
}

} // namespace

void TFMain::bOptionenClick(vcl::TObject*) {
    ButtonSound();
    const std::string why = rules::GameOver ? "" : BusyRefusal(false);
    if (why.empty())
        SyncOptionsPanel();
    else
        SayRefused(why);
}

void TFMain::SyncOptionsPanel() {
    StopComputerMatch();
    for (widgets::TVeskProgress* slider :
         {pgVolumeSnd, pgVolumeMusic, pgAnimSpeed, pgBrightness, pgFigureSize})
        slider->Invalidate();

    cbStrengthWhite->SetItemIndex(rules::Players[0].Depth - 1);
    cbStrengthBlack->SetItemIndex(rules::Players[1].Depth - 1);
    cbBack->SetItemIndex(game::SceneNumber);
    pgFigureSize->SetUserValue(vcl::Round(game::PieceScale * 10.0));
    pgVolumeSnd->SetUserValue(game::SoundVolume);
    pgVolumeMusic->SetUserValue(MusicVolume);

    pControl->SetEnabled(false);
    pOptionen->Show();
    pOptionen->BringToFront();
    PlaceOptionsPanel();
    lbNetworkgame->SetCaption(NetStatusText);

    btUseODE->SetPressed(game::PhysicsActive);
    // Physics rests while the panel is open; the pieces keep their squares meanwhile.
    game::RestGamePhysics();

    if (engine::Engine != nullptr)
        btSchatten->SetPressed(engine::Engine->ShadowsOn);
    SyncLookControls();
    cbMusik->SetEnabled(btMusikOn->Pressed());

    cbOptWhitePlayer->SetItemIndex(PlayerEntry(rules::Players[0]));
    cbOptBlackPlayer->SetItemIndex(PlayerEntry(rules::Players[1]));
    cbOptWhitePlayer->SetEnabled(!rules::Players[0].Remote);
    cbOptBlackPlayer->SetEnabled(!rules::Players[1].Remote);
    cbOptWhitePlayerChange(cbOptWhitePlayer);
    cbOptBlackPlayerChange(cbOptBlackPlayer);
    lbVersion->SetCaption(std::string("Version ") + VersionText);
}

vcl::TPoint TFMain::OptionsPanelPlace() {
    return {std::max(0, (ClientWidth() - pControl->Width() - pOptionen->Width()) / 2),
            std::max(0, (ClientHeight() - pOptionen->Height()) / 2)};
}

void TFMain::PlaceOptionsPanel() {
    const vcl::TPoint place = OptionsPanelPlace();
    pOptionen->SetLeft(place.X);
    pOptionen->SetTop(place.Y);
    PlaceEngineLogWindow(*this);
}

void TFMain::cbOptWhitePlayerChange(vcl::TObject*) {
    SyncPlayerHints(cbOptWhitePlayer, cbStrengthWhite);
}

void TFMain::cbOptBlackPlayerChange(vcl::TObject*) {
    SyncPlayerHints(cbOptBlackPlayer, cbStrengthBlack);
}

void TFMain::SyncPlayerHints(vcl::TComboBox* Players, vcl::TComboBox* Levels) {
    const int32_t entry = Players->ItemIndex();
    Levels->SetEnabled(entry > 0);
    std::string hint;
    if (entry >= 2 && static_cast<size_t>(entry - 2) < rules::EngineTable.size())
        hint = "Author: " + rules::EngineTable[static_cast<size_t>(entry - 2)]->Author;
    Players->Hint = hint;
    Levels->Hint = hint;
}

void TFMain::btOptionsCloseClick(vcl::TObject*) {
    ButtonSound();
    vcl::Screen->SetCursor(static_cast<vcl::TCursor>(3));

    rules::SetPlayerDepths(static_cast<int16_t>(cbStrengthWhite->ItemIndex() + 1),
                           static_cast<int16_t>(cbStrengthBlack->ItemIndex() + 1));
    game::SetSoundVolume(static_cast<int8_t>(pgVolumeSnd->UserValue()));
    SoundOn = btSoundOn->Pressed() && game::SoundVolume > 0;

    game::ChoosePhysics(btUseODE->Pressed(),
                        !game::IsMeshPieceSet(game::WhitePieceSet) && btAnimMD2->Pressed());
    pOptionen->Hide();

    // A search begun while the panel was open is for players that may be gone now.
    ReachQuietPoint();
    ApplyPlayerChoices();

    game::SetTeachingMode(btLern->Pressed());
    ApplyTeachingMarks();
    Brett2D->Animation = static_cast<uint8_t>(pgAnimSpeed->UserValue());
    ApplyPieceSpeeds(pgAnimSpeed->UserValue());
    if (game::PhysicsActive)
        game::CreateGamePhysics();
    else
        game::DestroyGamePhysics();
    game::SnapFigursToSquares(true);
    vcl::Screen->SetCursor(vcl::crDefault);
    KeepSettings(*this);

    const bool computerToMove = rules::Players[rules::SideToMove == rules::White ? 0 : 1].Computer;
    if (computerToMove && !SetupMode && !game::IsComputerThinking()) {
        RedrawBoard2D();
        // A finished game (mate, stalemate, a draw by repetition) starts no turn: an engine
        // asked to move in it would be blamed, and its side reset, for a game nobody plays on.
        if (!rules::GameOver)
            rules::BeginTurn(false);
    } else if (game::NetworkGame && !AwaitingHostsColour(*this)) {
        // The status label's text shows the local side.
        const bool localWhite = lbNetworkgame->Font()->Color() != vcl::clBlack;
        rules::SetRemoteSide(localWhite ? rules::Black : rules::White);
        cbOptWhitePlayer->SetEnabled(localWhite);
        cbOptBlackPlayer->SetEnabled(!localWhite);
        cbOptWhitePlayerChange(cbOptWhitePlayer);
        cbOptBlackPlayerChange(cbOptBlackPlayer);
        SendNetCommand(NetColour, localWhite ? "0" : "1");
        game::ShowWaitingForOpponent();
    }

    if (rules::Players[0].Remote)
        SetBoard2DSide(false);
    else if (rules::Players[1].Remote)
        SetBoard2DSide(true);
    else
        SetBoard2DSide(!(rules::Players[0].Computer && !rules::Players[1].Computer));

    game::UpdateMovePermission();
    pControl->SetEnabled(true);
    engine::MouseState.Left = false;
    engine::MouseState.Right = false;
    engine::MouseState.Middle = false;
    game::UpdateBoardLabels();
}

// Stops the engines no longer chosen, sets the computer flags and starts the chosen engines
// that do not run, with a heads-up message while each starts.
void TFMain::ApplyPlayerChoices() {
    const int32_t entries[2] = {cbOptWhitePlayer->ItemIndex(), cbOptBlackPlayer->ItemIndex()};
    for (const rules::TPlayerInfo& player : rules::Players) {
        const int32_t entry = player.EngineIndex + 2;
        if (entry != entries[0] && entry != entries[1])
            rules::StopEngineProcess(player.EngineIndex);
    }
    for (size_t side = 0; side < 2; ++side) {
        const auto index = static_cast<int32_t>(side);
        const rules::TPlayerInfo& player = rules::Players[side];
        rules::SetComputerPlays(index, entries[side] > 0);
        const int32_t engine = entries[side] - 2;
        if (engine < 0) {
            rules::SetPlayerEngine(index, static_cast<int16_t>(engine));
            continue;
        }
        const bool running = engine == player.EngineIndex &&
                             static_cast<size_t>(engine) < rules::EngineTable.size() &&
                             rules::EngineTable[static_cast<size_t>(engine)]->IsRunning();
        if (running)
            continue;
        game::SetThinkingState(true, "", vcl::clWhite, nullptr);
        const int32_t message = game::ShowHudMessage(InitializingText, 12, ShownViewHeight(*this) - 20,
                                                     side == 0 ? vcl::clWhite : vcl::clBlack,
                                                     side == 0 ? 0 : vcl::clWhite, -1, nullptr);
        rules::SetPlayerEngine(index, static_cast<int16_t>(rules::EnsureEngineRunning(engine)));
        game::HideHudMessage(message);
        game::SetThinkingState(false, "", vcl::clWhite, nullptr);
    }
}

} // namespace shell
