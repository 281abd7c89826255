#include "ox_reader.h"

namespace rules {

TOxReader::TOxReader(vcl::TObject* Sender, bool KeepLines)
    : sender_(Sender), keepLines_(KeepLines), consoleOutput_(std::make_unique<vcl::TStringList>()) {}

TOxReader::~TOxReader() {
    Stop();
}

void TOxReader::Start(const std::shared_ptr<os::ChildProcess>& Process, os::ProcessStream Stream,
                      vcl::HWND Window, std::function<void()> Ended) {
    Stop();
    // A new process starts on a new line, whatever the last one left unfinished.
    line_ = TConsoleLine();
    pending_.clear();
    ended_ = std::move(Ended);
    thread_ = new TOxReadThread(Process, Stream, Window, this);
    thread_->SetEndedHook([this](TOxThread&) { ThreadEnded(); });
    thread_->Start();
}

void TOxReader::Stop() {
    if (thread_ != nullptr)
        thread_->Detach();
    thread_ = nullptr;
    ended_ = nullptr;
}

void TOxReader::TakeBlocks() {
    while (thread_ != nullptr) {
        const std::string bytes = thread_->TakeAll();
        if (bytes.empty())
            break;
        const std::string_view view(bytes);
        for (size_t start = 0; start < view.size(); start += OxBlockSize)
            ParseBlock(view.substr(start, OxBlockSize));
    }
    DeliverPending();
}

// An owner's handler may pump messages (an engine waiting for "readyok" does) and so reach
// TakeBlocks again: lines are queued first and handed out one by one from the front, so the
// inner call goes on with the next line and the order stays the stream's.
void TOxReader::DeliverPending() {
    while (!pending_.empty()) {
        const TDelivery delivery = std::move(pending_.front());
        pending_.pop_front();
        Deliver(delivery);
    }
}

// Runs on the main thread while the thread object still exists.
void TOxReader::ThreadEnded() {
    TakeBlocks();
    line_.Flush([this](const std::string& Line, bool StartsOnNewLine, bool, bool Cut) {
        // The stream is over, so its last text is a whole line.
        Queue(Line, StartsOnNewLine, true, Cut);
    });
    thread_ = nullptr;
    DeliverPending();
    if (std::function<void()> ended = std::move(ended_))
        ended();
}

void TOxReader::ParseBlock(std::string_view Block) {
    if (OnRawRead)
        OnRawRead(sender_, std::string(Block));
    line_.Parse(Block, [this](const std::string& Line, bool StartsOnNewLine, bool Complete, bool Cut) {
        Queue(Line, StartsOnNewLine, Complete, Cut);
    });
}

void TOxReader::Queue(const std::string& Line, bool StartsOnNewLine, bool WholeLine, bool Cut) {
    pending_.push_back({Line, StartsOnNewLine, WholeLine, Cut});
}

void TOxReader::Deliver(const TDelivery& Delivery) {
    if (keepLines_) {
        if (Delivery.StartsOnNewLine || consoleOutput_->Count() == 0)
            consoleOutput_->Add(Delivery.Line);
        else
            consoleOutput_->Put(consoleOutput_->Count() - 1, Delivery.Line);
    }
    if (OnRead)
        OnRead(sender_, Delivery.Line, Delivery.StartsOnNewLine);
    if (Delivery.WholeLine && Delivery.Cut && OnLineCut)
        OnLineCut(sender_);
    if (Delivery.WholeLine && OnReadLine)
        OnReadLine(sender_, Delivery.Line);
}

} // namespace rules
