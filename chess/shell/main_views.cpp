/*
 * Answers what the rules and the game ask of the main window, by passing each call to its controls
 * or to the free functions further down. InstallMainViews creates the objects behind those
 * interfaces and registers them as plain pointers; UninstallMainViews withdraws the pointers
 * before it frees the objects. Messages raised on a worker thread wait in a locked list until
 * ShowWorkerNotices shows them. The remaining functions carry the position in rules::GameBoard
 * over to the 2D board and the 3D pieces, take a set-up back from the 2D board, and keep the frame
 * pictures matched to the side shown below.
 */
#include "main_views.h"

#include "dmodul.h"
#include "engine_log_place.h"
#include "frame_report.h"
#include "init_graphics.h"
#include "network.h"
#include "settings.h"
#include "umain.h"

#include "game/active_engine.h"
#include "game/board_terrain.h"
#include "game/game_objects.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/game_view.h"
#include "game/main_view.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/play/turn_flow.h"

#include "engine/engine.h"
#include "engine/picture_loading.h"
#include "rules/game_state.h"
#include "rules/neighbours.h"
#include "rules/players.h"
#include "rules/position_edit.h"
#include "rules_vcl/chess_engine.h"
#include "rules_vcl/engine_log_window.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"
#include "rules_vcl/promote.h"
#include "rules_vcl/setup_state.h"
#include "scene/terrain/d3d_terrain.h"

#include "os/log.h"
#include "os/paths.h"

#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/mouse_state.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace shell {

namespace {

// Notices of a worker (the search's guards) that wait for the main window.
std::mutex workerNoticeLock;
// Guarded by workerNoticeLock: workers append to it and ShowWorkerNotices empties it.
std::vector<std::string> workerNotices;

// On a worker (true): the notice is logged and posted to the main window, which shows it. A
// notice that already waits is not queued again: a guard that fires in every node of a
// search would otherwise bury the window under boxes.
bool HandedToMainWindow(const std::string& Text) {
    // False tells the caller that it is on the main thread and has to show the text itself.
    if (vcl::IsMainThread())
        return false;
    {
        // The lock covers the list alone; logging and posting happen after it is released, so they
        // hold up no other thread that wants the list.
        const std::lock_guard lock(workerNoticeLock);
        // A duplicate also returns true: the caller has nothing left to show, and the message
        // posted for the first copy covers it.
        if (std::find(workerNotices.begin(), workerNotices.end(), Text) != workerNotices.end())
            return true;
        workerNotices.push_back(Text);
    }
    os::Log("a worker's notice, handed to the main window: " + Text);
    // Posted rather than sent, so the worker goes on without waiting for the box to be closed.
    vcl::PostMessage(rules::MainWindowHandle, WM_WORKER_NOTICE, 0, 0);
    return true;
}

// A TColor keeps blue in its high byte (0xBBGGRR), so this value is blue and not red.
constexpr vcl::TColor PureBlue = 0xFF0000;

// The one object that answers for the main window towards the rules and the game.
class TMainViews : public rules::IShell, public rules::IWidgetHooks, public game::IMainView {
public:
    // Form is borrowed, not owned. Nearly all methods reach through it unchecked, so the window
    // must exist as long as the rules and the game can call here.
    explicit TMainViews(TFMain* Form) : f(Form) {}

