// The main window's life cycle: creation, showing, the quit question, the close steps and
// the layout of the side panel and the 2D board.
#include "umain.h"
#include "view_pacing.h"

#include "device_setup_guard.h"
#include "dmodul.h"
#include "engine_log_place.h"
#include "frame_report.h"
#include "init_graphics.h"
#include "main_views.h"
#include "net_link.h"
#include "network.h"
#include "settings.h"
#include "splash.h"
#include "steam_manager.h"
#include "windowed_bounds.h"

#include "game/game_objects.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_set_tables.h"
#include "game/play/turn_flow.h"
#include "game/scenes/scene_preload.h"

#include "engine/engine.h"
#include "engine/engine_log.h"
#include "engine/frame_loop.h"
#include "engine/global_system.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules_vcl/engine_log_window.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"

#include "d3d/direct3d_create.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

#include "vcl/application.h"
#include "vcl/rounding.h"
#include "vcl/sysutils.h"

#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace shell {

std::string ProgramFolder;
bool QuitRequested = false;
std::string NetStatusText;
bool BoardLayoutPending = false;
bool SetupMode = false;
int32_t LastFps = 0;
TFMain* FMain = nullptr;

namespace {

// The start timer's wait before the main loop, counted from the main window's showing.
constexpr uint32_t StartTimerMs = 500;

// The names of the look lists, in the order of the look tables.
constexpr const char* BoardDesigns[] = {
    "Classic", "Agata",   "Wood Oak", "Wood Walnut", "Metal",           "Marble Royal", "Marble Petrol",
    "Stone",   "Leather", "Dungeon",  "Medieval",    "Science Fiction", "Horror"};
constexpr const char* PieceMaterials[] = {
    "Classical",     "Agata",        "Wood",          "Old Wood",      "Iron",           "Modern Iron",
    "Silver",        "Gold",         "Marble",        "Golden Marble", "Stone",          "Ragged Stone",
    "Colored Stone", "Tinted Glass", "Colored Glass", "Modern",        "Colored Plastic"};

// The names of the plain files of Folder matching the extension, in the folder's order.
std::vector<std::string> FilesWithExtension(const std::string& Folder, const std::string& Extension) {
    std::vector<std::string> names;
    const std::optional<std::string> path = os::FindPath(Folder);
    if (!path)
        return names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*path, error)) {
        if (!entry.is_regular_file())
            continue;
        std::string ext = entry.path().extension().string();
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == Extension)
            names.push_back(entry.path().filename().string());
    }
    return names;
}

void FillList(vcl::TComboBox* Box, std::initializer_list<const char*> First, const auto& Rest) {
    Box->Items()->Clear();
    for (const char* item : First)
        Box->Items()->Add(item);
    for (const auto& item : Rest)
        Box->Items()->Add(item);
}

// The names of the piece sets, from their rows.
std::vector<std::string> PieceSetNames() {
    std::vector<std::string> names;
    for (uint8_t set = 0; set < game::PieceSetCount; ++set)
        names.emplace_back(game::PieceSetRow(set)->Name);
    return names;
}

} // namespace

TFMain::TFMain(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName("FMain");
    FMain = this;
    KeyPreview = true;
    SetColor(vcl::clBlack);
    CreateControls();
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
    OnCloseQuery = [this](vcl::TObject* s, bool& can) { FormCloseQuery(s, can); };
    OnClose = [this](vcl::TObject* s, vcl::TCloseAction& a) { FormClose(s, a); };
    OnResize = [this](vcl::TObject* s) { FormResize(s); };
    OnCanResize = [this](vcl::TObject* s, int& w, int& h, bool& r) { FormCanResize(s, w, h, r); };
    InstallMainViews(this);
    // What the workers post there is handled as if posted to the window itself.
    messageWindow_ = vcl::AllocateHWnd([this](vcl::TMessage& m) { WndProc(m); });
    windowedBounds_ = std::make_unique<TWindowedBounds>(*this);
    Net = std::make_unique<TNetLink>();
    BindNetworkControls(*this);
}

TFMain::~TFMain() {
    CloseNetwork(*this);
    Net.reset();
    Steam.reset();
    vcl::DeallocateHWnd(messageWindow_);
    RemoveMessageHook();
    UninstallMainViews();
    if (FMain == this)
        FMain = nullptr;
}

