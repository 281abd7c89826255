// TSteamManager: the connection to an outside store's client library, bound by name at run
// time. The program makes one only when it is built with the store switch on
// (BRASTEL_STEAM), which it is not by default. A missing library leaves the manager
// unloaded and uninitialised, and nothing else changes.
#pragma once

#include "os/library.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shell {

class TSteamAchievement {};
class TSteamStat {};

class TSteamManager {
public:
    // Binds the library at LibraryPath (by default "libCSteamworks.so" beside the program)
    // and, when its "Init" succeeds, reads the application and user facts. When the store
    // asks for a restart through it, the program ends at once with exit code 0.
    explicit TSteamManager(const std::string& LibraryPath = DefaultLibraryPath());
    // Shuts the library down when it was initialised.
    ~TSteamManager();
    TSteamManager(const TSteamManager&) = delete;
    TSteamManager& operator=(const TSteamManager&) = delete;

    static std::string DefaultLibraryPath();

    bool Loaded = false;
    bool Initialised = false;
    std::string AppIdText;
    std::string UserIdText;
    std::string PersonaName;
    std::string Language;
    std::vector<std::unique_ptr<TSteamAchievement>> Achievements;
    std::vector<std::unique_ptr<TSteamStat>> Stats;

    // How the program ends when the store asks for a restart; tests replace it.
    static void (*EndProgram)(int ExitCode);

private:
    std::unique_ptr<os::DynamicLibrary> library_;
};

// The last manager made; nullptr when there is none.
extern TSteamManager* SteamManager;

} // namespace shell
