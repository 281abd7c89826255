// TFMain: the main window of the game program. It owns the game: it creates the think
// thread, the engine object (through the splash window's InitGraphics), the lock NetLock
// that the network threads share, and frees them all again when it closes. Its side panel
// carries the game commands, the set-up panel and the option and saved-games pages; the
// 2D board lives in p2D, the 3D view in pOut. Main thread only.
#pragma once

#include "frame_pacer.h"
#include "net_handover.h"

#include "rules/board.h"
#include "rules_vcl/brett.h"
#include "rules_vcl/notation_control.h"
#include "rules_vcl/pgn.h"

#include "widgets/buttons/vesk_speed_button.h"
#include "widgets/controls/vesk_back_panel.h"
#include "widgets/controls/vesk_message_box_dlg.h"
#include "widgets/edits/vesk_custom_image_combo_box.h"
#include "widgets/foundation/vesk_sys_info.h"
#include "widgets/labels/vesk_glyph_label.h"
#include "widgets/labels/vesk_progress.h"
#include "widgets/lists/vesk_bitmap_list.h"

#include "vcl/dialogs.h"
#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"
#include "vcl/header_control.h"
#include "vcl/held_input.h"
#include "vcl/list_ctrls.h"
#include "vcl/std_ctrls.h"
#include "vcl/threads.h"
#include "vcl/timers.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace shell {

class TFSplash;
class TViewPacing;
class TWindowedBounds;
class TNetLink;
class TSteamManager;
struct TSavedGame;
using TSpeedBtn = widgets::TVeskSpeedButton;

// Messages of the main window (the network's are in net_handover.h).
constexpr vcl::UINT WM_QUERY_CLOSED = vcl::WM_APP + 2000;
// A worker's notice waits to be shown (main_views.cpp, HandedToMainWindow).
constexpr vcl::UINT WM_WORKER_NOTICE = vcl::WM_APP + 2100;
// The window mode switched in the options: applied once the switch's click has been handled,
// so that the change never runs inside the switch's own click.
constexpr vcl::UINT WM_APPLY_WINDOW_MODE = vcl::WM_APP + 2200;

constexpr const char* VersionText = "4.31";
constexpr bool DebugSwitch = false;
// Built with the outside store's connection (BRASTEL_STEAM).
constexpr bool SteamSwitch = BRASTEL_STEAM_SWITCH != 0;

// Unit globals of the main window.
extern std::string ProgramFolder;
extern bool QuitRequested; // the loop ends when set; set until the loop starts
extern std::string NetStatusText;
extern bool BoardLayoutPending; // the 2D board is laid out again by the next 2D pass
extern bool SetupMode;          // the position set-up is open
extern int32_t LastFps;

class TFMain : public vcl::TForm {
public:
    explicit TFMain(vcl::TComponent* AOwner);
    ~TFMain() override;

