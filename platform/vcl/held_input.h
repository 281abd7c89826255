// THeldInput: while one lives, the user's keys, clicks, drags, wheel turns and window closes
// wait instead of reaching the program's windows; when the last one ends they are handled
// in the order they came. A program that must finish something before the user may act
// again (a move on its way, a wait for a reply) pumps its messages inside one: painting,
// timers, a pointer moved without a button and messages between threads go on. Input meant
// for a modal dialog is never held.
//
// Calls that must not run in the middle of such a wait (a worker's result, a reply that
// changes the game) go through RunOutsideHold: they run at once when nothing is held, else
// once the last hold has ended, after the input it held, from the message loop.
// Main thread only.
#pragma once

#include <functional>

namespace vcl {

class THeldInput {
public:
    THeldInput();
    ~THeldInput();
    THeldInput(const THeldInput&) = delete;
    THeldInput& operator=(const THeldInput&) = delete;
};

// True while a THeldInput lives.
bool InputHeld();

// Runs Call now when no input is held; otherwise keeps it under Key and runs it from the
// message loop once no hold is left (held again if a new hold has begun by then). A call kept
// under a Key that already holds one replaces it in its place; one dropped before its turn,
// also by an earlier held call, does not run.
void RunOutsideHold(const void* Key, std::function<void()> Call);
// Forgets the call kept under Key; nothing when there is none.
void DropHeldCall(const void* Key);
// Whether a call is kept under Key.
bool CallHeld(const void* Key);

} // namespace vcl
