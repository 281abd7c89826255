#include "chess_engine.h"

#include "engine_log_window.h"
#include "engine_paths.h"
#include "os/date_time.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"
#include "rules/game_state.h"
#include "rules/neighbours.h"
#include "rules/pgn_text.h"
#include "rules/uci_text.h"
#include "vcl/application.h"
#include "vcl/held_input.h"
#include "vcl/sysutils.h"

#include <algorithm>

namespace rules {

namespace {
// A wait that has held the player's input this long (a second) says what it waits for.
constexpr int32_t NoticePasses = 1000 / ReplyWaitPassMs;
constexpr size_t LogoPrefixLength = 5;
// A move is five letters at most; a longer token is junk, shown and logged only in part.
constexpr size_t ShownMoveLength = 20;
constexpr os::LogLimits EngineLineLimits{.linesPerInterval = 100, .intervalMs = 1000, .lineLength = 1024};

// The wait notice shown from Show on, taken away with the wait.
class TShownNotice {
public:
    TShownNotice() = default;
    TShownNotice(const TShownNotice&) = delete;
    TShownNotice& operator=(const TShownNotice&) = delete;
    ~TShownNotice() {
        if (shown_)
            Neighbours().GameView->EndWaitNotice();
    }
    void Show(const std::string& Text) {
        Neighbours().GameView->ShowWaitNotice(Text);
        shown_ = true;
    }

private:
    bool shown_ = false;
};
} // namespace

bool WaitForReplies(int32_t Passes, const std::function<bool()>& Done, const std::string& WaitingFor) {
    const vcl::THeldInput doorsAfterTheWait;
    TShownNotice notice;
    for (int32_t pass = 0; pass < Passes && !Done(); ++pass) {
        // Before the pass, so that its frames show the text.
        if (pass == NoticePasses)
            notice.Show(WaitingFor);
        Neighbours().GameView->WaitRenderingUntil(ReplyWaitPassMs, Done);
        vcl::Application->ProcessMessages();
    }
    return Done();
}

TChessEngine::TChessEngine(const std::string& Path, bool WaitForHandshake)
    : said_(FileNameOf(Path) + ": ", "lines not shown", EngineLineLimits, [this](std::string_view Text) {
          if (!closing_)
              AddLog(std::string(Text));
      }) {
    try {
        Process = std::make_unique<TOxCreateProcess>(nullptr);
        Process->ConsoleOptions = {.coOwnerData = true, .coRedirect = true, .coSeparateError = false};
        Process->SetWaitForTerminate(false);
        folder_ = FolderOf(Path);
        Process->CurrentDirectory = folder_;
        Process->ApplicationName = Path;
        Process->CommandLine = QuoteForCommandLine(Path);
        Process->Output().OnReadLine = [this](vcl::TObject*, const std::string& Line) { HandleLine(Line); };
        Process->Output().OnLineCut = [this](vcl::TObject*) { LineCut(); };
        Process->OnTerminate = [this](vcl::TObject*, uint32_t ExitCode) { Ended(ExitCode); };
        Process->Run();
        ExeName = FileNameOf(Path);
        LoadLogo(Path);
        Timer = std::make_unique<vcl::TTimer>(nullptr);
        Timer->SetEnabled(false);
        Timer->SetInterval(NoResponseMs);
        Timer->SetOnTimer([this](vcl::TObject*) { NoResponse(); });
        abandonStep_ = std::make_unique<vcl::TTimer>(nullptr);
        abandonStep_->SetEnabled(false);
        abandonStep_->SetInterval(NoResponseMs);
        abandonStep_->SetOnTimer([this](vcl::TObject*) { EndIgnoredStop(); });
        if (WaitForHandshake)
            Handshake();
        else
            AskUci();
    } catch (const std::exception& e) {
        Valid = false;
        os::Log("Chess engine " + Path + " cannot be used: " + e.what());
    }
}

TChessEngine::~TChessEngine() {
    closing_ = true;
    try {
        StopProcess();
    } catch (const std::exception& e) {
        os::Log(std::string("Chess engine ") + ExeName + ": " + e.what());
    }
    vcl::DropHeldCall(this);
    Process.reset();
    Logo.reset();
    Timer.reset();
    abandonStep_.reset();
}

void TChessEngine::Handshake() {
    AskUci();
    if (AwaitAnswer("uci", "start"))
        Valid = true;
}

void TChessEngine::AskUci() {
    ClearLog();
    Thinking = false;
    Rejected = 0;
    StopState = 0;
    State = EngineAwaitingUciOk;
    Waiting = true;
    Send("uci");
}

bool TChessEngine::IsRunning() const {
    return Process && Process->State() != TOxProcessState::Idle;
}

void TChessEngine::Start() {
    if (Process->State() == TOxProcessState::Idle) {
        lapsedStep_.reset(); // a fresh program is waited for
        Process->Run();
    }
    Handshake();
    NewGame();
}

// Stops watching as well, so the engine counts as stopped at once and a Start right after
// runs a fresh process instead of talking to the one that is going away.
void TChessEngine::StopProcess() {
    if (!IsRunning())
        return;
    Process->Terminate();
    Process->StopWaiting();
    ForgetOwedBestMoves();
}

void TChessEngine::ForgetOwedBestMoves() {
    awaitingBestMove_ = false;
    staleBestMoves_.clear();
    // An abandoned search's no-response step has no program left to end.
    abandonStep_->SetEnabled(false);
}

bool TChessEngine::IsReady() {
    return AwaitReady("answer");
}

bool TChessEngine::AwaitReady(const std::string& Doing) {
    if (!IsRunning())
        return false;
    State = EngineAwaitingReadyOk;
    if (!Send("isready")) {
        State = EngineIdle;
        return false;
    }
    return AwaitAnswer("isready", Doing);
}

// The protocol's rule: an answer that does not come in time lets the caller go on, and the
// engine, which may only be slow (loading its tables, say), runs on and answers later. Within
// the step the wait ran out in, the engine is not waited for again: a door would otherwise
// hold the player's input for one wait after another (the quiet point's, then the new
// game's).
bool TChessEngine::AwaitAnswer(const std::string& Command, const std::string& Doing) {
    if (lapsedStep_ == vcl::TopLevelPasses())
        return false;
    if (WaitReply(Doing))
        return true;
    if (!IsRunning())
        return false; // the program's end is reported where it ends
    lapsedStep_ = vcl::TopLevelPasses();
    const std::string text = "no answer to \"" + Command + "\" within " +
                             std::to_string(ReplyWaitPasses * ReplyWaitPassMs / 1000) +
                             " s; the game goes on without waiting for it";
    ReportFault(text);
    os::Log("Chess engine " + ExeName + ": " + text);
    return false;
}

void TChessEngine::NewGame() {
    if (!IsRunning())
        return; // Start tells it the new game
    IsReady();
    SendPositionMoves("");
}

void TChessEngine::SendPositionMoves(const std::string& MovesText) {
    const std::string moves = TrimSpaces(MovesText);
    position_ = moves.empty() ? "position startpos" : "position startpos moves " + moves;
    Send(position_);
    Moves = moves;
}

void TChessEngine::SendPositionFen(const std::string& Fen) {
    position_ = "position fen " + TrimSpaces(Fen);
    Send(position_);
    IsReady();
}

void TChessEngine::Go() {
    if (State == EngineThinking)
        return;
    State = EngineThinking;
    Thinking = true;
    ++searches_;
    StopState = 0;
    askedReady_ = false;
    if (!Send("go depth " + std::to_string(SearchDepth))) {
        GiveUp("stopped");
        return;
    }
    awaitingBestMove_ = true;
    ArmTimer(ThinkSilenceMs);
}

void TChessEngine::StopThinking() {
    if (Thinking) {
        Send("stop");
        StopState = EngineStopSent;
    }
    ArmTimer(NoResponseMs);
}

void TChessEngine::AbandonSearch() {
    if (!Thinking)
        return;
    const bool answered = !awaitingBestMove_; // its best move is held: it goes with the search
    BecomeIdle();
    if (answered || !Send("stop"))
        return;
    // This "stop" gets its full wait, however long the ones before it still have.
    staleBestMoves_.back() = vcl::GetTickCount() + NoResponseMs;
    ArmAbandonStep();
    AwaitReady("stop");
}

void TChessEngine::ArmAbandonStep() {
    abandonStep_->SetEnabled(false);
    const auto owed = std::find_if(staleBestMoves_.begin(), staleBestMoves_.end(),
                                   [](const std::optional<uint32_t>& Due) { return Due.has_value(); });
    if (owed == staleBestMoves_.end())
        return;
    // A wait already over runs out at the next pass; the clock wraps like a 32-bit counter.
    const int32_t left = static_cast<int32_t>(**owed - vcl::GetTickCount());
    abandonStep_->SetInterval(static_cast<uint32_t>(std::max(left, int32_t{1})));
    abandonStep_->SetEnabled(true);
}

// Setting the interval again starts the wait afresh.
void TChessEngine::ArmTimer(uint32_t Milliseconds) {
    Timer->SetEnabled(false);
    Timer->SetInterval(Milliseconds);
    Timer->SetEnabled(true);
}

bool TChessEngine::WaitReply(const std::string& Doing) {
    Waiting = true;
    // A program that ends meanwhile (or is ended by the no-response step) answers nothing.
    WaitForReplies(
        ReplyWaitPasses, [this] { return !Waiting || !IsRunning(); },
        "Waiting for the engine " + ShownName() + " to " + Doing);
    return !Waiting && IsRunning();
}

// Each command ends with a plain line feed: some engines do not read a line that ends in
// CR LF. A command that does not fit the runner's queue, or finds the program not running,
// is dropped and logged; the next one is sent anyway.
bool TChessEngine::Send(const std::string& Command) {
    if (IsRunning() && Process->Write(Command + "\n"))
        return true;
    constexpr size_t Shown = 60;
    const std::string text = "the command \"" + Command.substr(0, Shown) +
                             (Command.size() > Shown ? "..." : "") + "\" was not sent (" +
                             (IsRunning() ? "input closed or its queue full" : "the program does not run") +
                             ")";
    os::Log("Chess engine " + ExeName + ": " + text);
    ReportFault(text);
    return false;
}

void TChessEngine::ClearLog() {
    try {
        // Not flushed to the disk: every engine start empties its log, the program's start
        // among them, and a lost empty log costs nothing.
        os::WriteFileAtomically(EngineLogFilePath(Index), "", os::WriteDurability::ForReaders);
    } catch (const std::exception& e) {
        os::Log("Cannot clear the log of engine " + std::to_string(Index) + ": " + e.what());
    }
}

void TChessEngine::AddLog(const std::string& Text) {
    UpdateEngineLogWindow();
    FCEngine->MLog->Lines()->Add(Text);
    if (Neighbours().Shell->DebugSwitch())
        AppendDebugLog(Text);
}

// Faults of an engine in the table go to the log window; the game goes on. While probing,
// the program is simply not listed.
void TChessEngine::ReportFault(const std::string& Text) {
    if (Index >= 0)
        AddLog(EngineName + ": " + Text);
}

void TChessEngine::AppendDebugLog(const std::string& Text) {
    const size_t dot = ExeName.find('.');
    if (dot == std::string::npos)
        return;
    const std::string line = os::FormatDateTime("c", os::Now()) + ": " + Text + "\r\n";
    os::AppendToFile(folder_ + ExeName.substr(0, dot + 1) + "log", line);
}

// No UCI line comes near the limit: the program misbehaves. The cut line is handled still,
// as its start may be all there is of a reply.
void TChessEngine::LineCut() {
    if (Index >= 0)
        said_.Log(EngineName + ": sent a line longer than " + std::to_string(ConsoleLineLimit) +
                  " bytes; it was cut");
}

void TChessEngine::HandleLine(const std::string& Line) {
    if (Neighbours().Shell->DebugSwitch())
        said_.Log(Line);
    // An engine that answers is waited for again, in this step as well.
    if (HasKeyword(Line, "uciok") || HasKeyword(Line, "readyok"))
        lapsedStep_.reset();
    if (State == EngineThinking) {
        // Whatever a thinking engine says goes to the log window, so its faults can be read.
        if (!Neighbours().Shell->DebugSwitch())
            said_.Log(EngineName + ": " + Line);
        // Any line, "readyok" or not, shows the engine alive: its silence starts afresh.
        if (StopState != EngineStopSent) {
            askedReady_ = false;
            ArmTimer(ThinkSilenceMs);
        }
    }
    // Whatever the engine waits for: a best move answers a "go", never an "isready".
    if (const std::optional<std::string> move = ParseBestMove(Line)) {
        HandleBestMove(Line, *move);
        return;
    }
    switch (State) {
    case EngineAwaitingUciOk:
        if (HasKeyword(Line, "id name"))
            EngineName = TextAfterKeyword(Line, "name").value_or("");
        if (HasKeyword(Line, "id author"))
            Author = TextAfterKeyword(Line, "author").value_or("");
        if (HasKeyword(Line, "uciok")) {
            Waiting = false;
            State = EngineIdle;
        }
        break;
    case EngineAwaitingReadyOk:
        // It says that the engine reads its commands, nothing about a search.
        if (HasKeyword(Line, "readyok")) {
            Waiting = false;
            State = EngineIdle;
        }
        break;
    default:
        break;
    }
}

// Best moves come in the order of their "go"s: those owed by searches that nobody waits for
// any more come first, whatever was answered between.
void TChessEngine::HandleBestMove(const std::string& Line, const std::string& Move) {
    if (!staleBestMoves_.empty()) {
        said_.Log(EngineName + ": the stopped search's " + Line + " is dropped");
        staleBestMoves_.pop_front();
        ArmAbandonStep();
        return;
    }
    if (!awaitingBestMove_) {
        said_.Log(EngineName + ": " + Line + " answers no search and is dropped");
        return;
    }
    awaitingBestMove_ = false;
    vcl::RunOutsideHold(this, [this, search = searches_, Move] {
        if (search == searches_ && Thinking)
            TakeBestMove(Move);
    });
}

void TChessEngine::TakeBestMove(const std::string& Move) {
    BestMove = Move;
    if (StopState == EngineStopSent)
        StopState = 0;
    if (OnBestMove && !OnBestMove(BestMove)) {
        ++Rejected;
        GiveUp("played an illegal move: " + os::CutForLog(BestMove, ShownMoveLength));
        return;
    }
    Rejected = 0;
    BecomeIdle();
}

void TChessEngine::BecomeIdle() {
    // A search that ends before its best move came still owes it.
    if (awaitingBestMove_) {
        awaitingBestMove_ = false;
        staleBestMoves_.emplace_back();
    }
    vcl::DropHeldCall(this);
    Thinking = false;
    State = EngineIdle;
    StopState = 0;
    askedReady_ = false;
    // Nothing is left to time: a step left running would call back about an engine that has
    // answered, and the silence time-out after every move.
    Timer->SetEnabled(false);
}

void TChessEngine::GiveUp(const std::string& What) {
    const std::string text = ShownName() + " " + What;
    if (Index >= 0)
        AddLog(text);
    os::Log("Chess engine " + ExeName + ": " + What);
    Waiting = false;
    BecomeIdle();
    if (OnNoResponse)
        OnNoResponse(EngineStopSent, text);
}

std::string TChessEngine::ShownName() const {
    return EngineName.empty() ? ExeName : EngineName;
}

// The program ended by itself. While it was thinking it gives up its turn.
void TChessEngine::Ended(uint32_t ExitCode) {
    lapsedStep_.reset();
    ForgetOwedBestMoves();
    ReportFault("the program ended by itself (exit code " + std::to_string(ExitCode) + ")");
    if (Thinking) {
        GiveUp("stopped");
        return;
    }
    Waiting = false;
    BecomeIdle();
}

void TChessEngine::NoResponse() {
    Timer->SetEnabled(false);
    if (vcl::CallHeld(this))
        return; // it has answered (its best move waits for the end of a wait), or a fresh
                // program is about to take its search
    if (!Thinking) {
        if (OnNoResponse)
            OnNoResponse(StopState, NoResponseText);
        return;
    }
    if (StopState == EngineStopSent) {
        GiveUp("did not answer");
        return;
    }
    if (askedReady_) {
        ReportFault("no answer to \"isready\" after " + std::to_string(ThinkSilenceMs / 1000) +
                    " s of silence while thinking");
        GiveUp("did not answer");
        return;
    }
    AskIfAlive();
}

// The search abandoned at a door never answered "stop". The game it searched for is gone, so
// nobody's turn is given up and the players stay as chosen; its program ends, and a fresh one
// takes the search asked of it since, or the next one. The search it holds may also hang, so
// its late answer is not waited for.
void TChessEngine::EndIgnoredStop() {
    abandonStep_->SetEnabled(false);
    if (staleBestMoves_.empty())
        return;
    const std::string text = "no answer to \"stop\" within " + std::to_string(NoResponseMs / 1000) +
                             " s; its program is ended and starts afresh when next needed";
    ReportFault(text);
    os::Log("Chess engine " + ExeName + ": " + text);
    StopProcess();
    // The start waits for the handshake: not in the middle of another wait. A search begun
    // meanwhile has started the program itself.
    if (Thinking)
        vcl::RunOutsideHold(this, [this, search = searches_] {
            if (search == searches_ && Thinking && !IsRunning())
                RestartSearch();
        });
}

bool TChessEngine::StopIgnored() const {
    return !staleBestMoves_.empty() && lapsedStep_.has_value();
}

void TChessEngine::RestartSearch() {
    const std::string position = position_;
    const uint64_t search = searches_;
    try {
        Start();
    } catch (const std::exception& e) {
        GiveUp("could not be started again: " + std::string(e.what()));
        return;
    }
    if (searches_ != search)
        return; // a frame of the start's waits began another search
    if (!Send(position)) {
        GiveUp("stopped");
        return;
    }
    position_ = position;
    Go();
}

// A searching engine need not say anything until its best move, so a silence alone does not
// end its turn: the protocol's "isready" is answered during a search by an engine that runs.
// Whatever it says next keeps its turn, a late "readyok" or its best move alike. A "readyok"
// that comes only after the best move ends the next wait for one early; the engine reads the
// commands in order all the same, so that costs nothing.
void TChessEngine::AskIfAlive() {
    askedReady_ = true;
    if (!Send("isready")) {
        GiveUp("stopped");
        return;
    }
    ArmTimer(ReadyAnswerMs);
}

// Looks for "<up to five letters of the name>*.bmp" beside the program; an engine in a
// sub-folder of its own may instead bring "logo.bmp". A logo that cannot be read only
// costs the picture, never the engine.
void TChessEngine::LoadLogo(const std::string& Path) {
    const std::string name = FileNameOf(Path);
    const std::string prefix = name.substr(0, std::min(name.find('.'), LogoPrefixLength));
    std::string logoFile;
    const std::vector<os::FolderEntry> matches = os::ListFolder(folder_, prefix + "*.bmp");
    if (!matches.empty())
        logoFile = folder_ + matches.front().name;
    else if (!IsEnginesFolder(folder_))
        logoFile = os::FindPath("logo.bmp", folder_).value_or("");
    if (logoFile.empty() || !os::FileExists(logoFile))
        return;
    try {
        auto logo = std::make_unique<vcl::TBitmap>();
        logo->LoadFromFile(logoFile);
        Logo = std::move(logo);
    } catch (const std::exception& e) {
        os::Log("Engine logo " + logoFile + " cannot be read: " + e.what());
    }
}

} // namespace rules
