// The peer's move walks on the 3D board (null device) while its next line arrives, and the
// player ends the connection inside that walk: the reader thread and the connection threads
// must end, however the line and the door meet. Also run under ThreadSanitizer.
#include "shell_testing/net_peers.h"
#include "shell_testing/net_ports.h"
#include "shell_testing/shell_3d_fixture.h"

#include "game/game_services.h"
#include "game/game_state.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/net_handover.h"
#include "shell/net_link.h"
#include "shell/network.h"

#include <functional>

namespace shell::testing {
namespace {

// The game's waits pump through this: the first pump inside the walk runs Inside.
class WaitHook : public game::IGameServices {
public:
    void ProcessMessages(std::source_location Caller = std::source_location::current()) override {
        if (Inside) {
            const std::function<void()> inside = std::move(Inside);
            Inside = nullptr;
            inside();
        }
        game::IGameServices::ProcessMessages(Caller);
    }
    std::function<void()> Inside;
};

enum class Role { Hosting, Joined };

class NetWaitTest : public Shell3DTest, public ::testing::WithParamInterface<Role> {
protected:
    void SetUp() override {
        Shell3DTest::SetUp();
        if (HasFatalFailure())
            return;
        form->Net->GamePort = 0;
        game::SetGameServices(&hook);
    }
    void TearDown() override {
        game::SetGameServices(nullptr);
        Shell3DTest::TearDown();
    }

    // Passes of the main loop until Done holds.
    bool Pump(const std::function<bool()>& Done) {
        return rules::testing::PumpUntil(
            [&] {
                form->ApplyNetHandover();
                form->RunFrame();
                return Done();
            },
            10000);
    }
    // The peer plays White; its side's lines go through Send.
    void Connect() {
        if (GetParam() == Role::Hosting) {
            form->btNTStart->SetPressed(true);
            form->btNTStartClick(form->btNTStart);
            form->lbNetworkgameClick(form->lbNetworkgame); // the host takes Black before the peer comes
            joiner.Connect(form->Net->ServerPort());
        } else {
            form->btNTConnect->SetPressed(true);
            form->Net->GamePort = host.Port();
            ChosenHost = "127.0.0.1";
            form->WMJoinGame();
        }
        ASSERT_TRUE(Pump([] { return game::NetworkGame && rules::Players[0].Remote; }));
        TakeQuestions();
    }
    void Send(const std::string& Line) {
        if (GetParam() == Role::Hosting)
            joiner.Send(Line);
        else
            host.Send(Line);
    }
    // The door that ends the connection: hosting stops, or the join is left.
    void EndConnection() {
        answer = vcl::mrYes;
        if (GetParam() == Role::Hosting) {
            form->btNTStart->SetPressed(false);
            form->btNTStartClick(form->btNTStart);
        } else {
            form->btNTConnect->SetPressed(false);
            form->btNTConnectClick(form->btNTConnect);
        }
        EXPECT_THAT(TakeQuestions(), ::testing::ElementsAre("Quit active networkgame?"));
    }
    static TNetHandover Handover() {
        NetLock->Enter();
        const TNetHandover copy = NetHandover;
        NetLock->Leave();
        return copy;
    }

    WaitHook hook;
    const TGamePortInUse gamePortInUse;
    ScriptedHost host{{"$100"}}; // the program joins it; it plays White
    Joiner joiner;               // joins the program's hosted game
};

TEST_P(NetWaitTest, ALineDuringTheWalkThenTheEndOfTheConnectionEnds) {
    Connect();
    if (HasFatalFailure())
        return;
    bool lineTaken = false;
    hook.Inside = [&] {
        // The reader hands its line over while the move it brought is still being shown.
        Send("$12during the walk");
        lineTaken = rules::testing::PumpUntil([] { return Handover().State == HandoverChat; }, 5000);
        if (!lineTaken)
            return;           // a reader held up now would hold the end below up for good
        Send("$12behind it"); // waits for the record, in the reader's loop
        EndConnection();
    };
    const int32_t pawn = FigurOn("e2");
    Send("35,55,0"); // e2-e4
    ASSERT_TRUE(Pump([] { return rules::GameBoard[55] == rules::Pawn; }));
    EXPECT_TRUE(lineTaken) << "the line came in during the walk";
    EXPECT_FALSE(game::NetworkGame);
    EXPECT_FALSE(form->Net->ServerActive());
    EXPECT_FALSE(form->Net->HasClientReader());
    EXPECT_EQ(Handover().Text, "during the walk") << "the line taken is shown at the next pass";
    EXPECT_TRUE(Pump([&] { return FigurOn("e4") == pawn; })) << "the piece walks on to its square";
}

INSTANTIATE_TEST_SUITE_P(Roles, NetWaitTest, ::testing::Values(Role::Hosting, Role::Joined),
                         [](const auto& info) { return info.param == Role::Hosting ? "hosting" : "joined"; });

} // namespace
} // namespace shell::testing
