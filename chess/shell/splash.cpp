#include "splash.h"

#include "umain.h"

#include "os/log.h"
#include "os/paths.h"

#include "vcl/application.h"
#include "vcl/held_input.h"
#include "vcl/sysutils.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

namespace shell {

namespace {

constexpr uint32_t SplashWaitMs = 1000;
constexpr const char* SplashPicture = "Data/Resources/splash.jpg";

} // namespace

void WaitForMessage(int Milliseconds, std::source_location Caller) {
    vcl::Application->ProcessMessages(Caller);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr)
        return;
    // The timer bounds the wait; any event that comes first ends it sooner. Precise: a
    // coarse timer may end a wait for the clock's next second a few hundredths early.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    if (Milliseconds >= 0)
        timer.start(Milliseconds);
    {
        const vcl::TMessagePass pass(Caller);
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    }
    vcl::Application->ProcessMessages(Caller);
}

void WaitHandlingMessages(uint32_t Milliseconds, std::source_location Caller) {
    const uint32_t start = vcl::GetTickCount();
    while (vcl::GetTickCount() - start < Milliseconds)
        WaitForMessage(10, Caller);
}

TFSplash::TFSplash(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName("FSplash");
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    Position = vcl::TPosition::poScreenCenter;
    SetClientWidth(512);
    SetClientHeight(340);
    pSplash = new vcl::TPanel(this);
    pSplash->SetName("pSplash");
    pSplash->SetParent(this);
    pSplash->SetBounds(0, 0, 512, 320);
    pSplash->BevelOuter = vcl::TBevelCut::bvNone;
    pSplash->SetCaption("");
    ImgSplash = new vcl::TImage(this);
    ImgSplash->SetName("ImgSplash");
    ImgSplash->SetParent(pSplash);
    ImgSplash->SetBounds(0, 0, 512, 320);
    if (const std::optional<std::string> path = os::FindPath(SplashPicture)) {
        try {
            ImgSplash->Picture()->LoadFromFile(*path);
        } catch (const std::exception& error) {
            os::Log(std::string("splash: ") + error.what());
        }
    }
    lbVersion = new vcl::TLabel(this);
    lbVersion->SetName("lbVersion");
    lbVersion->SetParent(pSplash);
    lbVersion->SetBounds(420, 296, 88, 18);
    lbVersion->SetCaption(std::string("Version ") + VersionText);
    lbVersion->Font()->SetColor(vcl::clWhite);
    lbVersion->Transparent = true;
    sbStart = new vcl::TStatusBar(this);
    sbStart->SetName("sbStart");
    sbStart->SetParent(this);
    sbStart->SetBounds(0, 320, 512, 20);
    sbStart->SimplePanel = true;
    sbStart->SizeGrip = false;
    OnShow = [this](vcl::TObject* sender) { FormShow(sender); };
}

void TFSplash::SetStatus(const std::string& Text) {
    sbStart->SetSimpleText(Text);
    sbStart->Repaint();
}

void TFSplash::FormShow(vcl::TObject*) {
    if (!shownAt_)
        shownAt_ = vcl::GetTickCount();
    pSplash->Repaint();
}

void TFSplash::WndProc(vcl::TMessage& Message) {
    vcl::TForm::WndProc(Message);
    if (Message.Msg == WM_START_GRAPHICS)
        StartGraphics();
}

void TFSplash::StartGraphics() {
    // The second runs from the splash's showing (from here when it was never shown) while
    // the graphics start: the splash stays up at least that long and goes only once both are
    // over. The main window gets its first paint before the graphics take the thread (waited
    // for at most a second).
    const vcl::THeldInput untilTheGameStands; // no door acts on a half-started game
    const uint32_t messageAt = vcl::GetTickCount();
    const uint32_t shownAt = shownAt_.value_or(messageAt);
    while (MainWindowPainted && !MainWindowPainted() && vcl::GetTickCount() - messageAt < SplashWaitMs)
        WaitForMessage(10);
    if (StillWanted && !StillWanted())
        return;
    if (!OnStartGraphics || !OnStartGraphics())
        return;
    if (vcl::GetTickCount() - shownAt < SplashWaitMs && OnSpareTime)
        OnSpareTime();
    const uint32_t spent = vcl::GetTickCount() - shownAt;
    if (spent < SplashWaitMs)
        WaitHandlingMessages(SplashWaitMs - spent);
    if (StillWanted && !StillWanted())
        return;
    Hide();
    if (OnGraphicsReady)
        OnGraphicsReady();
    Release();
}

} // namespace shell
