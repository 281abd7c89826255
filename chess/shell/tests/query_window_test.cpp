// The open-games window against a lobby on 127.0.0.1, and the lobby calls of network play:
// announce on hosting, withdraw when a peer joins or hosting ends, joining through the
// window, reports of connections.
#include "lobby_server.h"
#include "shell_testing/net_ports.h"
#include "shell_testing/shell_fixture.h"

#include "game/game_services.h"
#include "game/game_state.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/init_graphics.h"
#include "shell/lobby.h"
#include "shell/lobby_queue.h"
#include "shell/net_handover.h"
#include "shell/net_link.h"
#include "shell/net_protocol.h"
#include "shell/network.h"
#include "shell/query_window.h"
#include "shell/settings.h"

#include "os/log.h"
#include "os/tcp_client.h"
#include "os/tcp_server.h"
#include "os_testing/silent_name_server.h"

#include "vcl/application.h"
#include "vcl/ini_files.h"
#include "vcl_testing/message_wait.h"

#include <chrono>

namespace shell::testing {
namespace {

using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// One row of the lobby's list: name, address and time parted by bars, closed by a hash sign. The
// window shows this time as 06:30 PM.
constexpr const char* OneGame = "Anna|127.0.0.1|2010-05-01 18:30:00#";

class QueryWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CreateMainWindow();
        form->Net->GamePort = 0; // any free port
        ASSERT_TRUE(InitGraphics());
        TakeQuestions();
        // The window is stored in the global FQuery, because the main window's connect button
        // shows that same object.
        FQuery = new TFQuery(nullptr);
        FQuery->FormCreate(FQuery);
        LobbyBaseUrl = lobby.Base();
    }
    // These globals outlive a test, so each goes back to its resting value. The time-out is among
    // them because some tests shorten or lengthen it. The query window goes before the base class
    // tears down the rest.
    void TearDown() override {
        delete FQuery;
        FQuery = nullptr;
        LobbyBaseUrl.clear();
        LobbyTimeoutMs = 10000;
        ChosenHost.clear();
        ShellTest::TearDown();
    }

    // Passes of the main loop until Done holds.
    bool Pump(const std::function<bool()>& Done, int TimeoutMs = 10000) {
        // The net handover is applied on each pass before Done is asked, so a condition that
        // depends on what a connection handed over can come true during the wait.
        return rules::testing::PumpUntil(
            [&] {
                form->ApplyNetHandover();
                return Done();
            },
            TimeoutMs);
    }
    // Shows the window and waits for the list and its pings.
    void ShowList() {
        // Both thread pointers must be empty, since the pings start only from a list that has
        // arrived. A failed ASSERT here leaves just this helper, and the calling test goes on.
        FQuery->Show();
        ASSERT_TRUE(Pump([] { return FQuery->QueryThread == nullptr && FQuery->PingThread == nullptr; }));
    }
    std::vector<std::string> Row(int Index) const {
        std::vector<std::string> cells;
        // The four columns are name, time, address and ping result, in the order of the header in
        // row 0.
        for (int col = 0; col < 4; ++col)
            cells.push_back(FQuery->gActiveUser->Cells(col, Index));
        return cells;
    }
    // The requests of one script.
    std::vector<std::string> RequestsOf(const std::string& Script) {
        // Requests are kept with their query, so a script is matched by the start of its path and
        // the order of arrival is preserved.
        std::vector<std::string> found;
        for (const std::string& path : lobby.Requests())
            if (path.starts_with("/" + Script))
                found.push_back(path);
        return found;
    }

    LobbyServer lobby;
    const TGamePortInUse gamePortInUse; // as a game hosted on this machine
};