    // ---- rules::IShell
    bool IsClosing() override { return Closing; }
    bool IsNetworkGame() override { return game::NetworkGame; }
    // The button's pressed state is the option itself; there is no second copy to keep in step.
    bool BookOption() override { return f->btOpenLib->Pressed(); }
    bool Is3DView() override { return game::Mode3D; }
    bool DebugSwitch() override { return shell::DebugSwitch; }
    bool StatisticsButtonDown() override { return f->btStatistik->Pressed(); }
    void EngineLogWindowShown() override { PlaceEngineLogWindow(*f); }
    bool AnimMD2ButtonDown() override { return f->btAnimMD2->Pressed(); }
    bool ShadowButtonDown() override { return f->btSchatten->Pressed(); }
    void SetGameSaved(bool Saved) override { GameSaved = Saved; }
    // The qualifier matters: the bare name would find this method and call it without end. The
    // other methods that share a name with a shell function need it too.
    bool IsComputerMatch() override { return shell::IsComputerMatch(); }
    void StopComputerMatch() override { shell::StopComputerMatch(); }
    void SyncBoardViews(bool Update2D, bool Rebuild3D) override {
        shell::SyncBoardViews(Update2D, Rebuild3D);
    }
    // The button is passed as the sender, as in a real click.
    void StopClick() override { f->btStopClick(f->btStop); }
    bool StopButtonVisible() override { return f->btStop->Visible(); }
    void SetStopButtonVisible(bool Visible) override { f->btStop->SetVisible(Visible); }
    void SetSetupPanelVisible(bool Visible) override { f->pSetFigures->SetVisible(Visible); }
    void SetNotationEnabled(bool Enabled) override { f->Notation->SetEnabled(Enabled); }
    void ShowMessage(const std::string& Text) override {
        if (!HandedToMainWindow(Text))
            f->ShowNotice(Text);
    }
    void ShowWarning(const std::string& Text) override {
        // A worker's warning is queued like a plain message and later appears through ShowNotice,
        // not through the warning dialog below.
        if (HandedToMainWindow(Text))
            return;
        f->MsgBoxDlg->CaptionTitle = "";
        f->MsgBoxDlg->ShowMessageDlg(Text, vcl::TMsgDlgType::mtWarning, {vcl::TMsgDlgBtn::mbOK});
    }
    void ResetBoard2D() override {
        f->Brett2D->DragPiece = 0;
        rules::LeaveSetupMode();
        f->Brett2D->SetEditMode(false);
    }

    // ---- rules::IWidgetHooks
    void SetPressed(rules::TShellButton Button, bool Pressed) override {
        (Button == rules::TShellButton::SetPosition ? f->bSetPos : f->btSuggest)->SetPressed(Pressed);
    }

