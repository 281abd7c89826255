// The calls that the rules make into their neighbours: the 3D chess game, the main window
// (application shell), the widget library and the promotion dialog. Those live in layers
// built on top of the rules, so the rules see them only through these narrow interfaces;
// the shell plugs the real ones in at start-up. Every operation has a do-nothing default,
// which is what the rules get while no neighbour is plugged in (tests, the 2D-only game).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "board.h"

namespace rules {

// The board theme, piece texture and piece sets the player chose for the 3D game.
struct TPieceLook {
    int16_t BoardTheme = 0;
    int16_t PieceTexture = 0;
    int32_t WhiteSet = 0;
    uint8_t BlackSet = 0;
};

// The 3D chess game. Pieces (TFigur) are addressed by their index in the game's list of 32.
// The first glyph code of SetThinkingState that names an engine's logo.
constexpr int32_t EngineLogoGlyph = 1000;

class IGameView {
public:
    virtual ~IGameView() = default;

    // Moves the 3D piece From -> To; with Wait returns only when it has arrived.
    virtual void AnimateMove3D(const TBoardMove& /*Move*/, bool /*Wait*/) {}
    virtual void ApplyBoardAndPieceLook(int16_t /*BoardTheme*/, int16_t /*PieceTexture*/,
                                        int32_t /*WhiteSet*/, bool /*NewGame*/, uint8_t /*BlackSet*/) {}
    virtual void ApplySoundVolume() {}
    // Board piece code of either colour to the 3D piece type (0 pawn .. 5 king), else 6.
    virtual uint8_t BoardCodeToFigurType(int32_t /*Code*/) { return 6; }
    virtual void CaptureFigur(int16_t /*Index*/) {}
    virtual void EndTurn() {}
    // List index of the 3D piece on Square, -1 when none.
    virtual int32_t FindFigurAt(TPos /*Square*/) { return -1; }
    virtual int32_t FigurCount() { return 0; }
    virtual uint8_t FigurType(int32_t /*Index*/) { return 6; }
    virtual int8_t FigurColour(int32_t /*Index*/) { return 0; }
    virtual void PlayFigurAnimation(int32_t /*Index*/, uint8_t /*Anim*/, float /*Speed*/) {}
    virtual void ResetFigurToStart(int32_t /*Index*/) {}
    // Empties the captured slots and the pick and move-animation state of a new game.
    virtual void ResetCapturedSlots() {}
    virtual void ResetPickAndMoveState() {}
    // The game's clocks (which it owns) at zero, shown, and stopped until the first move.
    virtual void ResetClocks() {}
    virtual void EmptyContactGroup() {}
    virtual bool IsMeshPieceSet(uint8_t /*PieceSet*/) { return true; }
    virtual void PlayDeathEffect(int32_t /*FigurIndex*/) {}
    virtual void PlayGameSound(int32_t /*Sound*/, int32_t /*Mode*/, int32_t /*Loop*/) {}
    virtual void PlayMoveSound() {}
    virtual void PlayPromotionSound() {}
    // The current heads-up message id and the game's second object id back to -1.
    virtual void ClearMessageIds() {}
    virtual TPieceLook ChosenLook() { return {}; }
    // TEngine.SetShadows of the engine object.
    virtual void SetShadows(bool /*On*/) {}
    virtual void RefreshBoard3D() {}
    virtual void SetFigurTypeAt(TPos /*Square*/, int32_t /*FigurType*/) {}
    virtual void SetPickMode(uint8_t /*Mode*/) {}
    // Busy: clears the move info, disables the boards and the notation, shows Text with
    // the glyph of the given bitmap-list item (-1 none; from EngineLogoGlyph on, the logo
    // of engine GlyphIndex - EngineLogoGlyph). Not busy: the reverse.
    virtual void SetThinkingState(bool /*Busy*/, const std::string& /*Text*/, int32_t /*Colour*/,
                                  int32_t /*GlyphIndex*/) {}
    // A heads-up text; returns its id, which becomes the current message id.
    virtual int32_t ShowHudMessage(const std::string& /*Text*/, int32_t /*Size*/, int32_t /*Y*/,
                                   int32_t /*GlyphIndex*/, int32_t /*Duration*/, int32_t /*EffectColour*/,
                                   int32_t /*Colour*/) {
        return -1;
    }
    virtual void ShowMove2D(const TBoardMove& /*Move*/, bool /*Animate*/) {}
    virtual void ShowMoveInfo(const std::string& /*Text*/, int32_t /*Colour*/, int32_t /*ShadowColour*/,
                              bool /*Show*/, int32_t /*GlyphIndex*/) {}
    // Takes move-stack entry MoveIndex back on the 3D board (and the 2D board with Also2D).
    virtual void UndoMove3D(int32_t /*MoveIndex*/, bool /*Also2D*/) {}
    // Says what a wait that holds the player's input waits for, where the player looks, until
    // EndWaitNotice; a later notice takes its place.
    virtual void ShowWaitNotice(const std::string& /*Text*/) {}
    virtual void EndWaitNotice() {}
    // Handles window messages and renders frames until Milliseconds have passed.
    virtual void WaitRendering(int32_t /*Milliseconds*/) {}
    // The same wait, over as soon as Done answers true (checked after every message pass).
    virtual void WaitRenderingUntil(int32_t Milliseconds, const std::function<bool()>& /*Done*/) {
        WaitRendering(Milliseconds);
    }
    // Height of the engine object's viewport in pixels.
    virtual int32_t ViewportHeight() { return 0; }
    // The check glyph of the side (1 White, -1 Black) that gave check, -1 none.
    virtual int32_t CheckGlyph(int32_t /*CheckingSide*/) { return -1; }
    virtual void PlayCheckSound() {}
};

// The main window: its flags, its controls' states and the operations the rules call.
class IShell {
public:
    virtual ~IShell() = default;