TEST_F(QueryWindowTest, TheListFillsTheGridAndEveryRowIsPinged) {
    // Split at the hashes this gives two empty rows, one without bars, one with a field too few,
    // and Anna's. Only the last can be listed.
    lobby.Answer("queryusr.php", std::string("##no bar#Bob|10.0.0.9#") + OneGame);
    ShowList();
    components::TOxStringGrid& grid = *FQuery->gActiveUser;
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Game", "created", " IP-Adress", "Ping"}));
    // Three rows are the header, one game and the empty last row.
    ASSERT_EQ(grid.RowCount(), 3);
    // Either result proves that the ping reported back; an empty cell would mean it did not.
    EXPECT_THAT(Row(1), ElementsAre("Anna", "06:30 PM", "127.0.0.1", AnyOf("Ok", "-")));
    EXPECT_THAT(Row(2), ElementsAre("", "", "", "")) << "the last row stays empty";
    EXPECT_EQ(grid.ColWidths(0), 110);
    EXPECT_EQ(grid.ColWidths(3), 50);
    EXPECT_EQ(grid.RowHeights(1), 18);
    EXPECT_FALSE(FQuery->lbStatus->Visible());
    // The first game's address is in the field without any click on the grid.
    EXPECT_EQ(FQuery->edIPAdresse->GetText(), "127.0.0.1");
    ASSERT_EQ(FQuery->Users.size(), 1u);
    EXPECT_EQ(FQuery->Users[0].Created, "06:30 PM");
    EXPECT_THAT(lobby.Requests(), ElementsAre("/queryusr.php?game=Brastel"));
}

TEST_F(QueryWindowTest, ALongListIsCutAndTheWindowSaysSo) {
    // Short rows after the first few hundred keep the reply within the lobby's bound.
    std::string reply;
    // The 19,700 short rows take 6 bytes each, 118,200 in all, so the row count can be far above
    // the limit while the reply stays below LobbyMaxReply. A larger reply would be refused whole
    // and the cut never reached.
    for (int i = 0; i < 20000; ++i)
        reply += i < static_cast<int>(MaxListedGames)
                     ? "G" + std::to_string(i) + "|127.0.0.1|2010-05-01 18:30:00#"
                     : std::string("g|h|i#");
    ASSERT_LT(reply.size(), LobbyMaxReply);
    lobby.Answer("queryusr.php", reply);
    ShowList();
    // The header and the empty last row come on top of the 300 games, which makes 302 rows.
    EXPECT_EQ(FQuery->gActiveUser->RowCount(), static_cast<int>(MaxListedGames) + 2);
    EXPECT_EQ(FQuery->Users.size(), MaxListedGames);
    // Games start in row 1, so row 300 holds the game numbered 299, the last one taken over.
    EXPECT_EQ(FQuery->gActiveUser->Cells(0, static_cast<int>(MaxListedGames)),
              "G" + std::to_string(MaxListedGames - 1));
    EXPECT_TRUE(FQuery->lbStatus->Visible());
    EXPECT_EQ(FQuery->lbStatus->Caption(), "The first 300 of 20000 open games are listed");
}

// 20,000 rows nobody can join: none is listed or pinged, and the log gets a few lines.
TEST_F(QueryWindowTest, RowsWithoutAValidAddressAreRefusedAndLoggedBounded) {
    std::string reply;
    for (int i = 0; i < 20000; ++i)
        reply += i % 2 == 0 ? "||#" : "G|0.0.0.0|2010-05-01 18:30:00#";
    lobby.Answer("queryusr.php", reply);
    size_t logged = 0;
    // Counts bytes, with one more per line for its end.
    os::SetLogSink([&](std::string_view Line) { logged += Line.size() + 1; });
    // Takes the sink away on every path out of the test, since it refers to a local variable.
    // Being declared after that variable, this object is destroyed before it.
    const struct SinkReset {
        ~SinkReset() { os::SetLogSink(nullptr); }
    } sinkReset;
    ShowList();
    os::SetLogSink(nullptr);
    EXPECT_TRUE(FQuery->Users.empty());
    EXPECT_TRUE(PingList.empty());
    EXPECT_EQ(FQuery->lbStatus->Caption(), "No open games found");
    // One line per refused row would need at least 20,000 bytes, so this bound holds only if the
    // log stops or sums up early.
    EXPECT_LT(logged, 1000u);
}

