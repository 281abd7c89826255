// TApplication: the main thread's message loop over Qt's event loop, the application's
// message hook and its exception reporting. The one instance is `Application`.
#pragma once

#include "vcl/classes.h"
#include "vcl/colors.h"
#include "vcl/messages.h"

#include <functional>
#include <source_location>
#include <string>

namespace vcl {

class TApplication : public TComponent {
public:
    // Makes the Qt application object when the program has not made one.
    TApplication();
    ~TApplication() override;

    // Handles every waiting Qt event, sent and posted message and due timer; returns when
    // none is left. Called inside the program's own code (a wait), it runs inside a
    // vcl::THeldInput, so that no door acts half-way through what the program does; only the
    // top level (the main loop, a test's pump) calls it without one, inside a
    // vcl::TTopLevelPass. A call that breaks this rule is reported once, by Caller's place
    // (held_input.h); a wrapper that pumps for its own caller hands that caller on.
    void ProcessMessages(std::source_location Caller = std::source_location::current());
    // Handles one queued message, or waits until something arrives and handles that. The same
    // rule as ProcessMessages: inside a vcl::THeldInput, or at the top level.
    void HandleMessage(std::source_location Caller = std::source_location::current());
    // Runs the message loop until Terminate: the top level.
    void Run();
    // Ends Run; the loop stops after the message being handled.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Offers Msg to OnMessage; true when the hook handled it. Input messages pass here
    // before they reach their control.
    bool IsHookedMessage(TMsg& Msg);
    // Reports an exception that a handler let out: OnException, else ShowException.
    void HandleException(TObject* Sender, const std::exception& E);
    // Tells the user about E: an error message box (on a display or with a message-box
    // hook), and always a line on the error output.
    virtual void ShowException(const std::exception& E);
    // The message box of dialogs.h with this application's title as the default caption.
    int MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags);

    // True while one of the program's windows is the active one.
    bool Active() const;
    // Hides the hint (tooltip) window when one shows.
    void HideHint();

    std::string Title = "Brastel";
    // The background colour of tooltips (a control may change it for its own, CM_HINTSHOW).
    TColor HintColor = clInfoBk;
    // Shows the help topic Context through OnHelpContext; false when no hook is set.
    bool HelpContext(int32_t Context);
    std::function<void(int32_t Context)> OnHelpContext;
    // The first form made with CreateForm; closing it ends the application.
    TComponent* MainForm = nullptr;
    // Full path of the running program.
    std::string ExeName() const;

    // The application's message hook: sees each queued and each input message first.
    std::function<void(TMsg& Msg, bool& Handled)> OnMessage;
    std::function<void(TObject* Sender, const std::exception& E)> OnException;

    // Handles what is queued for the main thread right now (the loop's wake-up calls it).
    void DispatchQueued();

private:
    void ProcessMessage(TMsg& Msg);
    void ArmTimerWake();

    struct QtBridge;
    QtBridge* qt_ = nullptr;
    bool terminated_ = false;
};

// `Application->X()` reaches the one application object, made on first use on the main
// thread and kept to the end of the program.
struct TApplicationRef {
    TApplication* operator->() const;
    TApplication& operator*() const { return *operator->(); }
};
inline constexpr TApplicationRef Application{};

} // namespace vcl