    // Event handlers of the form.
    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void FormResize(vcl::TObject* Sender);
    void FormCanResize(vcl::TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
    void TStartTimer(vcl::TObject* Sender);
    void bExitClick(vcl::TObject* Sender);
    void bEndClick(vcl::TObject* Sender);

    // Layout of the 2D board in p2D (pOut in 3D) and the window mode.
    void LayoutBoard2D();
    void ApplyWindowMode();
    // Why this start took safer choices than the settings held (device_setup_guard.h), told
    // once the graphics are up; empty when it did not.
    std::string SetupFallbackNotice;

    // Where the think thread, the workers' notices, the network and the lobby post to this
    // window. It lives as long as the window, whereas Handle() is made anew with the form's
    // window (SetBorderStyle), and a message posted to the old handle would be lost.
    vcl::HWND MessageWindow() const { return messageWindow_; }

    // The main loop; returns when the program ends. Between its passes a 3D frame waits for
    // its pace (the display's refresh, a resting rate, or nothing while the window cannot be
    // seen) and the 2D board rests until something happens.
    void MainLoop();
    // One pass of the loop after the messages: the hand-over (taken out under NetLock,
    // applied without it), then one frame (never waits); outside the main loop a 3D frame is
    // drawn at the full rate.
    void ApplyNetHandover();
    void RunFrame();

    // Side panel.
    // "New game": asks while the clocks run, refused while the peer is to move or a shown
    // move is awaited (said in the message line); the peer is told.
    void btNeuClick(vcl::TObject* Sender);
    // Why a door that cannot wait for the computer is refused now, "" when it may open: a
    // move being shown, the computer thinking; with MatchAndPeer also a computer match and,
    // in a network game, the peer to move.
    std::string BusyRefusal(bool MatchAndPeer);
    // A refused door says why in the message line, briefly.
    void SayRefused(const std::string& Why);
    // The quiet point that every door takes before it changes or replaces the game (New
    // game, set-up, a loaded or imported game, a notation jump, the players changed, the
    // peer's new game and game state): the own search and the engines' searches are
    // abandoned, their late answers dropped (rules::AbandonComputerMoves), the 3D pieces arrive
    // at once and a picked piece is let go (game::FinishMoveAnimations), and a piece the 2D
    // board's mouse holds goes back. Afterwards nothing but the caller works on the game;
    // the change then ends in TakeReplacedGame.
    void ReachQuietPoint();
    // The new game itself, for the button and the peer's new game alike: after the quiet
    // point the computer match stops, the rules, the book and the boards start over and the
    // game-start step (TakeReplacedGame) sets clocks and engines; the peer is told (TellPeer,
    // in a network game) and a computer White begins.
    void StartNewGame(bool TellPeer);
    // The one game-start step: a game replaces the one shown (New game, set-up, a loaded,
    // imported or received game), after its position and players are in place: the clocks
    // take its times, running or not, the game counts as under way exactly when they run,
    // the engines that play start a new game, the game is over exactly when its position
    // ends it (the side to move has no legal move: mate or stalemate, announced; a draw agreed
    // in the game it replaces is gone) and the move permission follows the side to move.
    void TakeReplacedGame(double WhiteClock, double BlackClock, bool Running);
    void btSuggestClick(vcl::TObject* Sender);
    void btStopClick(vcl::TObject* Sender);
    void btNotationClick(vcl::TObject* Sender);
    void Timer2DMsgTimer(vcl::TObject* Sender);
    void NotationMoveChange(vcl::TObject* Sender, const rules::TZug& Zug,
                            const rules::TSchachbrett& Stellung);
    // A move repeats its position a third time: the question waits for its turn change.
    void Notation3Repetition(vcl::TObject* Sender);
    // The question of a third repetition (outside network games); "Yes" ends the game as a
    // draw: the clocks stay stopped and no turn begins. True when it ended.
    bool AskDrawByRepetition();
    bool NoPanelOpen();

    // Position set-up and the 2D board.
    void bSetPosClick(vcl::TObject* Sender);
    void bSetFigureClick(vcl::TObject* Sender);
    void bSetPosOkClick(vcl::TObject* Sender);
    void bSetPosCancelClick(vcl::TObject* Sender);
    // The peer's move, new game or game state while our set-up is open: the set-up ends with
    // its edits dropped and our game back as the notation keeps it (position, 3D pieces,
    // clocks), before the peer's line is taken. False, with nothing changed, when no set-up
    // is open.
    bool DropSetupForPeer();
    void btSavePicClick(vcl::TObject* Sender);
    void Board2DMoveTry(vcl::TObject* Sender, bool& Legal);
    void Brett2DMoveDone(vcl::TObject* Sender);
    // A set-up press past Piece's limit: the chosen piece is put away and the reason shown.
    void Board2DSetupRefused(vcl::TObject* Sender, int16_t Piece);
    void Brett2DMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                          int Y);
    void Brett2DMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);

    // Network play (network.cpp): hosting, joining, the side the local player takes, and
    // the messages of the connection; Net is the game's connection.
    void btNTStartClick(vcl::TObject* Sender);
    void btNTConnectClick(vcl::TObject* Sender);
    void lbNetworkgameClick(vcl::TObject* Sender);
    // Starts joining Host while btNTConnect is down (WMNetJoined ends it), else leaves the
    // joined game or gives up the join in progress. The window goes on meanwhile.
    void ConnectToHost(const std::string& Host);
    // The join has ended: connected, or the failure said in the message line.
    void WMNetJoined();
    void WMNetConnection(bool Established);
    void WMJoinGame();
    std::unique_ptr<TNetLink> Net;

    // The side panel's picture from the data module's panel list.
    void ApplySidePanelFill();

    // The options panel: opening and closing (options_panel.cpp).
    void bOptionenClick(vcl::TObject* Sender);
    void SyncOptionsPanel();
    // The options panel's top-left corner in the window: centred left of the side panel.
    vcl::TPoint OptionsPanelPlace();
    // The panel at that place, the engine log window off its lists; on opening and on every
    // change of the window's size while it is open.
    void PlaceOptionsPanel();
    void btOptionsCloseClick(vcl::TObject* Sender);
    void cbOptWhitePlayerChange(vcl::TObject* Sender);
    void cbOptBlackPlayerChange(vcl::TObject* Sender);
    // The look: board design, piece sets and material, scene (look_options.cpp).
    void cbDarstellungBrettChange(vcl::TObject* Sender);
    void cbFigurenSatzChange(vcl::TObject* Sender);
    void cbBackClick(vcl::TObject* Sender);
    void cbEnvMapChange(vcl::TObject* Sender);
    void ApplySceneViewMode();
    void SyncLookControls();
    void ApplyPieceScale();
    // The switches of the options panel (option_switches.cpp).
    void btMirrorBrettClick(vcl::TObject* Sender);
    void btReflexionClick(vcl::TObject* Sender);
    void btSchattenClick(vcl::TObject* Sender);
    void btSchriftClick(vcl::TObject* Sender);
    void btAnimMD2Click(vcl::TObject* Sender);
    void btWindowedClick(vcl::TObject* Sender);
    void btOpenLibClick(vcl::TObject* Sender);
    void btLernClick(vcl::TObject* Sender);
    void btUseODEClick(vcl::TObject* Sender);
    void btStatistikClick(vcl::TObject* Sender);
    void bt2DViewClick(vcl::TObject* Sender);
    void btSoundOnClick(vcl::TObject* Sender);
    void btMusikOnClick(vcl::TObject* Sender);
    void cbMusikChange(vcl::TObject* Sender);
    // The six sliders share these mouse handlers; SliderAt applies the position X (pixels
    // from the slider's left edge) of one slider.
    void SliderMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                         int Y);
    void SliderMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
    void SliderMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void SliderAt(widgets::TVeskProgress* Slider, int X);

    // The engine host's callbacks of every engine (engine_answers.cpp): an engine's best
    // move, true when it was played; a state report, state 4 ends the computer's turn.
    bool OnEngineBestMove(const std::string& MoveText);
    void OnEngineStatus(uint8_t StateCode, const std::string& Text);
    // Saved games and PGN files (saved_games.cpp, saved_games_panel.cpp).
    struct TFileInfo {
        std::string Name; // with its extension
        std::string Comment;
        double Date = 0; // last write, local date and time
    };
    // Saves the game as Name + ".sav" in the data folder; false, with Error saying why,
    // when it could not be written.
    bool SaveGameFile(const std::string& Name, const std::string& Comment, std::string& Error);
    bool SaveGameFile(const std::string& Name, const std::string& Comment);
    // Loads FileName (with its extension) of the data folder; a damaged file is refused
    // with a message and the current game stays. True when loaded.
    bool LoadGameFile(const std::string& FileName);
    // Replays PGN text as the current game; the caller ends the change in TakeReplacedGame,
    // which sets its clocks and finds whether it has ended.
    void ReplayNotation(const std::string& Text);
    // Lists the data folder's files with the extension Ext ("sav" or "pgn").
    void ListSavedGames(const std::string& Ext);
    void CloseFilePanel();
    void btFileClick(vcl::TObject* Sender);
    void btFileCloseClick(vcl::TObject* Sender);
    void btSaveClick(vcl::TObject* Sender);
    void btLoadClick(vcl::TObject* Sender);
    void btDeleteClick(vcl::TObject* Sender);
    void btPGNClick(vcl::TObject* Sender);
    void lbFilesClick(vcl::TObject* Sender);
    void lbFilesDblClick(vcl::TObject* Sender);
    void PGNPGNDblClick(vcl::TObject* Sender, const std::string& PGNGame, int32_t GameID);
    void PGNPGNDrawItem(vcl::TWinControl* Control, int32_t Index, int32_t GameIndex,
                        const rules::TEventData& GameHeader, const vcl::TRect& Rect);
    std::vector<TFileInfo> FileInfos; // one per line of lbFiles

    // Keys and mouse (main_input.cpp). AppMessage is the application's message hook once
    // the graphics run.
    void AppMessage(vcl::TMsg& Msg, bool& Handled);
    void InstallMessageHook();
    void RemoveMessageHook();
    void FormMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void FormMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void FormMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
    void FormMouseWheel(vcl::TObject* Sender, vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos,
                        bool& Handled);
    void pControlMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);

    // Help (help_window.cpp): the page that fits what is open, shown modally.
    void btHelpClick(vcl::TObject* Sender);
    void ShowHelpPage(int32_t Page);

    // Asks a Yes/No question through MsgBoxDlg; true for "Yes".
    bool AskYesNo(const std::string& Caption, const std::string& Question);
    // A message box with an OK button.
    void ShowNotice(const std::string& Text);

    // Controls. The side panel and what it carries.
    widgets::TVeskPanelFill* pControl = nullptr;
    vcl::TPanel* pOut = nullptr;
    vcl::TPanel* p2D = nullptr;
    rules::TBrett* Brett2D = nullptr;
    vcl::TImage* ImgBorderl = nullptr;
    vcl::TImage* ImgBorderR = nullptr;
    vcl::TImage* ImgBorderO = nullptr;
    vcl::TImage* ImgBorderu = nullptr;
    rules::TNotation* Notation = nullptr;
    vcl::TPanel* pTWeiss = nullptr;
    vcl::TPanel* pTSchwarz = nullptr;
    TSpeedBtn* btNotation = nullptr;
    TSpeedBtn* btSavePic = nullptr;
    TSpeedBtn* btHelp = nullptr;
    TSpeedBtn* btStop = nullptr;
    TSpeedBtn* btNeu = nullptr;
    TSpeedBtn* bSetPos = nullptr;
    TSpeedBtn* bOptionen = nullptr;
    TSpeedBtn* btFile = nullptr;
    TSpeedBtn* btSuggest = nullptr;
    TSpeedBtn* bExit = nullptr;
    vcl::TLabel* lbVersion = nullptr;
    vcl::TLabel* lbNetworkgame = nullptr;
    // The 2D view's heads-up message and move info, each with its glyph in Glyphs2D (items
    // 0 and 1; an empty item shows none).
    widgets::TVeskGlyphLabel* lb2DMessage = nullptr;
    widgets::TVeskGlyphLabel* lb2DZugInfo = nullptr;
    widgets::TVeskBitmapList* Glyphs2D = nullptr;
    vcl::TTimer* TStart = nullptr;
    vcl::TTimer* Timer2DMsg = nullptr;
    widgets::TVeskMessageBoxDlg* MsgBoxDlg = nullptr;
    widgets::TVeskSysInfo* SysInfo = nullptr;
    vcl::TSaveDialog* DlgSavePic = nullptr;

    // The set-up panel.
    vcl::TPanel* pSetFigures = nullptr;
    std::array<TSpeedBtn*, 12> SetupButtons{};
    TSpeedBtn* btWeiss = nullptr;
    TSpeedBtn* btSchwarz = nullptr;
    TSpeedBtn* bSetPosOk = nullptr;
    TSpeedBtn* bSetPosCancel = nullptr;

    // The options page.
    vcl::TPanel* pOptionen = nullptr;
    vcl::TComboBox* cbOptWhitePlayer = nullptr;
    vcl::TComboBox* cbOptBlackPlayer = nullptr;
    vcl::TComboBox* cbStrengthWhite = nullptr;
    vcl::TComboBox* cbStrengthBlack = nullptr;
    vcl::TComboBox* cbDarstellungBrett = nullptr;
    vcl::TComboBox* cbFigurenSatzW = nullptr;
    vcl::TComboBox* cbFigurenSatzS = nullptr;
    vcl::TComboBox* cbDarstellungFigurenTex = nullptr;
    vcl::TComboBox* cbMusik = nullptr;
    vcl::TComboBox* cbEnvMap = nullptr;
    widgets::TVeskImageComboBox* cbBack = nullptr;
    TSpeedBtn* btOLib = nullptr;
    TSpeedBtn* btMirrorBrett = nullptr;
    TSpeedBtn* btReflexion = nullptr;
    TSpeedBtn* btSchatten = nullptr;
    TSpeedBtn* btAnimMD2 = nullptr;
    TSpeedBtn* btSchrift = nullptr;
    TSpeedBtn* btOpenLib = nullptr;
    TSpeedBtn* btUseODE = nullptr;
    TSpeedBtn* btLern = nullptr;
    TSpeedBtn* btWindowed = nullptr;
    TSpeedBtn* btStatistik = nullptr;
    TSpeedBtn* bt2DView = nullptr;
    TSpeedBtn* btSoundOn = nullptr;
    TSpeedBtn* btMusikOn = nullptr;
    TSpeedBtn* btOptionsClose = nullptr;
    widgets::TVeskProgress* pgVolumeSnd = nullptr;
    widgets::TVeskProgress* pgVolumeMusic = nullptr;
    widgets::TVeskProgress* pgAnimSpeed = nullptr;
    widgets::TVeskProgress* pgBrightness = nullptr;
    widgets::TVeskProgress* pgFigureSize = nullptr;
    widgets::TVeskProgress* pgZughoehe = nullptr;
    // The network game's controls on the options page (their handlers: network play).
    TSpeedBtn* btNTStart = nullptr;
    TSpeedBtn* btNTConnect = nullptr;
    vcl::TEdit* edNTNick = nullptr;

    // The saved-games page.
    vcl::TPanel* pFile = nullptr;
    TSpeedBtn* btLoad = nullptr;
    TSpeedBtn* btDelete = nullptr;
    TSpeedBtn* btSave = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TLabel* Label3 = nullptr;
    vcl::TPanel* Panel1 = nullptr;
    vcl::THeaderControl* HeaderControl = nullptr;
    vcl::TListBox* lbFiles = nullptr;
    vcl::TEdit* Edit1 = nullptr; // name
    vcl::TEdit* Edit2 = nullptr; // comment
    TSpeedBtn* btFileClose = nullptr;
    TSpeedBtn* btPGN = nullptr; // down: the PGN files are listed
    rules::TPGN* PGN = nullptr;

    // The splash window while the graphics start, else nullptr.
    TFSplash* Splash = nullptr;
    // The store connection, made at the end of the creation only under SteamSwitch.
    std::unique_ptr<TSteamManager> Steam;