// A row of digits and dots that is no address is refused, not pinged as a host name, and its
// unprintable bytes reach the log escaped instead of ending the line.
TEST_F(QueryWindowTest, ARowWithABadDottedAddressIsLoggedWhole) {
    // The zero bytes are built by count, because a string literal would end at the first of them.
    lobby.Answer("queryusr.php",
                 std::string(2, '\0') + "Nick|256.256.256.256|2010-05-01 18:30:00#" + OneGame);
    std::vector<std::string> logged;
    // The view is copied into a string, since the text behind it need not outlast the call.
    os::SetLogSink([&](std::string_view Line) { logged.emplace_back(Line); });
    const struct SinkReset {
        ~SinkReset() { os::SetLogSink(nullptr); }
    } sinkReset;
    ShowList();
    os::SetLogSink(nullptr);
    ASSERT_EQ(FQuery->Users.size(), 1u);
    EXPECT_EQ(FQuery->Users[0].Nick, "Anna");
    // In the log each zero byte appears as the four characters \x00, so the row stays on one line.
    EXPECT_THAT(logged, Contains("lobby: row \"\\x00\\x00Nick|256.256.256.256|2010-05-01 18:30:00\" refused: "
                                 "not a valid IPv4 address"));
}

TEST_F(QueryWindowTest, NoOpenGamesSayItAndStartNoPings) {
    struct Case {
        const char* name;
        const char* reply; // nullptr: no lobby address
    };
    // A game without its closing hash counts as a broken row, even when all three fields are
    // there.
    const Case cases[] = {{"empty reply", ""},
                          {"no hash", "Anna|127.0.0.1|2010-05-01 18:30:00"},
                          {"only broken rows", "no bar##x#"},
                          {"no lobby", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyBaseUrl = c.reply != nullptr ? lobby.Base() : "";
        // With no lobby address the server still holds a joinable game, so an empty list in that
        // case shows that it was not asked.
        lobby.Answer("queryusr.php", c.reply != nullptr ? c.reply : OneGame);
        FQuery->Show();
        ASSERT_TRUE(Pump([] { return FQuery->QueryThread == nullptr; }));
        EXPECT_EQ(FQuery->PingThread, nullptr);
        EXPECT_TRUE(PingList.empty());
        EXPECT_EQ(FQuery->gActiveUser->RowCount(), 2);
        EXPECT_TRUE(FQuery->lbStatus->Visible());
        EXPECT_EQ(FQuery->lbStatus->Caption(), "No open games found");
        // Hidden again, so that the next case's Show is a fresh opening with its own query.
        FQuery->Hide();
    }
}

TEST_F(QueryWindowTest, UpdateListWhileARequestRunsDoesNothingAndClosingWaitsForIt) {
    // Closing waits for the running request, which this lobby never answers, so the short time-out
    // bounds the wait.
    LobbyTimeoutMs = 500;
    lobby.Silent("queryusr.php");
    FQuery->Show();
    EXPECT_EQ(FQuery->lbStatus->Caption(), "Looking for open games....");
    // Kept only for comparison: the same address after the click means the running thread was not
    // replaced.
    TDBThread* running = FQuery->QueryThread.get();
    ASSERT_NE(running, nullptr);
    FQuery->bQueryClick(FQuery->bQuery);
    EXPECT_EQ(FQuery->QueryThread.get(), running);
    FQuery->Close();
    EXPECT_EQ(FQuery->QueryThread, nullptr);
    // The click on the button while the request ran must not have sent a second one.
    EXPECT_EQ(lobby.Requests().size(), 1u);
    // The stopped request's message arrives after the next request started: it must not
    // take the new reply away from its own message.
    lobby.Answer("queryusr.php", OneGame);
    ShowList();
    EXPECT_EQ(FQuery->Users.size(), 1u);
    EXPECT_EQ(FQuery->gActiveUser->Cells(0, 1), "Anna");
}

TEST_F(QueryWindowTest, TheCloseBoxReportsToTheMainWindowWithoutAHost) {
    lobby.Answer("queryusr.php", OneGame);
    // The window is opened through the main window's button, so that closing it has a pressed
    // button to release.
    form->btNTConnect->SetPressed(true);
    form->btNTConnectClick(form->btNTConnect);
    ASSERT_TRUE(FQuery->Visible());
    ASSERT_TRUE(Pump([] { return FQuery->QueryThread == nullptr; }));
    FQuery->Close();
    EXPECT_TRUE(ChosenHost.empty());
    // The report travels as a message, so the button comes up only once the loop has run.
    ASSERT_TRUE(Pump([this] { return !form->btNTConnect->Pressed(); })) << "WMJoinGame released the button";
    EXPECT_TRUE(TakeQuestions().empty()) << "no connection was tried";
}

TEST_F(QueryWindowTest, ADoubleClickOnTheEmptyLastRowKeepsTheField) {
    lobby.Answer("queryusr.php", OneGame);
    ShowList();
    // With one game listed, row 0 is the header, row 1 is Anna and row 2 the empty one.
    FQuery->gActiveUser->SetRow(2);
    FQuery->gActiveUserClick(FQuery->gActiveUser);
    EXPECT_EQ(FQuery->edIPAdresse->GetText(), "127.0.0.1");
    // The field is changed after the click, so the double click must take the host from the field
    // and not from the selected row.
    FQuery->edIPAdresse->SetText("10.1.2.3");
    FQuery->gActiveUserDblClick(FQuery->gActiveUser);
    EXPECT_EQ(ChosenHost, "10.1.2.3");
    EXPECT_FALSE(FQuery->Visible());
}

TEST_F(QueryWindowTest, TheWindowIsATranslucentToolWindow) {
    EXPECT_EQ(FQuery->Caption(), "Open games");
    EXPECT_EQ(FQuery->ClientWidth(), 389);
    EXPECT_EQ(FQuery->ClientHeight(), 256);
    EXPECT_EQ(FQuery->bQuery->Caption(), "Update list");
    EXPECT_EQ(FQuery->bConnect->Caption(), "Connect");
    EXPECT_EQ(FQuery->AlphaBlendValue(), 200);
    // The handlers are called directly, so no real change of focus is needed. The blend value is
    // 200 on creation, 250 when active and 100 when not, where 255 would be opaque.
    FQuery->FormActivate(FQuery);
    EXPECT_EQ(FQuery->AlphaBlendValue(), 250);
    FQuery->FormDeactivate(FQuery);
    EXPECT_EQ(FQuery->AlphaBlendValue(), 100);
}

TEST_F(QueryWindowTest, TheLobbyAddressIsReadFromTheSettingsAndNeverWritten) {
    {
        // The inner scope closes this settings object before ReadSettings opens the same key.
        vcl::TRegIniFile ini(SettingsKey);
        ini.WriteString(SettingsSection, "LobbyURL", "http://lobby.example/brastel/");
    }
    LobbyBaseUrl.clear();
    ReadSettings(*form);
    EXPECT_EQ(LobbyBaseUrl, "http://lobby.example/brastel/");
    // The address in memory now differs from the stored one, so finding the old one afterwards
    // shows that WriteSettings left it alone.
    LobbyBaseUrl = "http://elsewhere/";
    WriteSettings(*form);
    vcl::TRegIniFile ini(SettingsKey);
    EXPECT_EQ(ini.ReadString(SettingsSection, "LobbyURL", ""), "http://lobby.example/brastel/");
}

// ---- network play's lobby calls

TEST_F(QueryWindowTest, AHostedGameIsAnnouncedWithdrawnWhileAPeerPlaysAndAnnouncedAgain) {
    // The part before the bar is the text shown to the player, the part after it the id that a
    // later withdrawal has to name.
    lobby.Answer("addusr.php", "Welcome Anna|g42");
    form->edNTNick->SetText("Anna & Co");
    form->btNTStart->SetPressed(true);
    form->btNTStartClick(form->btNTStart);
    ASSERT_TRUE(form->Net->ServerActive());
    ASSERT_TRUE(Pump([] { return NetStatusText.find("\rWelcome Anna") != std::string::npos; }));
    // The name is encoded for the query: blanks become plus signs and the ampersand %26, since a
    // bare one would start a new parameter.
    EXPECT_THAT(RequestsOf("addusr.php"),
                ElementsAre("/addusr.php?nick=Anna+%26+Co&lang=e&game=Brastel&version=4.31"));
    EXPECT_EQ(OpenGameUID(), "g42");

    // A bare connection that sends nothing is enough for the game to count as taken and to leave
    // the list.
    auto peer = std::make_unique<os::TcpClient>();
    peer->Connect("127.0.0.1", form->Net->ServerPort(), 2000);
    ASSERT_TRUE(Pump([this] { return game::NetworkGame && !RequestsOf("delusr.php").empty(); }));
    EXPECT_THAT(RequestsOf("delusr.php"), ElementsAre("/delusr.php?UID=g42"));
    // Dropping the peer frees the game, so a second announcement has to follow without any action
    // by the player.
    peer.reset();
    ASSERT_TRUE(Pump([this] { return RequestsOf("addusr.php").size() == 2 && !game::NetworkGame; }));

    form->btNTStart->SetPressed(false);
    form->btNTStartClick(form->btNTStart);
    // The withdrawal may still be under way when the click returns, so it is awaited before the
    // requests are counted. The first was sent for the peer, the second for the end of hosting.
    WaitForLobbyCalls();
    EXPECT_EQ(RequestsOf("delusr.php").size(), 2u);
}

TEST_F(QueryWindowTest, ASilentLobbyHoldsUpNeitherHostingNorTheWindow) {
    lobby.Silent("addusr.php");
    // Far longer than the 10 s that Pump waits, so the test cannot pass because the call timed
    // out.
    LobbyTimeoutMs = 60000;
    form->btNTStart->SetPressed(true);
    form->btNTStartClick(form->btNTStart);
    EXPECT_TRUE(form->Net->ServerActive());
    EXPECT_THAT(TakeQuestions(), ElementsAre(StartsWith("Your Networkgame has been created")));
    // A held request is one that has arrived and got no answer, which shows that the announcement
    // was really pending.
    ASSERT_TRUE(Pump([this] { return lobby.Held() == 1; }))
        << "hosting went on while the lobby holds the call";
    EXPECT_THAT(NetStatusText, StartsWith("Waiting for connection...\r"));
    // The lobby stops before the network is closed, so the held call need not run to its 60 s
    // time-out.
    lobby.Stop();
    CloseNetwork(*form);
    EXPECT_FALSE(form->Net->ServerActive());
}

TEST_F(QueryWindowTest, AHugeAnnounceReplyIsRefusedAndALongOneShowsAsOneShortLine) {
    // The bar and the id come on top of LobbyMaxReply letters, which puts the reply three bytes
    // over the limit.
    lobby.Answer("addusr.php", std::string(LobbyMaxReply, 'x') + "|g1");
    form->btNTStart->SetPressed(true);
    form->btNTStartClick(form->btNTStart);
    // Nothing is expected to appear, so there is no condition to pump for. The calls are finished
    // first and their messages then delivered, so a wrong text would have had its chance to show.
    WaitForLobbyCalls();
    vcl::testing::ProcessMessages();
    EXPECT_EQ(OpenGameUID(), "");
    EXPECT_EQ(NetStatusText.find('x'), std::string::npos) << "nothing of the refused reply shows";

    lobby.Answer("addusr.php", std::string(5000, 'y') + "\r\nmore|g2");
    // Releasing and pressing the button ends the hosting and begins it anew, which sends the
    // second announcement.
    form->btNTStart->SetPressed(false);
    form->btNTStartClick(form->btNTStart);
    form->btNTStart->SetPressed(true);
    form->btNTStartClick(form->btNTStart);
    ASSERT_TRUE(Pump([] { return NetStatusText.find('y') != std::string::npos; }));
    // The two checks together fix the length: AnnounceReplyLength letters are there and one more
    // is not. The text after the line break is dropped even though it belongs to the same reply.
    EXPECT_THAT(NetStatusText, HasSubstr("\r" + std::string(AnnounceReplyLength, 'y')));
    EXPECT_THAT(NetStatusText, Not(HasSubstr(std::string(AnnounceReplyLength + 1, 'y'))));
    EXPECT_THAT(NetStatusText, Not(HasSubstr("more")));
    CloseNetwork(*form);
}

TEST_F(QueryWindowTest, ClosingTheMainWindowWithdrawsTheHostedGame) {
    lobby.Answer("addusr.php", "Hi|g7");
    form->btNTStart->SetPressed(true);
    form->btNTStartClick(form->btNTStart);
    // Nothing is awaited between hosting and closing. The id g7 comes only with the reply to the
    // announcement, so closing has to see that call through before it can withdraw the game.
    CloseNetwork(*form);
    EXPECT_FALSE(form->Net->ServerActive());
    EXPECT_THAT(RequestsOf("delusr.php"), ElementsAre("/delusr.php?UID=g7"));
}

TEST_F(QueryWindowTest, AGameChosenInTheWindowIsJoinedAndTheConnectionReported) {
    os::TcpServer::Handlers handlers; // a host that only listens
    // Each call waits briefly for a line and sends nothing back, so the join has to succeed on the
    // connection alone.
    handlers.onExecute = [](os::TcpConnection& c) { c.ReadLine(100); };
    os::TcpServer host(handlers);
    host.Start(0, "127.0.0.1");
    form->Net->GamePort = host.Port(); // a listed host is joined on the program's port
    lobby.Answer("queryusr.php", OneGame);
    form->btNTConnect->SetPressed(true);
    form->btNTConnectClick(form->btNTConnect);
    ASSERT_TRUE(Pump([] { return FQuery->Users.size() == 1; }));
    FQuery->bConnectClick(FQuery->bConnect);
    ASSERT_TRUE(Pump([] { return NetStatusText == "Connected"; }));
    EXPECT_TRUE(form->Net->ClientConnected());
    WaitForLobbyCalls();
    // The same script takes successes and failures, so the report of a good connection also
    // travels in the error parameter.
    EXPECT_THAT(RequestsOf("logerr.php"),
                ElementsAre("/logerr.php?error=Verbindung+hergestellt&lang=e&game=Brastel&version=4.31"));
    form->Net->DisconnectClient();
}

TEST_F(QueryWindowTest, AFailedConnectionIsReportedToTheLobbyAndInTheMessageLine) {
    const TClosedPort closed;
    form->Net->GamePort = closed.Port();
    form->btNTConnect->SetPressed(true);
    // The host is set and the handler called directly, which is what the window's choice leads to,
    // so no list is needed here.
    ChosenHost = "127.0.0.1";
    form->WMJoinGame();
    ASSERT_TRUE(Pump([this] { return !form->btNTConnect->Pressed(); }));
    EXPECT_THAT(form->lb2DMessage->Caption(), StartsWith("Cannot join: "));
    EXPECT_THAT(TakeQuestions(), ElementsAre()) << "no box";
    WaitForLobbyCalls();
    const std::vector<std::string> reports = RequestsOf("logerr.php");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0], StartsWith("/logerr.php?error="));
    // An ampersand right after the equals sign would mean an empty reason.
    EXPECT_THAT(reports[0], Not(HasSubstr("error=&"))) << "the reason travels";
}