    virtual bool IsClosing() { return false; }
    virtual bool IsNetworkGame() { return false; }
    virtual bool BookOption() { return false; }
    virtual bool JumpAnimation() { return false; }
    virtual bool Is3DView() { return false; }
    virtual bool DebugSwitch() { return false; }
    // The statistics button, which shows the engine log window while it is down.
    virtual bool StatisticsButtonDown() { return false; }
    // The engine log window has just been shown: the shell moves it off the controls the
    // player needs.
    virtual void EngineLogWindowShown() {}
    virtual bool AnimMD2ButtonDown() { return false; }
    virtual bool ShadowButtonDown() { return false; }
    virtual void SetGameSaved(bool /*Saved*/) {}
    virtual bool IsComputerMatch() { return false; }
    virtual void StopComputerMatch() {}
    virtual void SyncBoardViews(bool /*Update2D*/, bool /*Rebuild3D*/) {}
    // The stop button's click: stops the computer match or the thinking.
    virtual void StopClick() {}
    virtual bool StopButtonVisible() { return false; }
    virtual void SetStopButtonVisible(bool /*Visible*/) {}
    virtual void SetSetupPanelVisible(bool /*Visible*/) {}
    virtual void SetNotationEnabled(bool /*Enabled*/) {}
    // A plain message box.
    virtual void ShowMessage(const std::string& /*Text*/) {}
    // A warning dialog with an OK button.
    virtual void ShowWarning(const std::string& /*Text*/) {}
    // The 2D board: no piece dragged, both drag flags off, set-up mode off.
    virtual void ResetBoard2D() {}
};

// The buttons and bitmap lists of the widget library that the rules touch.
enum class TShellButton { SetPosition, Suggest };

class IWidgetHooks {
public:
    virtual ~IWidgetHooks() = default;
    // TVeskBaseGraphicButton.SetPressed of one of the main window's buttons.
    virtual void SetPressed(TShellButton /*Button*/, bool /*Pressed*/) {}
};

// The promotion dialog: asks the player for the piece a pawn of Side becomes.
// Returns a signed piece code (2..5 times Side), or 0 when closed without a choice.
class IPromotionChooser {
public:
    virtual ~IPromotionChooser() = default;
    virtual int32_t WandleUm(int32_t /*Side*/) { return 0; }
};

// The engine host: the external UCI engines of the engine table.
class IEngineHost {
public:
    virtual ~IEngineHost() = default;
    // TChessEngine.NewGame of the engine at Index.
    virtual void NewGame(int32_t /*EngineIndex*/) {}
    // Empties the engine log window's text when the window exists.
    virtual void ClearLog() {}
    // Starts the engine's process unless it runs, sends it the position Fen and lets it
    // think to SearchDepth; its best move arrives later through the main window. Raises
    // std::exception when the engine is not in the table or its program cannot be started.
    virtual void StartThinking(int32_t /*EngineIndex*/, const std::string& /*Fen*/) {}
    virtual bool HasLogo(int32_t /*EngineIndex*/) { return false; }
};

// The game record of the notation, as the move entry sees it.
class INotationLink {
public:
    virtual ~INotationLink() = default;
    virtual void NewGame() {}
    // False at the start position; else the current move's record.
    virtual bool GetCurrentMove(TZug& /*Zug*/) { return false; }
    // The state of the start position (castling rights in byte 0).
    virtual TZug StartState() {
        TZug state;
        state.Castling = CastleAll;
        state.Side = White;
        return state;
    }
    virtual bool AddMove(const TZug& /*Zug*/) { return true; }
    // The game has ended with Result ("1-0", "0-1", "1/2-1/2"); with Mate the current move
    // is marked as mate instead of check. Nothing else of the game changes.
    virtual void RecordGameEnd(const std::string& /*Result*/, bool /*Mate*/) {}
    // Whether the record holds the game as drawn at its current move, though moves remain.
    virtual bool DrawStandsHere() const { return false; }
};

// The opening book, opened at every new game.
class IBookLink {
public:
    virtual ~IBookLink() = default;
    virtual void BookOpen() {}
    // A random move of the current record in book squares; Move keeps its value when the
    // book has nothing to offer. With Follow the book moves on past that move.
    virtual void BookChooseMove(bool /*Follow*/, TSearchMove& /*Move*/) {}
    // Leaves the book for the rest of the game.
    virtual void BookClose() {}
    // The name of the current book record.
    virtual std::string BookRecordName() { return {}; }
    // The book moves on past Move (in book squares), played by a person or the peer.
    virtual void BookFollowMove(const TSearchMove& /*Move*/) {}
};

// The wall clock, in seconds; the game seeds its random numbers from it.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now();
};

// The neighbours currently plugged in; never null.
struct TNeighbours {
    IGameView* GameView;
    IShell* Shell;
    IWidgetHooks* Widgets;
    IPromotionChooser* Promotion;
    IEngineHost* Engines;
    INotationLink* Notation;
    IBookLink* Book;
    IClock* Clock;
};

TNeighbours& Neighbours();
// Plugs a neighbour in; nullptr restores the do-nothing default.
void SetGameView(IGameView* view);
void SetShell(IShell* shell);
void SetWidgetHooks(IWidgetHooks* hooks);
void SetPromotionChooser(IPromotionChooser* chooser);
void SetEngineHost(IEngineHost* host);
void SetNotationLink(INotationLink* notation);
void SetBookLink(IBookLink* book);
void SetClock(IClock* clock);

} // namespace rules
