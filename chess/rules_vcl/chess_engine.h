// TChessEngine: one external UCI engine program, run through a process runner with its
// standard streams on pipes and driven line by line. Everything runs on the main thread;
// waiting for a reply pumps messages (and renders the 3D scene) instead of blocking.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "os/log_limiter.h"
#include "ox_create_process.h"
#include "vcl/bitmap.h"
#include "vcl/timers.h"

namespace rules {

// What the engine is waiting for (State).
enum : uint8_t {
    EngineIdle = 0,
    EngineAwaitingUciOk = 1,
    EngineAwaitingReadyOk = 2,
    EngineThinking = 3,
};
// StopState after "stop" was sent while thinking.
constexpr uint8_t EngineStopSent = 4;

// Text handed to OnNoResponse.
inline constexpr const char* NoResponseText = "[Chess Engine]: No response";
// A thinking engine that says nothing for this long is asked "isready": the protocol asks a
// search for no "info" lines, and a deep one may stay silent far longer.
inline constexpr uint32_t ThinkSilenceMs = 30000;
// How long a silent thinking engine has to answer that "isready" (or say anything else)
// before it counts as stuck.
inline constexpr uint32_t ReadyAnswerMs = 5000;
// The no-response wait after "stop".
inline constexpr uint32_t NoResponseMs = 5000;
// A wait for "uciok" or "readyok": at most this many passes of ReplyWaitPassMs, about 5 s.
inline constexpr int32_t ReplyWaitPasses = 101;
inline constexpr int32_t ReplyWaitPassMs = 50;

// Pumps messages (and renders the 3D scene) in up to Passes passes of ReplyWaitPassMs until Done
// answers true; a pass ends as soon as it does. False when the passes ran out first. The
// player's input waits meanwhile; once the wait has lasted a second (20 passes) the game
// view says WaitingFor (IGameView::ShowWaitNotice) until it ends.
bool WaitForReplies(int32_t Passes, const std::function<bool()>& Done, const std::string& WaitingFor);

class TChessEngine : public vcl::TObject {
public:
    // Starts the program at Path and runs the handshake; without WaitForHandshake it only
    // sends "uci" (see AskUci). Never throws: any failure leaves Valid False.
    explicit TChessEngine(const std::string& Path, bool WaitForHandshake = true);
    // Ends the process and frees the runner, the logo and the timer.
    ~TChessEngine() override;

    std::unique_ptr<TOxCreateProcess> Process;
    int32_t Index = -1;     // position in EngineTable; -1 until added
    bool Waiting = false;   // a handshake or ready wait runs
    bool Valid = false;     // "uciok" arrived in time once
    bool Thinking = false;  // "go depth" sent, no best move accepted yet
    std::string ExeName;    // file name without folder
    std::string EngineName; // from "id name"
    std::string Author;     // from "id author"
    std::string Moves;      // moves of the last "position startpos"
    std::string BestMove;   // move text of the last "bestmove"
    int32_t Rejected = 0;   // best moves in a row that OnBestMove refused
    uint8_t State = EngineIdle;
    // The no-response timer: 5000 ms after StopThinking; while thinking, also the engine's
    // silence (ThinkSilenceMs since its last line), then the wait for its answer to the
    // "isready" that the silence brings (ReadyAnswerMs).
    std::unique_ptr<vcl::TTimer> Timer;
    uint8_t StopState = 0;
    // True when the move (e2e4, e7e8q) was accepted and played.
    std::function<bool(const std::string& MoveText)> OnBestMove;
    // Called with StopState 4 when a thinking engine gave up its turn: it did not answer in
    // time (after "stop", or to "isready" after a silence), its best move was refused, or the
    // program ended; the text names the engine and what happened. Called with the StopState
    // (NoResponseText) when the timer armed by StopThinking outside a search runs out.
    std::function<void(uint8_t StopState, const std::string& Text)> OnNoResponse;
    std::unique_ptr<vcl::TBitmap> Logo;

