// A main window for the game's tests: holds the state the game reads and writes, and logs
// the operations it calls, one line each.
#pragma once

#include "game/main_view.h"

#include "vcl/bitmap.h"

#include <map>
#include <string>
#include <vector>

namespace game::testing {

// Stands between the game and a window that does not exist. Queries answer from public fields,
// which a test sets beforehand; commands change such a field, add a line to Log, or do both. Log
// lines start with a short name followed by the arguments, which is what Calls selects by, so
// changing their wording changes what a test finds.
class RecordingMainView : public IMainView {
public:
    // Lines stay in the order of the calls and nothing here clears them; a test that looks at a
    // single step has to empty the list first.
    std::vector<std::string> Log;
    // The log lines that start with Prefix.
    std::vector<std::string> Calls(const std::string& Prefix) const {
        std::vector<std::string> found;
        // rfind from position 0 matches only at the start of a line. A prefix is not a whole word:
        // "SelectScene 1" also finds "SelectScene 10", and an empty prefix finds every line.
        for (const std::string& line : Log)
            if (line.rfind(Prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    bool PanelOpen = false;
    bool ComputerMatch = false;
    // Turn off to play a failed save; the attempt is logged either way.
    bool SaveSucceeds = true;
    // Questions are refused unless a test agrees beforehand.
    bool AnswerYes = false;
    bool SoundOn = true;
    bool LogWindowHidden = false;
    bool Notation = true;
    bool Flipped = false;
    bool TimerEnabled = false;
    // Starts at the value BrightnessMax returns. Setting it does not clamp.
    int32_t Brightness = 200;
    int32_t AnimSpeed = 8;
    int32_t PanelWidth = 166;
    int32_t SquareSize = 40;
    // The middle of the default 800 x 600 below.
    vcl::TPoint Cursor{400, 300};
    int32_t WindowWidth = 800, PanelHeight = 600;
    std::map<TMainButton, bool> Down;
    // Holds the latest caption for each side; captions are not logged.
    std::map<int32_t, std::string> ClockCaptions;
    std::map<TLabel2D, TLabel2DText> Labels; // the labels that show
    // Handed out by pointer in Board2DPicture, so the picture lives as long as this view and stays
    // owned by it.
    vcl::TBitmap Board{480, 480};

    bool NoPanelOpen() override { return !PanelOpen; }
    bool IsComputerMatch() override { return ComputerMatch; }
    void LayoutBoard2D() override { Log.push_back("LayoutBoard2D"); }
    void WaitFrameDrawn() override { Log.push_back("WaitFrameDrawn"); }
    // Writes no file and ignores the second argument; only the name reaches the log.
    bool SaveGameFile(const std::string& Name, const std::string&) override {
        Log.push_back("SaveGameFile " + Name);
        return SaveSucceeds;
    }
    // Records just the two squares, as in "SendNetMove 12-28"; anything else in the move is not
    // visible to a test.
    void SendNetMove(const rules::TBoardMove& Move) override {
        Log.push_back("SendNetMove " + std::to_string(Move.From) + "-" + std::to_string(Move.To));
    }
    void SendNetGameState() override { Log.push_back("SendNetGameState"); }
    void MirrorBrettClick() override { Log.push_back("MirrorBrettClick"); }
    bool SoundSwitchOn() override { return SoundOn; }
    void SelectScene(int32_t Index) override { Log.push_back("SelectScene " + std::to_string(Index)); }
    // Looking up a button that was never set adds it as up, so the answer is false.
    bool IsButtonDown(TMainButton Button) override { return Down[Button]; }
    void SetButtonDown(TMainButton Button, bool Value) override { Down[Button] = Value; }
    // to_string turns the flag into a digit: the line reads "SuggestEnabled 1" or "SuggestEnabled
    // 0".
    void SetSuggestEnabled(bool Enabled) override {
        Log.push_back("SuggestEnabled " + std::to_string(Enabled));
    }
    void SetStopButtonVisible(bool Visible) override {
        Log.push_back("StopVisible " + std::to_string(Visible));
    }
    bool EngineLogWindowHidden() override { return LogWindowHidden; }
    bool NotationEnabled() override { return Notation; }
    void SetNotationEnabled(bool Enabled) override { Notation = Enabled; }
    void SetClockCaption(int32_t Side, const std::string& Text) override { ClockCaptions[Side] = Text; }
    int32_t BrightnessValue() override { return Brightness; }
    int32_t BrightnessMax() override { return 200; }
    void SetBrightnessValue(int32_t Value) override { Brightness = Value; }
    int32_t AnimSpeedValue() override { return AnimSpeed; }
    int32_t ControlPanelWidth() override { return PanelWidth; }
    void SetControlPanelWidth(int32_t Width) override { PanelWidth = Width; }
    // Showing a label again replaces its text, and hiding one that is not shown does nothing.
    void ShowLabel2D(TLabel2D Label, const TLabel2DText& Text) override { Labels[Label] = Text; }
    void HideLabel2D(TLabel2D Label) override { Labels.erase(Label); }
    vcl::TPoint Panel2DSize() override { return {640, 480}; }
    bool Timer2DMsgEnabled() override { return TimerEnabled; }
    void SetTimer2DMsgEnabled(bool Enabled) override { TimerEnabled = Enabled; }
    void SetTimer2DMsgInterval(int32_t Ms) override { Log.push_back("TimerInterval " + std::to_string(Ms)); }
    void SetBoard2DMovesAllowed(bool Allowed) override {
        Log.push_back("MovesAllowed " + std::to_string(Allowed));
    }
    bool Board2DFlipped() override { return Flipped; }
    int32_t Board2DAnimation() override { return Animation; }
    // Stores the value as well as logging it, so the game reads back what it set through
    // Board2DAnimation.
    void SetBoard2DAnimation(int32_t Value) override {
        Animation = Value;
        Log.push_back("Animation " + std::to_string(Value));
    }
    void Board2DPrepareMove(int32_t From, int32_t To) override {
        Log.push_back("PrepareMove " + std::to_string(From) + "-" + std::to_string(To));
    }
    void Board2DSetSquare(int32_t Square, int32_t Piece) override {
        Log.push_back("SetSquare " + std::to_string(Square) + " " + std::to_string(Piece));
    }
    void Board2DDrawSquare(int32_t Square) override { Log.push_back("DrawSquare " + std::to_string(Square)); }
    int32_t Board2DSquareSize() override { return SquareSize; }
    void SetBoard2DSquareSize(int32_t Size) override { SquareSize = Size; }
    // Logs the size in force at the redraw: after SetBoard2DSquareSize(48) the line is
    // "RedrawBoard2D 48", which shows whether the size was set before drawing.
    void RedrawBoard2D() override { Log.push_back("RedrawBoard2D " + std::to_string(SquareSize)); }
    vcl::TBitmap* Board2DPicture() override { return &Board; }
    void SetScreenCursor(int32_t Cursor) override { ScreenCursor = Cursor; }
    int32_t CurrentScreenCursor() override { return ScreenCursor; }
    rules::TBrett* Board2D() override { return Brett; }
    void SetRenderPanelCursor(int32_t Cursor) override { PanelCursor = Cursor; }
    vcl::TPoint CursorPos() override { return Cursor; }
    int32_t MainWindowWidth() override { return WindowWidth; }
    int32_t RenderPanelHeight() override { return PanelHeight; }
    // The question is logged before the answer is given, so a test can check that it was asked
    // even when refused.
    bool AskWarningYesNo(const std::string& Text) override {
        Log.push_back("Ask " + Text);
        return AnswerYes;
    }
    void ShowError(const std::string& Text) override { Log.push_back("Error " + Text); }
    int32_t MoveHeight() override { return MoveHeightValue; }
    void ReleaseSetupButtons() override { Log.push_back("ReleaseSetupButtons"); }
    void PressSetupButton(int32_t Index) override {
        Log.push_back("PressSetupButton " + std::to_string(Index));
    }
    // Counted rather than logged, so beeps do not disturb comparisons of Log.
    void Beep() override { ++Beeps; }

    int32_t Animation = 2;
    // Both stay at -1 until the game sets a cursor.
    int32_t ScreenCursor = -1, PanelCursor = -1;
    // Not owned: the test keeps the board alive while the view may return it. Null stands for no
    // 2D board.
    rules::TBrett* Brett = nullptr; // the 2D board, when a test gives one
    int32_t MoveHeightValue = 0;
    int32_t Beeps = 0;
};

} // namespace game::testing
