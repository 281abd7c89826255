// TFSplash: the borderless window shown while the program starts. The main window posts
// it WM_START_GRAPHICS when it is shown; the splash then starts the graphics as soon as the
// main window has painted, stays at least one second from its own showing (from the message
// when it was not shown; the rest of that second handling messages, so the main window may
// even be closed meanwhile) and, when the graphics stand, hands over to the main window's
// start timer and goes.
#pragma once

#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"

#include <functional>
#include <optional>
#include <source_location>

namespace shell {

constexpr vcl::UINT WM_START_GRAPHICS = vcl::WM_USER + 1;

class TFSplash : public vcl::TForm {
public:
    explicit TFSplash(vcl::TComponent* AOwner);

    // The status line, painted at once.
    void SetStatus(const std::string& Text);
    std::string Status() const { return sbStart->SimpleText(); }

    vcl::TPanel* pSplash = nullptr;
    vcl::TImage* ImgSplash = nullptr;
    vcl::TLabel* lbVersion = nullptr;
    vcl::TStatusBar* sbStart = nullptr;

    // What WM_START_GRAPHICS runs at once; answers whether the graphics stand.
    std::function<bool()> OnStartGraphics;
    // Run when the graphics stand, before the splash goes.
    std::function<void()> OnGraphicsReady;
    // Run when the graphics stand before the second is over, ahead of waiting out the rest:
    // work that would otherwise come after the wait (the unseen warm-up frame).
    std::function<void()> OnSpareTime;
    // True once the main window has painted; the graphics wait for it at most the second.
    std::function<bool()> MainWindowPainted;
    // Still wanted: false once the main window has closed.
    std::function<bool()> StillWanted;

protected:
    void WndProc(vcl::TMessage& Message) override;

private:
    void FormShow(vcl::TObject* Sender);
    void StartGraphics();

    std::optional<uint32_t> shownAt_; // by GetTickCount, at the first showing
};

// Handles messages until Milliseconds have passed by GetTickCount; between messages it
// waits for the next one at most 10 ms.
void WaitHandlingMessages(uint32_t Milliseconds,
                          std::source_location Caller = std::source_location::current());
// Waits at most Milliseconds (a negative count: without a bound) for the next message or
// event and handles what arrived. Its passes follow the rule for waits (vcl/held_input.h),
// reported by Caller's place.
void WaitForMessage(int Milliseconds, std::source_location Caller = std::source_location::current());

} // namespace shell