void TFMain::FormCreate(vcl::TObject*) {
    NoteStartUpStep("main-window-create");
    FindProgramFolder();
    WarnOfOldGraphicsRuntime();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    ShowSplash();
    LoadCursors();
    HideUntilShown();
    if (!ColourDepthSuffices()) {
        SetWindowState(vcl::TWindowState::wsMinimized);
        vcl::Application->Terminate();
        return;
    }
    SetCaption(std::string("Brastel ") + VersionText);
    RemoveUnfinishedSaves();
    ProbeEngines();
    FillLists();
    MarkBoard2D();
    ApplyDebugSwitch();
    FillMusicList();
    FillScreen();
    ReadStartSettings();
    SetUpSidePanel();
    HandleNeeded(); // the controls' windows exist from here on, as the looks are shown in them
    CreateNetworkLock();
    ShowChosenLooks();
    SetHints();
    rules::SetMainWindowHandle(MessageWindow()); // the think thread reports to this window
    LabelFilePanel();
    // The 2D panel shows once the graphics are decided.
    LayoutBoard2D();
    p2D->Hide();
    OpenStoreConnection();
}

void TFMain::FindProgramFolder() {
    ProgramFolder = os::ProgramFolder();
    while (!ProgramFolder.empty() && (ProgramFolder.back() == '/' || ProgramFolder.back() == '\\'))
        ProgramFolder.pop_back();
}

void TFMain::WarnOfOldGraphicsRuntime() {
    const int32_t directX = engine::GetDirectXVersion();
    if (directX >= 1 && directX <= 8)
        ShowNotice("DirectX ist auf Ihrem Rechner nicht oder nur in einer älteren Version (" +
                   std::to_string(directX) +
                   ") vorhanden. Das Spiel benötigt DirectX ab Version 9. Eine aktuelle Version "
                   "bekommen Sie beim Hersteller Ihres Betriebssystems.");
}

void TFMain::ShowSplash() {
    Splash = new TFSplash(this);
    Splash->StillWanted = [this] { return !closed_; };
    // Qt paints a window when the window system exposes it.
    Splash->MainWindowPainted = [this] {
        const QWindow* window = Widget() != nullptr ? Widget()->windowHandle() : nullptr;
        return window != nullptr && window->isExposed();
    };
    Splash->OnStartGraphics = [] { return InitGraphics(); };
    // A start quicker than the splash's second draws the scene once unseen while the splash
    // waits anyway, building what the first frame draws; a slower one leaves that to the
    // first frame rather than drawing a frame nobody sees.
    Splash->OnSpareTime = [] {
        if (Has3DDevice() && game::Mode3D) {
            engine::Engine->WarmUp();
            NoteStartUpStep("warmed-up");
        }
    };
    Splash->OnGraphicsReady = [this] {
        Refresh();
        InstallMessageHook();
        Splash = nullptr; // it frees itself
        // The start timer's half second runs from the main window's showing, so the graphics'
        // start and the splash's second count towards it.
        const uint32_t spent = vcl::GetTickCount() - shownAt_;
        TStart->SetInterval(spent < StartTimerMs ? StartTimerMs - spent : 1);
        TStart->SetEnabled(true);
    };
    if (!DebugSwitch) {
        Splash->Show();
        Splash->Repaint();
    }
}

void TFMain::LoadCursors() {
    static constexpr const char* cursors[] = {"hand1", "hand2", "hand3", "lmove"};
    for (int i = 0; i < 4; ++i) {
        const std::optional<std::string> file =
            os::FindPath(std::string("Data/Resources/") + cursors[i] + ".cur");
        if (!file || !vcl::Screen->LoadCursorFromFile(static_cast<vcl::TCursor>(i + 1), *file))
            os::Log(std::string("main window: cursor \"") + cursors[i] + "\" not loaded");
    }
}

void TFMain::HideUntilShown() {
    Hide();
    QuitRequested = true;
    lbVersion->SetCaption(std::string("Version ") + VersionText);
}

bool TFMain::ColourDepthSuffices() {
    const int32_t depth = SysInfo->ColorDepth();
    if (depth <= 0 || depth >= 16)
        return true;
    const std::string name = depth == 1 ? "2 Colors" : depth == 4 ? "16 Colors" : "256 Colors";
    ShowNotice("The game needs a color depth of at least 16-bit (High Color), your windows is currently "
               "adjusted to only " +
               std::to_string(depth) + "-bit (" + name +
               ")! Please increase the color depth and start again");
    return false;
}

void TFMain::ProbeEngines() {
    rules::ScanEngineFolders();
    Splash->SetStatus("Looking for chess engines");
    rules::ProbeEngineCandidates();
    rules::ClearEngineCandidates();
    NoteStartUpStep("engines-probed");
}

