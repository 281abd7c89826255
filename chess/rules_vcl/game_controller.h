// The game controller: produces the computer's moves and a move suggestion for a person,
// from the opening book, the side's external engine or the own search on the think
// thread, in that order, and ends the game on mate or stalemate. Main thread only.
//
// The 3D game's frame tick and the shell call BeginTurn. The main window hands
// WM_THINK_FINISHED to TakeSearchResult, an engine's best move to ApplyEngineMove
// (computer_move.h); when it closes it calls FreeThinkThread.
#pragma once

#include <memory>

#include "think_thread.h"
#include "vcl/messages.h"

namespace rules {

extern std::unique_ptr<TThinkThread> ThinkThread; // the thread of the last own search
extern vcl::HWND MainWindowHandle;                // receives WM_THINK_FINISHED

// The window that the think threads started from now report to (0: none yet).
void SetMainWindowHandle(vcl::HWND Window);

// Starts the computer's move for the player at PlayerIndex, or with Suggest a suggestion
// for a person. A side played by an engine is first probed for mate and stalemate, since
// the engine is only asked for a move.
void BeginTurn(bool Suggest);

// Sets GameOver when the side to move has no legal move (and announces the end), clears it
// otherwise: a depth-1 own search that waits for its end and applies nothing. The game
// position, its en-passant square included, is the same afterwards, and so is the
// notation's state unless an end was announced.
void ProbeGameOver();

// Looks for the move: the book, else the engine (its answer arrives later), else the own
// search on a new think thread. Only the own search is used with ProbeOnly, whose move is
// not applied. With Wait returns only when the own search has ended.
void StartComputerMove(bool Suggest, bool ProbeOnly, bool Wait);

// The computer's part of the quiet point that comes before anything changes or replaces
// the game (the shell's doors take it first): a running own search, a move's or a
// suggestion's, is abandoned and its thread has ended, its result dropped; every engine
// that searches is told "stop" and waited for once to be ready again, its late best move
// dropped whenever it comes; one whose best move does not come in time is left to the
// no-response step (see TChessEngine::AbandonSearch). A request that was abandoned leaves
// the busy state and the pressed Suggest button. Afterwards nothing works on the rules'
// state but the caller. Main thread only; waiting for an engine handles messages and renders.
void AbandonComputerMoves();

// The main window's answer to WM_THINK_FINISHED (Serial its WParam). The result is taken as a
// door acts: never in the middle of a wait (a piece on its way, a question open) but once it
// has ended (vcl::RunOutsideHold), on the game as it then stands. It plays the search's move
// (ApplyComputerMove) when the message is the present thread's and its search was not
// abandoned, and marks the result taken either way; a message of an older thread changes
// nothing.
void TakeSearchResult(uint64_t Serial);

// Stops a running own search and frees the thread; a finishing message already posted finds
// no thread of its own and changes nothing.
void FreeThinkThread();
// Starts Thread as ThinkThread, the one before freed first: the own search's thread, or a
// test's with a node search of its own. FreeThinkThread and AbandonComputerMoves end it.
void StartThinkThread(std::unique_ptr<TThinkThread> Thread);

} // namespace rules
