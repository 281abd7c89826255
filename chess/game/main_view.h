// The main window as the game sees it: the controls, labels, timers and shell operations
// that the game's frame tick, turn flow, messages and object creation touch, without any
// widget type. The shell implements it and plugs it in at start-up; tests plug in a
// recording fake. Every operation has a do-nothing default, which is what the game gets
// while no main window is plugged in. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "rules/board.h"
#include "vcl/types.h"

namespace vcl {
class TBitmap;
}
namespace rules {
class TBrett;
}

namespace game {

// The main window's buttons whose down state the game reads or sets.
enum class TMainButton {
    Statistik,   // btStatistik: the engine log window shows while it is down
    Suggest,     // btSuggest
    SetPos,      // bSetPos: the position set-up is open
    Schatten,    // btSchatten: shadows
    MirrorBrett, // btMirrorBrett: the mirrored board surface
    View2D,      // bt2DView: the 2D board overlay over the 3D view
    AnimMD2,     // btAnimMD2: animated piece models (the setting "Animated")
    Schrift,     // btSchrift: the board coordinates (the setting "ShowKO")
};

// The two message labels of the 2D view.
enum class TLabel2D {
    Message,  // lb2DMessage: the heads-up message
    MoveInfo, // lb2DZugInfo: the move-info line
};

// What a 2D label shows. Colours are framework colours (0x00BBGGRR).
struct TLabel2DText {
    std::string Text;
    int32_t Left = 0, Top = 0, Width = 0;
    int32_t FontSize = 8;
    int32_t FontColour = 0;
    int32_t LightColour = 0; // the 3D caption's light colour (index 0)
    // The glyph replaces item GlyphItem of the label's image list and is shown; without a
    // glyph the label shows none (image index -1).
    const vcl::TBitmap* Glyph = nullptr;
    int32_t GlyphItem = 0;
};

// Screen cursors the game sets: 0 default, 1 "hand1", 2 "hand2", 3 "hand3", 4 "lmove".
enum : int32_t { CursorDefault = 0, CursorHand1 = 1, CursorHand2 = 2, CursorHand3 = 3, CursorMove = 4 };

class IMainView {
public:
    virtual ~IMainView() = default;

    // ---- shell state and operations
    // No page of the side panel is open.
    virtual bool NoPanelOpen() { return true; }
    // Both players are computer-controlled, or, in a network game, a local player is.
    virtual bool IsComputerMatch() { return false; }
    // The game board (and the notation's current move) into the 2D board and, with
    // Rebuild3D, the 3D pieces rebuilt from the game board.
    virtual void SyncBoardViews(bool /*Update2D*/, bool /*Rebuild3D*/) {}
    // Lays the 2D board out again in the main window's client area.
    virtual void LayoutBoard2D() {}
    // The game drew a 3D frame inside one of its own waits (a walk, a fight, a shown move),
    // outside the main loop's frames.
    virtual void WaitFrameDrawn() {}
    // Saves the game as Name in the saved-games folder; false when it could not be saved.
    virtual bool SaveGameFile(const std::string& /*Name*/, const std::string& /*Comment*/) { return true; }
    // The network peer gets the last move, or the whole game state.
    virtual void SendNetMove(const rules::TBoardMove& /*Move*/) {}
    virtual void SendNetGameState() {}
    // The board-mirror button's click handler: applies the button's state.
    virtual void MirrorBrettClick() {}
    // Game sounds are switched on: the sound setting is above 0 and btSoundOn is down.
    virtual bool SoundSwitchOn() { return false; }
    // Scene combo box cbBack: selects item Index.
    virtual void SelectScene(int32_t /*Index*/) {}

    // ---- buttons and controls
    virtual bool IsButtonDown(TMainButton /*Button*/) { return false; }
    virtual void SetButtonDown(TMainButton /*Button*/, bool /*Down*/) {}
    virtual void SetSuggestEnabled(bool /*Enabled*/) {}
    virtual void SetStopButtonVisible(bool /*Visible*/) {}
    // The engine log window exists and is hidden.
    virtual bool EngineLogWindowHidden() { return false; }
    virtual bool NotationEnabled() { return true; }
    virtual void SetNotationEnabled(bool /*Enabled*/) {}
    // Clock caption of a side (1 White pTWeiss, -1 Black pTSchwarz).
    virtual void SetClockCaption(int32_t /*Side*/, const std::string& /*Text*/) {}
    // The brightness slider pgBrightness.
    virtual int32_t BrightnessValue() { return 200; }
    virtual int32_t BrightnessMax() { return 200; }
    // The animation-speed slider pgAnimSpeed, 1..11.
    virtual int32_t AnimSpeedValue() { return 8; }
    virtual void SetBrightnessValue(int32_t /*Value*/) {}

