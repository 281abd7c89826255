// The program starter: opens, prints, explores, edits or shows the properties of a file,
// folder or program through the desktop shell (starter_shell.h), when told to or at a set
// date and time, and can wait for the started program or report when it has ended.
#pragma once

#include "starter_shell.h"
#include "vesk_custom_component.h"
#include "vesk_date_time.h"
#include "vesk_timer.h"

#include "os/date_time.h"
#include "os/process.h"

#include <functional>
#include <memory>
#include <string>

namespace widgets {

enum TVeskStarterOperation : uint8_t { smOpen, smPrint, smExplore, smEdit, smProperties };
enum TVeskStarterOptions : uint8_t {
    soSW_HIDE,
    soSW_MAXIMIZE,
    soSW_MINIMIZE,
    soSW_RESTORE,
    soSW_SHOW,
    soSW_SHOWMAXIMIZED,
    soSW_SHOWMINIMIZED,
    soSW_SHOWMINNOACTIVE,
    soSW_SHOWNA,
    soSW_SHOWNORMAL,
};

// The show state the shell is asked for (the window state of the started program).
int ShowStateOf(TVeskStarterOptions Option);

class TVeskStarter : public TVeskCustomComponent {
public:
    explicit TVeskStarter(vcl::TComponent* AOwner);
    ~TVeskStarter() override;

    TVeskStarterOperation StartOperation = smOpen;
    TVeskStarterOptions StartOption = soSW_SHOW;
    const std::string& Command() const { return strings_[0]; }
    const std::string& Parameters() const { return strings_[1]; }
    const std::string& DefaultDir() const { return strings_[2]; }
    // 0 Command, 1 Parameters, 2 DefaultDir.
    void SetString(int Index, const std::string& Value);
    void SetCommand(const std::string& Value) { SetString(0, Value); }
    void SetParameters(const std::string& Value) { SetString(1, Value); }
    void SetDefaultDir(const std::string& Value) { SetString(2, Value); }
    // The shell's code of the last failed start, 0 before any.
    int32_t LastError() const { return lastError_; }

    bool AutoStart() const { return autoStart_; }
    // The start timer (1000 ms) runs exactly while AutoStart: at the second of StartTime
    // it starts the command.
    void SetAutoStart(bool Value);
    // With Wait, Execute holds the main thread until the started program ends.
    bool Wait = false;
    TVeskDateTime* StartTime() const { return startTime_.get(); }
    // Copies Value.
    void SetStartTime(TVeskDateTime* Value);
    bool UseGlobalTimer() const { return useGlobalTimer_; }
    // Moves the start timer (and a later watch timer) to the library's shared pool.
    void SetUseGlobalTimer(bool Value);

    // Fired with a nil Sender when the shell refuses the start.
    vcl::TNotifyEvent OnError;
    // Fired once the started program has ended, at the first watch tick (every 500 ms)
    // after its end; only for the program of the newest start.
    vcl::TNotifyEvent OnFinished;
    vcl::TNotifyEvent OnBeforeStart;
    vcl::TNotifyEvent OnAfterStart;
    std::string About;

    // Starts the command: OnBeforeStart, the shell, OnError or the watch (and with Wait
    // the wait for the program), OnAfterStart. A program of an earlier start is
    // forgotten (and reaped when it ends).
    void Execute();
    // Whether a started program is being watched.
    bool Watching() const { return watchTimer_ != nullptr; }

    void DefineProperties(vcl::TFiler& Filer) override;

private:
    void StartTick(vcl::TObject* Sender);
    void WatchTick(vcl::TObject* Sender);
    void StopWatching();
    bool Designing() const;

    std::string strings_[3];
    int32_t lastError_ = 0;
    bool autoStart_ = false;
    bool useGlobalTimer_ = false;
    std::unique_ptr<TVeskDateTime> startTime_;
    std::unique_ptr<TVeskTimer> startTimer_;
    std::unique_ptr<TVeskTimer> watchTimer_;
    // A watch timer stopped from inside its own tick, freed at the next chance.
    std::unique_ptr<TVeskTimer> retiredTimer_;
    std::unique_ptr<os::ChildProcess> process_;
};

// The clock the start tick compares with StartTime (tests replace it); an empty function
// restores the local wall clock.
void SetStarterClock(std::function<os::TDateTime()> Clock);

} // namespace widgets