void TFMain::FillLists() {
    std::vector<std::string> engineNames;
    for (const auto& engine : rules::EngineTable)
        engineNames.push_back(engine->EngineName);
    FillList(cbOptWhitePlayer, {"Player", "Brastel standard"}, engineNames);
    FillList(cbOptBlackPlayer, {"Player", "Brastel standard"}, engineNames);
    for (const auto& engine : rules::EngineTable) {
        engine->OnBestMove = [this](const std::string& move) { return OnEngineBestMove(move); };
        engine->OnNoResponse = [this](uint8_t state, const std::string& text) {
            OnEngineStatus(state, text);
        };
    }
    for (vcl::TComboBox* box : {cbStrengthWhite, cbStrengthBlack})
        FillList(box, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, std::vector<std::string>{});
    FillList(cbDarstellungBrett, {},
             std::vector<std::string>(std::begin(BoardDesigns), std::end(BoardDesigns)));
    FillList(cbFigurenSatzW, {}, PieceSetNames());
    FillList(cbFigurenSatzS, {}, PieceSetNames());
    FillList(cbDarstellungFigurenTex, {},
             std::vector<std::string>(std::begin(PieceMaterials), std::end(PieceMaterials)));
}

void TFMain::MarkBoard2D() {
    // The set-up buttons were filled with the panel.
    Brett2D->SetShowSelection(false);
    Brett2D->FrameColour = vcl::TColor(240 | (220 << 8) | (8 << 16));
}

void TFMain::ApplyDebugSwitch() {
    btOLib->SetVisible(DebugSwitch);
    cbEnvMap->SetVisible(DebugSwitch);
    if (DebugSwitch) {
        FillList(cbEnvMap, {"Keine"}, FilesWithExtension("Textures", ".dds"));
    } else {
        SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    }
}

void TFMain::FillMusicList() {
    cbMusik->Items()->Clear();
    for (const char* extension : {".mid", ".mp3", ".avi"})
        for (const std::string& name : FilesWithExtension("Music", extension))
            cbMusik->Items()->Add(name);
    if (cbMusik->Items()->Count() > 0)
        cbMusik->SetItemIndex(0);
}

void TFMain::FillScreen() {
    SetBounds(0, 0, vcl::Screen->Width(), vcl::Screen->Height());
    pOut->SetCursor(1); // the 3D view gets the hand
}

void TFMain::ReadStartSettings() {
    // The players (their engines started), the levels, the options and the look values; the
    // firewall exception once.
    ReadSettings(*this);
    settingsRead_ = true;
    SetupFallbackNotice = FallBackAfterUnfinishedSetup(*this, DeviceSetupMarkPath());
    // The GL driver and the scene's meshes load on worker threads while the windows and the
    // device come up (earlier, the driver's load would hold up the windows' own libraries).
    d3d::PrepareDirect3DBackend();
    if (game::Mode3D)
        game::PreloadSceneMeshes(game::SceneNumber);
    NoteStartUpStep("settings-read");
}

void TFMain::SetUpSidePanel() {
    // Shared bitmaps come with the game objects.
    NetStatusText = "Not started";
    lbNetworkgame->SetCaption(NetStatusText);
    pTWeiss->SetCaption(game::FormatClock(0));
    pTSchwarz->SetCaption(game::FormatClock(0));
    Notation->SetHeight(vcl::Screen->Height() > 599 ? 200 : 100);
    pSetFigures->SetHeight(pControl->Height() - 18);
    StackSidePanelButtons();
}

void TFMain::CreateNetworkLock() {
    NetLock = new vcl::TCriticalSection();
    Net->Window = MessageWindow();
}

void TFMain::ShowChosenLooks() {
    cbDarstellungBrett->SetItemIndex(game::BoardTheme);
    cbFigurenSatzW->SetItemIndex(game::WhitePieceSet);
    cbFigurenSatzS->SetItemIndex(game::BlackPieceSet);
    cbDarstellungFigurenTex->SetItemIndex(game::PieceTexture);
}

void TFMain::SetHints() {
    btMirrorBrett->Hint = "Switches reflective board surface on/off";
    btReflexion->Hint = "Switches reflections on pieces on/off";
    btSchatten->Hint = "Shadows on/off";
    btAnimMD2->Hint = "Switches animations on/off";
    btSchrift->Hint = "Show/Hide board coordinates";
    btOpenLib->Hint = "Computer tries to use the opening library where possible";
    btUseODE->Hint = "Switches physics on/off";
    btLern->Hint = "Shows possible fields and threatened pieces";
    cbBack->Hint = "Choose a scene from the listbox";
}

