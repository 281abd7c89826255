// THeldInput: while one lives, the user's keys, clicks, drags, wheel turns and window closes
// wait instead of reaching the program's windows; when the last one ends they are handled
// one at a time, in the order they came, from the message loop. A program that must finish
// something before the user may act again (a move on its way, a wait for a reply, a turn
// still to pass) holds its input meanwhile: painting, timers, a pointer moved without a
// button and messages between threads go on. Input meant for a modal dialog or an open popup
// menu is never held. A held press that begins a hold of its own (a question it asks, a move
// it makes) keeps the presses after it waiting until that hold has ended too, so each acts on
// the game its predecessors left.
//
// Calls that must not run in the middle of such a wait (a worker's result, a reply that
// changes the game) go through RunOutsideHold: they run at once when nothing is held, else
// once the last hold has ended, after the input it held, from the message loop.
//
// The rule for waits: a message pass made inside the program's own code (a wait that pumps
// messages, a nested dialog loop) runs inside a THeldInput. Only the top level passes without
// one, the main loop and a test's own pump, which make their passes inside a TTopLevelPass.
// Each message pass of the application checks the rule (TMessagePass) and reports a pass that
// breaks it to the report set by SetUnheldPassReport: the program logs it, tests fail on it.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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
// True while held input waits to be handled, whether a hold lives or its end has not yet
// reached the message loop.
bool InputWaiting();

// Runs Call now when no input is held; otherwise keeps it under Key and runs it from the
// message loop once no hold is left (held again if a new hold has begun by then). A call kept
// under a Key that already holds one replaces it in its place; one dropped before its turn,
// also by an earlier held call, does not run.
void RunOutsideHold(const void* Key, std::function<void()> Call);
// Forgets the call kept under Key; nothing when there is none.
void DropHeldCall(const void* Key);
// Whether a call is kept under Key.
bool CallHeld(const void* Key);

// The message passes made directly in its scope are the top level (the main loop's, a test's
// own pump): they need no hold. What those passes' messages do is not the top level.
class TTopLevelPass {
public:
    TTopLevelPass();
    ~TTopLevelPass();
    TTopLevelPass(const TTopLevelPass&) = delete;
    TTopLevelPass& operator=(const TTopLevelPass&) = delete;

private:
    bool outer_;
};

// Made by every message pass around its work: reports the pass (by Where) when it runs neither
// inside a THeldInput nor at the top level, and makes the passes of what it handles nested.
// Counts the passes made at the top level (TopLevelPasses).
class TMessagePass {
public:
    explicit TMessagePass(const char* Where);
    ~TMessagePass();
    TMessagePass(const TMessagePass&) = delete;
    TMessagePass& operator=(const TMessagePass&) = delete;

private:
    bool outer_;
};

// The message passes begun at the top level so far. The count stays the same while one
// step of the program runs, a door with all its waits (their passes are nested): a changed
// count tells that the program has been back at the top level since.
uint64_t TopLevelPasses();

// Where a pass that breaks the rule is reported (an empty function: the default, which writes
// a line to the log once per place); answers the report it replaces.
std::function<void(const std::string& Where)>
SetUnheldPassReport(std::function<void(const std::string& Where)> Report);

} // namespace vcl
