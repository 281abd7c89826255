/*
 * Runs a child process and follows it to its end by counting the reports of the threads that watch
 * it. Run sets the count and starts either one wait thread or a console thread with one or two
 * readers. Each end is posted to the hidden window, where the last report returns the runner to
 * idle and fires OnTerminate. Output takes the same way, as messages that make the matching reader
 * hand over its blocks.
 */
#include "ox_create_process.h"

#include "components/method_window.h"
#include "rules/pgn_text.h"

#include <cassert>

namespace rules {

namespace {

os::ProcessOptions ProcessOptionsOf(const TOxCreateProcess& Runner) {
    os::ProcessOptions options;
    std::vector<std::string> words = os::SplitCommandLine(Runner.CommandLine);
    options.program = TrimSpaces(Runner.ApplicationName);
    if (options.program.empty() && !words.empty())
        options.program = words.front();
    if (options.program.empty())
        throw EOXCLException("No program to run: the command line is empty");
    // The first word is dropped even when ApplicationName names the program, so CommandLine must
    // begin with a program word in both cases.
    if (!words.empty())
        options.arguments.assign(words.begin() + 1, words.end());
    options.workingFolder = TrimSpaces(Runner.CurrentDirectory);
    for (int i = 0; i < Runner.Environment.Count(); ++i)
        options.environment.push_back(Runner.Environment.Strings(i));
    options.redirect = Runner.ConsoleOptions.coRedirect;
    options.separateError = Runner.ConsoleOptions.coSeparateError;
    return options;
}

} // namespace

TOxCreateProcess::TOxCreateProcess(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), output_(std::make_unique<TOxReader>(this, false)),
      error_(std::make_unique<TOxReader>(this, false)) {}

TOxCreateProcess::~TOxCreateProcess() {
    // The threads post to the window, so they are detached and the readers freed before it is
    // destroyed.
    StopWaiting();
    output_.reset();
    error_.reset();
    if (window_ != 0)
        components::DeallocateMethodWindow(window_);
}

void TOxCreateProcess::SetWaitForTerminate(bool Value) {
    ResetToIdle();
    waitForTerminate_ = Value;
}

// Refuses while watched threads still have to report. A child in state Started is merely let go,
// not ended.
void TOxCreateProcess::ResetToIdle() {
    if (state_ == TOxProcessState::Watched && threadsRunning_ > 0)
        throw EOXCLException(ProcessRunningMessage);
    state_ = TOxProcessState::Idle;
    process_.reset();
}

void TOxCreateProcess::Run() {
    ResetToIdle();
    const os::ProcessOptions options = ProcessOptionsOf(*this);
    // If the start throws, the state is still idle, because it changes only after this call.
    process_ = os::ChildProcess::Start(options);
    const bool keepLines = !ConsoleOptions.coOwnerData;
    output_->SetKeepLines(keepLines);
    error_->SetKeepLines(keepLines);
    if (options.redirect) {
        state_ = TOxProcessState::Watched;
        // Set before the first thread starts, so that the count is complete when reports arrive:
        // console and output, plus error when it has its own pipe.
        threadsRunning_ = options.separateError ? 3 : 2;
        console_ = new TOxConsoleThread(process_);
        StartWatchingThread(console_);
        const auto reported = [this] { vcl::PostMessage(Window(), WM_OX_THREAD_ENDED, 0, 0); };
        output_->Start(process_, os::ProcessStream::Output, Window(), reported);
        if (options.separateError)
            error_->Start(process_, os::ProcessStream::Error, Window(), reported);
    } else if (waitForTerminate_) {
        state_ = TOxProcessState::Watched;
        threadsRunning_ = 1;
        StartWatchingThread(new TOxWaitForProcessThread(process_));
    } else {
        state_ = TOxProcessState::Started;
    }
}

void TOxCreateProcess::StartWatchingThread(TOxWaitForProcessThread* Thread) {
    watcher_ = Thread;
    // The hook goes in before Start, so that a child ending at once is still noticed.
    Thread->SetEndedHook([this](TOxThread& Ended) { WatchingThreadEnded(Ended); });
    Thread->Start();
}

void TOxCreateProcess::WatchingThreadEnded(TOxThread& Thread) {
    exitCode_ = static_cast<TOxWaitForProcessThread&>(Thread).ExitCode();
    // The thread object frees itself after ending, so no pointer to it may be kept.
    watcher_ = nullptr;
    console_ = nullptr;
    vcl::PostMessage(Window(), WM_OX_THREAD_ENDED, 0, 0);
}

void TOxCreateProcess::ThreadReported() {
    // A report still queued when StopWaiting has returned the runner to idle is ignored here.
    if (state_ != TOxProcessState::Watched || threadsRunning_ == 0)
        return;
    if (--threadsRunning_ > 0)
        return;
    // State and child are cleared before the event, so the handler can call Run again without the
    // running exception.
    state_ = TOxProcessState::Idle;
    process_.reset();
    if (OnTerminate)
        OnTerminate(this, exitCode_);
}

bool TOxCreateProcess::Write(const std::string& S) {
    // console_ is set only with redirection and cleared when its thread ends, so writing at other
    // times returns false.
    return console_ != nullptr && console_->Write(S);
}

bool TOxCreateProcess::Terminate() {
    if (state_ == TOxProcessState::Idle || !process_)
        throw EOXCLException(ProcessNotRunningMessage);
    return process_->Terminate();
}

// Abandons the child without firing OnTerminate, and leaves exitCode_ as it was.
void TOxCreateProcess::StopWaiting() {
    if (state_ != TOxProcessState::Watched)
        return;
    if (watcher_ != nullptr) {
        // Detached before being stopped, so that its end does not come back as a report.
        watcher_->Detach();
        watcher_->Stop();
    }
    watcher_ = nullptr;
    console_ = nullptr;
    output_->Stop();
    error_->Stop();
    process_->Cancel();
    // The last of the threads to let go of the child reaps it, so none stays a zombie.
    process_.reset();
    threadsRunning_ = 0;
    state_ = TOxProcessState::Idle;
}

vcl::HWND TOxCreateProcess::Window() {
    // The window is created on first use and then kept for later runs.
    if (window_ == 0)
        window_ =
            components::AllocateMethodWindow("", [this](vcl::TMessage& Message) { WindowMethod(Message); });
    return window_;
}

void TOxCreateProcess::WindowMethod(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case WM_OX_READ:
        // Posted by this runner's own readers, each naming itself.
        assert(Message.WParam == reinterpret_cast<vcl::WPARAM>(output_.get()) ||
               Message.WParam == reinterpret_cast<vcl::WPARAM>(error_.get()));
        // Comparing addresses finds the reader without dereferencing the pointer in the message.
        for (TOxReader* reader : {output_.get(), error_.get()})
            if (reinterpret_cast<vcl::WPARAM>(reader) == Message.WParam)
                reader->TakeBlocks();
        break;
    case WM_OX_THREAD_ENDED:
        ThreadReported();
        break;
    default:
        Message.Result = vcl::DefWindowProc(window_, Message.Msg, Message.WParam, Message.LParam);
    }
}

} // namespace rules