// A lobby row's host name with a name server that never answers: the window answers at once
// all the while, the player can give the join up, and the failure at the lookup's time-out
// is said in the message line, never in a box over whatever is open then.
TEST_F(QueryWindowTest, JoiningByANameThatNeverResolvesKeepsTheWindowAnswering) {
    os::testing::SilentNameServer names;
    form->Net->Resolve = names.Resolve();
    form->btNTConnect->SetPressed(true);
    ChosenHost = "silent.example";
    form->WMJoinGame();
    // Still connecting when WMJoinGame has returned, so the lookup does not run inside that call.
    EXPECT_TRUE(form->Net->Connecting());
    EXPECT_EQ(NetStatusText, "Waiting for connection...");

    // Ten messages to a window of ours, one after the other, each timed until handled.
    int64_t slowest = 0;
    for (int i = 0; i < 10; ++i) {
        bool handled = false;
        // The handler sets a flag that is local to this pass, so the window is destroyed at the
        // end of the pass, before the flag goes.
        const vcl::HWND window = vcl::AllocateHWnd([&](vcl::TMessage&) { handled = true; });
        const auto posted = std::chrono::steady_clock::now();
        vcl::PostMessage(window, vcl::WM_APP + 1, 0, 0);
        ASSERT_TRUE(Pump([&] { return handled; }));
        // Keeps the worst of the ten times, since a single long stall would vanish in an average.
        slowest = std::max<int64_t>(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - posted)
                                                 .count());
        vcl::DeallocateHWnd(window);
    }
    EXPECT_LT(slowest, 100) << "ms until a message was handled while the name was looked up";

    // The player gives up by the connect button.
    form->btNTConnect->SetPressed(false);
    form->btNTConnectClick(form->btNTConnect);
    EXPECT_FALSE(form->Net->Connecting());
    EXPECT_EQ(NetStatusText, "Not started");

    // Asked again, the name server still says nothing: the lookup's time-out ends the join.
    form->btNTConnect->SetPressed(true);
    ChosenHost = "silent.example";
    form->WMJoinGame();
    // The wait of 20 s leaves ample room beyond the 4 s lookup limit named in the message, so the
    // join must end by that limit and not by the test's own.
    ASSERT_TRUE(Pump([this] { return !form->Net->Connecting(); }, 20000));
    EXPECT_FALSE(form->btNTConnect->Pressed());
    EXPECT_THAT(form->lb2DMessage->Caption(),
                HasSubstr("no answer from the name server for silent.example within 4 s"));
    EXPECT_THAT(TakeQuestions(), ElementsAre()) << "no box";
}

