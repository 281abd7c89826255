// Recording fakes of the rules' neighbours: each call is kept as a line of text
// ("CaptureFigur 7") so tests can check what the rules asked of the 3D game, the shell
// and the widgets, and in which order.
#pragma once

#include <string>
#include <vector>

#include "rules/neighbours.h"

namespace rules::testing {

// Commands are recorded in Calls, while the queries (FigurCount, ViewportHeight, CheckGlyph,
// FigurType, FigurColour) answer from fields or constants and leave no line. A test sets the
// fields before it runs the rules and compares Calls afterwards; clearing Calls resets neither the
// ids nor the pieces.
class RecordingGameView : public IGameView {
public:
    std::vector<std::string> Calls;
    // Id that the next ShowHudMessage returns. It starts at 1, so 0 is not handed out unless a
    // test sets it.
    int32_t NextHudMessageId = 1;

    void AnimateMove3D(const TBoardMove& Move, bool Wait) override;
    void ApplyBoardAndPieceLook(int16_t BoardTheme, int16_t PieceTexture, int32_t WhiteSet, bool NewGame,
                                uint8_t BlackSet) override;
    void ApplySoundVolume() override;
    void CaptureFigur(int16_t Index) override;
    void EndTurn() override;
    void ResetFigurToStart(int32_t Index) override;
    void ResetCapturedSlots() override;
    void ResetPickAndMoveState() override;
    void ResetClocks() override;
    void EmptyContactGroup() override;
    void PlayDeathEffect(int32_t FigurIndex) override;
    void PlayGameSound(int32_t Sound, int32_t Mode, int32_t Loop) override;
    void PlayMoveSound() override;
    void PlayPromotionSound() override;
    void ClearMessageIds() override;
    void SetShadows(bool On) override;
    int32_t FigurCount() override { return Figures; }
    // Set independently of FigurTypes and FigurColours. Both lists need at least this many
    // entries, because a lookup past their end throws std::out_of_range: with Figures = 2 and one
    // type, FigurType(1) throws.
    int32_t Figures = 0;
    void RefreshBoard3D() override;
    void SetFigurTypeAt(TPos Square, int32_t FigurType) override;
    void SetPickMode(uint8_t Mode) override;
    void SetThinkingState(bool Busy, const std::string& Text, int32_t Colour, int32_t GlyphIndex) override;
    int32_t ShowHudMessage(const std::string& Text, int32_t Size, int32_t Y, int32_t GlyphIndex,
                           int32_t Duration, int32_t EffectColour, int32_t Colour) override;
    void ShowMove2D(const TBoardMove& Move, bool Animate) override;
    void ShowMoveInfo(const std::string& Text, int32_t Colour, int32_t ShadowColour, bool Show,
                      int32_t GlyphIndex) override;
    void UndoMove3D(int32_t MoveIndex, bool Also2D) override;
    void WaitRendering(int32_t Milliseconds) override;
    void PlayFigurAnimation(int32_t Index, uint8_t Anim, float Speed) override;
    void PlayCheckSound() override;
    // Message positions that depend on the height rest on this value; the expected texts in
    // BlackGameEnds assume 600 as well.
    int32_t ViewportHeight() override { return 600; }
    // Two different numbers let a recorded line show which side was passed: 11 for White, 12 for
    // any other value.
    int32_t CheckGlyph(int32_t CheckingSide) override { return CheckingSide == White ? 11 : 12; }
    // The 3D pieces' types and colours by list index (Figures of them).
    std::vector<uint8_t> FigurTypes;
    std::vector<int8_t> FigurColours;
    uint8_t FigurType(int32_t Index) override { return FigurTypes.at(static_cast<size_t>(Index)); }
    int8_t FigurColour(int32_t Index) override { return FigurColours.at(static_cast<size_t>(Index)); }
};

// The public switches are the answers to the queries and start as false: an open local game in the
// 2D view. Commands are recorded without changing a switch, so a test plays the shell's reaction
// by setting the field itself.
class RecordingShell : public IShell {
public:
    std::vector<std::string> Calls;
    bool Closing = false;
    bool NetworkGame = false;
    bool Book = false;
    bool ComputerMatch = false;
    bool View3D = false;
    bool StopVisible = false;
    bool Debug = false;

