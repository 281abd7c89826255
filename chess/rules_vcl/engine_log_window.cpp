/*
 * Builds the log window in code and keeps the one in use in FCEngine, shown or hidden to match the
 * shell's statistics button. UpdateEngineLogWindow creates it even while the button is up, then
 * acts only when button and window differ, so repeated calls cost little. After
 * FreeEngineLogWindow the pointer is null again, and a later update would build a new, empty
 * window.
 */
#include "engine_log_window.h"

#include "rules/neighbours.h"

namespace rules {

TFCEngine* FCEngine = nullptr;

namespace {
constexpr vcl::TColor LogColour = 0x004080;
constexpr uint8_t FirstAlpha = 200, ActiveAlpha = 250, InactiveAlpha = 100;
} // namespace

TFCEngine::TFCEngine(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetBounds(0, 400, 0, 0);
    SetClientWidth(349);
    SetClientHeight(258);
    SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    SetColor(LogColour);
    Font()->SetName("Tahoma");
    Font()->SetHeight(11);
    SetAlphaBlend(true);
    SetAlphaBlendValue(FirstAlpha);
    SetCaption("Statistic");

    btClear = new vcl::TButton(this);
    btClear->SetParent(this);
    btClear->SetHeight(25);
    btClear->SetAlign(vcl::TAlign::alBottom);
    btClear->SetCaption("Clear list");
    btClear->OnClick = [this](vcl::TObject*) { MLog->Lines()->Clear(); };

    MLog = new vcl::TMemo(this);
    MLog->SetParent(this);
    MLog->SetAlign(vcl::TAlign::alClient);
    MLog->ReadOnly = true;

    OnActivate = [this](vcl::TObject*) { SetAlphaBlendValue(ActiveAlpha); };
    OnDeactivate = [this](vcl::TObject*) { SetAlphaBlendValue(InactiveAlpha); };
}

// Only hides: the text stays, and the next UpdateEngineLogWindow shows the window again if the
// button is still down.
void TFCEngine::bCloseClick(vcl::TObject*) {
    Hide();
}

void UpdateEngineLogWindow() {
    if (FCEngine == nullptr)
        FCEngine = new TFCEngine(nullptr);
    const bool wanted = Neighbours().Shell->StatisticsButtonDown();
    if (wanted == FCEngine->Visible())
        return;
    FCEngine->SetVisible(wanted);
    if (wanted)
        Neighbours().Shell->EngineLogWindowShown();
}

void FreeEngineLogWindow() {
    delete FCEngine;
    FCEngine = nullptr;
}

} // namespace rules