// The ping of a listed host whose name server never answers: closing the window does not
// wait for the lookup.
TEST_F(QueryWindowTest, APingWaitingForANameDoesNotHoldTheWindowUp) {
    os::testing::SilentNameServer names;
    FQuery->Resolve = names.Resolve();
    lobby.Answer("queryusr.php", "Anna|silent.example|2010-05-01 18:30:00#");
    FQuery->Show();
    // Waits until the name server was asked, so the ping really is inside its lookup when the
    // window closes.
    ASSERT_TRUE(Pump([&] { return names.Asked(); }));
    ASSERT_NE(FQuery->PingThread, nullptr);
    const auto start = std::chrono::steady_clock::now();
    FQuery->Close();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    // The pointer must be empty at once, although the lookup behind it has had no answer.
    EXPECT_EQ(FQuery->PingThread, nullptr);
    EXPECT_LT(took, 100) << "ms to close the window while a name was looked up";
}

// A clock that fails, so that applying a received game state throws.
struct BrokenClock : game::IGameServices {
    // The apostrophe and the blanks in this text matter: in the lobby report both come out as plus
    // signs.
    double TimeOfDay() override { throw std::runtime_error("the clock's gone"); }
};

TEST_F(QueryWindowTest, AFailureWhileApplyingAReceivedLineIsReportedByTheHost) {
    form->btNTStart->SetPressed(true);
    form->btNTStartClick(form->btNTStart);
    TGameState state;
    state.Pgn = "[Event \"x\"]\r\n\r\n1. e4 *";
    std::string why;
    // Formatting and parsing the command gives the text the form it has after arriving over the
    // network, so the handover gets a valid state and only the clock can fail.
    const std::optional<TNetLine> line =
        ParseNetLine(FormatCommand(NetGameState, EncodeGameState(state)), why);
    ASSERT_TRUE(line) << why;
    BrokenClock clock;
    game::SetGameServices(&clock);
    // The record is filled under its lock, as it is shared with other threads. The test puts a
    // received line there itself, so no peer is needed.
    NetLock->Enter();
    NetHandover.State = HandoverGameState;
    NetHandover.Text = line->Text;
    NetLock->Leave();
    form->ApplyNetHandover();
    // Taken away before the clock goes out of scope, since the game holds only its address.
    game::SetGameServices(nullptr);
    WaitForLobbyCalls();
    EXPECT_THAT(RequestsOf("logerr.php"),
                ElementsAre("/logerr.php?error=the+clock+s+gone&lang=e&game=Brastel&version=4.31"));
    EXPECT_EQ(NetHandover.State, HandoverNothing) << "the loop goes on with a reset record";
}

} // namespace
} // namespace shell::testing
