// A network game that is over: a game drawn at its third repetition, however it comes into the
// network game (our game sent to the joiner on connect or loaded while hosting, the host's game
// state, the joiner's), is over on our side as on the peer's. Our move and the peer's are
// refused saying why, the clocks stand, and New game gets both sides out.
#include "shell_testing/network_fixture.h"

#include "game/game_state.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "shell/net_protocol.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell::testing {
namespace {

constexpr const char* DrawnGame = "[Event \"x\"]\r\n[Result \"1/2-1/2\"]\r\n\r\n"
                                  "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 1/2-1/2";
constexpr const char* DrawSaid = "The game is over: a draw by repetition";

enum class Arrival { OursSentToTheJoiner, OursLoadedWhileHosting, TheHostsState, TheJoinersState };

struct ArrivalCase {
    const char* name;
    Arrival arrival;
};

class NetworkGameEndTest : public NetworkTest, public ::testing::WithParamInterface<ArrivalCase> {
protected:
    // Brings the drawn game into a network game in which we play White.
    void Arrive(Arrival How) {
        switch (How) {
        case Arrival::OursSentToTheJoiner:
            form->PGNPGNDblClick(form->PGN, DrawnGame, 0);
            form->Notation->GotoEnd();
            joiner = std::make_unique<Joiner>();
            Host();
            joiner->Connect(HostedPort());
            ASSERT_TRUE(Pump([] { return game::NetworkGame; }));
            EXPECT_NE(joiner->Read().find("1/2-1/2"), std::string::npos) << "the joiner gets our game";
            EXPECT_EQ(joiner->Read(), "$100");
            break;
        case Arrival::OursLoadedWhileHosting:
            // Our move in a finished game: no move of ours will carry it to the peer.
            form->PGNPGNDblClick(form->PGN, DrawnGame, 0);
            form->Notation->GotoEnd();
            ASSERT_TRUE(form->SaveGameFile("drawn", ""));
            form->btNeuClick(form->btNeu);
            joiner = std::make_unique<Joiner>();
            HostFor(*joiner);
            ASSERT_TRUE(form->LoadGameFile("drawn.sav"));
            ASSERT_TRUE(PeerGets([this](const std::string& Line) {
                const bool drawn = Line.rfind("$14", 0) == 0 && Line.find("1/2-1/2") != std::string::npos;
                if (drawn)
                    peerGame.Take(Line); // a game of a new number, which the peer's moves carry
                return drawn;
            })) << "the joiner gets our game at once";
            peersGame = peerGame.games.ForMoves();
            break;
        case Arrival::TheHostsState:
            host = std::make_unique<ScriptedHost>(
                std::vector<std::string>{StateLine(DrawnGame, 0, 1, 2), "$101"});
            Join(host->Port());
            ASSERT_TRUE(Pump([] { return rules::Players[1].Remote && rules::GameOver; }));
            break;
        case Arrival::TheJoinersState:
            joiner = std::make_unique<Joiner>();
            HostFor(*joiner);
            joiner->Send(peerGame.State(DrawnGame));
            peersGame = peerGame.games.ForMoves();
            ASSERT_TRUE(Pump([] { return rules::GameOver; }));
            break;
        }
        TakeQuestions();
    }
    void PeerSends(const std::string& Line) {
        if (joiner)
            joiner->Send(Line);
        else
            host->Send(Line);
    }
    // Passes of the main loop until a line of ours that Fits reaches the peer, after those
    // looked at before.
    bool PeerGets(const std::function<bool(const std::string&)>& Fits) {
        return Pump([&] {
            const std::vector<std::string> lines = PeersLines();
            const auto fit =
                std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(seen), lines.end(), Fits);
            seen = fit == lines.end() ? seen : static_cast<size_t>(fit - lines.begin()) + 1;
            return fit != lines.end();
        });
    }
    static std::function<bool(const std::string&)> StartsWith(const std::string& Prefix) {
        return [Prefix](const std::string& Line) { return Line.rfind(Prefix, 0) == 0; };
    }
    // Every line of ours the peer has got since it joined or we joined it, read without waiting.
    std::vector<std::string> PeersLines() {
        if (!joiner)
            return host->Received();
        for (os::LineRead read = joiner->client.ReadLine(0); read.status == os::LineStatus::Line;
             read = joiner->client.ReadLine(0))
            joinersLines.push_back(read.line);
        return joinersLines;
    }

    std::unique_ptr<Joiner> joiner;
    std::unique_ptr<ScriptedHost> host;
    std::vector<std::string> joinersLines;
    size_t seen = 0;
    PeerGame peerGame;     // the joiner's game numbers
    int64_t peersGame = 2; // the game the peer's moves are made for: the host's first
};

TEST_P(NetworkGameEndTest, IsOverOnBothSidesUntilNewGame) {
    Arrive(GetParam().arrival);
    ASSERT_TRUE(rules::GameOver);
    EXPECT_TRUE(rules::DrawAgreed);
    const rules::TSchachbrett drawn = rules::GameBoard;
    ASSERT_EQ(drawn, rules::StartPosition());

    Drag2D(35, 55); // e2-e4: ours to move, had the game gone on
    form->RunFrame();
    EXPECT_EQ(Message2D(), DrawSaid);
    EXPECT_EQ(rules::GameBoard, drawn);

    // The peer's move out of turn is refused for the game's end, not for the turn, and the
    // peer gets our game, which ends it there.
    form->lb2DMessage->SetCaption("");
    PeerSends(FormatMoveLine(85, 65, 0, {}, peersGame));
    ASSERT_TRUE(PeerGets(StartsWith("$14")));
    EXPECT_EQ(Message2D(), DrawSaid);
    EXPECT_EQ(rules::GameBoard, drawn);
    EXPECT_TRUE(rules::GameOver);
    EXPECT_FALSE(game::ClocksRunning);

    // New game, no question asked: the peer gets it and our move, which after a new game
    // goes as the whole game.
    form->btNeuClick(form->btNeu);
    EXPECT_TRUE(TakeQuestions().empty());
    EXPECT_FALSE(rules::GameOver);
    ASSERT_TRUE(PeerGets(StartsWith("$11")));
    LocalMove(35, 55);
    EXPECT_TRUE(PeerGets([](const std::string& Line) {
        return Line.rfind("35,55,0", 0) == 0 ||
               (Line.rfind("$14", 0) == 0 && Line.find("1.e4") != std::string::npos);
    }));
}

INSTANTIATE_TEST_SUITE_P(Arrivals, NetworkGameEndTest,
                         ::testing::Values(ArrivalCase{"OursSentToTheJoiner", Arrival::OursSentToTheJoiner},
                                           ArrivalCase{"OursLoadedWhileHosting",
                                                       Arrival::OursLoadedWhileHosting},
                                           ArrivalCase{"TheHostsState", Arrival::TheHostsState},
                                           ArrivalCase{"TheJoinersState", Arrival::TheJoinersState}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shell::testing
