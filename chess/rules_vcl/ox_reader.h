// One output stream of a child process as its owner sees it: raw blocks and console lines,
// delivered on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ox_process_threads.h"
#include "rules/console_line.h"
#include "vcl/string_list.h"

namespace rules {

using TOxReadEvent = std::function<void(vcl::TObject* Sender, const std::string& S, bool StartsOnNewLine)>;
using TOxRawReadEvent = std::function<void(vcl::TObject* Sender, const std::string& S)>;
// A complete line: ended by a line feed, or the last text of a stream that has ended.
using TOxLineEvent = std::function<void(vcl::TObject* Sender, const std::string& Line)>;
// A whole line longer than ConsoleLineLimit: it arrives cut to the limit, right after this.
using TOxLineCutEvent = std::function<void(vcl::TObject* Sender)>;

class TOxReader {
public:
    // Sender is what the events name as their sender (the runner). With KeepLines the lines
    // are also kept in ConsoleOutput (the runner without coOwnerData).
    TOxReader(vcl::TObject* Sender, bool KeepLines);
    ~TOxReader();

    TOxRawReadEvent OnRawRead;
    TOxReadEvent OnRead;
    TOxLineEvent OnReadLine;
    TOxLineCutEvent OnLineCut;
    void SetKeepLines(bool KeepLines) { keepLines_ = KeepLines; }
    vcl::TStrings* ConsoleOutput() { return consoleOutput_.get(); }

    // Starts a read thread on Stream that posts to Window; Ended runs on the main thread
    // after the reader has parsed what the thread left.
    void Start(const std::shared_ptr<os::ChildProcess>& Process, os::ProcessStream Stream, vcl::HWND Window,
               std::function<void()> Ended);
    // Forgets the thread; it no longer reports (the runner cancels its reads).
    void Stop();
    bool Reading() const { return thread_ != nullptr; }
    // Parses what waits in the thread's buffer, in blocks of OxBlockSize (on WM_OX_READ).
    void TakeBlocks();

private:
    void ThreadEnded();
    struct TDelivery {
        std::string Line;
        bool StartsOnNewLine;
        bool WholeLine; // goes to OnReadLine: ended by a line feed, or the stream's last text
        bool Cut;       // text beyond ConsoleLineLimit was dropped
    };

    void ParseBlock(std::string_view Block);
    void Queue(const std::string& Line, bool StartsOnNewLine, bool WholeLine, bool Cut);
    void DeliverPending();
    void Deliver(const TDelivery& Delivery);

    vcl::TObject* sender_;
    bool keepLines_;
    std::unique_ptr<vcl::TStringList> consoleOutput_;
    TOxReadThread* thread_ = nullptr;
    std::function<void()> ended_;
    TConsoleLine line_;
    std::deque<TDelivery> pending_;
};

} // namespace rules
