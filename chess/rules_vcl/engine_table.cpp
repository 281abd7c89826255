#include "engine_table.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine_log_window.h"
#include "engine_paths.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"
#include "os/user_data_folder.h"

namespace rules {

std::vector<std::unique_ptr<TChessEngine>> EngineTable;
std::vector<std::string> EngineCandidates;

namespace {

bool IsExecutable(const std::string& Path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms perms = fs::status(Path, error).permissions();
    const fs::perms anyExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return !error && (perms & anyExec) != fs::perms::none;
}

// The engine at Index; nullptr outside the table (a player record from a saved game or the
// settings may hold a stale index).
TChessEngine* EngineAt(int32_t Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= EngineTable.size())
        return nullptr;
    TChessEngine* engine = EngineTable[static_cast<size_t>(Index)].get();
    assert(engine && engine->Index == Index); // each engine is listed at the place it records
    return engine;
}

// The listed engine that reports Name; nullptr when none does.
const TChessEngine* ListedUnderName(const std::string& Name) {
    const auto found = std::find_if(EngineTable.begin(), EngineTable.end(),
                                    [&](const auto& engine) { return engine->EngineName == Name; });
    return found == EngineTable.end() ? nullptr : found->get();
}

// Path with links and "." resolved, so one program is known under any of its names; Path
// itself when it cannot be resolved.
std::string CanonicalPath(const std::string& Path) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(Path, error);
    return error ? Path : canonical.string();
}

bool SamePath(const std::string& A, const std::string& B) {
    return CanonicalPath(A) == CanonicalPath(B);
}

bool IsListed(const std::string& Path) {
    return std::any_of(EngineTable.begin(), EngineTable.end(),
                       [&](const auto& engine) { return SamePath(engine->Path(), Path); });
}

constexpr const char* EnginesScanFolder = "Engines/";

// Lists a probed engine that completed its handshake under a name not yet listed; its
// process ends until a player chooses it. The player lists show engines by name alone, so a
// second program of a listed name (the same engine in both engines folders, say) would be
// an entry nobody can tell apart: the first one found stays the only one.
void AddProbed(std::unique_ptr<TChessEngine> Engine, const std::string& Path) {
    if (!Engine->Valid) {
        os::Log("Not listed as a chess engine: " + Path + " (no \"uciok\" in answer to \"uci\")");
        return;
    }
    if (const TChessEngine* listed = ListedUnderName(Engine->EngineName)) {
        os::Log("Chess engine " + Path + " not listed: its name \"" + Engine->EngineName +
                "\" is listed already, for " + listed->Path());
        return;
    }
    Engine->Index = static_cast<int32_t>(EngineTable.size());
    Engine->StopProcess();
    EngineTable.push_back(std::move(Engine));
}

class TEngineHostNeighbour : public IEngineHost {
public:
    void NewGame(int32_t EngineIndex) override {
        if (TChessEngine* engine = EngineAt(EngineIndex))
            engine->NewGame();
    }
    void ClearLog() override {
        if (FCEngine != nullptr)
            FCEngine->MLog->Lines()->Clear();
    }
    void StartThinking(int32_t EngineIndex, const std::string& Fen) override {
        if (EnsureEngineRunning(EngineIndex) < 0)
            throw std::out_of_range("there is no engine " + std::to_string(EngineIndex));
        TChessEngine& engine = *EngineAt(EngineIndex);
        engine.SendPositionFen(Fen);
        engine.Go();
    }
    bool HasLogo(int32_t EngineIndex) override {
        const TChessEngine* engine = EngineAt(EngineIndex);
        return engine && engine->Logo != nullptr;
    }
};

} // namespace

void ScanEngineFolder(const std::string& Folder, const std::string& Base) {
    const std::optional<std::string> folder = os::FindPath(Folder, Base);
    if (!folder || !os::DirectoryExists(*folder))
        return;
    for (const std::string& relative : os::ListFilesRecursive(*folder)) {
        const std::string path = os::JoinPath(*folder, relative);
        if (IsExecutable(path) && !IsSharedLibrary(path))
            EngineCandidates.push_back(path);
    }
}

void ScanEngineFolders() {
    ScanEngineFolder(EnginesScanFolder);
    const std::string data = os::UserDataFolder();
    if (!data.empty() && !SamePath(data, os::ProgramFolder()))
        ScanEngineFolder(EnginesScanFolder, data);
}

void ProbeEngineCandidates() {
    std::vector<std::pair<std::unique_ptr<TChessEngine>, std::string>> probes;
    std::set<std::string> paths;
    for (const std::string& path : EngineCandidates) {
        // Each program is probed once; one of the same name in another folder is another.
        if (IsListed(path) || !paths.insert(CanonicalPath(path)).second)
            continue;
        try {
            probes.emplace_back(std::make_unique<TChessEngine>(path, false), path);
        } catch (const std::exception& e) {
            os::Log("Probing " + path + " failed: " + e.what());
        }
    }
    const auto allAnswered = [&probes] {
        return std::none_of(probes.begin(), probes.end(),
                            [](const auto& probe) { return probe.first->Waiting; });
    };
    // As long as one handshake waits: an engine that loads its tables before it answers is
    // listed, and all candidates share the one wait.
    WaitForReplies(ReplyWaitPasses, allAnswered, "Waiting for the chess engines to start");
    for (auto& [probe, path] : probes) {
        // A program that failed to start or ended is not waiting either.
        probe->Valid = !probe->Waiting && probe->State == EngineIdle && probe->IsRunning();
        AddProbed(std::move(probe), path);
    }
}

void ClearEngineCandidates() {
    EngineCandidates.clear();
}

void RegisterEngine(const std::string& Path) {
    if (IsListed(Path))
        return;
    try {
        AddProbed(std::make_unique<TChessEngine>(Path), Path);
    } catch (const std::exception& e) {
        os::Log("Probing " + Path + " failed: " + e.what());
    }
}

int32_t EnsureEngineRunning(int32_t Index) {
    TChessEngine* engine = EngineAt(Index);
    if (!engine)
        return -1;
    // The program that ignored the abandoned search's "stop" answers nothing at all: a fresh
    // one takes the new search. One that reads its commands takes it itself, the abandoned
    // search's best move dropped when it comes.
    if (engine->StopIgnored())
        engine->StopProcess();
    if (!engine->IsRunning())
        engine->Start();
    return Index;
}

void StopEngineProcess(int32_t Index) {
    if (TChessEngine* engine = EngineAt(Index))
        engine->StopProcess();
}

void FreeAllEngines() {
    EngineTable.clear();
}

void SetBestMoveHandler(const std::function<bool(const std::string& MoveText)>& Handler) {
    for (const auto& engine : EngineTable)
        engine->OnBestMove = Handler;
}

IEngineHost& EngineHostNeighbour() {
    static TEngineHostNeighbour host;
    return host;
}

} // namespace rules
