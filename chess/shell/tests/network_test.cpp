// Network play of the main window against a scripted peer on 127.0.0.1, in both roles, and
// the chat window. The pump runs what a pass of the main loop runs. Another program listens
// on the game's port all the while: the main window hosts on a free port and joins the
// scripted host's.
#include "shell_testing/network_fixture.h"
#include "shell_testing/shell_3d_fixture.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/play/turn_flow.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/new_game.h"
#include "rules/pgn_check.h"
#include "rules/players.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/chat.h"
#include "shell/init_graphics.h"
#include "shell/net_handover.h"
#include "shell/net_link.h"
#include "shell/net_protocol.h"
#include "shell/network.h"

#include "os/log.h"
#include "os/tcp_client.h"

#include "vcl/virtual_keys.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace shell::testing {
namespace {

// ---- hosting

using OpponentMove3DTest = Shell3DTest;

TEST_F(OpponentMove3DTest, TheOpponentsMoveMovesTheirPiece) {
    // In the 3D view the rules leave the pieces to the shell (the 2D view rebuilds them all).
    ASSERT_TRUE(game::Mode3D);
    rules::SetRemoteSide(rules::White);
    rules::SetComputerPlays(1, false);
    NetHandover.State = HandoverMove;
    NetHandover.FromSquare = 35; // e2-e4
    NetHandover.ToSquare = 55;
    const int32_t pawn = FigurOn("e2");
    form->ApplyNetHandover();
    ASSERT_EQ(rules::GameBoard[55], rules::Pawn);
    EXPECT_EQ(FigurOn("e4"), pawn);
    EXPECT_EQ(FigurOn("e2"), -1);
}

// In 3D the set-up takes every piece off the board: the peer's move, which ends the set-up,
// finds them back on their squares and moves its own.
TEST_F(OpponentMove3DTest, ThePeersMoveDuringOurSetupFindsOurPiecesBack) {
    rules::SetRemoteSide(rules::White);
    rules::SetComputerPlays(1, false);
    const int32_t pawn = FigurOn("e2");
    form->bSetPos->SetPressed(true);
    form->bSetPosClick(form->bSetPos);
    ASSERT_TRUE(SetupMode);
    ASSERT_EQ(FigurOn("e2"), -1) << "off the board while the set-up is open";
    NetHandover.State = HandoverMove;
    NetHandover.FromSquare = 35; // e2-e4
    NetHandover.ToSquare = 55;
    form->ApplyNetHandover();
    EXPECT_FALSE(SetupMode);
    EXPECT_EQ(FigurOn("e2"), -1);
    ASSERT_GE(FigurOn("e4"), 0);
    EXPECT_EQ(Figur(static_cast<size_t>(FigurOn("e4"))).GetType(),
              Figur(static_cast<size_t>(pawn)).GetType());
    EXPECT_EQ(Figur(static_cast<size_t>(FigurOn("e4"))).GetColour(), rules::White);
    ExpectPiecesOnTheirSquares();
}

// A game hosted on this machine listens on the game's port; the tests play on beside it (the
// joining tests join scripted hosts on ports of their own).
TEST_F(NetworkTest, AnotherProgramOnTheGamesPortLeavesHostingAndJoiningToOtherPorts) {
    os::TcpClient other;
    other.Connect(Loopback, NetPort, 2000);
    EXPECT_TRUE(other.Connected()) << "something listens on the game's port";

    Host();
    EXPECT_NE(HostedPort(), NetPort);
    const std::string port = std::to_string(HostedPort());
    EXPECT_THAT(TakeQuestions(),
                ::testing::ElementsAre(::testing::AllOf(
                    ::testing::HasSubstr("make sure that port " + port + " TCP is given free"),
                    ::testing::Not(::testing::HasSubstr(std::to_string(NetPort))))))
        << "the host's message names the port it hosts on";
    Joiner peer;
    peer.Connect(HostedPort());
    ASSERT_TRUE(Pump([] { return game::NetworkGame; }));
    peer.Send("$12from the joiner");
    ASSERT_TRUE(Pump([this] { return LastChatLine() == "from the joiner"; }));
}

TEST_F(NetworkTest, AHostedGameIsPlayedToMateWithChatBothWays) {
    Host();
    EXPECT_THAT(TakeQuestions(),
                ::testing::ElementsAre(::testing::StartsWith("Your Networkgame has been created")));
    EXPECT_THAT(NetStatusText, ::testing::StartsWith("Waiting for connection...\r"));

    Joiner peer;
    peer.Connect(HostedPort());
    ASSERT_TRUE(Pump([] { return game::NetworkGame; }));
    EXPECT_EQ(NetStatusText, "Connected");
    EXPECT_EQ(Message2D(), "Connection established");
    EXPECT_THAT(peer.Read(), ::testing::StartsWith("$14")) << "the state first";
    EXPECT_EQ(peer.Read(), "$100") << "then the colour: the host plays White";
    EXPECT_TRUE(rules::Players[1].Remote);
    EXPECT_FALSE(form->cbOptBlackPlayer->Enabled());

    LocalMove(36, 46); // f2-f3
    EXPECT_THAT(peer.Read(), ::testing::StartsWith("36,46,0,0,0,"));
    peer.Send("85,65,0,0,0,7"); // e7-e5, seven seconds on Black's clock
    peer.Send("$12hello");      // in the same pass
    ASSERT_TRUE(Pump([] { return rules::GameBoard[65] == -rules::Pawn && rules::TurnSide == rules::White; }));
    EXPECT_NEAR(game::BlackClock * 86400.0, 7, 1e-6);
    ASSERT_TRUE(Pump([&] { return LastChatLine() == "hello"; })) << "no line is lost to the move";
    EXPECT_TRUE(FChat->Visible());

    FChat->edNachricht->SetText("good luck");
    uint16_t enter = vcl::VK_RETURN;
    FChat->edNachrichtKeyDown(FChat->edNachricht, enter, {});
    EXPECT_EQ(peer.Read(), "$12good luck");

    LocalMove(37, 57); // g2-g4
    EXPECT_THAT(peer.Read(), ::testing::StartsWith("37,57,0,"));
    peer.Send("94,58,0"); // Qd8-h4 mate
    ASSERT_TRUE(Pump([] { return rules::GameBoard[58] == -rules::Queen; }));
    EXPECT_TRUE(Pump([] { return rules::GameOver; }));
}

// Each side's clock shows on both machines what its own machine measured: a received move
// carries the mover's clock, which counts more than the time we saw pass until it arrived.
TEST_F(NetworkTest, EachSidesClockIsTheTimeItsOwnMachineMeasured) {
    FakeTimeOfDay time;
    game::SetGameServices(&time);
    Joiner peer;
    HostFor(peer);
    LocalMove(35, 55); // e2-e4: the clocks start
    EXPECT_EQ(peer.Read(), "35,55,0,0,0,0,2") << "the game of the host's first state";

    // Black thinks 14 s on its machine; its move arrives 3 s later.
    time.Advance(17);
    form->RunFrame();
    EXPECT_EQ(form->pTSchwarz->Caption(), "00:00:17") << "what we saw until the move came";
    peer.Send("85,65,0,0,0,14");
    ASSERT_TRUE(Pump([] { return rules::GameBoard[65] == -rules::Pawn && rules::TurnSide == rules::White; }));
    time.Advance(0.5);
    form->RunFrame();
    EXPECT_EQ(form->pTSchwarz->Caption(), "00:00:14");

    // White thinks 5.5 s: its move carries its whole seconds; Black's clock stands.
    time.Advance(5);
    LocalMove(27, 46); // g1-f3
    EXPECT_EQ(peer.Read(), "27,46,0,0,0,5");
    time.Advance(2);
    form->RunFrame();
    EXPECT_EQ(form->pTWeiss->Caption(), "00:00:05");
    EXPECT_EQ(form->pTSchwarz->Caption(), "00:00:16") << "Black's turn runs on from its own 14 s";
    game::SetGameServices(nullptr);
}

// A time of day that the game's own waits move on: each pass of a wait's message loop takes a
// quarter of a second, on the time of day and the tick count alike.
class WaitingTimeOfDay : public FakeTimeOfDay {
public:
    uint32_t TickCount() override { return static_cast<uint32_t>(Day * game::SecondsPerDay * 1000.0); }
    void ProcessMessages(std::source_location Caller = std::source_location::current()) override {
        FakeTimeOfDay::ProcessMessages(Caller);
        Advance(0.25);
    }
};

// Both machines show the same clocks: the peer's machine starts our clock when it sends its
// move, and so do we when the move arrives, not once it has been shown a second later.
TEST_F(NetworkTest, BothMachinesClocksAgreeWhileTheMovesAreShown) {
    WaitingTimeOfDay time;
    game::SetGameServices(&time);
    Joiner peer;
    HostFor(peer);
    LocalMove(35, 55); // e2-e4: the clocks start
    peer.Read();
    const double peerGotIt = time.Day; // and Black's clock starts there
    time.Advance(10);
    // The peer's clock with its move; from now on White's clock counts on its machine.
    const double peerSent = time.Day;
    const double blackThere = (peerSent - peerGotIt) * game::SecondsPerDay;
    peer.Send(FormatMoveLine(85, 65, 0, ClockFromDays(peerSent - peerGotIt), 2));
    ASSERT_TRUE(Pump([] { return rules::GameBoard[65] == -rules::Pawn && rules::TurnSide == rules::White; }));
    EXPECT_GT((time.Day - peerSent) * game::SecondsPerDay, 0.9) << "showing the move took its second";
    time.Advance(6.5);
    form->RunFrame();
    const double whiteThere = (time.Day - peerSent) * game::SecondsPerDay;
    EXPECT_NEAR(game::WhiteClock * game::SecondsPerDay, whiteThere, 1e-3);
    EXPECT_NEAR(game::BlackClock * game::SecondsPerDay, blackThere, 1e-3);
    EXPECT_EQ(form->pTWeiss->Caption(), game::FormatClock(whiteThere / game::SecondsPerDay));

    LocalMove(27, 46); // g1-f3: our line carries what the peer's machine shows for White
    const std::optional<TNetLine> line = [&] {
        std::string why;
        return ParseNetLine(peer.Read(), why);
    }();
    ASSERT_TRUE(line && line->Clock);
    EXPECT_EQ(*line->Clock, ClockFromDays(whiteThere / game::SecondsPerDay));
    game::SetGameServices(nullptr);
}

TEST_F(NetworkTest, TheHostIgnoresGarbageAndTheEndCommandAndRefusesASecondPeer) {
    Joiner peer;
    HostFor(peer);
    Joiner intruder;
    intruder.Connect(HostedPort());
    EXPECT_EQ(intruder.client.ReadLine(PeerReadMs).status, os::LineStatus::Closed);

    const rules::TSchachbrett before = rules::GameBoard;
    for (const char* line : {"$13", "", "x", "35,55", "e2,e4,0", "35,55,9", "35,55,0,0,99,0", "30,55,0",
                             "$10x", "$1", "$99", "$14|1|1", "$14pgn|3|1|0|0|0|0|0|0"})
        peer.Send(line);
    peer.Send("$12still here");
    ASSERT_TRUE(Pump([&] { return LastChatLine() == "still here"; }));
    EXPECT_EQ(rules::GameBoard, before);
    EXPECT_TRUE(game::NetworkGame) << "\"$13\" ends nothing at the host";
    EXPECT_EQ(NetStatusText, "Connected");

    LocalMove(35, 55);
    EXPECT_THAT(peer.Read(), ::testing::StartsWith("35,55,0,")) << "the first peer plays on";
}

struct PeerMoveCase {
    const char* name;
    bool hostMovesFirst; // e2-e4, so that the peer (Black) is to move
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> squares; // what the board holds afterwards
};

class PeerMoveTest : public NetworkTest, public ::testing::WithParamInterface<PeerMoveCase> {};

TEST_P(PeerMoveTest, AMoveOutOfTurnOrIllegalIsRefusedAndThePeerGetsTheGame) {
    Joiner peer;
    HostFor(peer);
    if (GetParam().hostMovesFirst) {
        LocalMove(35, 55);
        peer.Read();
    }
    for (const std::string& line : GetParam().lines)
        peer.Send(line);
    ASSERT_TRUE(Pump([&] { return peer.Got("$14"); })) << "the refusal sends the whole game";
    for (const auto& [square, piece] : GetParam().squares)
        EXPECT_EQ(rules::GameBoard[square], piece) << square;
    EXPECT_TRUE(game::NetworkGame);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PeerMoveTest,
    ::testing::Values(
        PeerMoveCase{"the_hosts_side_on_the_hosts_turn", false, {"35,55,0"}, {{35, rules::Pawn}, {55, 0}}},
        PeerMoveCase{"its_own_side_on_the_hosts_turn", false, {"85,65,0"}, {{85, -rules::Pawn}, {65, 0}}},
        PeerMoveCase{"the_hosts_piece_on_its_turn", true, {"34,54,0"}, {{34, rules::Pawn}, {54, 0}}},
        PeerMoveCase{"an_illegal_move_on_its_turn", true, {"85,45,0"}, {{85, -rules::Pawn}, {45, 0}}},
        PeerMoveCase{"two_moves_in_a_row",
                     true,
                     {"85,65,0", "84,64,0"},
                     {{65, -rules::Pawn}, {84, -rules::Pawn}, {64, 0}}}),
    [](const auto& info) { return info.param.name; });

// Sends Count lines (or bytes without a line end) from a thread of its own, so that the
// main thread's pump can show that it stays responsive meanwhile.
class Flood {
public:
    Flood(Joiner& Peer, std::function<void(Joiner&)> Send)
        : thread_([&Peer, Send = std::move(Send), this] {
              Send(Peer);
              done = true;
          }) {}
    ~Flood() { thread_.join(); }
    std::atomic<bool> done{false};

private:
    std::thread thread_;
};

struct FloodCase {
    const char* name;
    std::function<void(Joiner&)> send;
};

class FloodTest : public NetworkTest, public ::testing::WithParamInterface<FloodCase> {};

// Besides, the log grows by a few lines and a count, not by a line for every bad one.
TEST_P(FloodTest, TheHostStaysResponsiveAndKeepsItsGame) {
    Joiner peer;
    HostFor(peer);
    const rules::TSchachbrett before = rules::GameBoard;
    bool handled = false;
    const vcl::HWND window = vcl::AllocateHWnd([&](vcl::TMessage&) { handled = true; });
    std::atomic<size_t> logged{0};
    os::SetLogSink([&](std::string_view Line) { logged += Line.size() + 1; });
    const struct SinkReset {
        ~SinkReset() { os::SetLogSink(nullptr); }
    } sinkReset;
    {
        Flood flood(peer, GetParam().send);
        vcl::PostMessage(window, vcl::WM_APP + 1, 0, 0);
        EXPECT_TRUE(Pump([&] { return handled; }, 20000)) << "a message is handled while the flood goes on";
        ASSERT_TRUE(Pump([&] { return flood.done.load(); }, 240000));
    }
    vcl::DeallocateHWnd(window);
    peer.Send("$12still here");
    ASSERT_TRUE(Pump([&] { return LastChatLine() == "still here"; }, 240000));
    os::SetLogSink(nullptr);
    EXPECT_EQ(rules::GameBoard, before);
    EXPECT_TRUE(game::NetworkGame);
    EXPECT_LT(logged.load(), 4096u) << "bytes logged";
}

INSTANTIATE_TEST_SUITE_P(
    Peers, FloodTest,
    ::testing::Values(FloodCase{"lines",
                                [](Joiner& peer) {
                                    for (int i = 0; i < 200000; ++i)
                                        peer.client.WriteLine(i % 2 == 0 ? "x" : "99,99,9");
                                }},
                      FloodCase{"ten_mib_without_a_line_end",
                                [](Joiner& peer) {
                                    const std::string block(1 << 20, 'a');
                                    std::string text;
                                    for (int i = 0; i < 10; ++i)
                                        text += block;
                                    EXPECT_TRUE(peer.client.WriteLine(text, 240000));
                                }},
                      FloodCase{"connections",
                                [](Joiner& peer) {
                                    std::vector<std::unique_ptr<os::TcpClient>> intruders;
                                    for (int i = 0; i < 300; ++i) {
                                        intruders.push_back(std::make_unique<os::TcpClient>());
                                        intruders.back()->Connect(Loopback, peer.port, 5000);
                                    }
                                    for (auto& intruder : intruders)
                                        EXPECT_EQ(intruder->ReadLine(PeerReadMs).status,
                                                  os::LineStatus::Closed);
                                }}),
    [](const auto& info) { return info.param.name; });

TEST_F(NetworkTest, APeerThatVanishesLeavesTheGameAndTheHostListensAgain) {
    Host();
    {
        Joiner peer;
        peer.Connect(HostedPort());
        ASSERT_TRUE(Pump([] { return game::NetworkGame; }));
        LocalMove(35, 55);
    }
    ASSERT_TRUE(Pump([] { return !game::NetworkGame; }));
    EXPECT_EQ(Message2D(), "Connection terminated");
    // It stays until the player acts: no timer takes it away, the next click does (seen by
    // the main window's hook, which the splash puts back once the graphics stand).
    EXPECT_TRUE(form->lb2DMessage->Visible());
    EXPECT_FALSE(form->Timer2DMsg->Enabled());
    form->InstallMessageHook();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(form->p2D->Widget(), &press);
    EXPECT_FALSE(form->lb2DMessage->Visible());
    EXPECT_FALSE(game::ClocksRunning) << "nobody plays against the clock any more";
    EXPECT_THAT(NetStatusText, ::testing::StartsWith("Waiting for connection...\r"));
    EXPECT_EQ(rules::GameBoard[55], rules::Pawn) << "the game stays";
    EXPECT_TRUE(form->btNTStart->Pressed());

    Joiner next;
    next.Connect(HostedPort());
    ASSERT_TRUE(Pump([] { return game::NetworkGame; }));
    const std::string state = next.Read();
    EXPECT_NE(state.find("e4"), std::string::npos) << state;
}

TEST_F(NetworkTest, ANewGameAndStoppingToHostReachThePeer) {
    Joiner peer;
    HostFor(peer);
    form->btNeuClick(form->btNeu);
    EXPECT_EQ(peer.Read(), "$114") << "a new game reaches the peer, numbered above the first state's 2";
    answer = vcl::mrYes;
    form->btNTStart->SetPressed(false);
    form->btNTStartClick(form->btNTStart);
    EXPECT_THAT(TakeQuestions(), ::testing::Contains("Quit active networkgame?"));
    EXPECT_EQ(peer.Read(), "$13");
    EXPECT_FALSE(form->Net->ServerActive());
    EXPECT_EQ(NetStatusText, "Not started");
    EXPECT_FALSE(game::NetworkGame);
}

TEST_F(NetworkTest, TheSideChosenOnTheLabelReachesThePeerWhenTheOptionsClose) {
    Joiner peer;
    HostFor(peer);
    LocalMove(35, 55);
    peer.Read();
    form->lbNetworkgameClick(form->lbNetworkgame);
    EXPECT_THAT(TakeQuestions(), ::testing::ElementsAre("Not your move"));
    peer.Send("85,65,0");
    ASSERT_TRUE(Pump([] { return rules::TurnSide == rules::White && rules::GameBoard[65] == -rules::Pawn; }));

    form->lbNetworkgameClick(form->lbNetworkgame);
    EXPECT_EQ(form->lbNetworkgame->Font()->Color(), vcl::clBlack);
    form->btOptionsCloseClick(form->btOptionsClose);
    EXPECT_EQ(peer.Read(), "$101");
    EXPECT_TRUE(rules::Players[0].Remote);
    EXPECT_FALSE(rules::Players[1].Remote);
}

// ---- joining

// The peer's new game is a whole new game here too: both clocks start again from zero, so the
// moves of the new game carry the time of the new game only.
TEST_F(NetworkTest, ThePeersNewGameStartsBothClocksAgainFromZero) {
    FakeTimeOfDay time;
    game::SetGameServices(&time);
    ScriptedHost host({FreshGameState(), "$100"}); // the host plays White
    Join(host.Port());
    ASSERT_TRUE(Pump([] { return rules::Players[0].Remote; }));
    host.Send("35,55,0,0,0,0"); // e2-e4
    ASSERT_TRUE(Pump([] { return rules::TurnSide == rules::Black; }));
    time.Advance(30);
    LocalMove(85, 65);
    ASSERT_TRUE(Pump([&] { return host.Received().size() == 1; }));
    EXPECT_EQ(host.Received()[0], "85,65,0,0,0,30");

    host.Send("$11");
    ASSERT_TRUE(Pump([] { return rules::GameBoard[55] == rules::Empty; }));
    EXPECT_EQ(form->pTWeiss->Caption(), "00:00:00");
    EXPECT_EQ(form->pTSchwarz->Caption(), "00:00:00");
    EXPECT_FALSE(rules::GameStarted);
    host.Send("35,55,0,0,0,0");
    ASSERT_TRUE(Pump([] { return rules::TurnSide == rules::Black; }));
    time.Advance(4);
    LocalMove(85, 65);
    ASSERT_TRUE(Pump([&] { return host.Received().size() == 2; }));
    // The first move of a new game goes with the whole game: White to move, its clock at 0:00,
    // Black's at 0:04 and not on from the old game's 30 s.
    // The older host numbers nothing; the joiner's own game gets its first odd number.
    EXPECT_THAT(host.Received()[1], ::testing::EndsWith("|0|1|0|0|0|0|0|4|1"));
    game::SetGameServices(nullptr);
}

TEST_F(NetworkTest, AJoinedGameIsPlayedToMateWithChatBothWays) {
    ScriptedHost host({FreshGameState(), "$100", "36,46,0,0,0,2"});
    Join(host.Port());
    ASSERT_TRUE(game::NetworkGame);
    EXPECT_EQ(NetStatusText, "Connected");
    ASSERT_TRUE(Pump([] { return rules::GameBoard[46] == rules::Pawn && rules::TurnSide == rules::Black; }));
    EXPECT_TRUE(rules::Players[0].Remote);
    EXPECT_EQ(Message2D(), "Opponent chooses White");
    EXPECT_NEAR(game::WhiteClock * 86400.0, 2, 1e-6);

    LocalMove(85, 65);
    ASSERT_TRUE(Pump([&] { return host.Received().size() == 1; }));
    EXPECT_THAT(host.Received()[0], ::testing::StartsWith("85,65,0,0,0,"));
    host.Send("$12your move");
    host.Send("37,57,0");
    ASSERT_TRUE(Pump([] { return rules::GameBoard[57] == rules::Pawn && rules::TurnSide == rules::Black; }));
    ASSERT_TRUE(Pump([&] { return LastChatLine() == "your move"; }));

    FChat->edNachricht->SetText("thanks");
    FChat->SendText();
    LocalMove(94, 58);
    ASSERT_TRUE(Pump([&] { return host.Received().size() == 3; }));
    EXPECT_EQ(host.Received()[1], "$12thanks");
    EXPECT_THAT(host.Received()[2], ::testing::StartsWith("94,58,0,"));
    EXPECT_TRUE(rules::GameOver);
}

TEST_F(NetworkTest, AJoinerClosingTheOptionsBeforeTheHostsColourClaimsNoSide) {
    ScriptedHost host({});
    Join(host.Port());
    ASSERT_TRUE(game::NetworkGame);
    form->btOptionsCloseClick(form->btOptionsClose);
    EXPECT_FALSE(rules::Players[0].Remote);
    EXPECT_FALSE(rules::Players[1].Remote);

    host.Send("$100");
    ASSERT_TRUE(Pump([] { return rules::Players[0].Remote; }));
    EXPECT_EQ(Message2D(), "Opponent chooses White");
    host.Send("35,55,0");
    ASSERT_TRUE(Pump([] { return rules::GameBoard[55] == rules::Pawn; }));
    LocalMove(85, 65);
    ASSERT_TRUE(Pump([&] { return !host.Received().empty(); }));
    EXPECT_THAT(host.Received(), ::testing::Not(::testing::Contains(::testing::StartsWith("$10"))))
        << "the joiner sent no colour of its own";
}

TEST_F(NetworkTest, AJoinerTakesTheOtherColourAndEndsOnTheEndCommand) {
    ScriptedHost host({"$101"});
    Join(host.Port());
    ASSERT_TRUE(Pump([] { return rules::Players[1].Remote; }));
    EXPECT_EQ(Message2D(), "Opponent chooses Black");
    EXPECT_FALSE(rules::Players[0].Remote);

    LocalMove(35, 55);
    ASSERT_TRUE(Pump([&] { return !host.Received().empty(); }));
    host.Send("85,65,0,0,0,4");
    ASSERT_TRUE(Pump([] { return rules::GameBoard[65] == -rules::Pawn; }));
    EXPECT_NEAR(game::BlackClock * 86400.0, 4, 1e-6) << "the peer plays Black";

    host.Send("$12hi");
    host.Send("$12");
    ASSERT_TRUE(Pump([&] { return ChatBlocks() == 2; }));
    EXPECT_TRUE(FChat->Visible());
    EXPECT_EQ(FChat->ChatText->GetText(), "hi\r\n") << "an empty chat line";

    host.Send("$11");
    ASSERT_TRUE(Pump([] { return rules::GameBoard[65] == rules::Empty; }));
    EXPECT_EQ(Message2D(), "New game was started!");

    host.Send("$13");
    ASSERT_TRUE(Pump([] { return !game::NetworkGame; }));
    EXPECT_EQ(Message2D(), "Connection terminated");
    EXPECT_FALSE(game::ClocksRunning);
    EXPECT_EQ(NetStatusText, "Not started");
    EXPECT_FALSE(form->btNTConnect->Pressed());
    EXPECT_FALSE(form->Net->ClientConnected());
}

struct ClockCase {
    const char* name;
    std::string line;
    double whiteSeconds;
};

class JoinedClockTest : public NetworkTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(JoinedClockTest, TheHostsMoveSetsItsClockOnlyWithSixFields) {
    ScriptedHost host({"$100", GetParam().line});
    Join(host.Port());
    ASSERT_TRUE(Pump([] { return rules::GameBoard[51] == rules::Pawn; }));
    EXPECT_TRUE(rules::Players[0].Remote);
    EXPECT_NEAR(game::WhiteClock * 86400.0, GetParam().whiteSeconds, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Lines, JoinedClockTest,
                         ::testing::Values(ClockCase{"without_clock", "31,51,0", 0},
                                           ClockCase{"with_clock", "31,51,0,0,1,5", 65}),
                         [](const auto& info) { return info.param.name; });

TEST_F(NetworkTest, AGameStateFromTheHostIsLoadedWithItsClocks) {
    TGameState state;
    state.Pgn = "[Event \"a | b & c\"]\r\n\r\n1. e4 *";
    state.PlayerToMove = 1;
    state.SideToMove = -1;
    state.Black = {0, 2, 30};
    ScriptedHost host({FormatCommand(NetGameState, EncodeGameState(state)), "$100"});
    Join(host.Port());
    ASSERT_TRUE(Pump([] { return rules::Players[0].Remote; }));
    EXPECT_EQ(rules::TurnSide, -1);
    EXPECT_NEAR(game::BlackClock * 86400.0, 150, 1.0) << "Black's clock runs on from the received time";
    EXPECT_TRUE(game::ClocksRunning);
}

// A game state without moves leaves the clocks standing, as the host's stand until its first
// move is made: White's first move counts on neither machine.
TEST_F(NetworkTest, AGameStateWithoutMovesLeavesTheClocksStandingUntilTheFirstMove) {
    rules::SetComputerPlays(1, false);
    LocalMove(35, 55); // a game of our own before the join: its clocks run
    ASSERT_TRUE(game::ClocksRunning);
    ScriptedHost host({StateLine("[Event \"x\"]\r\n\r\n*", 0, 1, 2), "$100"});
    Join(host.Port());
    ASSERT_TRUE(Pump([] { return rules::Players[0].Remote; }));
    EXPECT_EQ(rules::GameBoard[55], rules::Empty) << "the host's game replaced ours";
    EXPECT_FALSE(game::ClocksRunning);
    host.Send("35,55,0,0,0,0,2");
    ASSERT_TRUE(Pump([] { return rules::TurnSide == rules::Black; }));
    EXPECT_TRUE(game::ClocksRunning);
    EXPECT_EQ(form->pTWeiss->Caption(), "00:00:00");
}

struct HostileStateCase {
    const char* name;
    std::string pgn;
    const char* reason; // what the log names
    const char* shown;  // the reason on screen
};

class HostileStateTest : public NetworkTest, public ::testing::WithParamInterface<HostileStateCase> {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        os::SetLogSink([this](std::string_view line) {
            std::lock_guard guard(logLock);
            logged += std::string(line) + "\n";
        });
    }
    void TearDown() override {
        os::SetLogSink({});
        NetworkTest::TearDown();
    }
    std::string Logged() {
        std::lock_guard guard(logLock);
        return logged;
    }

private:
    std::mutex logLock;
    std::string logged;
};

// The host's game state is read aside: a game no rules allow leaves ours as it was, says so,
// logs why and sends ours back.
TEST_P(HostileStateTest, KeepsTheGameSaysWhyAndIsAnswered) {
    ScriptedHost host({"$100", "35,55,0", StateLine(GetParam().pgn, 0, 1)});
    Join(host.Port());
    ASSERT_TRUE(Pump([&] { return HasLineStartingWith(host.Received(), "$14"); })) << "our game goes back";
    EXPECT_EQ(rules::GameBoard[55], rules::Pawn) << "the game stays";
    EXPECT_EQ(rules::GameBoard[25], rules::King);
    EXPECT_EQ(rules::GameBoard[95], -rules::King);
    EXPECT_EQ(rules::TurnSide, rules::Black);
    EXPECT_EQ(Message2D(),
              "The opponent's game could not be read (" + std::string(GetParam().shown) + "), ours stays");
    EXPECT_THAT(Logged(), ::testing::HasSubstr(GetParam().reason));
    std::string pgn;
    form->Notation->Record().GetPGNText(pgn);
    EXPECT_EQ(pgn.find("[FEN"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("e4"), std::string::npos) << pgn;
}

INSTANTIATE_TEST_SUITE_P(
    States, HostileStateTest,
    ::testing::Values(
        HostileStateCase{"IllegalMove", "[Event \"x\"]\r\n\r\n1. e4 e5 2. Ke3 *", "Ke3",
                         "no such piece reaches e3 (\"Ke3\")"},
        HostileStateCase{"QueenTakesKing", "[FEN \"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1\"]\r\n\r\n1. Qxe8 1/2-1/2",
                         "Black is in check but White is to move", "Black is in check but White is to move"},
        HostileStateCase{"KingTakesKing", "[FEN \"8/8/8/4k3/3K4/8/8/8 w - - 0 1\"]\r\n\r\n1. Kxe5 *",
                         "Black is in check but White is to move", "Black is in check but White is to move"},
        HostileStateCase{"PawnOnTheLastRank", "[FEN \"3Pk3/8/8/8/8/8/8/4K3 b - - 0 1\"]\r\n\r\n*",
                         "a pawn stands on d8, on the last rank", "a pawn stands on d8, on the last rank"},
        HostileStateCase{"NoBlackKing", "[FEN \"8/8/8/8/8/8/8/4K3 w - - 0 1\"]\r\n\r\n*", "Black has no king",
                         "Black has no king"},
        HostileStateCase{"TwoWhiteKings", "[FEN \"4k3/8/8/8/8/8/8/K3K3 b - - 0 1\"]\r\n\r\n*",
                         "White has 2 kings", "White has 2 kings"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkTest, AGameStateTakesTheSideToMoveFromItsMoves) {
    ScriptedHost host({StateLine("[Event \"x\"]\r\n\r\n1. e4 e5 *", 1, -1), "$101"});
    Join(host.Port());
    ASSERT_TRUE(Pump([] { return rules::Players[1].Remote && rules::GameBoard[65] == -rules::Pawn; }));
    EXPECT_EQ(rules::TurnSide, rules::White);
    EXPECT_EQ(rules::PlayerIndex, 0);
    LocalMove(36, 46); // White, the joiner, moves
    ASSERT_TRUE(Pump([&] { return HasLineStartingWith(host.Received(), "36,46,0"); }));
}

// ---- lines that cross

// What we do in a crossing, before the peer's lines come.
enum class TOurs { MoveE4, NewGame, NewGameAndD4 };

struct CrossingCase {
    const char* name;
    TOurs ours;
    bool peerHasOursFirst; // our lines reach the peer before it makes its own: no crossing there
    // The peer's lines, made on its game.
    std::function<std::vector<std::string>(PeerGame&)> peers;
    const char* moves; // our notation's moves afterwards, empty for none
    int side;          // the side to move afterwards
};

class CrossingTest : public NetworkTest, public ::testing::WithParamInterface<CrossingCase> {
protected:
    void Act(TOurs Ours) {
        if (Ours != TOurs::MoveE4)
            form->btNeuClick(form->btNeu); // our turn, no clock runs: no question
        if (Ours != TOurs::NewGame)
            LocalMove(Ours == TOurs::MoveE4 ? 35 : 34, Ours == TOurs::MoveE4 ? 55 : 54);
    }
};

// Each side acts before the other's lines arrive; then each takes the other's. A move or game
// state made for a game the other side has replaced since is dropped on both sides, and both
// end on the same game: board, side to move and our notation.
TEST_P(CrossingTest, BothSidesEndOnTheSameGame) {
    Joiner peer;
    HostFor(peer); // we play White; the connect's game state is game 2
    PeerGame peerGame;
    Act(GetParam().ours);
    std::vector<std::string> sent;
    if (GetParam().peerHasOursFirst)
        for (const std::string& line : Sent(peer))
            peerGame.Take(line);
    for (const std::string& line : GetParam().peers(peerGame))
        peer.Send(line);
    peer.Send("$12done");
    ASSERT_TRUE(Pump([&] { return LastChatLine() == "done"; }));
    for (const std::string& line : Sent(peer)) {
        peerGame.Take(line);
        sent.push_back(line);
    }

    EXPECT_EQ(rules::GameBoard, peerGame.board) << "we sent " << ::testing::PrintToString(sent);
    EXPECT_EQ(rules::TurnSide, GetParam().side);
    EXPECT_EQ(peerGame.side, GetParam().side);
    std::string pgn;
    form->Notation->Record().GetPGNText(pgn);
    if (*GetParam().moves == 0)
        EXPECT_EQ(pgn.find("1."), std::string::npos) << pgn;
    else
        EXPECT_NE(pgn.find(GetParam().moves), std::string::npos) << pgn;
    EXPECT_EQ(NetGames.Current(), peerGame.games.Current());

    // And the game goes on: the next move of the side to move is taken by the other.
    if (rules::TurnSide == rules::White) {
        LocalMove(32, 42); // b2-b3
        for (const std::string& line : Sent(peer))
            peerGame.Take(line);
    } else {
        peer.Send(peerGame.Move(82, 72)); // b7-b6
        ASSERT_TRUE(Pump([] { return rules::TurnSide == rules::White; }));
    }
    EXPECT_EQ(rules::GameBoard, peerGame.board);
}

std::vector<std::string> PeersNewGame(PeerGame& Peer) {
    return {Peer.NewGame()};
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CrossingTest,
    ::testing::Values(
        CrossingCase{"the_peers_new_game_against_our_move", TOurs::MoveE4, false, PeersNewGame, "",
                     rules::White},
        CrossingCase{
            "the_peers_game_state_against_our_move", TOurs::MoveE4, false,
            [](PeerGame& p) { return std::vector<std::string>{p.State("[Event \"x\"]\r\n\r\n1. d4 *")}; },
            "1.d4", rules::Black},
        CrossingCase{"our_new_game_against_the_peers_move", TOurs::NewGame, false,
                     [](PeerGame& p) { return std::vector<std::string>{p.Move(85, 65)}; }, "", rules::White},
        // Its first move is illegal, refused with our game; the second was made before our
        // game came.
        CrossingCase{"our_game_state_against_the_peers_move", TOurs::MoveE4, true,
                     [](PeerGame& p) {
                         return std::vector<std::string>{FormatMoveLine(85, 45, 0, {}, p.games.ForMoves()),
                                                         p.Move(85, 65)};
                     },
                     "1.e4", rules::Black},
        CrossingCase{
            "our_new_game_against_the_peers_game_state", TOurs::NewGame, false,
            [](PeerGame& p) { return std::vector<std::string>{p.State("[Event \"x\"]\r\n\r\n1. d4 *")}; }, "",
            rules::White},
        // The fault once seen: we start a new game and move, the peer starts one meanwhile.
        CrossingCase{"our_new_game_and_move_against_the_peers_new_game", TOurs::NewGameAndD4, false,
                     PeersNewGame, "1.d4", rules::Black}),
    [](const auto& info) { return info.param.name; });

// ---- lines during our set-up

struct SetupCase {
    const char* name;
    // The peer's line, made on its game, while our set-up is open.
    std::function<std::string(PeerGame&)> line;
    const char* moves; // our notation's moves afterwards, empty for none
    const char* message;
    bool clocksRunning;
};

class PeerLineDuringSetupTest : public NetworkTest, public ::testing::WithParamInterface<SetupCase> {};

// The peer plays in the game it has, not in our half-made position: its move or game ends our
// set-up with the edits dropped, and both sides end on one game with its moves.
TEST_P(PeerLineDuringSetupTest, EndsTheSetupAndBothSidesEndOnTheSameGame) {
    Joiner peer;
    HostFor(peer); // we play White
    PeerGame peerGame;
    LocalMove(35, 55);
    for (const std::string& line : Sent(peer))
        peerGame.Take(line);
    peer.Send(peerGame.Move(85, 65));
    ASSERT_TRUE(Pump([] { return rules::TurnSide == rules::White && rules::GameBoard[65] == -rules::Pawn; }));

    form->bSetPos->SetPressed(true);
    form->bSetPosClick(form->bSetPos);
    ASSERT_TRUE(SetupMode);
    EXPECT_THAT(TakeQuestions(), ::testing::ElementsAre("End active game?"));
    form->Brett2D->PositionRef()[64] = static_cast<int8_t>(rules::Queen); // our edit: a queen on d4
    peer.Send(GetParam().line(peerGame));
    peer.Send("$12done");
    ASSERT_TRUE(Pump([&] { return LastChatLine() == "done"; }));
    for (const std::string& line : Sent(peer))
        peerGame.Take(line);

    EXPECT_FALSE(SetupMode);
    EXPECT_FALSE(form->pSetFigures->Visible());
    EXPECT_FALSE(form->bSetPos->Pressed());
    EXPECT_EQ(Message2D(), GetParam().message);
    EXPECT_EQ(rules::GameBoard, peerGame.board);
    EXPECT_EQ(rules::TurnSide, rules::White);
    EXPECT_EQ(peerGame.side, rules::White);
    ExpectBoard2DShowsTheGame();
    std::string pgn;
    form->Notation->Record().GetPGNText(pgn);
    EXPECT_EQ(pgn.find("[FEN"), std::string::npos) << pgn;
    if (*GetParam().moves == 0)
        EXPECT_EQ(pgn.find("1."), std::string::npos) << pgn;
    else
        EXPECT_NE(pgn.find(GetParam().moves), std::string::npos) << pgn;
    EXPECT_EQ(game::ClocksRunning, GetParam().clocksRunning);

    // And the game goes on: our next move is the peer's too.
    LocalMove(32, 42); // b2-b3
    for (const std::string& line : Sent(peer))
        peerGame.Take(line);
    EXPECT_EQ(rules::GameBoard, peerGame.board);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PeerLineDuringSetupTest,
    ::testing::Values(SetupCase{"its_game_state",
                                [](PeerGame& p) { return p.State("[Event \"x\"]\r\n\r\n1. d4 d5 *"); },
                                "1.d4 d5", "The opponent's game ended your set-up", true},
                      // Out of turn: refused and answered with our game, the one before the set-up.
                      SetupCase{"its_move",
                                [](PeerGame& p) { return FormatMoveLine(84, 64, 0, {}, p.games.ForMoves()); },
                                "1.e4 e5", "The opponent's move ended your set-up", true},
                      SetupCase{"its_new_game", [](PeerGame& p) { return p.NewGame(); }, "",
                                "New game was started!", false}),
    [](const auto& info) { return info.param.name; });

// ---- game numbers

// A number above the largest is refused and logged where it arrives, whatever line carries
// it: neither game changes, nothing is answered, and the game goes on under its number.
TEST_F(NetworkTest, AGameNumberAboveTheLargestLeavesBothGamesAsTheyWere) {
    std::mutex logLock;
    int refusals = 0;
    os::SetLogSink([&](std::string_view Line) {
        std::lock_guard guard(logLock);
        refusals += Line.find("number is not a number from 1 to 999999999999") != std::string_view::npos;
    });
    const struct SinkReset {
        ~SinkReset() { os::SetLogSink(nullptr); }
    } sinkReset;
    Joiner peer;
    HostFor(peer);
    LocalMove(35, 55);
    EXPECT_THAT(peer.Read(), ::testing::StartsWith("35,55,0,"));
    const int64_t tooLarge = MaxNetGameNumber + 1;
    peer.Send(FormatNewGame(tooLarge));
    peer.Send(StateLine("[Event \"x\"]\r\n\r\n1. d4 *", 1, -1, tooLarge));
    peer.Send(FormatMoveLine(85, 65, 0, {}, tooLarge));
    peer.Send("$12done");
    ASSERT_TRUE(Pump([&] { return LastChatLine() == "done"; }));
    EXPECT_EQ(rules::GameBoard[55], rules::Pawn);
    EXPECT_EQ(rules::GameBoard[65], rules::Empty);
    EXPECT_EQ(rules::TurnSide, rules::Black);
    EXPECT_EQ(NetGames.Current(), 2);
    {
        std::lock_guard guard(logLock);
        EXPECT_EQ(refusals, 3);
    }

    peer.Send(FormatMoveLine(85, 65, 0, {}, 2));
    ASSERT_TRUE(Pump([] { return rules::GameBoard[65] == -rules::Pawn && rules::TurnSide == rules::White; }));
    LocalMove(27, 46);
    EXPECT_THAT(peer.Read(), ::testing::StartsWith("27,46,0,")) << "our next line: no answer went before it";
}

TEST_F(NetworkTest, AClosedPortFailsInTimeWithTheMessage) {
    const TClosedPort closed;
    Join(closed.Port());
    EXPECT_THAT(Message2D(), ::testing::StartsWith("Cannot join: "));
    EXPECT_THAT(TakeQuestions(), ::testing::ElementsAre()) << "no box";
    EXPECT_EQ(NetStatusText, "Not started");
    EXPECT_FALSE(form->btNTConnect->Pressed());
    EXPECT_FALSE(game::NetworkGame);
}

TEST_F(NetworkTest, JoiningWithoutAHostOrWhileHostingAsksFirst) {
    form->btNTConnect->SetPressed(true);
    form->ConnectToHost("");
    EXPECT_THAT(TakeQuestions(), ::testing::ElementsAre("Please enter host adress"));
    EXPECT_FALSE(form->btNTConnect->Pressed());

    Host();
    TakeQuestions();
    form->btNTConnect->SetPressed(true);
    form->btNTConnectClick(form->btNTConnect);
    EXPECT_FALSE(form->btNTStart->Pressed()) << "joining stops hosting";
    EXPECT_FALSE(form->Net->ServerActive());
}

// ---- chat

TEST_F(NetworkTest, ChatOutsideANetworkGameShowsBlueAndSendsNothing) {
    FChat->edNachricht->SetText("note");
    FChat->SendText();
    EXPECT_EQ(LastChatLine(), "note");
    EXPECT_EQ(FChat->edNachricht->GetText(), "");
    const QTextCharFormat format = FChat->ChatText->Editor()->textCursor().charFormat();
    EXPECT_EQ(format.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(format.fontWeight(), QFont::Bold);

    FChat->SendText();
    EXPECT_EQ(ChatBlocks(), 2);
    EXPECT_EQ(LastChatLine(), "") << "an empty line is shown as one";
}

TEST_F(NetworkTest, NothingInTheChatHistoryStaysSelected) {
    FChat->AddLine("a line to select", ChatReceivedColour);
    FChat->ChatText->SetSelStart(0);
    FChat->ChatText->SetSelLength(5);
    EXPECT_EQ(FChat->ChatText->SelLength(), 0);
}

TEST_F(NetworkTest, TheChatIsMoreTransparentWhileAnotherWindowIsActive) {
    EXPECT_EQ(FChat->AlphaBlendValue(), 200);
    FChat->FormActivate(FChat);
    EXPECT_EQ(FChat->AlphaBlendValue(), 220);
    FChat->FormDeactivate(FChat);
    EXPECT_EQ(FChat->AlphaBlendValue(), 100);
    EXPECT_EQ(FChat->ClientWidth(), 416);
    EXPECT_EQ(FChat->ClientHeight(), 246);
    EXPECT_EQ(FChat->Caption(), "Send message");
}

} // namespace
} // namespace shell::testing
