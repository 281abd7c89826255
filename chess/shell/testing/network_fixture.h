// The main window in network play against a scripted peer on 127.0.0.1 (net_peers.h), with
// the chat window; another program holds the game's port all the while, so the main window
// hosts on a free port and joins the scripted host's. The pump runs what a pass of the main
// loop runs.
#pragma once

#include "shell_testing/net_peers.h"
#include "shell_testing/net_ports.h"
#include "shell_testing/shell_fixture.h"

#include "rules/board.h"
#include "shell/net_games.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell::testing {

class NetworkTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Passes of the main loop until Done holds; false when it did not within TimeoutMs.
    bool Pump(const std::function<bool()>& Done, int TimeoutMs = 10000);
    // A move of the local player, as the 2D board plays it.
    void LocalMove(int32_t From, int32_t To);
    void Host();
    uint16_t HostedPort() const;
    // Hosts a game that Peer joins; its first two lines (state and colour) are read.
    void HostFor(Joiner& Peer);
    // Joins the host listening on Port of 127.0.0.1.
    void Join(uint16_t Port);
    // The game state a host sends on connect: the game here, White to move, clocks at 0.
    std::string FreshGameState() const;
    // The lines the peer has got from us since the last call.
    static std::vector<std::string> Sent(Joiner& Peer);
    std::string Message2D() const;
    std::string LastChatLine() const;
    int ChatBlocks() const;

    const TGamePortInUse gamePortInUse; // as a game hosted on this machine
};

// A state of the peer's, as command 14 carries it.
std::string StateLine(const std::string& Pgn, int16_t PlayerToMove, int16_t SideToMove, int64_t Game = 0);

bool HasLineStartingWith(const std::vector<std::string>& Lines, const std::string& Prefix);

// The scripted joiner's side of the game numbers (net_games.h) and the position of its game:
// the lines it sends are made with it, and the lines it gets from us are taken by the same
// rule.
struct PeerGame {
    PeerGame();
    std::string NewGame();
    std::string State(const std::string& Pgn);
    std::string Move(int From, int To);
    // A line of ours, as the peer's program takes it.
    void Take(const std::string& Line);
    // Plain moves only: no castling, en passant or promotion in these games.
    void Play(int From, int To);
    void ReadPgn(const std::string& Pgn);

    TNetGames games;
    rules::TSchachbrett board = rules::StartPosition();
    int side = rules::White;
};

} // namespace shell::testing
