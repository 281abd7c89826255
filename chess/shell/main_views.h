// The main window as its neighbours see it: the rules' shell and widget hooks and the
// game's main view, all answered by TFMain's controls and flags. InstallMainViews plugs
// them in (with the game's view, the promotion dialog, the engine host, the notation and
// the opening book); UninstallMainViews restores the do-nothing defaults.
#pragma once

#include "rules/opening_book.h"

#include "vcl/ext_ctrls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace shell {

class TFMain;

void InstallMainViews(TFMain* Form);
void UninstallMainViews();

// The game's opening book "olib.lib", made by InstallMainViews.
rules::TOpeningBook* OpeningBook();
// Where the opening book is read: "olib.lib" in the program folder (any case) when it lies
// there, installed read-only or not; else in the data folder, where a missing book is made.
std::string OpeningBookFile(const std::string& ProgramFolder, const std::string& DataFolder);

// Shows the notices that workers handed over (a worker's ShowMessage or ShowWarning of the
// rules' shell hook is logged and posted to the main window as WM_WORKER_NOTICE instead of
// opening a box off the main thread). Main thread only.
void ShowWorkerNotices(TFMain& Form);

// The closing flag the rules read: no computer move is applied while it is set.
void SetClosing(bool Closing);

// The shell's operations that the rules and the game call by name.
bool IsComputerMatch();
void StopComputerMatch();
void SyncBoardViews(bool Update2D, bool Rebuild3D);
void RedrawBoard2D();
void SetBoard2DSide(bool WhiteBelow);
// The set-up position of the 2D board becomes the game board.
void TakeSetupFromBoard2D();
// The board terrain's cell marks cleared (nothing without a board terrain).
void ClearBoardMarks();
// The 3D pieces from the game board: the captured rows emptied, every piece taken off and
// the board's pieces brought back from the reserve onto their squares. A piece of the game
// board that the 3D board has no figure for is logged and handed to the unplaced-piece
// handler, never left out in silence.
void RebuildPieces3D();
// Called with the log line of each piece RebuildPieces3D cannot place; an empty function
// (the default) only logs. Tests install one that fails them.
using TUnplacedPieceHandler = std::function<void(const std::string& Line)>;
void SetUnplacedPieceHandler(TUnplacedPieceHandler Handler);
// The button sound before a command.
void ButtonSound();
// The four frame pictures of the 2D board for White or Black below.
void LoadBoardFrames(TFMain& Form, bool WhiteBelow);
// The height of the view in use, the 3D one or the 2D board: the HUD's messages are placed by it.
int32_t ShownViewHeight(TFMain& Form);
// The height in the shown view for a word centred on it: the view's middle, or while the options
// panel is open the middle of the larger strip above or below it, where the panel hides nothing.
int32_t WordHeightBesideOptions(TFMain& Form);

} // namespace shell
