// The engine table: the external UCI engines found beside the program at start-up, by the
// position that a player record stores. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chess_engine.h"
#include "rules/neighbours.h"

namespace rules {

extern std::vector<std::unique_ptr<TChessEngine>> EngineTable;
// Programs found by ScanEngineFolder, waiting to be probed; the caller empties it
// (ClearEngineCandidates).
extern std::vector<std::string> EngineCandidates;

// Appends every executable file (not a shared library) in Folder below Base (by default the
// program folder; found in any case) to EngineCandidates: the programs of sub-folders first,
// depth first.
void ScanEngineFolder(const std::string& Folder, const std::string& Base = "");
// "Engines/" beside the program, then "Engines/" of the user's data folder
// (os::UserDataFolder) when that is another folder, whether the program folder can be
// written or not.
void ScanEngineFolders();
// Starts every candidate at once and asks it "uci"; those that complete the handshake within
// one handshake's wait (ReplyWaitPasses, about 5 s), all together, are added as
// RegisterEngine adds them, in the list's order.
// The others are ended and logged. Each program is probed on its own: one of the same file
// name in another folder as well. A program already listed is not probed again.
void ProbeEngineCandidates();
// Forgets the programs found, probed or not.
void ClearEngineCandidates();
// Starts the program and adds it to EngineTable, its process stopped again, when it
// completes the handshake, is not listed yet and reports a name ("id name") not yet listed.
// One of a listed name is ended and logged with the path listed under that name: after
// ScanEngineFolders the program folder's copy of an engine is listed before the data
// folder's.
void RegisterEngine(const std::string& Path);
// Starts engine Index unless it runs; -1 when Index is outside the table, else Index. A
// program that answers neither the "stop" of its abandoned search nor the wait for it since
// (TChessEngine::StopIgnored) is started afresh.
int32_t EnsureEngineRunning(int32_t Index);
// Stops the process of engine Index; nothing for an index outside the table.
void StopEngineProcess(int32_t Index);
// Frees every engine (ending its process) and empties the table.
void FreeAllEngines();
// Every listed engine hands its best move to Handler from now (TChessEngine::OnBestMove).
void SetBestMoveHandler(const std::function<bool(const std::string& MoveText)>& Handler);

// The engine table as the rules' neighbour (new games, the log window).
IEngineHost& EngineHostNeighbour();

} // namespace rules
