// TOxCreateProcess: runs a program as a child process and, with coRedirect, connects its
// standard input, output and error to pipes. Worker threads read the output and feed the
// input; every event reaches the owner on the main thread, through messages the threads
// post to the runner's hidden window. The engine host runs each engine through one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ox_reader.h"
#include "vcl/classes.h"
#include "vcl/string_list.h"
#include "vcl/sysutils.h"

namespace rules {

class EOXCLException : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

inline constexpr const char* ProcessRunningMessage = "Cannot perform this operation when process is running";
inline constexpr const char* ProcessNotRunningMessage = "Process is not running";

struct TOxConsoleOptions {
    bool coOwnerData = true;      // lines are only delivered, not kept in ConsoleOutput
    bool coRedirect = false;      // standard input, output and error through pipes
    bool coSeparateError = false; // standard error through a pipe of its own, else merged
};

enum class TOxProcessState { Idle, Started, Watched };

using TOxTerminateEvent = std::function<void(vcl::TObject* Sender, uint32_t ExitCode)>;

class TOxCreateProcess : public vcl::TComponent {
public:
    explicit TOxCreateProcess(vcl::TComponent* AOwner);
    // Stops watching (the child keeps running unless it was terminated), frees the readers
    // and destroys the hidden window.
    ~TOxCreateProcess() override;

    // The program file; empty: the first word of CommandLine.
    std::string ApplicationName;
    // Program and arguments, split by the original platform's quoting rules.
    std::string CommandLine;
    // Working folder of the child; empty: the parent's.
    std::string CurrentDirectory;
    // name=value lines; empty: the child inherits the parent's environment.
    vcl::TStringList Environment;
    TOxConsoleOptions ConsoleOptions;

    // Without coRedirect: watch the process with a wait thread. Setting it while watched
    // threads run raises EOXCLException.
    bool WaitForTerminate() const { return waitForTerminate_; }
    void SetWaitForTerminate(bool Value);

    TOxTerminateEvent OnTerminate;
    // Standard output (and merged standard error). OnReadLine sees complete lines only.
    TOxReader& Output() { return *output_; }
    // Standard error with coSeparateError.
    TOxReader& Error() { return *error_; }

    TOxProcessState State() const { return state_; }
    // The exit code the watching thread stored (0xFFFFFFFF when it was stopped).
    uint32_t ExitCode() const { return exitCode_; }

    // Starts the program. Raises EOXCLException while watched threads still run, and
    // os::OsError when the program cannot be started.
    void Run();
    // Queues S for the child's input: False without a console thread, when the input is
    // closed or S does not fit into the 1024-byte queue.
    bool Write(const std::string& S);
    bool WriteLn(const std::string& S) { return Write(S + "\r\n"); }
    // Ends the child at once with exit code 0; the state changes when the watching threads
    // report. Raises EOXCLException when idle. False when the child had already ended.
    bool Terminate();
    // Detaches the threads (they no longer report), lets go of the child (reaped once it
    // has ended) and returns to idle.
    void StopWaiting();

private:
    void ResetToIdle();
    vcl::HWND Window();
    void WindowMethod(vcl::TMessage& Message);
    void StartWatchingThread(TOxWaitForProcessThread* Thread);
    void WatchingThreadEnded(TOxThread& Thread);
    void ThreadReported();

    std::shared_ptr<os::ChildProcess> process_;
    TOxProcessState state_ = TOxProcessState::Idle;
    uint32_t exitCode_ = 0;
    TOxWaitForProcessThread* watcher_ = nullptr;
    TOxConsoleThread* console_ = nullptr;
    std::unique_ptr<TOxReader> output_;
    std::unique_ptr<TOxReader> error_;
    vcl::HWND window_ = 0;
    int threadsRunning_ = 0;
    bool waitForTerminate_ = true;
};

} // namespace rules
