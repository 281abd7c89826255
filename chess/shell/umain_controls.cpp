// The main window's controls: the 3D view and the 2D board on the left, the side panel on
// the right with its set-up panel, and the options and saved-games pages.
#include "dmodul.h"
#include "make_control.h"
#include "umain.h"

#include "game/hud.h"
#include "game/scenes/scene_tables.h"
#include "rules_vcl/piece_strips.h"

#include <iterator>

namespace shell {

namespace {

// A large button is 146 wide at left 10, which leaves 10 free on either side of the 166 of the
// panel. Changing one width means changing the other.
constexpr int SidePanelWidth = 166;
constexpr int LargeButtonWidth = 146;
constexpr int LargeButtonHeight = 30;
// The width of a small button; its height is 6 less, so 24. Four of them at steps of 39 end at 10
// + 3 * 39 + 30 = 157, still inside the panel.
constexpr int SmallButtonSize = 30;
// Buttons the rules release with SetPressed(False) latch in groups that allow all up.
constexpr int32_t SetPosGroup = 301;
// bSetPos, btSuggest and btFile each have a group to themselves, so pressing one does not release
// another.
constexpr int32_t SuggestGroup = 302;
constexpr int32_t FileGroup = 303;
// The twelve piece buttons share this group, so pressing one releases the one that was down and at
// most one piece is chosen.
constexpr int32_t SetupPieceGroup = 347;
// Unlike the groups above, this one is not set to allow all up: one of the two sides stays chosen.
constexpr int32_t SideToMoveGroup = 348;
// Option buttons are single-button groups that allow all up: each is an on/off switch.
constexpr int32_t FirstOptionGroup = 400;
// Three columns fit this width: 10 to 200 for the lists, 215 to 385 for the switches and 400 to
// 590 for the sliders and the network game.
constexpr int OptionsWidth = 600;
// The scene list: entry 0 is the 2D board alone.
constexpr const char* SceneNames[] = {"2D board",  "Marble room",  "Living room", "Bedroom",
                                      "Landscape", "Wooden room",  "Volcano",     "Space",
                                      "Dungeon",   "Central room", "Hall"};
// This checks only the number of names. Their order matters as well, because the position of a
// name in cbBack is its scene's index.
static_assert(std::size(SceneNames) == game::SceneCount, "one name for each scene");
// The lowest switch, btOLib, ends at 456 + 24 = 480, where the OK button begins; that button ends
// at 510. Another row of switches needs a taller panel.
constexpr int OptionsHeight = 520;

} // namespace

// Builds the controls once, in an order the steps rely on: CreateSetupPanel puts its panel inside
// the pControl that CreateSidePanel makes, and CreateOptionsPanel ends by connecting bOptionen, a
// side panel button. The input handlers come last, when the controls exist.
void TFMain::CreateControls() {
    // Components created with this as owner belong to the form, which frees them as VCL owners do.
    // The members are plain pointers and must not be deleted separately.
    MsgBoxDlg = new widgets::TVeskMessageBoxDlg(this);
    MsgBoxDlg->SetName("MsgBoxDlg");
    // The questions are English, and so are their buttons.
    for (const char* title : {"&Yes", "&No", "OK", "Cancel"})
        MsgBoxDlg->ButtonTitles()->Add(title);
    SysInfo = new widgets::TVeskSysInfo(this);
    SysInfo->SetName("SysInfo");
    DlgSavePic = new vcl::TSaveDialog(this);
    DlgSavePic->SetName("DlgSavePic");
    TStart = new vcl::TTimer(this);
    TStart->SetName("TStart");
    // A VCL timer is created running, so it is switched off before its interval and handler are
    // set. Whoever needs the timer has to enable it.
    TStart->SetEnabled(false);
    TStart->SetInterval(500); // shortened by the time the graphics took to start
    TStart->SetOnTimer([this](vcl::TObject* sender) { TStartTimer(sender); });
    Timer2DMsg = new vcl::TTimer(this);
    Timer2DMsg->SetName("Timer2DMsg");
    Timer2DMsg->SetEnabled(false);
    Timer2DMsg->SetInterval(game::Message2DMilliseconds);
    Timer2DMsg->SetOnTimer([this](vcl::TObject* sender) { Timer2DMsgTimer(sender); });

    CreateSidePanel();
    CreateBoardView();
    CreateSetupPanel();
    CreateOptionsPanel();
    CreateFilePanel();
    BindInputHandlers();
}

// Creates pControl and the controls on it. The clocks and the notation get their full bounds here;
// the buttons get only a left edge and a size, with top 0, so a separate layout step has to place
// them vertically.
void TFMain::CreateSidePanel() {
    pControl = Make<widgets::TVeskPanelFill>(this, this, "pControl");
    pControl->SetAlign(vcl::TAlign::alRight);
    pControl->SetWidth(SidePanelWidth);
    pControl->SetColor(0x303030);

    // Both clocks come from this one helper, so they differ only in name, top and colours. The
    // lowered bevel gives each a sunken frame.
    auto clock = [this](const std::string& name, int top, vcl::TColor back, vcl::TColor text) {
        auto* panel = Make<vcl::TPanel>(this, pControl, name);
        panel->SetBounds(10, top, LargeButtonWidth, 24);
        panel->SetColor(back);
        panel->Font()->SetColor(text);
        panel->Font()->SetName("Arial");
        panel->Font()->SetSize(12);
        panel->BevelOuter = vcl::TBevelCut::bvLowered;
        return panel;
    };
    // The two clocks mirror each other's colours, dark on light and light on dark. The values are
    // greys with three equal bytes, so the byte order of a TColor makes no difference to them.
    pTWeiss = clock("pTWeiss", 8, 0xF0F0F0, 0x101010);
    pTSchwarz = clock("pTSchwarz", 36, 0x202020, 0xF0F0F0);

    Notation = Make<rules::TNotation>(this, pControl, "Notation");
    // The second clock ends at 36 + 24 = 60, so the list starts 8 below it. Its width of 166 - 16
    // = 150 leaves 8 on both sides.
    Notation->SetBounds(8, 68, SidePanelWidth - 16, 200);
    Notation->SetEnglish(true);
    // The record's events carry no sender, so the lambda passes Notation itself. The record's
    // third argument is dropped here.
    Notation->Record().OnMoveChange = [this](const rules::TZug& zug, const rules::TSchachbrett& board, bool) {
        NotationMoveChange(Notation, zug, board);
    };
    Notation->Record().On3Repetition = [this] { Notation3Repetition(Notation); };

    // Creates a button of the top row. Its left edge is the only position given, since the row
    // shares one top that is set outside this function.
    auto small = [this](const std::string& name, const std::string& caption, const std::string& hint,
                        int left) {
        auto* button = Make<TSpeedBtn>(this, pControl, name);
        button->SetCaption(caption);
        button->Hint = hint;
        button->ShowHint = true;
        button->SetBounds(left, 0, SmallButtonSize, SmallButtonSize - 6);
        return button;
    };
    btNotation = small("btNotation", "PGN", "Copy the game as PGN to the clipboard", 10);
    btSavePic = small("btSavePic", "Pic", "Aktuelle Stellung als Bild speichern", 10 + 39);
    btHelp = small("btHelp", "?", "Help", 10 + 2 * 39);
    btStop = small("btStop", "Stop", "Stop the computer", 10 + 3 * 39);
    // The button starts hidden, but its place, the fourth at 10 + 117 = 127, stays reserved, so
    // showing it moves nothing else.
    btStop->Hide();
    btNotation->OnClick = [this](vcl::TObject* s) { btNotationClick(s); };
    btSavePic->OnClick = [this](vcl::TObject* s) { btSavePicClick(s); };
    btStop->OnClick = [this](vcl::TObject* s) { btStopClick(s); };

    // Group 0 means no group: the button is a plain push button that springs back. Any other
    // number makes it latch, and allowing all up lets a second click or SetPressed(false) release
    // it.
    auto large = [this](const std::string& name, const std::string& caption, int32_t group) {
        auto* button = Make<TSpeedBtn>(this, pControl, name);
        button->SetCaption(caption);
        button->SetBounds(10, 0, LargeButtonWidth, LargeButtonHeight);
        if (group != 0) {
            button->SetGroupIndex(group);
            button->SetAllowAllUp(true);
        }
        return button;
    };
    btNeu = large("btNeu", "New game", 0);
    bSetPos = large("bSetPos", "Set up position", SetPosGroup);
    // Its click is connected in BindOptionHandlers together with the controls of the options page,
    // not in the list below.
    bOptionen = large("bOptionen", "Options", 0);
    btFile = large("btFile", "Saved games", FileGroup);
    btSuggest = large("btSuggest", "Suggest a move", SuggestGroup);
    bExit = large("bExit", "Exit", 0);
    btNeu->OnClick = [this](vcl::TObject* s) { btNeuClick(s); };
    bSetPos->OnClick = [this](vcl::TObject* s) { bSetPosClick(s); };
    btFile->OnClick = [this](vcl::TObject* s) { btFileClick(s); };
    btHelp->OnClick = [this](vcl::TObject* s) { btHelpClick(s); };
    btSuggest->OnClick = [this](vcl::TObject* s) { btSuggestClick(s); };
    bExit->OnClick = [this](vcl::TObject* s) { bExitClick(s); };

    lbVersion = Make<vcl::TLabel>(this, pControl, "lbVersion");
    lbVersion->Font()->SetColor(vcl::clGray);
    lbVersion->Transparent = true;
}

// Does nothing while there is no data module, so the panel then keeps the plain colour from
// CreateSidePanel. It needs pControl, so it may run only after that function.
void TFMain::ApplySidePanelFill() {
    if (DModul != nullptr)
        ApplyPanelPicture(*pControl, DModul->PanelList, 0);
}

// Creates the two views. pOut and p2D both align to alClient and so claim the same space, the part
// pControl leaves free; which of them is seen is decided outside this function.
void TFMain::CreateBoardView() {
    pOut = Make<vcl::TPanel>(this, this, "pOut");
    pOut->SetAlign(vcl::TAlign::alClient);
    pOut->SetColor(vcl::clBlack);
    pOut->Font()->SetColor(vcl::clWhite);
    pOut->BevelOuter = vcl::TBevelCut::bvNone;
    pOut->SetCaption("");
    p2D = Make<vcl::TPanel>(this, this, "p2D");
    p2D->SetAlign(vcl::TAlign::alClient);
    p2D->SetColor(0x2A2A2A);
    p2D->BevelOuter = vcl::TBevelCut::bvNone;
    p2D->SetCaption("");
    ImgBorderl = Make<vcl::TImage>(this, p2D, "ImgBorderl");
    ImgBorderR = Make<vcl::TImage>(this, p2D, "ImgBorderR");
    ImgBorderO = Make<vcl::TImage>(this, p2D, "ImgBorderO");
    ImgBorderu = Make<vcl::TImage>(this, p2D, "ImgBorderu");
    for (vcl::TImage* image : {ImgBorderl, ImgBorderR, ImgBorderO, ImgBorderu})
        image->Stretch = true;
    // The board reports to the form through these events. OnMoveTry passes legal by reference, so
    // what Board2DMoveTry writes there goes back to the board as the answer.
    Brett2D = Make<rules::TBrett>(this, p2D, "Brett2D");
    Brett2D->SetFiguren(rules::TFigurenset::WinboardF54);
    Brett2D->OnMoveTry = [this](vcl::TObject* s, bool& legal) { Board2DMoveTry(s, legal); };
    Brett2D->OnMoveDone = [this](vcl::TObject* s) { Brett2DMoveDone(s); };
    Brett2D->OnSetupRefused = [this](vcl::TObject* s, int16_t piece) { Board2DSetupRefused(s, piece); };
    Brett2D->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
        Brett2DMouseDown(s, b, sh, x, y);
    };
    Brett2D->OnMouseUp = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
        Brett2DMouseUp(s, b, sh, x, y);
    };

    // The list must exist before the first label is made, because label2D both adds an item to it
    // and hands it to the label.
    Glyphs2D = new widgets::TVeskBitmapList(this);
    // Raised letters in the light colour each message asks for, its glyph beside them.
    auto label2D = [this](const std::string& name, int32_t glyphItem, widgets::TVeskAlignment alignment) {
        // Each call appends one item, and glyphItem has to be the index that item receives: the
        // first call gets 0, the second 1. Swapping the calls without swapping the numbers would
        // make a label refer to an item not yet added.
        Glyphs2D->Add(new widgets::TVeskBitmapListItem(Glyphs2D));
        auto* label = Make<widgets::TVeskGlyphLabel>(this, p2D, name);
        label->SetAutoSize(false);
        label->Layout()->SetAlignment(alignment);
        label->Font3D()->SetStyle(widgets::tdRaised);
        label->SetImageList(Glyphs2D);
        label->SetImageByIndex(1, glyphItem);
        // Both labels start hidden, so neither shows until a message asks for it.
        label->Hide();
        return label;
    };
    lb2DMessage = label2D("lb2DMessage", 0, widgets::agTopCenter);
    lb2DZugInfo = label2D("lb2DZugInfo", 1, widgets::agTopLeft);
}