    bool IsClosing() override { return Closing; }
    bool IsNetworkGame() override { return NetworkGame; }
    bool BookOption() override { return Book; }
    bool IsComputerMatch() override { return ComputerMatch; }
    bool Is3DView() override { return View3D; }
    bool StopButtonVisible() override { return StopVisible; }
    bool DebugSwitch() override { return Debug; }
    void SetGameSaved(bool Saved) override;
    void StopComputerMatch() override;
    void SyncBoardViews(bool Update2D, bool Rebuild3D) override;
    void StopClick() override;
    void SetStopButtonVisible(bool Visible) override;
    void SetSetupPanelVisible(bool Visible) override;
    void SetNotationEnabled(bool Enabled) override;
    void ShowMessage(const std::string& Text) override;
    void ShowWarning(const std::string& Text) override;
    void ResetBoard2D() override;
};

// StartThinking records the request and produces no move; a test that needs an engine's answer has
// to supply it.
class RecordingEngineHost : public IEngineHost {
public:
    std::vector<std::string> Calls;
    void NewGame(int32_t EngineIndex) override;
    void ClearLog() override;
    void StartThinking(int32_t EngineIndex, const std::string& Fen) override;
    bool HasLogo(int32_t EngineIndex) override { return EngineIndex == LogoEngine; }
    // The one engine index that has a logo; -1 matches no index from 0 up.
    int32_t LogoEngine = -1;
};

// Keeps the moves handed to the notation; its current move is the last one added.
class RecordingNotation : public INotationLink {
public:
    std::vector<TZug> Moves;
    int32_t NewGames = 0;
    // Begins as the interface's own default, taken from a temporary INotationLink, so that class
    // must stay constructible. A test may replace it to start from another state.
    TZug Start = INotationLink().StartState();
    // Drops the moves but keeps Start, Result and MateRecorded, so an earlier game's result is
    // still readable.
    void NewGame() override {
        ++NewGames;
        Moves.clear();
    }
    // With no moves it returns false and leaves Zug as the caller passed it.
    bool GetCurrentMove(TZug& Zug) override {
        if (Moves.empty())
            return false;
        Zug = Moves.back();
        return true;
    }
    TZug StartState() override { return Start; }
    // Accepts any move, so the rules never see a refusal from this fake.
    bool AddMove(const TZug& Zug) override {
        Moves.push_back(Zug);
        return true;
    }
    std::string Result; // as the last RecordGameEnd gave it
    bool MateRecorded = false;
    void RecordGameEnd(const std::string& GameResult, bool Mate) override {
        Result = GameResult;
        MateRecorded = Mate;
    }
};

// Offers Offer (book squares) while open; Closed counts BookClose.
class RecordingBook : public IBookLink {
public:
    int32_t Opened = 0;
    int32_t Closed = 0;
    // Squares in book numbering, where e2 to e4 is 42 to 66. From = 0, the default, means no
    // offer.
    TSearchMove Offer;
    std::string Name;
    std::vector<bool> Follows;         // the Follow argument of each BookChooseMove
    std::vector<TSearchMove> Followed; // the moves of BookFollowMove
    void BookOpen() override { ++Opened; }
    // Follow is noted even when nothing is offered. Move is written only while BookClose has not
    // been called and Offer has a From square; otherwise the caller's move stays. Opened is not
    // consulted, so a second BookOpen does not bring the offers back.
    void BookChooseMove(bool Follow, TSearchMove& Move) override {
        Follows.push_back(Follow);
        if (Closed == 0 && Offer.From != 0)
            Move = Offer;
    }
    void BookClose() override { ++Closed; }
    std::string BookRecordName() override { return Name; }
    void BookFollowMove(const TSearchMove& Move) override { Followed.push_back(Move); }
};

// Time stands still until a test writes Seconds: going from 1000.0 to 1002.5 lets 2.5 seconds pass
// between two calls of Now.
class FixedClock : public IClock {
public:
    double Seconds = 1000.0;
    double Now() override { return Seconds; }
};

class RecordingWidgetHooks : public IWidgetHooks {
public:
    std::vector<std::string> Calls;
    void SetPressed(TShellButton Button, bool Pressed) override;
};

// Answers the promotion dialog with a fixed piece and remembers who asked.
class ScriptedPromotionChooser : public IPromotionChooser {
public:
    explicit ScriptedPromotionChooser(int32_t Answer) : answer(Answer) {}
    std::vector<int32_t> Asked;
    // Returns the same piece whichever side asks; Asked gets one entry per call, so its size tells
    // how often the dialog was opened.
    int32_t WandleUm(int32_t Side) override {
        Asked.push_back(Side);
        return answer;
    }

private:
    int32_t answer;
};

} // namespace rules::testing
