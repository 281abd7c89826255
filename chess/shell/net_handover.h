// What the network threads hand to the main loop. Both records are guarded by NetLock:
// the readers write them, the main loop applies and resets them once per pass.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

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
};

extern TReceived Received;
extern TNetHandover NetHandover;

// Back to "nothing to do". The caller holds NetLock or runs before any network thread.
void ResetNetState();

} // namespace shell