// Creates the hidden set-up panel inside pControl: twelve piece buttons, the side to move, then OK
// and Cancel. SetupButtons keeps the piece buttons in the order of the two tables below.
void TFMain::CreateSetupPanel() {
    pSetFigures = Make<vcl::TPanel>(this, pControl, "pSetFigures");
    pSetFigures->SetBounds(0, 0, SidePanelWidth, 400);
    pSetFigures->SetColor(0x303030);
    pSetFigures->SetCaption("");
    pSetFigures->Hide();
    static constexpr const char* names[12] = {"bSetWB", "bSetWT", "bSetWL", "bSetWS", "bSetWD", "bSetWK",
                                              "bSetSB", "bSetST", "bSetSL", "bSetSS", "bSetSD", "bSetSK"};
    // Runs parallel to names: entry i is the piece of button i. The sign is the colour, positive
    // for White, and the size runs from 1 for the pawn to 6 for the king. The layout and the
    // picture choice below depend on this.
    static constexpr int32_t pieces[12] = {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6};
    // The buttons show the pieces of the 2D board's picture strips that fit them.
    const std::unique_ptr<vcl::TBitmap> strip = rules::LoadBuiltInStrip(rules::TFigurenset::WinboardF40);
    for (size_t i = 0; i < 12; ++i) {
        auto* button = Make<TSpeedBtn>(this, pSetFigures, names[i]);
        // All twelve buttons share bSetFigureClick, and the tag is what tells the handler's sender
        // apart.
        button->Tag = pieces[i];
        button->SetGroupIndex(SetupPieceGroup);
        button->SetAllowAllUp(true);
        // White's pieces in the left column, Black's in the right, pawn to king downwards.
        button->SetBounds(i < 6 ? 24 : 96, 10 + static_cast<int>(i % 6) * 48, 44, 44);
        button->OnClick = [this](vcl::TObject* s) { bSetFigureClick(s); };
        // Without the strip the buttons are still created and connected; they merely have no
        // picture.
        if (strip != nullptr) {
            // The strip is one row of square cells, so its height is also the width of a cell.
            const int32_t cell = strip->Height();
            // White's six pictures come first, then Black's. Piece 1 gives cell 0 and 6 gives 5;
            // piece -1 gives 5 + 1 = 6 and -6 gives 11.
            const int32_t picture = pieces[i] > 0 ? pieces[i] - 1 : 5 - pieces[i];
            vcl::TBitmap glyph;
            glyph.SetSize(cell, cell);
            glyph.Canvas()->CopyRect({0, 0, cell, cell}, strip->Canvas(),
                                     {picture * cell, 0, picture * cell + cell, cell});
            button->SetGlyph(&glyph);
        }
        SetupButtons[i] = button;
    }
    btWeiss = Make<TSpeedBtn>(this, pSetFigures, "btWeiss");
    btWeiss->SetCaption("White to move");
    btSchwarz = Make<TSpeedBtn>(this, pSetFigures, "btSchwarz");
    btSchwarz->SetCaption("Black to move");
    // The last piece button ends at 10 + 5 * 48 + 44 = 294, so the side-to-move buttons begin
    // below it, at 310 and 338. The loop leaves top at 366, from which OK and Cancel are placed.
    int top = 310;
    for (TSpeedBtn* button : {btWeiss, btSchwarz}) {
        button->SetGroupIndex(SideToMoveGroup);
        button->SetBounds(10, top, LargeButtonWidth, 26);
        top += 28;
    }
    // White is the default side. This has to follow the loop, because a speed button stays down
    // only once it belongs to a group.
    btWeiss->SetPressed(true);
    bSetPosOk = Make<TSpeedBtn>(this, pSetFigures, "bSetPosOk");
    bSetPosOk->SetCaption("OK");
    bSetPosOk->SetBounds(10, top + 8, 70, LargeButtonHeight);
    bSetPosOk->OnClick = [this](vcl::TObject* s) { bSetPosOkClick(s); };
    bSetPosCancel = Make<TSpeedBtn>(this, pSetFigures, "bSetPosCancel");
    bSetPosCancel->SetCaption("Cancel");
    bSetPosCancel->SetBounds(86, top + 8, 70, LargeButtonHeight);
    bSetPosCancel->OnClick = [this](vcl::TObject* s) { bSetPosCancelClick(s); };
}

