/*
 * Builds the help form in code and drives its browser from the button bar. The main window's help
 * button picks a page by what is open, and ShowHelpPage stores it in HelpPage before showing the
 * form modally; FormShow then reads that global and loads the page. Back and forward use the
 * browser's own history, while HelpForwardSteps decides whether the forward button acts at all.
 */
#include "help_window.h"

#include "main_views.h"
#include "umain.h"

#include "engine/frame_loop.h"

#include "os/log.h"
#include "os/paths.h"

#include "vcl/bitmap.h"
#include "vcl/dialogs.h"
#include "vcl/sysutils.h"
#include "vcl/virtual_keys.h"

namespace shell {

int32_t HelpPage = 0;
int32_t HelpForwardSteps = 0;
TFHelp* FHelp = nullptr;

namespace {

constexpr vcl::TColor BarColour = 4194304; // dark blue
constexpr int BarHeight = 38;
constexpr int BarButtonSize = 33;
constexpr int ShowNormal = 1; // the shell opens the page in a normal window

// The pages' own folder, where "bHomepage" finds the contents for the system's browser.
std::string HelpFolder() {
    return ProgramFolder + "/Help/eng/";
}

constexpr int CloseCellWidth = 42;
constexpr int CloseCellHeight = 34;

// The close button's picture strip: up, down and disabled images, then their three masks
// (black where the button is). A rounded plate with a white cross.
std::unique_ptr<vcl::TBitmap> CloseButtonStrip() {
    // The strip is 6 * 42 = 252 pixels wide and 34 high. The order of the cells matters, as the
    // pictures and their masks are told apart only by position.
    auto strip = std::make_unique<vcl::TBitmap>();
    strip->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    strip->SetSize(6 * CloseCellWidth, CloseCellHeight);
    vcl::TCanvas* canvas = strip->Canvas();
    // Holds colours for the three picture cells only; the mask test below must come first, or
    // cells 3 to 5 would read past the end.
    const vcl::TColor plates[3] = {0x2830B8, 0x181C78, 0x808080};
    for (int cell = 0; cell < 6; ++cell) {
        const int left = cell * CloseCellWidth;
        const bool mask = cell >= 3;
        // The fuchsia around a plate falls where the matching mask stays white, outside the
        // button's shape.
        canvas->Brush()->SetColor(mask ? vcl::clWhite : vcl::clFuchsia);
        canvas->FillRect({left, 0, left + CloseCellWidth, CloseCellHeight});
        canvas->Brush()->SetColor(mask ? vcl::clBlack : plates[cell]);
        canvas->Pen()->SetColor(mask ? vcl::clBlack : vcl::clWhite);
        canvas->Pen()->SetWidth(1);
        canvas->RoundRect(left + 3, 2, left + CloseCellWidth - 3, CloseCellHeight - 2, 10, 10);
        // Masks need the outline alone; the cross lies inside the plate and is already covered by
        // its black area.
        if (mask)
            continue;
        canvas->Pen()->SetWidth(3);
        // The pressed picture's cross moves one pixel right and down, so the button seems to sink.
        const int down = cell == 1 ? 1 : 0;
        canvas->MoveTo(left + 14 + down, 10 + down);
        canvas->LineTo(left + 28 + down, 24 + down);
        canvas->MoveTo(left + 28 + down, 10 + down);
        canvas->LineTo(left + 14 + down, 24 + down);
    }
    return strip;
}

} // namespace

std::string HelpPageFile(int32_t Page) {
    static constexpr const char* files[] = {"Index.html", "seite1.html", "seite2.html", "seite3.html",
                                            "seite4.html"};
    // The bound must match the number of files listed. Callers take the empty result as "no such
    // page".
    return Page >= 0 && Page < 5 ? files[Page] : "";
}

TFHelp::TFHelp(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName("FHelp");
    // Set before the children are made; a second window would take over the global from the first.
    FHelp = this;
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    // The form sees keys before the focused control does, which lets FormKeyDown catch Escape
    // while a button has the focus.
    KeyPreview = true;
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    SetColor(0x402010);

    Panel1 = new vcl::TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(vcl::TAlign::alTop);
    Panel1->SetHeight(BarHeight);
    Panel1->SetColor(BarColour);
    Panel1->SetCaption("");
    Panel1->BevelOuter = vcl::TBevelCut::bvNone;
    Browser = new vcl::TWebBrowser(this);
    Browser->SetName("Browser");
    Browser->SetParent(this);
    Browser->SetAlign(vcl::TAlign::alClient);

    auto button = [this](const std::string& name, const std::string& caption, const std::string& hint,
                         int left, int width) {
        auto* made = new widgets::TVeskSpeedButton(this);
        made->SetName(name);
        made->SetParent(Panel1);
        made->SetCaption(caption);
        made->Hint = hint;
        made->ShowHint = true;
        made->SetCursor(vcl::crHandPoint);
        made->SetBounds(left, 3, width, BarButtonSize);
        return made;
    };
    bPrev = button("bPrev", "<", "Zurück", 24, BarButtonSize);
    bHome = button("bHome", "Index", "Inhalt", 58, BarButtonSize);
    bNext = button("bNext", ">", "Vorwärts", 92, BarButtonSize);
    bPrint = button("bPrint", "Print", "Aktuelle Seite drucken", 130, BarButtonSize);
    // The left of 0 is provisional, for this button and for bClose: PlaceRightButtons sets both
    // from the form's width when it is shown or resized.
    bHomepage = button("bHomepage", "Home page", "Open the help in your web browser", 0, 100);
    bHomepage->SetTop(4);
    bHomepage->SetHeight(30);
    bClose = new widgets::TVesk3DEffectButton(this);
    bClose->SetName("bClose");
    bClose->SetParent(Panel1);
    bClose->SetBounds(0, 3, CloseCellWidth, CloseCellHeight);
    // The 6 is the number of cells in the strip and must change together with the loop in
    // CloseButtonStrip.
    bClose->Clip()->Assign(CloseButtonStrip().get(), 6);
    bClose->SetTransparent(true);
    bClose->SetCursor(vcl::crHandPoint);

    bPrev->OnClick = [this](vcl::TObject* s) { bPrevClick(s); };
    bHome->OnClick = [this](vcl::TObject* s) { bHomeClick(s); };
    bNext->OnClick = [this](vcl::TObject* s) { bNextClick(s); };
    bPrint->OnClick = [this](vcl::TObject* s) { bPrintClick(s); };
    bHomepage->OnClick = [this](vcl::TObject* s) { bHomepageClick(s); };
    bClose->OnClick = [this](vcl::TObject* s) { bCloseClick(s); };
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
    OnResize = [this](vcl::TObject* s) { FormResize(s); };
    OnKeyDown = [this](vcl::TObject* s, uint16_t& key, vcl::TShiftState shift) {
        FormKeyDown(s, key, shift);
    };
    // This sets HelpPage to 0, so a page must be chosen after the window is made, as ShowHelpPage
    // does.
    FormCreate(this);
}

TFHelp::~TFHelp() {
    // Cleared only if it still points here, so destroying an older window does not lose a newer
    // one.
    if (FHelp == this)
        FHelp = nullptr;
}

void TFHelp::NavigateHelpPage(int32_t Page) {
    const std::string file = HelpPageFile(Page);
    if (file.empty())
        return;
    // A failed navigation is logged and goes no further, so the window stays open and can still be
    // closed.
    try {
        Browser->Navigate(HelpFolder() + file);
    } catch (const std::exception& error) {
        os::Log(std::string("help window: ") + error.what());
    }
}

void TFHelp::FormCreate(vcl::TObject*) {
    HelpPage = 0;
}

void TFHelp::FormShow(vcl::TObject*) {
    // The size comes first, because PlaceRightButtons measures from the form's width.
    SetBounds(0, 0, vcl::Screen->Width(), vcl::Screen->Height());
    PlaceRightButtons();
    NavigateHelpPage(HelpPage);
    HelpForwardSteps = 0;
}

void TFHelp::FormResize(vcl::TObject*) {
    PlaceRightButtons();
}

void TFHelp::PlaceRightButtons() {
    // On a form 1920 wide, bClose (42 wide) starts at 1876 and bHomepage (100 wide) at 1720, which
    // leaves a gap of 56 pixels between them.
    bClose->SetLeft(Width() - bClose->Width() - 2);
    bHomepage->SetLeft(Width() - bHomepage->Width() - 100);
}

void TFHelp::FormKeyDown(vcl::TObject*, uint16_t& Key, vcl::TShiftState) {
    if (Key == vcl::VK_ESCAPE)
        bCloseClick(bClose);
}

void TFHelp::bCloseClick(vcl::TObject*) {
    // Setting a modal result is what ends the ShowModal call in ShowHelpPage.
    ModalResult = vcl::mrOk;
}

void TFHelp::bPrevClick(vcl::TObject*) {
    // Counted even when there is no page to go back to.
    Browser->GoBack();
    ++HelpForwardSteps;
}

void TFHelp::bNextClick(vcl::TObject*) {
    // Without a counted step back there is nothing to redo, so the browser is not asked.
    if (HelpForwardSteps <= 0)
        return;
    Browser->GoForward();
    HelpForwardSteps = std::max(0, HelpForwardSteps - 1);
}

void TFHelp::bHomeClick(vcl::TObject*) {
    NavigateHelpPage(0);
}

void TFHelp::bPrintClick(vcl::TObject*) {
    std::string error;
    if (!Browser->PrintWithoutPrompt(error))
        vcl::ShowMessage("The page could not be printed: " + error);
}

void TFHelp::bHomepageClick(vcl::TObject*) {
    // Hands the contents page to the system's own browser; the hosted one stays on its current
    // page.
    vcl::ShellExecute(0, "open", HelpFolder() + HelpPageFile(0), "", "", ShowNormal);
}

void TFMain::btHelpClick(vcl::TObject*) {
    ButtonSound();
    // The first match wins, so an open pFile takes precedence over pOptionen, and both over a
    // pressed bSetPos.
    if (pFile->Visible())
        ShowHelpPage(3);
    else if (pOptionen->Visible())
        ShowHelpPage(2);
    else if (bSetPos->Pressed())
        ShowHelpPage(4);
    else
        ShowHelpPage(0);
}

void TFMain::ShowHelpPage(int32_t Page) {
    // Must precede ShowModal, whose FormShow reads it.
    HelpPage = Page;
    if (FHelp != nullptr)
        FHelp->ShowModal();
    // Runs once the modal window has closed. A button release that went to the help window may not
    // have reached the main view, which would then go on treating the button as held.
    engine::MouseState.Left = false;
    engine::MouseState.Right = false;
}

} // namespace shell
