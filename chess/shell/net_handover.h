// What the network threads hand to the main loop. Both records are guarded by NetLock:
// the readers write them; once a pass the main loop takes the hand-over out (a copy, the
// record reset) and applies the copy without the lock, since applying may wait while a
// door ends the readers and waits for them.
#pragma once

#include "vcl/messages.h"
#include "vcl/threads.h"

#include <cstdint>
#include <string>

namespace shell {

// Messages of the network threads to the main window.
constexpr vcl::UINT WM_NET_LINE = vcl::WM_APP + 1000;       // a client line waits in Received
constexpr vcl::UINT WM_NET_CONNECTION = vcl::WM_APP + 1100; // WParam 1 connected, 0 ended
constexpr vcl::UINT WM_NET_JOINED = vcl::WM_APP + 1200;     // a join has ended (TakeConnectResult)

// The one lock between the main thread and the network threads; made and freed by the
// main window.
extern vcl::TCriticalSection* NetLock;

// The line the client's reader thread has received.
struct TReceived {
    bool Ready = false;
    std::string Line;
};

// What the main loop must apply.
enum : uint8_t {
    HandoverMove = 1,      // the opponent's move
    HandoverNewGame = 2,   // the opponent started a new game
    HandoverColour = 3,    // the opponent chose a colour
    HandoverChat = 4,      // a chat line arrived
    HandoverGameState = 5, // a whole game state arrived
    HandoverNothing = 6,
};

struct TNetHandover {
    uint8_t State = 0;
    int16_t FromSquare = 0; // 10x12 squares
    int16_t ToSquare = 0;
    int16_t Promotion = 0; // signed piece code, 0 none
    std::string Text;      // the chat line, or the game-state line with its line breaks
    int16_t Colour = 0;    // the digit of the colour command; -1 after a reset
    // The peer's clock in seconds from its move line (State 1), -1 none. The main loop
    // sets the clock with the move, so no reader touches the game's clocks.
    int32_t PeerClockSeconds = -1;
    // The game number of a move, new game or game state (net_games.h); 0 none.
    int64_t Game = 0;
};

extern TReceived Received;
extern TNetHandover NetHandover;

// Back to "nothing to do". The caller holds NetLock or runs before any network thread.
// Wakes the readers that wait for the record to become free.
void ResetNetState();

// True while the hand-over record holds nothing to apply. The caller holds NetLock.
bool HandoverFree();
// The count of resets so far; read it under NetLock before waiting.
uint64_t HandoverResets();
// Waits, without NetLock, until a reset after Seen or at most TimeoutMs milliseconds.
void WaitForHandoverReset(uint64_t Seen, int TimeoutMs);

} // namespace shell