    // ---- side panel pControl
    virtual int32_t ControlPanelWidth() { return 166; }
    virtual void SetControlPanelWidth(int32_t /*Width*/) {}
    // Carries out the panel's pending repaint.
    virtual void UpdateControlPanel() {}

    // ---- 2D messages and the message timer Timer2DMsg (its handler hides lb2DMessage)
    virtual void ShowLabel2D(TLabel2D /*Label*/, const TLabel2DText& /*Text*/) {}
    virtual void HideLabel2D(TLabel2D /*Label*/) {}
    // Client size of the 2D panel p2D.
    virtual vcl::TPoint Panel2DSize() { return {0, 0}; }
    virtual bool Timer2DMsgEnabled() { return false; }
    virtual void SetTimer2DMsgEnabled(bool /*Enabled*/) {}
    virtual void SetTimer2DMsgInterval(int32_t /*Milliseconds*/) {}

    // ---- the 2D board Brett2D
    // TBrett.SetZiehenmoeglich: the player may move on the 2D board.
    virtual void SetBoard2DMovesAllowed(bool /*Allowed*/) {}
    // Black is shown at the bottom.
    virtual bool Board2DFlipped() { return false; }
    virtual int32_t Board2DAnimation() { return 0; }
    virtual void SetBoard2DAnimation(int32_t /*Animation*/) {}
    // TBrett.PrepareMove: runs the move From -> To (10x12 squares) on the 2D board.
    virtual void Board2DPrepareMove(int32_t /*From*/, int32_t /*To*/) {}
    // TBrett.SetSquare and DrawSquare: the piece code of one square, repainted.
    virtual void Board2DSetSquare(int32_t /*Square*/, int32_t /*Piece*/) {}
    virtual void Board2DDrawSquare(int32_t /*Square*/) {}
    virtual int32_t Board2DSquareSize() { return 0; }
    virtual void SetBoard2DSquareSize(int32_t /*Size*/) {}
    // Repaints the 2D board's picture.
    virtual void RedrawBoard2D() {}
    // The 2D board's picture as last painted; nil before the first paint.
    virtual vcl::TBitmap* Board2DPicture() { return nullptr; }
    // The 2D board itself (its square patterns and piece pictures); nil when there is none.
    virtual rules::TBrett* Board2D() { return nullptr; }

    // ---- cursors, geometry and dialogs
    virtual void SetScreenCursor(int32_t /*Cursor*/) {}
    virtual int32_t CurrentScreenCursor() { return CursorDefault; }
    // Cursor of the 3D panel pOut.
    virtual void SetRenderPanelCursor(int32_t /*Cursor*/) {}
    // The mouse cursor in the main window's client coordinates.
    virtual vcl::TPoint CursorPos() { return {-1, -1}; }
    // Width of the main window and height of the 3D panel pOut, in pixels.
    virtual int32_t MainWindowWidth() { return 0; }
    virtual int32_t RenderPanelHeight() { return 0; }
    // Item of the data module's bitmap list BmpList; nil when there is none.
    virtual vcl::TBitmap* BmpListItem(int32_t /*Index*/) { return nullptr; }
    // A warning with the buttons Yes and No; true for Yes.
    virtual bool AskWarningYesNo(const std::string& /*Text*/) { return false; }
    // The move just made repeats its position a third time (its turn has changed, no clock
    // runs): asks whether the game ends as a draw and, on "Yes", ends it. True when it ended.
    virtual bool AskDrawByRepetition() { return false; }
    // An error message box.
    virtual void ShowError(const std::string& /*Text*/) {}

    // ---- picking and moving pieces
    // The move-height slider pgZughoehe, 0..10.
    virtual int32_t MoveHeight() { return 0; }
    // The set-up panel's twelve piece buttons (piece type, plus 6 for black): all released,
    // or one pressed and repainted.
    virtual void ReleaseSetupButtons() {}
    virtual void PressSetupButton(int32_t /*Index*/) {}
    // The system beep.
    virtual void Beep() {}
};

// The main window currently plugged in; never null.
IMainView& MainView();
// Plugs a main window in; nullptr restores the do-nothing default.
void SetMainView(IMainView* View);

} // namespace game