void TFMain::LabelFilePanel() {
    btLoad->SetCaption("Load game");
    btDelete->SetCaption("Delete game");
    btSave->SetCaption("Save game");
    Label1->SetCaption("Name");
    Label3->SetCaption("Comment");
    Panel1->SetCaption("Double click on list entry to open a game");
    HeaderControl->Sections.clear();
    const std::pair<const char*, int> sections[] = {
        {"Nr.", 60}, {"Player", 200}, {"Source", 170}, {"Year", 50}, {"Result", 60}};
    for (const auto& [text, width] : sections)
        HeaderControl->Sections.push_back({text, width, 0, vcl::TAlignment::taLeftJustify});
    HeaderControl->SectionsChanged();
}

void TFMain::OpenStoreConnection() {
    if (SteamSwitch)
        Steam = std::make_unique<TSteamManager>();
}

void TFMain::StackSidePanelButtons() {
    btNotation->SetTop(Notation->Top() + Notation->Height() + 6);
    for (TSpeedBtn* button : {btSavePic, btHelp, btStop})
        button->SetTop(btNotation->Top());
    btNeu->SetTop(Notation->Top() + Notation->Height() + 15 + btNotation->Height() + 6);
    TSpeedBtn* previous = btNeu;
    for (TSpeedBtn* button : {bSetPos, bOptionen, btFile, btSuggest}) {
        button->SetTop(previous->Top() + previous->Height());
        previous = button;
    }
    PlaceExitButton();
}

void TFMain::PlaceExitButton() {
    int top = pControl->Height() - bExit->Height() - 8;
    top = std::max(top, btSuggest->Top() + btSuggest->Height() + 5);
    bExit->SetTop(top);
    lbVersion->SetBounds(10, top - 18, 146, 16);
}

void TFMain::FormShow(vcl::TObject*) {
    NoteStartUpStep("main-window-shown");
    if (Splash != nullptr) {
        shownAt_ = vcl::GetTickCount();
        vcl::PostMessage(Splash->Handle(), WM_START_GRAPHICS, 0, 0);
    }
    PlaceExitButton();
}

void TFMain::TStartTimer(vcl::TObject*) {
    TStart->SetEnabled(false);
    NoteStartUpStep("main-loop");
    // The board is in view now: a log window the engines showed before it moves off its squares.
    PlaceEngineLogWindow(*this);
    MainLoop();
}

void TFMain::FormCloseQuery(vcl::TObject*, bool& CanClose) {
    ButtonSound();
    if (QuitRequested) {
        CanClose = true;
        if (btNTStart->Pressed()) {
            btNTStart->SetPressed(false);
            game::CancelMoveAnimationWait();
        }
        if (rules::Players[0].Computer && rules::Players[1].Computer) {
            rules::SetComputerPlays(0, false);
            rules::SetComputerPlays(1, false);
        }
        return;
    }
    CanClose = false;
    MsgBoxDlg->CaptionTitle = "";
    if (MsgBoxDlg->ShowMessageDlg("Quit Brastel?", vcl::TMsgDlgType::mtConfirmation,
                                  {vcl::TMsgDlgBtn::mbYes, vcl::TMsgDlgBtn::mbNo}) != vcl::mrNo)
        QuitRequested = true;
}

void TFMain::FormClose(vcl::TObject*, vcl::TCloseAction&) {
    RunCloseSteps();
}

void TFMain::RunCloseSteps() {
    closed_ = true;
    SetClosing(true);
    // Every step runs even when an earlier one failed, so the settings are never lost to
    // a fault in freeing something; each failure is logged.
    auto step = [](const char* name, const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            os::Log(std::string("closing the main window, ") + name + ": " + error.what());
        }
    };
    step("think thread", [] { rules::FreeThinkThread(); });
    step("network", [this] { CloseNetwork(*this); });
    step("engines", [] { rules::FreeAllEngines(); });
    step("physics", [] { game::DestroyGamePhysics(); });
    step("graphics", [] {
        if (engine::Engine != nullptr) {
            if (engine::Engine->DeviceReady)
                ReleaseGraphics();
            delete engine::Engine;
            engine::Engine = nullptr;
        }
    });
    step("engine log window", [] { rules::FreeEngineLogWindow(); });
    step("lock", [] {
        delete NetLock;
        NetLock = nullptr;
    });
    step("settings", [this] {
        if (settingsRead_)
            WriteSettings(*this);
    });
    FileInfos.clear();
    step("shared bitmaps", [] { game::FreeCoordinatesBitmap(); });
    vcl::Application->Terminate();
    step("store connection", [this] { Steam.reset(); });
}