// Creates the hidden options page column by column. The helpers capture top and group by reference
// and advance them, so the order of the calls is the order on the page, and inserting a control
// moves those after it.
void TFMain::CreateOptionsPanel() {
    pOptionen = Make<vcl::TPanel>(this, this, "pOptionen");
    pOptionen->SetBounds(0, 0, OptionsWidth, OptionsHeight);
    pOptionen->SetColor(0x303030);
    pOptionen->Font()->SetColor(vcl::clWhite);
    pOptionen->SetCaption("");
    pOptionen->Hide();

    // Left column: a caption above each list.
    int top = 8;
    // The parameter top hides the running top outside, so a caption never moves the column on; the
    // caller does that. These labels are not kept in members, and the form owns them.
    auto caption = [this](const std::string& text, int left, int top, int width) {
        auto* label = new vcl::TLabel(this);
        label->SetParent(pOptionen);
        label->SetCaption(text);
        label->SetBounds(left, top, width, 16);
        label->Font()->SetColor(vcl::clSilver);
        label->Transparent = true;
    };
    // The lists keep their light fill, so their text cannot take the panel's white.
    auto listText = [](vcl::TControl* list) { list->Font()->SetColor(vcl::clWindowText); };
    // One entry takes 44: a caption of 16, the list of 22 below it and a gap of 6. The first
    // caption is at 8 and its list at 24; the next caption is at 52.
    auto combo = [this, &top, &caption, &listText](const std::string& name, const std::string& text) {
        caption(text, 10, top, 190);
        auto* box = Make<vcl::TComboBox>(this, pOptionen, name);
        listText(box);
        box->SetStyle(vcl::TComboBoxStyle::csDropDownList);
        box->SetBounds(10, top + 16, 190, 22);
        top += 44;
        return box;
    };
    cbOptWhitePlayer = combo("cbOptWhitePlayer", "White");
    cbStrengthWhite = combo("cbStrengthWhite", "Level (White)");
    cbOptBlackPlayer = combo("cbOptBlackPlayer", "Black");
    cbStrengthBlack = combo("cbStrengthBlack", "Level (Black)");
    caption("Scene", 10, top, 190);
    // This list shows pictures and is of another type than combo creates, so it is built by hand,
    // with the same 44 step.
    cbBack = Make<widgets::TVeskImageComboBox>(this, pOptionen, "cbBack");
    listText(cbBack);
    cbBack->SetBounds(10, top + 16, 190, 22);
    top += 44;
    cbDarstellungBrett = combo("cbDarstellungBrett", "Board");
    cbFigurenSatzW = combo("cbFigurenSatzW", "Pieces (White)");
    cbFigurenSatzS = combo("cbFigurenSatzS", "Pieces (Black)");
    cbDarstellungFigurenTex = combo("cbDarstellungFigurenTex", "Piece material");
    // This list has no caption of its own and so bypasses combo. It still sits 16 below top, in
    // line with the spacing of the others.
    cbEnvMap = Make<vcl::TComboBox>(this, pOptionen, "cbEnvMap");
    listText(cbEnvMap);
    cbEnvMap->SetStyle(vcl::TComboBoxStyle::csDropDownList);
    cbEnvMap->SetBounds(10, top + 16, 190, 22);

    // The panel's buttons: dark letters on the light face, where a switch that is on is
    // hatched with white.
    auto panelButton = [this](const std::string& name, const std::string& text) {
        auto* button = Make<TSpeedBtn>(this, pOptionen, name);
        button->SetColor(vcl::clBtnFace);
        button->Font()->SetColor(vcl::clBtnText);
        button->SetCaption(text);
        return button;
    };
    // Middle column: the switches, each a single-button group that allows all up.
    top = 8;
    // The counter gives each switch its own group, so no switch releases another. The fourteen
    // switches take 400 to 413, and the network buttons go on with 414 and 415.
    int32_t group = FirstOptionGroup;
    auto option = [&top, &group, &panelButton](const std::string& name, const std::string& text) {
        TSpeedBtn* button = panelButton(name, text);
        button->SetBounds(215, top, 170, 24);
        button->SetGroupIndex(group++);
        button->SetAllowAllUp(true);
        button->ShowHint = true;
        top += 28;
        return button;
    };
    btMirrorBrett = option("btMirrorBrett", "Board mirror");
    btReflexion = option("btReflexion", "Reflections");
    btSchatten = option("btSchatten", "Shadows");
    btAnimMD2 = option("btAnimMD2", "Animations");
    btSchrift = option("btSchrift", "Coordinates");
    bt2DView = option("bt2DView", "2D view");
    btUseODE = option("btUseODE", "Physics");
    btLern = option("btLern", "Teaching mode");
    btOpenLib = option("btOpenLib", "Use the opening library");
    btWindowed = option("btWindowed", "Windowed");
    btStatistik = option("btStatistik", "Engine log");
    btSoundOn = option("btSoundOn", "Sound");
    // The row under the sound switch is kept free for its volume slider, which is created later.
    // The switch is the twelfth, at 8 + 11 * 28 = 316, so the slider goes to 344 and the music
    // switch to 372.
    const int soundTop = top;
    top += 28;
    btMusikOn = option("btMusikOn", "Music");
    // Likewise the row at 400 is kept for the music volume, and the list of music follows at 428.
    const int musicTop = top;
    top += 28;
    cbMusik = Make<vcl::TComboBox>(this, pOptionen, "cbMusik");
    listText(cbMusik);
    cbMusik->SetStyle(vcl::TComboBoxStyle::csDropDownList);
    cbMusik->SetBounds(215, top, 170, 22);
    top += 28;
    btOLib = option("btOLib", "Opening library");

    // The sliders (the volumes under their switches), then the network game on the right.
    auto slider = [this](const std::string& name, const std::string& text, int left, int top, int32_t min,
                         int32_t max) {
        auto* bar = Make<widgets::TVeskProgress>(this, pOptionen, name);
        // The left edge picks the width: 215 is the middle column, 170 wide like the switches; any
        // other value gets the 190 of the right column.
        bar->SetBounds(left, top, left == 215 ? 170 : 190, 22);
        bar->SetMaxValue(max);
        bar->SetMinValue(min);
        bar->SetStyle(widgets::pgSmallBarColor);
        bar->SmallBar()->SetBarCount(20);
        bar->SmallBar()->SetHSpace(2);
        bar->SmallBar()->SetVSpace(1);
        bar->SmallBar()->SetBarColor(vcl::RGB(0, 160, 255));
        bar->Bevel()->SetWidthOuter(1);
        bar->SetColor(vcl::clBlack);
        bar->SetCaption(text);
        bar->SetOptionsText(widgets::toCaption);
        bar->Font()->SetColor(vcl::clWhite);
        // A black rim keeps the white caption readable over the lit bars.
        bar->Font3D()->SetStyle(widgets::tdOutline);
        bar->Font3D()->SetColorByIndex(0, vcl::clBlack);
        bar->Font3D()->SetColorByIndex(1, vcl::clBlack);
        bar->SetUseFontColor(true);
        return bar;
    };
    // The last two numbers are the slider's least and greatest value. The volumes use the rows
    // saved above; the other four are placed at fixed tops, 30 apart from 8.
    pgVolumeSnd = slider("pgVolumeSnd", "Volume", 215, soundTop, 0, 50);
    pgVolumeMusic = slider("pgVolumeMusic", "Volume", 215, musicTop, 0, 50);
    pgAnimSpeed = slider("pgAnimSpeed", "Speed of move", 400, 8, 1, 11);
    pgBrightness = slider("pgBrightness", "Brightness", 400, 38, 0, 200);
    pgFigureSize = slider("pgFigureSize", "Size (3D)", 400, 68, 8, 14);
    pgZughoehe = slider("pgZughoehe", "Uplift (3D)", 400, 98, 0, 10);
    // The last slider is at 98, so one more step of 30 gives the start of the network block. The
    // offsets below count from here.
    top = 128;

    caption("Network game", 400, top + 4, 190);
    caption("Name", 400, top + 24, 50);
    edNTNick = Make<vcl::TEdit>(this, pOptionen, "edNTNick");
    edNTNick->SetBounds(450, top + 22, 140, 22);
    btNTStart = panelButton("btNTStart", "Create a game");
    btNTConnect = panelButton("btNTConnect", "Join a game");
    int left = 400;
    // These two latch too, each in its own group. They lie side by side: 400 to 492 and 498 to
    // 590.
    for (TSpeedBtn* button : {btNTStart, btNTConnect}) {
        button->SetBounds(left, top + 50, 92, 24);
        button->SetGroupIndex(group++);
        button->SetAllowAllUp(true);
        left += 98;
    }
    lbNetworkgame = Make<vcl::TLabel>(this, pOptionen, "lbNetworkgame");
    lbNetworkgame->SetBounds(400, top + 80, 190, 48);
    lbNetworkgame->SetAutoSize(false);
    lbNetworkgame->Font()->SetColor(vcl::clSilver);
    lbNetworkgame->Transparent = true;

    btOptionsClose = panelButton("btOptionsClose", "OK");
    btOptionsClose->SetBounds(OptionsWidth - 110, OptionsHeight - 40, 100, LargeButtonHeight);
    // The names go in before BindOptionHandlers connects cbBack, so filling the list cannot call
    // cbBackClick.
    for (const char* scene : SceneNames)
        cbBack->Items()->Add(scene);
    // This must stay last: it dereferences nearly every control made above, as well as bOptionen
    // from the side panel.
    BindOptionHandlers();
}

