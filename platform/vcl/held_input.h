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
// messages, a nested Qt event loop such as a dialog's or a menu's) runs inside a THeldInput.
// Only the top level passes without one, the main loop and a test's own pump, which make
// their passes inside a TTopLevelPass. Each message pass of the application checks the rule
// (TMessagePass), and so does every event handed out while a pass runs: one handed out by an
// event loop begun since (QEventLoop::exec, QDialog::exec, QMenu::exec...) with no hold living
// is a nested loop that breaks it. A breach is reported once per place, naming the code that
// made the pass (its file, line and function) or the loop's window and the pass it runs under,
// to the report set by SetUnheldPassReport: the program logs it ("log.log"); with
// BRASTEL_UNHELD_PASS_REPORT naming a file (the test programs, the smoke runs) it is also
// appended there and the program ends with a failing status; the test programs' own report
// fails the running test.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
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
// own pump): they need no hold. What those passes' messages do is not the top level, nor is an
// event loop run in its scope (reported under Caller's place).
class TTopLevelPass {
public:
    explicit TTopLevelPass(std::source_location Caller = std::source_location::current());
    ~TTopLevelPass();
    TTopLevelPass(const TTopLevelPass&) = delete;
    TTopLevelPass& operator=(const TTopLevelPass&) = delete;
};

// Made by every message pass around its work, with the place of the code that asked for the
// pass: reports the pass when it runs neither inside a THeldInput nor at the top level, and
// makes the passes of what it handles nested. Counts the passes made at the top level
// (TopLevelPasses).
class TMessagePass {
public:
    explicit TMessagePass(std::source_location Caller = std::source_location::current());
    ~TMessagePass();
    TMessagePass(const TMessagePass&) = delete;
    TMessagePass& operator=(const TMessagePass&) = delete;
};

// The message passes begun at the top level so far. The count stays the same while one
// step of the program runs, a door with all its waits (their passes are nested): a changed
// count tells that the program has been back at the top level since.
uint64_t TopLevelPasses();

// Where a breach of the rule is reported, once per place, as "a message pass at <file>:<line>
// (<function>)" or "a nested event loop of <window> under the pass at <file>:<line>
// (<function>)" (an empty function: the default, which logs it, see above); answers the report
// it replaces. Setting a report forgets the places reported so far, so that each test may see
// its own.
std::function<void(const std::string& Where)>
SetUnheldPassReport(std::function<void(const std::string& Where)> Report);

// The variable that names the file where every report is also written.
constexpr const char* UnheldPassReportVariable = "BRASTEL_UNHELD_PASS_REPORT";

} // namespace vcl