void TFMain::bExitClick(vcl::TObject*) {
    Close();
}

void TFMain::bEndClick(vcl::TObject*) {
    vcl::Application->Terminate();
}

void TFMain::ClearInputState() {
    engine::MouseState.Left = false;
    engine::MouseState.Right = false;
    engine::MouseState.Middle = false;
    engine::MouseState.Wheel = 0;
}

void TFMain::FormCanResize(vcl::TObject*, int&, int&, bool&) {
    ClearInputState();
}

void TFMain::FormResize(vcl::TObject*) {
    ClearInputState();
    PlaceExitButton();
    pSetFigures->SetHeight(pControl->Height() - 18);
    if (pOptionen->Visible())
        PlaceOptionsPanel();
    BoardLayoutPending = true;
    if (engine::Engine != nullptr && !QuitRequested)
        game::WindowLayoutChanged();
}

void TFMain::ApplyWindowMode() {
    const bool windowed = btWindowed->Pressed();
    if (ShowInWindowMode(windowed))
        return;
    // The device cannot show into the window of that mode here: the other mode stays.
    btWindowed->SetPressed(!windowed);
    ShowInWindowMode(!windowed);
    const std::string text = windowed ? "The window mode is not available with this graphics driver: Brastel "
                                        "stays in full screen."
                                      : "Full screen is not available with this graphics driver: Brastel "
                                        "stays in the window mode.";
    engine::TEngineLog().WriteLog(text);
    ShowNotice(text);
}

bool TFMain::ShowInWindowMode(bool Windowed) {
    if (Windowed) {
        ChangeBorderStyleInPlace(vcl::TFormBorderStyle::bsSizeable);
        // Full screen's maximised state would stay with the window that is no longer made anew.
        SetWindowState(vcl::TWindowState::wsNormal);
        windowedBounds_->Fit();
    } else {
        windowedBounds_->Stop();
        ChangeBorderStyleInPlace(vcl::TFormBorderStyle::bsNone);
        SetBounds(0, 0, vcl::Screen->Width(), vcl::Screen->Height());
        SetWindowState(vcl::TWindowState::wsMaximized);
    }
    PlaceExitButton();
    BoardLayoutPending = true;
    game::WindowLayoutChanged();
    // In 3D the device's reset into the new window has decided it; the 2D board always shows.
    return !game::Mode3D || !Has3DDevice() || engine::Engine->ResourcesReady;
}

void TFMain::LayoutBoard2D() {
    int16_t size = 65;
    vcl::TControl* area = game::Mode3D ? static_cast<vcl::TControl*>(pOut) : p2D;
    const int available = std::min(area->Width(), area->Height());
    while (available - 150 < 8 * size && size >= 15)
        size = static_cast<int16_t>(size - 4);
    Brett2D->SetGroesse(size);
    const int frame = vcl::Round(size / 65.0 * 40);
    const int board = 8 * size;
    ImgBorderl->SetBounds(0, 0, frame, board + 2 * frame);
    ImgBorderR->SetBounds(0, 0, frame, board + frame);
    ImgBorderO->SetBounds(0, 0, board + frame, frame);
    ImgBorderu->SetBounds(0, 0, board, frame);
    Brett2D->SetBounds((p2D->Width() - board) / 2, (p2D->Height() - board) / 2, board, board);
    const int left = Brett2D->Left();
    const int top = Brett2D->Top();
    ImgBorderl->SetLeft(left - ImgBorderl->Width());
    ImgBorderl->SetTop(top - ImgBorderO->Height());
    ImgBorderO->SetLeft(left);
    ImgBorderO->SetTop(top - ImgBorderO->Height());
    ImgBorderR->SetLeft(left + board);
    ImgBorderR->SetTop(top);
    ImgBorderu->SetLeft(left);
    ImgBorderu->SetTop(ImgBorderl->Top() + ImgBorderl->Height() - ImgBorderu->Height());
}

bool TFMain::AskYesNo(const std::string& Caption, const std::string& Question) {
    MsgBoxDlg->CaptionTitle = Caption;
    return MsgBoxDlg->ShowMessageDlg(Question, vcl::TMsgDlgType::mtConfirmation,
                                     {vcl::TMsgDlgBtn::mbYes, vcl::TMsgDlgBtn::mbNo}) == vcl::mrYes;
}

void TFMain::ShowNotice(const std::string& Text) {
    MsgBoxDlg->CaptionTitle = "";
    MsgBoxDlg->ShowMessageDlg(Text, vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
}

} // namespace shell