protected:
    void WndProc(vcl::TMessage& Message) override;

private:
    void CreateControls();
    void CreateSidePanel();
    void CreateSetupPanel();
    void CreateOptionsPanel();
    void CreateFilePanel();
    void CreateBoardView();
    // The steps of FormCreate, in their order (umain.cpp). ColourDepthSuffices shows why when
    // it is false, and the start ends.
    void FindProgramFolder();
    void WarnOfOldGraphicsRuntime();
    void ShowSplash();
    void LoadCursors();
    void HideUntilShown();
    bool ColourDepthSuffices();
    // Removes the saves' temporary files that a killed save left (saved_games.cpp; every save
    // runs it first too); a save under way keeps its own.
    void RemoveUnfinishedSaves();
    void ProbeEngines();
    void FillLists();
    void MarkBoard2D();
    void ApplyDebugSwitch();
    void FillMusicList();
    void FillScreen();
    void ReadStartSettings();
    void SetUpSidePanel();
    void CreateNetworkLock();
    void ShowChosenLooks();
    void SetHints();
    void LabelFilePanel();
    void OpenStoreConnection();
    void StackSidePanelButtons();
    void PlaceExitButton();
    // The border and bounds of the window mode; false when the 3D view cannot show in it.
    bool ShowInWindowMode(bool Windowed);
    void ClearInputState();
    void BindInputHandlers();
    void AppKeyDown(uint16_t Key);
    void AppKeyUp(uint16_t Key);
    void ClearKeysAndButtons();
    void LoadSavedGame(const TSavedGame& Game);
    // In a network game: the loaded game goes to the peer with the turn change when the peer
    // is to move, or at once when it is finished; else with our next move.
    void HandLoadedGameToPeer();
    // TakeReplacedGame's step that sets rules::GameOver for the replaced game's position.
    void FindReplacedGameEnd();
    // Steps of FormClose, each run even when an earlier one failed.
    void RunCloseSteps();
    void Run3DFrame(TFramePace Pace);
    void WaitForNextPass(std::chrono::steady_clock::time_point FrameStart);
    // Keeps the windowed main window with its frame inside the screen's work area.
    std::unique_ptr<TWindowedBounds> windowedBounds_;
    std::unique_ptr<TViewPacing> pacing_; // while the main loop runs
    vcl::HWND messageWindow_ = 0;         // MessageWindow()
    bool closed_ = false;                 // FormClose has run
    uint32_t shownAt_ = 0;                // tick count of the first showing: the start timer counts from it
    bool settingsRead_ = false;           // only settings that were read are written back
    // From a click on "Windowed" until its change is done (WM_APPLY_WINDOW_MODE): the clicks
    // and keys after it act on the window in its new mode.
    std::unique_ptr<vcl::THeldInput> windowModeHold_;
    void FinishSetup();
    // No set-up piece chosen any more: none follows the mouse and every piece button is up.
    void PutSetupPieceAway();
    // The options panel's parts.
    void SyncPlayerHints(vcl::TComboBox* Players, vcl::TComboBox* Levels);
    void ApplyPlayerChoices();
    void BindOptionHandlers();
};

extern TFMain* FMain;

} // namespace shell