    // Sends "uci" and waits for "uciok"; Valid becomes True when it came. Without it in time
    // the program runs on and Valid stays as it was (see IsReady for the wait).
    void Handshake();
    // Sends "uci" without waiting: Waiting clears when "uciok" comes, which the caller then
    // takes as Valid.
    void AskUci();
    bool IsRunning() const;
    // Runs the process unless it runs, then Handshake and NewGame (whose "isready" is not
    // waited for when the handshake's wait ran out). Start failures pass on.
    void Start();
    // Ends the process when it runs; the best moves it owes and an abandoned search's
    // no-response step go with it.
    void StopProcess();
    // Sends "isready"; True when "readyok" came in time. False at once, with nothing sent,
    // when the program does not run. Without "readyok" in time it answers False and the
    // caller goes on (the next command is sent anyway): the engine runs on, may answer later,
    // and the log window and the log say that it did not answer. Once a wait for an engine
    // has run out (here or in Handshake), it is not waited for again within the same step
    // (vcl::TopLevelPasses: one door with all its waits) unless it answers meanwhile: "isready"
    // is sent, and False comes at once.
    bool IsReady();
    // "isready", then "position startpos"; nothing for an engine whose program does not run,
    // which hears of the new game when it starts.
    void NewGame();
    // "position startpos [moves ...]"; does not wait.
    void SendPositionMoves(const std::string& MovesText);
    // "position fen ...", then waits for "readyok".
    void SendPositionFen(const std::string& Fen);
    // "go depth " + SearchDepth unless thinking already; arms the silence time-out. An engine
    // that cannot be sent the command gives up its turn at once. A search may be silent as long
    // as the engine answers the "isready" that each silence brings. The program owes one
    // "bestmove" for every "go": while a search abandoned before still owes its own, the next
    // "bestmove" is that one's and is dropped, and this search's answer is the one after it.
    void Go();
    // Sends "stop" while thinking; always arms the no-response timer.
    void StopThinking();
    // Ends a search whose answer nobody wants any more (the game is being replaced): sends
    // "stop" and waits until the engine is ready again ("isready", as IsReady waits). Its best
    // move, the only answer to "stop", is dropped whenever it comes, also after "readyok" and
    // after a new "go" (by count, see Go); one that has come already is dropped with it.
    // Nothing when not thinking. Each such "stop" gets a no-response step of its own: when its
    // search's best move has not come NoResponseMs after it, the program is ended, and a
    // search asked of it meanwhile is taken by a fresh program (started once no wait is left:
    // vcl::RunOutsideHold); a later one starts it. No turn is given up (OnNoResponse hears
    // nothing), as the game the abandoned search was for is gone.
    void AbandonSearch();
    // An abandoned search owes its best move and a wait for the program has run out since
    // without an answer: it reads no commands, so a new search would only wait for it too.
    bool StopIgnored() const;
    // Pumps messages for up to ReplyWaitPasses passes until a reply clears Waiting; a pass
    // ends as soon as the reply is in, so a prompt engine costs no fixed wait. False when no
    // reply came or the program ended meanwhile. A longer wait says "Waiting for the engine
    // <name> to <Doing>".
    bool WaitReply(const std::string& Doing);
    // Creates or empties this engine's log file ("<Index>.log" in the engines folder).
    void ClearLog();
    // Appends Text to the log window.
    void AddLog(const std::string& Text);
    // Acts on one complete line from the engine.
    void HandleLine(const std::string& Line);
    // The program's path as it was started.
    std::string Path() const { return folder_ + ExeName; }

private:
    bool Send(const std::string& Command);
    // IsReady, whose wait says that the engine is to Doing.
    bool AwaitReady(const std::string& Doing);
    // WaitReply for the answer to Command, unless a wait ran out in this step already; one
    // that runs out is reported in the log window and the log.
    bool AwaitAnswer(const std::string& Command, const std::string& Doing);
    void NoResponse();
    // Sets abandonStep_ for the first owed "stop", or turns it off when none is owed.
    void ArmAbandonStep();
    // The abandoned search's no-response step has run out.
    void EndIgnoredStop();
    // A fresh program for the search whose program ignored an abandoned search's "stop": the
    // handshake, the new game, the search's position and "go". One that cannot be started
    // gives up the turn.
    void RestartSearch();
    void AskIfAlive();
    // No search and no time-out left: the state after a best move, a given-up turn, an
    // abandoned search or the program's end.
    void BecomeIdle();
    // Ends the search: the log window and OnNoResponse hear "<name> <What>".
    void GiveUp(const std::string& What);
    std::string ShownName() const;
    void ArmTimer(uint32_t Milliseconds);
    void Ended(uint32_t ExitCode);
    // A best move that comes while the program waits (a piece on its way, a question open) is
    // taken once the wait has ended, as a door pressed meanwhile is; the engine has answered,
    // so a silence time-out running out meanwhile ends nothing. A new search or an abandoned
    // one drops it.
    void HandleBestMove(const std::string& Line, const std::string& Move);
    void TakeBestMove(const std::string& Move);
    // The program that owed the best moves has gone.
    void ForgetOwedBestMoves();
    void LoadLogo(const std::string& Path);
    void ReportFault(const std::string& Text);
    void LineCut();
    void AppendDebugLog(const std::string& Text);

    std::string folder_; // the engine's folder
    // A thinking engine was asked "isready" after a silence and has said nothing since.
    bool askedReady_ = false;
    // The step (vcl::TopLevelPasses) in which a wait for this engine ran out, until it answers
    // or its program ends.
    std::optional<uint64_t> lapsedStep_;
    uint64_t searches_ = 0; // the "go" commands sent: a held best move belongs to the last
    // The running program's owed best moves: the running search's own (its "go" was sent and
    // no "bestmove" has come for it), and those of searches abandoned or given up before it,
    // which come first, in the order of their "go"s. Each of these holds when its abandoned
    // search's "stop" has waited NoResponseMs (by vcl::GetTickCount); none for a search that
    // was not sent one.
    bool awaitingBestMove_ = false;
    std::deque<std::optional<uint32_t>> staleBestMoves_;
    // The no-response step of the abandoned searches: runs until the first "stop" still owed an
    // answer has had its full wait; every owed best move that comes sets it for the next one.
    std::unique_ptr<vcl::TTimer> abandonStep_;
    // The last "position" command: a fresh program that takes over a search is sent it again.
    std::string position_;
    // What the engine says on its way to the log window: a program that floods it shows a
    // hundred lines a second and a count.
    bool closing_ = false; // the count held back is not shown while the engine goes
    os::LogLimiter said_;
};

} // namespace rules
