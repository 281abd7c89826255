// TFHelp: the help window. It shows the help pages of "Help/eng/" full screen in a hosted
// browser, with a bar of buttons for back, contents, forward, printing, the home page and
// closing. The main window shows it modally on a chosen page. Main thread only.
#pragma once

#include "widgets/buttons/vesk_3d_effect_button.h"
#include "widgets/buttons/vesk_speed_button.h"

#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"
#include "vcl/web_browser.h"

#include <string>

namespace shell {

// The page the window shows when it opens (0 contents, 1 to 4 the chapters).
extern int32_t HelpPage;
// How many steps back "forward" can undo; 0 whenever the window opens.
extern int32_t HelpForwardSteps;

// The file of a help page, or "" for a number that names none.
std::string HelpPageFile(int32_t Page);

class TFHelp : public vcl::TForm {
public:
    explicit TFHelp(vcl::TComponent* AOwner);
    ~TFHelp() override;

    // Shows page Page; any other number leaves the browser where it is.
    void NavigateHelpPage(int32_t Page);

    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormResize(vcl::TObject* Sender);
    void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void bCloseClick(vcl::TObject* Sender);
    void bPrevClick(vcl::TObject* Sender);
    void bNextClick(vcl::TObject* Sender);
    void bHomeClick(vcl::TObject* Sender);
    void bPrintClick(vcl::TObject* Sender);
    void bHomepageClick(vcl::TObject* Sender);

    vcl::TPanel* Panel1 = nullptr;
    vcl::TWebBrowser* Browser = nullptr;
    widgets::TVeskSpeedButton* bPrev = nullptr;
    widgets::TVeskSpeedButton* bHome = nullptr;
    widgets::TVeskSpeedButton* bNext = nullptr;
    widgets::TVeskSpeedButton* bPrint = nullptr;
    widgets::TVeskSpeedButton* bHomepage = nullptr;
    widgets::TVesk3DEffectButton* bClose = nullptr;

private:
    void PlaceRightButtons();
};

// The help window the program made, or nullptr.
extern TFHelp* FHelp;

} // namespace shell
