/*
 * Drives the main window through network games against a scripted peer in the same process. Both
 * sides talk over real sockets, so the helpers that start something, such as hosting, joining or a
 * local move, pump main-loop passes until its effect shows. PeerGame keeps the peer's own game
 * numbers and board, from which its outgoing lines are built and by which incoming ones are
 * accepted or ignored. A test that uses it has to hand it the program's lines through Take, or the
 * two sides' numbers drift apart.
 */
#include "network_fixture.h"

#include "game/game_state.h"
#include "game/play/turn_flow.h"
#include "rules/move_entry.h"
#include "rules/new_game.h"
#include "rules/pgn_check.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/chat.h"
#include "shell/init_graphics.h"
#include "shell/net_link.h"
#include "shell/net_protocol.h"
#include "shell/network.h"

#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>
#include <optional>

namespace shell::testing {

void NetworkTest::SetUp() {
    ShellTest::SetUp();
    CreateMainWindow();
    form->Net->GamePort = 0; // any free port
    FChat = new TFChat(nullptr);
    FChat->FormCreate(FChat);
    ASSERT_TRUE(InitGraphics()); // the 2D board without a device, as the program starts
    // Drops whatever the set-up asked, so that a test sees its own questions only.
    TakeQuestions();
    rules::NewGame();
}

void NetworkTest::TearDown() {
    delete FChat;
    FChat = nullptr;
    ShellTest::TearDown();
}

bool NetworkTest::Pump(const std::function<bool()>& Done, int TimeoutMs) {
    return rules::testing::PumpUntil(
        [&] {
            // What the network has handed over is applied before the frame, so Done, checked after
            // both, sees its effect in the same pass.
            form->ApplyNetHandover();
            form->RunFrame();
            return Done();
        },
        TimeoutMs);
}

void NetworkTest::LocalMove(int32_t From, int32_t To) {
    ASSERT_TRUE(rules::EnterMove(From, To, false, 0));
    game::EndTurn();
    // EndTurn leaves work to later frames; waiting for MoveMade to clear lets the next step start
    // from a finished turn.
    ASSERT_TRUE(Pump([] { return !game::MoveMade; }));
}

void NetworkTest::Host() {
    // The handler is called directly, so the pressed state that a real click would give the button
    // is set by hand first.
    form->btNTStart->SetPressed(true);
    form->btNTStartClick(form->btNTStart);
    ASSERT_TRUE(form->Net->ServerActive());
}

uint16_t NetworkTest::HostedPort() const {
    return form->Net->ServerPort();
}

void NetworkTest::HostFor(Joiner& Peer) {
    Host();
    Peer.Connect(HostedPort());
    ASSERT_TRUE(Pump([] { return game::NetworkGame; }));
    // Taking these two lines off the connection makes a later Read or Sent begin with what the
    // test itself caused.
    Peer.Read();
    Peer.Read();
    TakeQuestions();
}

void NetworkTest::Join(uint16_t Port) {
    form->Net->GamePort = Port;
    form->btNTConnect->SetPressed(true);
    ChosenHost = Loopback;
    form->WMJoinGame();
    // Waits for the attempt to end, not for a success: a test that needs the connection has to
    // check it.
    ASSERT_TRUE(Pump([this] { return !form->Net->Connecting(); }));
}

std::string NetworkTest::FreshGameState() const {
    TGameState state;
    form->Notation->Record().GetPGNText(state.Pgn);
    return FormatCommand(NetGameState, EncodeGameState(state));
}

std::vector<std::string> NetworkTest::Sent(Joiner& Peer) {
    std::vector<std::string> lines;
    // Reads until 200 ms pass without a line or the connection gives none. A line that comes later
    // is left for the next call, and each call costs at least that last wait while the connection
    // stands.
    for (os::LineRead read = Peer.client.ReadLine(200); read.status == os::LineStatus::Line;
         read = Peer.client.ReadLine(200))
        lines.push_back(read.line);
    return lines;
}

std::string NetworkTest::Message2D() const {
    return form->lb2DMessage->Caption();
}

std::string NetworkTest::LastChatLine() const {
    return FChat->ChatText->Editor()->document()->lastBlock().text().toStdString();
}

int NetworkTest::ChatBlocks() const {
    return FChat->ChatText->Editor()->document()->blockCount();
}

std::string StateLine(const std::string& Pgn, int16_t PlayerToMove, int16_t SideToMove, int64_t Game) {
    TGameState state;
    state.Pgn = Pgn;
    state.PlayerToMove = PlayerToMove;
    state.SideToMove = SideToMove;
    state.Game = Game;
    return FormatCommand(NetGameState, EncodeGameState(state));
}

bool HasLineStartingWith(const std::vector<std::string>& Lines, const std::string& Prefix) {
    // rfind with position 0 compares at the start alone, so this is a prefix test; an empty Prefix
    // matches any line.
    return std::any_of(Lines.begin(), Lines.end(),
                       [&](const std::string& l) { return l.rfind(Prefix, 0) == 0; });
}

PeerGame::PeerGame() {
    games.Reset(false);
    games.TakeReplacement(2); // the host's state on connect
}

std::string PeerGame::NewGame() {
    board = rules::StartPosition();
    side = rules::White;
    return FormatNewGame(games.StartOwn());
}

std::string PeerGame::State(const std::string& Pgn) {
    // Has to run before the line is built, because it sets side. For a PGN that ends after 1. e4
    // Black is to move, so PlayerToMove is 1.
    ReadPgn(Pgn);
    return StateLine(Pgn, side == rules::White ? 0 : 1, static_cast<int16_t>(side), games.StartOwn());
}

std::string PeerGame::Move(int From, int To) {
    Play(From, To);
    return FormatMoveLine(From, To, 0, {}, games.ForMoves());
}

void PeerGame::Take(const std::string& Line) {
    std::string why;
    const std::optional<TNetLine> line = ParseNetLine(Line, why);
    ASSERT_TRUE(line) << Line << ": " << why;
    // A move with another game's number is skipped, and a new game or state changes the board only
    // if TakeReplacement accepts its number. Other kinds of line are parsed and then ignored.
    if (line->Kind == TNetLineKind::Move && games.FitOfMove(line->Game) == TNetGames::TMoveFit::Current)
        Play(line->From, line->To);
    else if (line->Kind == TNetLineKind::NewGame && games.TakeReplacement(line->Game))
        board = rules::StartPosition(), side = rules::White;
    else if (line->Kind == TNetLineKind::GameState && games.TakeReplacement(line->Game))
        ReadPgn(ParseGameState(line->Text, why)->Pgn);
}

void PeerGame::Play(int From, int To) {
    // No legality check: the piece overwrites whatever stood on To. Play(35, 55) takes a pawn from
    // e2 to e4 and, by the changed sign of side, gives the other colour the move.
    board[static_cast<size_t>(To)] = board[static_cast<size_t>(From)];
    board[static_cast<size_t>(From)] = rules::Empty;
    side = -side;
}

void PeerGame::ReadPgn(const std::string& Pgn) {
    std::string why;
    // Replays the whole game to its final position. A PGN that does not pass fails the test and
    // leaves board and side as they were.
    const std::optional<rules::TPgnGameEnd> end = rules::CheckPGNGame(Pgn, why);
    ASSERT_TRUE(end) << why;
    board = end->Board;
    side = end->SideToMove;
}

} // namespace shell::testing
