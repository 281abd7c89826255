#include "game_controller.h"

#include "engine_table.h"

#include "rules/computer_move.h"
#include "rules/evaluate.h"
#include "rules/fen.h"
#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/make_move.h"
#include "rules/move_request.h"
#include "rules/neighbours.h"
#include "rules/search.h"
#include "rules/turn_state.h"

#include "os/log.h"
#include "vcl/held_input.h"

namespace rules {

std::unique_ptr<TThinkThread> ThinkThread;
vcl::HWND MainWindowHandle = 0;

namespace {

constexpr int32_t SuggestionDepth = 4;

bool PlaysWithEngine(int32_t player) {
    const TPlayerInfo& p = Players[static_cast<size_t>(player)];
    return p.Computer && p.EngineIndex >= 0;
}

// The engine of this request (-1 the own search), with SearchDepth set for it.
int32_t ChooseEngine(bool suggest) {
    if (suggest) {
        const int32_t other = 1 - PlayerIndex;
        if (PlaysWithEngine(other)) {
            SetSearchDepth(Players[static_cast<size_t>(other)].Depth);
            return Players[static_cast<size_t>(other)].EngineIndex;
        }
        SetSearchDepth(SuggestionDepth);
        return -1;
    }
    const TPlayerInfo& p = Players[static_cast<size_t>(PlayerIndex)];
    SetSearchDepth(p.Depth);
    return p.EngineIndex;
}

// The side to move could take the opposing king: the position is over before it starts.
void EndOnCapturableKing() {
    const TNeighbours& n = Neighbours();
    AnnounceMate(PlayerIndex);
    n.GameView->SetThinkingState(false, "", 0, -1);
    n.Widgets->SetPressed(TShellButton::Suggest, false);
    if (n.Shell->IsComputerMatch())
        n.Shell->StopClick();
    SetGameOver(true);
}

int32_t EngineGlyph(int32_t engine) {
    if (Neighbours().Engines->HasLogo(engine))
        return EngineLogoGlyph + engine;
    return TurnSide == White ? WhiteComputerGlyph : BlackComputerGlyph;
}

// The probe's wait renders no frame: a frame's tick reads the game state that the search
// owns until it has ended, and a search of depth one takes no time worth a frame.
void WaitForThinkThread() {
    TThinkThread& thread = *ThinkThread;
    vcl::WaitHandlingSends([&thread] { return thread.IsFinished(); });
}

// The search's verdict on the position, taken on the main thread once the search has ended:
// no move that keeps the king ends the game.
void TakeSearchVerdict(const TThinkThread& Thread) {
    if (EveryMoveLosesTheKing(Thread.BestScore))
        SetGameOver(true);
}

void StartOwnSearch(bool wait) {
    FreeThinkThread();
    auto thread = std::make_unique<TThinkThread>(MainWindowHandle);
    thread->SetPriority(vcl::TThreadPriority::tpHigher);
    thread->BestScore = 0;
    StartThinkThread(std::move(thread));
    if (!wait)
        return;
    WaitForThinkThread();
    TakeSearchVerdict(*ThinkThread);
    if (GameOver)
        AnnounceGameEnd();
}

// An engine that cannot be started (its program is gone or broken) must not leave the game
// thinking for ever.
void StartEngineThinking(int32_t engine) {
    try {
        Neighbours().Engines->StartThinking(engine, CurrentFEN());
    } catch (const std::exception& e) {
        os::Log("Engine " + std::to_string(engine) + " cannot think: " + e.what());
        AnnounceEngineFailure();
    }
}

void PlaySearchResult(uint64_t Serial) {
    TThinkThread* thread = ThinkThread.get();
    if (thread == nullptr || thread->Serial != Serial)
        return;
    if (!thread->Abandoned()) {
        TakeSearchVerdict(*thread);
        ApplyComputerMove();
    }
    // The move is played; what the player did meanwhile comes next and must not find the
    // computer thinking.
    if (ThinkThread.get() == thread)
        thread->ResultTaken();
}

} // namespace

void BeginTurn(bool Suggest) {
    SetGameOver(false);
    if (PlaysWithEngine(PlayerIndex) || (Suggest && PlaysWithEngine(1 - PlayerIndex)))
        ProbeGameOver();
    if (GameOver)
        AnnounceGameEnd();
    else
        StartComputerMove(Suggest, false, false);
}

void ProbeGameOver() {
    ResetPly();
    const TProbeScope probe(1);
    StartComputerMove(true, true, true);
}

void StartComputerMove(bool Suggest, bool ProbeOnly, bool Wait) {
    const TNeighbours& n = Neighbours();
    BeginMoveRequest(Suggest, ProbeOnly);
    int32_t engine = -1;
    // A probe waits for its end and takes no input meanwhile: the notation stays as the
    // caller has it.
    if (!ProbeOnly) {
        n.Shell->SetNotationEnabled(false);
        engine = ChooseEngine(Suggest);
        n.GameView->SetPickMode(0);
    }
    if (Evaluate(-ScoreBound, ScoreBound, SideToMove) == ScoreBound) {
        EndOnCapturableKing();
        return;
    }
    if (PlayBookMove(Suggest))
        return;
    const bool ownSearch = engine < 0 || ProbeOnly;
    ShowThinkingText(" Calculating move...", ownSearch ? OwnSearchGlyph : EngineGlyph(engine));
    if (ownSearch)
        StartOwnSearch(Wait);
    else
        StartEngineThinking(engine);
}

void AbandonComputerMoves() {
    bool abandoned = false;
    // The engines first: their wait renders frames, and a tick inside it may still begin
    // a turn, whose search the step below then ends as well.
    for (const std::unique_ptr<TChessEngine>& engine : EngineTable) {
        if (engine && engine->Thinking) {
            engine->AbandonSearch();
            abandoned = true;
        }
    }
    if (ThinkThread && !ThinkThread->IsFinished()) {
        // The thread never waits for this one; a finishing message already posted, or held
        // for the end of a wait, is dropped.
        ThinkThread->Abandon();
        ThinkThread->WaitFor();
        ThinkThread->ResultTaken();
        vcl::DropHeldCall(&ThinkThread);
        abandoned = true;
    }
    // The ended thread stays until the next search frees it: a wait for it further up the
    // stack (a door opened inside that wait) still holds it.
    if (!abandoned)
        return;
    const TNeighbours& n = Neighbours();
    n.GameView->SetThinkingState(false, "", 0, -1);
    n.Widgets->SetPressed(TShellButton::Suggest, false);
}

void TakeSearchResult(uint64_t Serial) {
    vcl::RunOutsideHold(&ThinkThread, [Serial] { PlaySearchResult(Serial); });
}

void FreeThinkThread() {
    ThinkThread.reset();
}

void StartThinkThread(std::unique_ptr<TThinkThread> Thread) {
    FreeThinkThread();
    ThinkThread = std::move(Thread);
    ThinkThread->Start();
}

void SetMainWindowHandle(vcl::HWND Window) {
    MainWindowHandle = Window;
}

} // namespace rules
