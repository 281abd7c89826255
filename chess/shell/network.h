// Network play as the main window runs it: the senders the game and the chat call, the
// network mode of the players and controls, and the main window's connection (TFMain's
// handlers of the hosting and joining buttons, the status label and the network messages
// are declared in umain.h and written in network.cpp). Main thread only.
#pragma once

#include "net_games.h"

#include "rules/board.h"

#include "vcl/messages.h"

#include <cstdint>
#include <string>

namespace shell {

class TFMain;

// The host chosen in the open-games window; WMJoinGame joins it and clears it.
extern std::string ChosenHost;

// The numbers of the games played with the peer; reset when a peer connects.
extern TNetGames NetGames;

// Send to the peer (the server's peer while hosting, else the connected client's host);
// nothing when there is none. The move line carries the local side's clock and the game's
// number.
void SendNetMove(const rules::TBoardMove& Move);
void SendNetCommand(int32_t Code, const std::string& Text);
// Command 11 for a new game started here, under a number of its own.
void SendNetNewGame();
// Command 14 with the notation's PGN text, the player and side to move, both clocks and a
// number of its own: the peer's game is replaced by ours.
void SendNetGameState();

// Both players' computer and remote flags cleared; NetworkGame := On; the status label,
// player lists and notation follow.
void SetNetworkMode(bool On);
// Ends the joined game's reading thread and connection.
void DisconnectClient();

// Binds the network controls' handlers (after the controls exist).
void BindNetworkControls(TFMain& Form);
// The main window's network messages; false for any other message.
bool HandleNetMessage(TFMain& Form, vcl::TMessage& Message);
// Closing: a hosted game gets the end command and the server stops; a joined game is
// left. Waits for every network thread.
void CloseNetwork(TFMain& Form);

} // namespace shell
