/*
 * Changes the shared Players array, where index 0 is White and index 1 is Black. Setters that take
 * an index go through PlayerAt and ignore anything but 0 and 1, while those that take a colour
 * only assert that it is valid.
 */
#include "players.h"

#include <cassert>

namespace rules {

namespace {

TPlayerInfo* PlayerAt(int32_t Player) {
    if (Player != 0 && Player != 1)
        return nullptr;
    return &Players[static_cast<size_t>(Player)];
}

TPlayerInfo& PlayerOfColour(int16_t Side) {
    assert(Side == White || Side == Black);
    return Players[static_cast<size_t>(SideIndex(Side))];
}

TPlayerInfo& OpponentOfColour(int16_t Side) {
    // Relies on White and Black being the same number with opposite signs.
    return PlayerOfColour(static_cast<int16_t>(-Side));
}

} // namespace

void MakePlayersLocal() {
    Players[0].Name = "White";
    Players[1].Name = "Black";
    for (TPlayerInfo& player : Players)
        player.Remote = false;
}

void LoadLocalPlayers(const std::array<TPlayerInfo, 2>& Loaded) {
    Players = Loaded;
    // Runs after the copy, so loaded names and Remote flags are replaced while settings such as
    // Computer and Depth survive.
    MakePlayersLocal();
}

void SetComputerPlays(int32_t Player, bool Computer) {
    if (TPlayerInfo* player = PlayerAt(Player))
        player->Computer = Computer;
}

void SetPlayerEngine(int32_t Player, int16_t EngineIndex) {
    if (TPlayerInfo* player = PlayerAt(Player))
        player->EngineIndex = EngineIndex;
}

void SetPlayerDepths(int16_t WhiteDepth, int16_t BlackDepth) {
    Players[0].Depth = WhiteDepth;
    Players[1].Depth = BlackDepth;
}

void MakeBothPlayersLocalPersons() {
    for (TPlayerInfo& player : Players) {
        player.Computer = false;
        player.Remote = false;
    }
}

void SetRemoteSide(int16_t Side) {
    PlayerOfColour(Side).Remote = true;
    OpponentOfColour(Side).Remote = false;
}

void MoveRemoteSideTo(int16_t Side) {
    SetRemoteSide(Side);
    TPlayerInfo& remote = PlayerOfColour(Side);
    TPlayerInfo& local = OpponentOfColour(Side);
    // The local side takes over the computer settings before they are cleared on the remote side;
    // in the other order they would be lost.
    local.Computer = remote.Computer;
    local.EngineIndex = remote.EngineIndex;
    remote.Computer = false;
    remote.EngineIndex = -1;
}

} // namespace rules