    // ---- game::IMainView
    bool NoPanelOpen() override { return f->NoPanelOpen(); }
    bool SoundSwitchOn() override { return SoundOn; }
    void SendNetMove(const rules::TBoardMove& Move) override { shell::SendNetMove(Move); }
    void SendNetGameState() override { shell::SendNetGameState(); }
    bool SaveGameFile(const std::string& Name, const std::string& Comment) override {
        return f->SaveGameFile(Name, Comment);
    }
    void LayoutBoard2D() override { f->LayoutBoard2D(); }
    // A frame drawn in a wait is a frame like the main loop's: a smoke run waits for frames.
    void WaitFrameDrawn() override { ReportFrame(TFramePace::Full); }
    void SelectScene(int32_t Index) override { f->cbBack->SetItemIndex(Index); }
    bool IsButtonDown(game::TMainButton Button) override {
        TSpeedBtn* button = ButtonOf(Button);
        // A value that ButtonOf has no button for counts as not pressed.
        return button != nullptr && button->Pressed();
    }
    void SetButtonDown(game::TMainButton Button, bool Down) override {
        if (TSpeedBtn* button = ButtonOf(Button))
            button->SetPressed(Down);
    }
    void SetSuggestEnabled(bool Enabled) override { f->btSuggest->SetEnabled(Enabled); }
    bool EngineLogWindowHidden() override {
        // False also when there is no log window at all: hidden means that it exists and is not
        // shown.
        return rules::FCEngine != nullptr && !rules::FCEngine->Visible();
    }
    bool NotationEnabled() override { return f->Notation->Enabled(); }
    void SetClockCaption(int32_t Side, const std::string& Text) override {
        (Side == rules::White ? f->pTWeiss : f->pTSchwarz)->SetCaption(Text);
    }
    int32_t ControlPanelWidth() override { return f->pControl->Width(); }
    void SetControlPanelWidth(int32_t Width) override { f->pControl->SetWidth(Width); }
    void UpdateControlPanel() override { f->pControl->Update(); }
    void ShowLabel2D(game::TLabel2D Label, const game::TLabel2DText& Text) override {
        widgets::TVeskGlyphLabel* label = Label == game::TLabel2D::Message ? f->lb2DMessage : f->lb2DZugInfo;
        label->SetCaption(Text.Text);
        // The picture goes into the list slot that the text names. Without a picture the slot is
        // cleared, so that none from an earlier text stays in it.
        widgets::TVeskBitmapListItem* glyph = f->Glyphs2D->GetItem(Text.GlyphItem);
        if (Text.Glyph != nullptr)
            glyph->SetBitmap(const_cast<vcl::TBitmap*>(Text.Glyph));
        else
            glyph->Clear();
        const int32_t glyphHeight = Text.Glyph != nullptr ? Text.Glyph->Height() : 0;
        // High enough for the text or the glyph, whichever needs more, with 4 to spare: font size
        // 14 gives 32 and a glyph 40 high gives 44, so the label becomes 44 high.
        label->SetBounds(Text.Left, Text.Top, Text.Width, std::max(Text.FontSize * 2 + 4, glyphHeight + 4));
        label->Font()->SetSize(Text.FontSize);
        label->Font()->SetColor(Text.FontColour);
        label->Font3D()->SetColorByIndex(0, Text.LightColour);
        label->Show();
        label->BringToFront();
        label->Invalidate();
    }
    void HideLabel2D(game::TLabel2D Label) override {
        (Label == game::TLabel2D::Message ? f->lb2DMessage : f->lb2DZugInfo)->Hide();
    }
    vcl::TPoint Panel2DSize() override { return {f->p2D->ClientWidth(), f->p2D->ClientHeight()}; }
    bool Timer2DMsgEnabled() override { return f->Timer2DMsg->Enabled(); }
    void SetTimer2DMsgEnabled(bool Enabled) override { f->Timer2DMsg->SetEnabled(Enabled); }
    void SetTimer2DMsgInterval(int32_t Milliseconds) override {
        f->Timer2DMsg->SetInterval(static_cast<uint32_t>(Milliseconds));
    }
    void SetBoard2DMovesAllowed(bool Allowed) override { f->Brett2D->SetZiehenmoeglich(Allowed); }
    bool Board2DFlipped() override { return f->Brett2D->Flipped(); }
    int32_t Board2DAnimation() override { return f->Brett2D->Animation; }
    void SetBoard2DAnimation(int32_t Animation) override {
        // The board keeps this in eight bits, so values must lie in 0 to 255; 256 would arrive as
        // 0.
        f->Brett2D->Animation = static_cast<uint8_t>(Animation);
    }
    void Board2DPrepareMove(int32_t From, int32_t To) override { f->Brett2D->PrepareMove(From, To, false); }
    void Board2DSetSquare(int32_t Square, int32_t Piece) override {
        // SetSquare takes the piece first and the square second, the reverse of this method's
        // order. Both are integers, so the compiler would not notice a swap.
        f->Brett2D->SetSquare(static_cast<int16_t>(Piece), static_cast<int16_t>(Square));
    }
    void Board2DDrawSquare(int32_t Square) override { f->Brett2D->DrawSquare(Square); }
    int32_t Board2DSquareSize() override { return f->Brett2D->Groesse(); }
    void SetBoard2DSquareSize(int32_t Size) override { f->Brett2D->SetGroesse(static_cast<int16_t>(Size)); }
    void RedrawBoard2D() override { shell::RedrawBoard2D(); }
    vcl::TBitmap* Board2DPicture() override { return f->Brett2D->Picture()->Bitmap(); }
    rules::TBrett* Board2D() override { return f->Brett2D; }
    int32_t BrightnessValue() override { return f->pgBrightness->UserValue(); }
    int32_t BrightnessMax() override { return f->pgBrightness->MaxValue(); }
    void SetBrightnessValue(int32_t Value) override { f->pgBrightness->SetUserValue(Value); }
    int32_t AnimSpeedValue() override { return f->pgAnimSpeed->UserValue(); }
    int32_t CurrentScreenCursor() override { return vcl::Screen->Cursor(); }
    void SetScreenCursor(int32_t Cursor) override {
        vcl::Screen->SetCursor(static_cast<vcl::TCursor>(Cursor));
    }
    void SetRenderPanelCursor(int32_t Cursor) override {
        f->pOut->SetCursor(static_cast<vcl::TCursor>(Cursor));
    }
    vcl::TPoint CursorPos() override {
        vcl::TPoint p;
        vcl::GetCursorPos(p);
        // The result is in the main window's client coordinates, not in those of the 3D panel.
        return f->ScreenToClient(p);
    }
    int32_t MainWindowWidth() override { return f->Width(); }
    int32_t RenderPanelHeight() override { return f->pOut->Height(); }
    vcl::TBitmap* BmpListItem(int32_t Index) override {
        // The data module is created after the main window and set to null at shutdown, so a call
        // can come while there is none. An index outside the list gets the same null answer.
        if (DModul == nullptr || Index < 0 || Index >= DModul->BmpList->GetCount())
            return nullptr;
        vcl::TBitmap* bitmap = DModul->BmpList->GetItem(Index)->GetBitmap();
        // An empty slot is reported as null too, so the caller needs a single test before drawing.
        return bitmap->Empty() ? nullptr : bitmap;
    }
    bool AskWarningYesNo(const std::string& Text) override {
        f->MsgBoxDlg->CaptionTitle = "";
        // Anything but mrYes counts as no, however the box was closed.
        return f->MsgBoxDlg->ShowMessageDlg(Text, vcl::TMsgDlgType::mtWarning,
                                            {vcl::TMsgDlgBtn::mbYes, vcl::TMsgDlgBtn::mbNo}) == vcl::mrYes;
    }
    bool AskDrawByRepetition() override { return f->AskDrawByRepetition(); }
    void ShowError(const std::string& Text) override {
        f->MsgBoxDlg->CaptionTitle = "";
        f->MsgBoxDlg->ShowMessageDlg(Text, vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    }
    void MirrorBrettClick() override { f->btMirrorBrettClick(f->btMirrorBrett); }
    int32_t MoveHeight() override { return f->pgZughoehe->UserValue(); }
    void ReleaseSetupButtons() override {
        for (TSpeedBtn* button : f->SetupButtons)
            button->SetPressed(false);
    }
    // Index is the piece type, plus 6 for black; the buttons carry the board code as tag.
    void PressSetupButton(int32_t Index) override {
        // White's codes are positive and Black's negative: index 3 stays 3, while index 9 becomes
        // 6 - 9 = -3, the same piece type in black.
        const int32_t code = Index > 6 ? 6 - Index : Index;
        for (TSpeedBtn* button : f->SetupButtons)
            if (button->Tag == code) {
                button->SetPressed(true);
                // Repaint draws the button at once instead of leaving it to the next paint
                // message.
                button->Repaint();
            }
    }
    void Beep() override { vcl::Beep(); }

    // Public because the free function SetClosing writes it; the rules read it through IsClosing.
    bool Closing = false;
    bool GameSaved = false;

private:
    // Null for a value without a button here; both callers test for that, so a new enum value does
    // nothing until it gets a case.
    TSpeedBtn* ButtonOf(game::TMainButton Button) {
        switch (Button) {
        case game::TMainButton::Statistik:
            return f->btStatistik;
        case game::TMainButton::Suggest:
            return f->btSuggest;
        case game::TMainButton::SetPos:
            return f->bSetPos;
        case game::TMainButton::Schatten:
            return f->btSchatten;
        case game::TMainButton::MirrorBrett:
            return f->btMirrorBrett;
        case game::TMainButton::AnimMD2:
            return f->btAnimMD2;
        case game::TMainButton::Schrift:
            return f->btSchrift;
        case game::TMainButton::View2D:
            return f->bt2DView;
        default:
            return nullptr;
        }
    }

    TFMain* f;
};

class TShellClipboard : public rules::IClipboard {
public:
    bool SetText(const std::string& Text) override {
        vcl::Clipboard()->SetAsText(Text);
        // The text is read back because setting it reports no result. A clipboard that returns the
        // text altered in any way therefore counts as a failure.
        return vcl::Clipboard()->AsText() == Text;
    }
};

// These own what the rules and the game hold as plain pointers. They are null before
// InstallMainViews and again after UninstallMainViews.
std::unique_ptr<TMainViews> Views;
TShellClipboard ShellClipboard;
std::unique_ptr<game::TGameView> GameView;
std::unique_ptr<rules::TOpeningBook> Book;

} // namespace

std::string OpeningBookFile(const std::string& ProgramFolder, const std::string& DataFolder) {
    // A book found from the program folder wins over the one in the data folder.
    if (const std::optional<std::string> installed = os::FindPath("olib.lib", ProgramFolder))
        return *installed;
    // Whether this file exists is not checked here, so the returned path may name a missing file.
    return os::JoinPath(DataFolder, "olib.lib");
}

// Form must already have its Notation, because the record inside it is registered here. The
// objects are made first, so no setter receives a null pointer from them.
void InstallMainViews(TFMain* Form) {
    Views = std::make_unique<TMainViews>(Form);
    GameView = std::make_unique<game::TGameView>();
    Book = std::make_unique<rules::TOpeningBook>(OpeningBookFile(os::ProgramFolder(), os::DataFolder()));
    rules::SetShell(Views.get());
    rules::SetWidgetHooks(Views.get());
    rules::SetGameView(GameView.get());
    rules::SetEngineHost(&rules::EngineHostNeighbour());
    rules::SetNotationLink(&Form->Notation->Record());
    // ShellClipboard is a static object, so this pointer needs no withdrawal in
    // UninstallMainViews.
    Form->Notation->Record().Clipboard = &ShellClipboard;
    rules::SetBookLink(Book.get());
    game::SetMainView(Views.get());
}

// Pointers are withdrawn first and objects freed afterwards; in the other order a call made in
// between would reach a freed object. An interface added to InstallMainViews needs its counterpart
// here.
void UninstallMainViews() {
    rules::SetShell(nullptr);
    rules::SetWidgetHooks(nullptr);
    rules::SetGameView(nullptr);
    rules::SetEngineHost(nullptr);
    rules::SetNotationLink(nullptr);
    rules::SetBookLink(nullptr);
    rules::SetPromotionChooser(nullptr);
    game::SetMainView(nullptr);
    Views.reset();
    GameView.reset();
    Book.reset();
}

// The book stays owned here; callers must expect null before installation and after removal.
rules::TOpeningBook* OpeningBook() {
    return Book.get();
}

// Each queued text posts its own message, but one call takes all that wait. A later message may
// thus find the list empty, and the loop then does nothing.
void ShowWorkerNotices(TFMain& Form) {
    std::vector<std::string> notices;
    {
        const std::lock_guard lock(workerNoticeLock);
        // Swapped out under the lock and shown without it: a box can stay open for long, and a
        // worker with a new notice must not wait for it. From here on the same text can be queued
        // again.
        notices.swap(workerNotices);
    }
    for (const std::string& text : notices)
        Form.ShowNotice(text);
}

void SetClosing(bool Closing) {
    if (Views)
        Views->Closing = Closing;
}

bool IsComputerMatch() {
    // Two engines on this machine make a match; in a network game one is enough, since the peer
    // plays the other side.
    return (rules::Players[0].Computer && rules::Players[1].Computer) ||
           (game::NetworkGame && (rules::Players[0].Computer || rules::Players[1].Computer));
}

void StopComputerMatch() {
    if (!IsComputerMatch())
        return;
    // TogglePause switches either way, so it is called only in a paused game; otherwise it would
    // pause a running one.
    if (game::GamePaused)
        game::TogglePause();
    // The search is told to stop before the engine processes are ended below.
    if (rules::ThinkThread)
        rules::ThinkThread->Stop();
    auto stopSide = [](int index) {
        rules::SetComputerPlays(index, false);
        rules::StopEngineProcess(rules::Players[static_cast<size_t>(index)].EngineIndex);
    };
    // In a local match the side that is not to move loses its engine: with White to move, index 1
    // (Black) is stopped and White stays with the computer. In a network game both tests pass and
    // both sides are stopped.
    if (rules::TurnSide == rules::White || game::NetworkGame)
        stopSide(1);
    if (rules::TurnSide == rules::Black || game::NetworkGame)
        stopSide(0);
    if (!game::NetworkGame)
        game::SetThinkingState(false, "", 0xFFFFFF, nullptr);
}

void SyncBoardViews(bool Update2D, bool Rebuild3D) {
    // The rules recount the board before the 3D pieces are built anew from it.
    if (Rebuild3D) {
        rules::RecountBoard();
        RebuildPieces3D();
    }
    // The 2D board is also brought up to date without Update2D when the overlay sprite exists,
    // that is, when its index is 0 or more.
    if (!Update2D && game::Overlay2DSprite < 0)
        return;
    TFMain* form = FMain;
    if (form == nullptr)
        return;
    form->Brett2D->SetPosition(rules::GameBoard);
    rules::TZug zug;
    // With no current move in the record, SetMove is left out and the position alone is handed
    // over.
    if (form->Notation->Record().GetCurrentMove(zug))
        form->Brett2D->SetMove(zug);
    // Redrawn once, after both position and move are set, and before the overlay is marked as out
    // of date.
    form->Brett2D->Redraw();
    game::MarkOverlay2DDirty();
}

// The opposite direction to SyncBoardViews: the position is copied out of the 2D board and handed
// to the rules.
void TakeSetupFromBoard2D() {
    if (FMain == nullptr)
        return;
    rules::TSchachbrett board;
    FMain->Brett2D->GetPosition(board);
    rules::PlaceSetupBoard(board);
}

void ClearBoardMarks() {
    // Without a terrain there are no marks to clear, and the call does nothing.
    if (scene::TD3DTerrain* terrain = game::BoardTerrain())
        terrain->ClearMarks();
}

TUnplacedPieceHandler& UnplacedPieceHandler() {
    // Made on first use, so a handler can be set at any time. It starts empty, and RebuildPieces3D
    // tests for that before calling it. The reference returned lets SetUnplacedPieceHandler
    // replace it.
    static TUnplacedPieceHandler handler;
    return handler;
}

void SetUnplacedPieceHandler(TUnplacedPieceHandler Handler) {
    UnplacedPieceHandler() = std::move(Handler);
}

// All figures are first put away as captured, then each occupied square takes one back from the
// reserve. No figure can keep its place from the old position, but a position with more pieces of
// a kind than the reserve holds stays incomplete on the 3D board.
void RebuildPieces3D() {
    game::ResetCapturedSlots();
    for (size_t i = 0; i < game::FigurList.size(); ++i)
        game::CaptureFigur(static_cast<int16_t>(i));
    // Decided once for the whole rebuild; the device test comes before engine::Engine is used in
    // the loop.
    const bool stepPhysics = Has3DDevice() && game::PhysicsActive;
    // The board array is ten wide with a border around the squares: 21 is the first square and 98
    // the last. Indexes such as 29 and 30 lie in between but are border, which is why the loop
    // tests for it.
    for (int16_t square = 21; square <= 98; ++square) {
        // TakeFigurFromReserve in the condition is what places the piece, so it must stay ahead of
        // the engine test, which merely decides whether a failure is reported.
        const int8_t piece = rules::GameBoard[static_cast<size_t>(square)];
        // Without an engine there is no 3D board to fall short.
        if (piece != rules::Empty && piece != rules::Border &&
            !game::TakeFigurFromReserve(square, piece, false) && game::ActiveEngine() != nullptr) {
            // Piece codes run from -6 to 6, so adding 6 gives the index of the letter: -6 reads
            // entry 0 and 3 reads entry 9.
            const std::string line = std::string("3D board: no piece left for '") +
                                     rules::FenLetters[piece + 6] + "' on " + rules::SquareName(square) +
                                     ", so it shows fewer pieces than the game";
            os::Log(line);
            if (UnplacedPieceHandler())
                UnplacedPieceHandler()(line);
        }
        // One step for each index, occupied or not: 98 - 21 + 1 = 78 steps in a rebuild.
        if (stepPhysics)
            engine::Engine->StepPhysics();
    }
}

void ButtonSound() {
    game::PlayGameSound(game::GameSounds[game::SoundButton], false, false);
}

// Draws what the board already holds; a changed game position has to go through SyncBoardViews
// first.
void RedrawBoard2D() {
    if (FMain != nullptr)
        FMain->Brett2D->Redraw();
}

// A picture that cannot be loaded is logged and the image keeps what it showed before, so the
// window still works without its frame files.
static void LoadBorderPicture(vcl::TImage* Image, const std::string& Name) {
    vcl::TBitmap picture;
    if (engine::LoadPictureFile(picture, Name, true, PureBlue))
        Image->Picture()->SetGraphic(&picture);
    else
        os::Log("main window: frame picture " + Name + " not found");
}

int32_t ShownViewHeight(TFMain& Form) {
    return game::Mode3D ? Form.pOut->Height() : Form.p2D->Height();
}

// Gives the vertical middle of the larger free strip above or below the options panel, or the
// middle of the view while the panel is hidden.
int32_t WordHeightBesideOptions(TFMain& Form) {
    const int32_t height = ShownViewHeight(Form);
    if (!Form.pOptionen->Visible())
        return height / 2;
    const vcl::TControl& view = game::Mode3D ? static_cast<vcl::TControl&>(*Form.pOut) : *Form.p2D;
    // The panel and the view have different parents or offsets, so the top goes through screen
    // coordinates. Clamping keeps a panel that reaches past the view inside 0 to height.
    const int32_t top = std::clamp(view.ScreenToClient(Form.pOptionen->ClientToScreen({0, 0})).Y, 0, height);
    // The lower bound is top, which is at most height, so the limits are in the order std::clamp
    // requires and the strip below is never negative.
    const int32_t bottom = std::clamp(top + Form.pOptionen->Height(), top, height);
    // In a view 600 high with the panel from 100 to 300, 100 are free above and 300 below, so the
    // result is (300 + 600) / 2 = 450. Equal strips choose the upper one.
    return top >= height - bottom ? top / 2 : (bottom + height) / 2;
}

void LoadBoardFrames(TFMain& Form, bool WhiteBelow) {
    LoadBorderPicture(Form.ImgBorderl, WhiteBelow ? "Borderl1.jpg" : "Borderl2.jpg");
    LoadBorderPicture(Form.ImgBorderu, WhiteBelow ? "Borderu1.jpg" : "Borderu2.jpg");
    // The right and upper frames are made from the same pictures: the right one is the
    // left one below its corner, the upper one the lower one with that corner added, so
    // their digits and letters line up with the squares.
    vcl::TBitmap* left = Form.ImgBorderl->Picture()->Bitmap();
    vcl::TBitmap* lower = Form.ImgBorderu->Picture()->Bitmap();
    // The corner is taken to be square, with the left picture's width as its side.
    const int corner = left->Width();
    // The sizes and copies below need both pictures and a left one higher than its corner;
    // otherwise the right and upper frames stay as they were.
    if (corner == 0 || left->Height() <= corner || lower->Empty())
        return;
    vcl::TBitmap right;
    right.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    // A left picture 20 wide and 420 high gives a right frame of 20 by 400, copied from row 20
    // downwards.
    right.SetSize(corner, left->Height() - corner);
    right.Canvas()->CopyRect({0, 0, corner, right.Height()}, left->Canvas(),
                             {0, corner, corner, left->Height()});
    Form.ImgBorderR->Picture()->SetGraphic(&right);
    vcl::TBitmap upper;
    upper.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    // A lower picture 400 wide and a corner of 20 give an upper frame 420 wide, with the corner
    // placed at column 400.
    upper.SetSize(lower->Width() + corner, lower->Height());
    upper.Canvas()->CopyRect({0, 0, lower->Width(), lower->Height()}, lower->Canvas(),
                             {0, 0, lower->Width(), lower->Height()});
    upper.Canvas()->CopyRect({lower->Width(), 0, upper.Width(), upper.Height()}, left->Canvas(),
                             {0, 0, corner, corner});
    Form.ImgBorderO->Picture()->SetGraphic(&upper);
}

void SetBoard2DSide(bool WhiteBelow) {
    TFMain* form = FMain;
    // Flipped means that Black is below, so equal values show the board standing the wrong way
    // round: WhiteBelow true and Flipped true must turn it. Unequal values mean that it already
    // stands right, and FlipBoard would undo that.
    if (form == nullptr || WhiteBelow != form->Brett2D->Flipped())
        return;
    form->Brett2D->FlipBoard();
    // Frames and coordinates follow the flip; left as they were, their digits and letters would
    // name the wrong squares.
    LoadBoardFrames(*form, WhiteBelow);
    game::DrawBoardCoordinatesBitmap();
}

} // namespace shell