// Connects the controls to the form's handlers. It creates nothing, so a control named here has to
// exist already, or its null or unset pointer is dereferenced.
void TFMain::BindOptionHandlers() {
    auto click = [this](TSpeedBtn* button, void (TFMain::*handler)(vcl::TObject*)) {
        // The lambda copies the member pointer and this, not the button, so it stays valid after
        // click returns. The sender still tells the handler which button it was.
        button->OnClick = [this, handler](vcl::TObject* s) { (this->*handler)(s); };
    };
    click(bOptionen, &TFMain::bOptionenClick);
    click(btOptionsClose, &TFMain::btOptionsCloseClick);
    click(btMirrorBrett, &TFMain::btMirrorBrettClick);
    click(btReflexion, &TFMain::btReflexionClick);
    click(btSchatten, &TFMain::btSchattenClick);
    click(btSchrift, &TFMain::btSchriftClick);
    click(btAnimMD2, &TFMain::btAnimMD2Click);
    click(btWindowed, &TFMain::btWindowedClick);
    click(btOpenLib, &TFMain::btOpenLibClick);
    click(btLern, &TFMain::btLernClick);
    click(btUseODE, &TFMain::btUseODEClick);
    click(btStatistik, &TFMain::btStatistikClick);
    click(bt2DView, &TFMain::bt2DViewClick);
    click(btSoundOn, &TFMain::btSoundOnClick);
    click(btMusikOn, &TFMain::btMusikOnClick);
    auto change = [this](vcl::TComboBox* box, void (TFMain::*handler)(vcl::TObject*)) {
        box->OnChange = [this, handler](vcl::TObject* s) { (this->*handler)(s); };
    };
    change(cbOptWhitePlayer, &TFMain::cbOptWhitePlayerChange);
    change(cbOptBlackPlayer, &TFMain::cbOptBlackPlayerChange);
    change(cbDarstellungBrett, &TFMain::cbDarstellungBrettChange);
    // Both piece sets and the piece material share one handler, so a change to any of the three
    // takes the same path.
    change(cbFigurenSatzW, &TFMain::cbFigurenSatzChange);
    change(cbFigurenSatzS, &TFMain::cbFigurenSatzChange);
    change(cbDarstellungFigurenTex, &TFMain::cbFigurenSatzChange);
    change(cbEnvMap, &TFMain::cbEnvMapChange);
    change(cbMusik, &TFMain::cbMusikChange);
    // Although the handler is named for a click, it runs on the list's OnChange event.
    cbBack->OnChange = [this](vcl::TObject* s) { cbBackClick(s); };
    // The six sliders share the same three mouse handlers, so a drag is handled alike for all, and
    // the sender identifies the slider. A new slider must be added to this list to react to the
    // mouse.
    for (widgets::TVeskProgress* slider :
         {pgVolumeSnd, pgVolumeMusic, pgAnimSpeed, pgBrightness, pgFigureSize, pgZughoehe}) {
        slider->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x,
                                     int y) { SliderMouseDown(s, b, sh, x, y); };
        slider->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) {
            SliderMouseMove(s, sh, x, y);
        };
        slider->OnMouseUp = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
            SliderMouseUp(s, b, sh, x, y);
        };
    }
}

} // namespace shell
