// Network play: hosting and joining, the connection messages and the senders.
#include "network.h"

#include "lobby_queue.h"
#include "main_views.h"
#include "net_handover.h"
#include "net_link.h"
#include "query_window.h"
#include "splash.h"
#include "umain.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/hud.h"
#include "game/play/turn_flow.h"

#include "rules/game_state.h"
#include "rules/players.h"

#include "os/addresses.h"
#include "os/log.h"

#include "vcl/application.h"

namespace shell {

std::string ChosenHost;
TNetGames NetGames;

namespace {

constexpr int ConnectTimeoutMs = 10000;
// A name server that has not answered by then will not: the join fails with that reason.
constexpr int LookupTimeoutMs = 4000;
constexpr int32_t HudWhite = 0xFFFFFF;
constexpr const char* WaitingText = "Waiting for connection...";
constexpr const char* NotStartedText = "Not started";

// Names the port the game is really hosted on: a test run hosts on a port of its own.
std::string FirewallHint(uint16_t Port) {
    return "If you are behind a firewall, please make sure that port " + std::to_string(Port) +
           " TCP is given free in the firewall configuration.";
}

void Hud(const std::string& Text, int32_t Size) {
    game::ShowHudMessage(Text, Size, 30, HudWhite, 0, 3, nullptr);
}

// The end of a game is easily missed: it stays in the message line until the player acts.
void ShowConnectionTerminated() {
    game::ShowHeldHudMessage("Connection terminated", 20, 30, HudWhite);
}

// This computer's IPv4 addresses, one a line.
std::string LocalAddresses() {
    std::string text;
    for (const std::string& address : os::LocalIPv4Addresses())
        text += (text.empty() ? "" : "\r\n") + address;
    return text;
}

void ShowStatus(TFMain& Form, const std::string& Text) {
    NetStatusText = Text;
    Form.lbNetworkgame->SetCaption(Text);
}

bool SendLine(const std::string& Line) {
    return FMain != nullptr && FMain->Net != nullptr && FMain->Net->SendLine(Line);
}

void PlayerListsFollowRemote(TFMain& Form) {
    Form.cbOptWhitePlayer->SetEnabled(!rules::Players[0].Remote);
    Form.cbOptBlackPlayer->SetEnabled(!rules::Players[1].Remote);
    Form.cbOptWhitePlayerChange(Form.cbOptWhitePlayer);
    Form.cbOptBlackPlayerChange(Form.cbOptBlackPlayer);
}

// Closes the open-games window when it is open; it then reports to the main window.
void CloseOpenGamesWindow() {
    if (FQuery != nullptr && FQuery->Visible())
        FQuery->Close();
}

// The hosted game's lobby calls from the server's connection threads: a game with a peer
// is no longer open, one whose peer left is open again under Nick.
void BindLobbyCalls(TNetLink& Link, const std::string& Nick) {
    Link.OnPeerJoined = [] { QueueWithdraw(); };
    Link.OnPeerLeft = [Nick] { QueueAnnounce(Nick, 0); };
    Link.OnServerError = [] { QueueWithdraw(); };
}

// The hosting button's stop steps.
void StopHosting(TFMain& Form) {
    QueueWithdraw();
    SetNetworkMode(false);
    ShowStatus(Form, NotStartedText);
    game::CancelMoveAnimationWait();
    SendNetCommand(NetEnd, "");
    Form.Net->StopServer();
}

// The announce's reply joins the status label while the game still waits for a peer.
void ShowAnnounceReply(TFMain& Form) {
    if (!Form.Net->ServerActive() || game::NetworkGame)
        return;
    const std::string reply = LastAnnounceReply();
    const std::string addresses = LocalAddresses();
    NetStatusText = addresses;
    if (!reply.empty() && reply != addresses)
        NetStatusText += "\r" + reply;
    ShowStatus(Form, std::string(WaitingText) + "\r" + NetStatusText);
}

// A failed join is said in the message line: by the time it fails the player may be
// anywhere, and a box would cover whatever is open then. Short and small, so that the reason
// fits one line of a small window.
void ReportJoinFailure(const std::string& Reason) {
    game::ShowHudMessage("Cannot join: " + Reason, 12, 30, static_cast<int32_t>(vcl::clRed), 0, 5, nullptr);
}

} // namespace

void SendNetMove(const rules::TBoardMove& Move) {
    const double clock = rules::Players[0].Remote ? game::BlackClock : game::WhiteClock;
    SendLine(FormatMoveLine(Move.From, Move.To, Move.Promotion, ClockFromDays(clock), NetGames.ForMoves()));
}

void SendNetCommand(int32_t Code, const std::string& Text) {
    SendLine(FormatCommand(Code, Text));
}

void SendNetNewGame() {
    SendLine(FormatNewGame(NetGames.StartOwn()));
}

void SendNetGameState() {
    if (FMain == nullptr)
        return;
    TGameState state;
    FMain->Notation->Record().GetPGNText(state.Pgn);
    state.PlayerToMove = rules::PlayerIndex == 0 ? 0 : 1;
    state.SideToMove = rules::TurnSide < 0 ? -1 : 1;
    state.White = ClockFromDays(game::WhiteClock);
    state.Black = ClockFromDays(game::BlackClock);
    state.Game = NetGames.StartOwn();
    // A peer that has the whole game needs no second copy at the next turn change.
    if (SendLine(FormatCommand(NetGameState, EncodeGameState(state))))
        game::DropGameStateSend();
}

void SetNetworkMode(bool On) {
    game::SetNetworkGame(On);
    TFMain* form = FMain;
    if (form == nullptr)
        return;
    form->lbNetworkgame->Hint = "";
    if (On) {
        form->cbOptWhitePlayer->SetItemIndex(0);
        form->cbOptBlackPlayer->SetItemIndex(0);
        form->lbNetworkgame->Transparent = false;
        form->lbNetworkgame->Hint = "Click to change sides";
        form->Notation->SetEnabled(false);
    } else {
        form->lbNetworkgame->Transparent = true;
    }
    form->lbNetworkgame->Invalidate();
    PlayerListsFollowRemote(*form);
}

void DisconnectClient() {
    if (FMain != nullptr && FMain->Net != nullptr)
        FMain->Net->DisconnectClient();
}

void BindNetworkControls(TFMain& Form) {
    Form.btNTStart->OnClick = [&Form](vcl::TObject* s) { Form.btNTStartClick(s); };
    Form.btNTConnect->OnClick = [&Form](vcl::TObject* s) { Form.btNTConnectClick(s); };
    Form.lbNetworkgame->OnClick = [&Form](vcl::TObject* s) { Form.lbNetworkgameClick(s); };
}

bool HandleNetMessage(TFMain& Form, vcl::TMessage& Message) {
    switch (Message.Msg) {
    case WM_NET_LINE:
        Form.Net->WMNetLine();
        return true;
    case WM_NET_CONNECTION:
        Form.WMNetConnection(Message.WParam != 0);
        return true;
    case WM_NET_JOINED:
        Form.WMNetJoined();
        return true;
    case WM_QUERY_CLOSED:
        Form.WMJoinGame();
        return true;
    case WM_LOBBY_ANNOUNCED:
        ShowAnnounceReply(Form);
        return true;
    default:
        return false;
    }
}

void CloseNetwork(TFMain& Form) {
    if (Form.Net == nullptr)
        return;
    Form.Net->CancelConnect();
    Form.Net->JoinConnecting();
    if (Form.Net->ServerActive()) {
        SendNetCommand(NetEnd, "");
        Form.Net->StopServer();
        QueueWithdraw();
    }
    Form.Net->DisconnectClient();
    WaitForLobbyCalls();
}

// ---- the main window's handlers

void TFMain::btNTStartClick(vcl::TObject*) {
    ButtonSound();
    if (!btNTStart->Pressed()) {
        if (game::NetworkGame && !AskYesNo("End active game?", "Quit active networkgame?")) {
            btNTStart->SetPressed(true);
            return;
        }
        StopHosting(*this);
        return;
    }
    if (btNTConnect->Pressed()) {
        ChosenHost.clear();
        CloseOpenGamesWindow();
        btNTConnect->SetPressed(false);
    }
    if (game::NetworkGame) {
        ShowNotice("Please close the current network game first");
        btNTStart->SetPressed(false);
        QueueWithdraw();
        return;
    }
    if (Net->ClientConnected())
        DisconnectClient();
    ShowStatus(*this, WaitingText);
    SetNetworkMode(false);
    BindLobbyCalls(*Net, edNTNick->GetText());
    try {
        Net->StartServer(Net->GamePort);
    } catch (const std::exception& error) {
        os::Log(std::string("network: cannot host: ") + error.what());
        btNTStart->SetPressed(false);
        StopHosting(*this);
        ShowNotice(std::string("Your Networkgame could not be created: ") + error.what());
        return;
    }
    NetStatusText = LocalAddresses();
    QueueAnnounce(edNTNick->GetText(), MessageWindow());
    ShowNotice(
        std::string("Your Networkgame has been created, you will be notified as soon as someone joins the "
                    "game. ") +
        FirewallHint(Net->ServerPort()));
    ShowStatus(*this, std::string(WaitingText) + "\r" + NetStatusText);
}

void TFMain::btNTConnectClick(vcl::TObject*) {
    ButtonSound();
    if (btNTStart->Pressed()) {
        btNTStart->SetPressed(false);
        btNTStartClick(btNTStart);
    }
    if (Net->ClientConnected() || Net->Connecting()) {
        ConnectToHost("");
    } else if (btNTConnect->Pressed()) {
        if (FQuery != nullptr)
            FQuery->Show();
    } else {
        ChosenHost.clear();
        CloseOpenGamesWindow();
    }
}

void TFMain::WMJoinGame() {
    const std::string host = ChosenHost;
    ChosenHost.clear();
    if (host.empty())
        btNTConnect->SetPressed(false);
    else
        ConnectToHost(host);
}

void TFMain::ConnectToHost(const std::string& Host) {
    if (btNTConnect->Pressed()) {
        if (Net->Connecting()) {
            return; // one join at a time
        } else if (game::NetworkGame) {
            ShowNotice("Please close the current network game first");
            btNTConnect->SetPressed(false);
        } else if (Host.empty()) {
            ShowNotice("Please enter host adress");
            btNTConnect->SetPressed(false);
        } else {
            if (btNTStart->Pressed()) {
                btNTStart->SetPressed(false);
                QueueWithdraw();
            }
            if (Net->ServerActive())
                Net->StopServer();
            ShowStatus(*this, WaitingText);
            SetNetworkMode(false);
            Net->StartConnect(Host, Net->GamePort, ConnectTimeoutMs, LookupTimeoutMs);
        }
    } else if (Net->Connecting()) {
        // The player gave the join up.
        Net->CancelConnect();
        ShowStatus(*this, NotStartedText);
    } else if (game::NetworkGame && !AskYesNo("End active game?", "Quit active networkgame?")) {
        btNTConnect->SetPressed(true);
    } else {
        if (Net->ClientConnected()) {
            ShowConnectionTerminated();
            DisconnectClient();
        }
        ShowStatus(*this, NotStartedText);
        SetNetworkMode(false);
        btNTConnect->SetPressed(false);
        game::CancelMoveAnimationWait();
    }
}

void TFMain::WMNetJoined() {
    if (!Net->Connecting())
        return; // given up meanwhile
    const std::string error = Net->TakeConnectResult();
    if (!error.empty()) {
        os::Log("network: cannot join: " + error);
        QueueReport(error);
        ShowStatus(*this, NotStartedText);
        btNTConnect->SetPressed(false);
        ReportJoinFailure(error);
    } else if (Net->ClientConnected()) {
        QueueReport("Verbindung hergestellt");
        game::CancelMoveAnimationWait();
        QueueWithdraw();
        WMNetConnection(true);
        Net->StartClientReader();
    } else {
        ShowStatus(*this, NotStartedText);
        btNTConnect->SetPressed(false);
    }
}

void TFMain::WMNetConnection(bool Established) {
    if (Established) {
        RedrawBoard2D();
        Hud("Connection established", 20);
        ShowStatus(*this, "Connected");
        SetNetworkMode(true);
        NetGames.Reset(Net->ServerActive());
        if (Net->ServerActive()) {
            SendNetGameState();
            // The host plays White unless its label says Black.
            const bool hostWhite = lbNetworkgame->Font()->Color() != vcl::clBlack;
            rules::SetRemoteSide(hostWhite ? rules::Black : rules::White);
            PlayerListsFollowRemote(*this);
            SendNetCommand(NetColour, hostWhite ? "0" : "1");
        } else {
            // The joiner has no side until the host's colour command, which is then announced.
            lbNetworkgame->Font()->SetColor(vcl::clSilver);
        }
        game::CancelMoveAnimationWait();
        vcl::Screen->SetCursor(vcl::crDefault);
        return;
    }
    if (!Net->ServerActive() && !Net->HasClientReader() && !game::NetworkGame)
        return; // a second report of an end already handled (the end command, then the close)
    if (Net->ServerActive()) {
        NetStatusText = std::string(WaitingText) + "\r" + LocalAddresses();
    } else {
        DisconnectClient();
        NetStatusText = NotStartedText;
        btNTConnect->SetPressed(false);
    }
    ShowConnectionTerminated();
    game::StopClocks(); // nobody plays against the clock any more
    game::ShowMoveInfo("", 0, 0, nullptr, false);
    lbNetworkgame->SetCaption(NetStatusText);
    SetNetworkMode(false);
}

void TFMain::lbNetworkgameClick(vcl::TObject*) {
    if (!Net->ServerActive() && !game::NetworkGame)
        return;
    const bool localMove = (rules::TurnSide == rules::White && rules::Players[1].Remote) ||
                           (rules::TurnSide == rules::Black && rules::Players[0].Remote);
    // Before a peer has joined the host may choose its side freely.
    if (game::NetworkGame && !localMove) {
        ShowNotice("Not your move");
        return;
    }
    vcl::TFont* font = lbNetworkgame->Font();
    font->SetColor(font->Color() == vcl::clBlack ? vcl::clWhite : vcl::clBlack);
}

} // namespace shell
