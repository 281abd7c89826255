/*
 * Every entry point is looked up by name just before its use and skipped when absent, so a library
 * lacking some of them still gives a partly filled manager. The constructor's order matters: load,
 * initialise, settle the restart question, then read the facts.
 */
#include "steam_manager.h"

#include "os/log.h"
#include "os/paths.h"

#include <cstdlib>

namespace shell {

TSteamManager* SteamManager = nullptr;

namespace {

[[noreturn]] void ExitAtOnce(int ExitCode) {
    std::exit(ExitCode);
}

// Building a std::string from a null pointer is undefined, so a null answer becomes empty text.
const char* Text(const char* Value) {
    return Value != nullptr ? Value : "";
}

} // namespace

void (*TSteamManager::EndProgram)(int) = ExitAtOnce;

std::string TSteamManager::DefaultLibraryPath() {
    return os::JoinPath(os::ProgramFolder(), "libCSteamworks.so");
}

TSteamManager::TSteamManager(const std::string& LibraryPath)
    : library_(std::make_unique<os::DynamicLibrary>(LibraryPath)) {
    SteamManager = this;
    Loaded = library_->IsLoaded();
    if (!Loaded) {
        os::Log("store connection: " + library_->Error());
        return;
    }
    if (auto* init = library_->Function<bool()>("Init"))
        Initialised = init();
    if (!Initialised)
        return;
    auto* appId = library_->Function<uint32_t()>("ISteamUtils_GetAppID");
    auto* restart = library_->Function<bool(uint32_t)>("RestartAppIfNecessary");
    // Without the lookup function the id is 0; the restart is still asked with 0, and AppIdText
    // becomes "0".
    const uint32_t id = appId != nullptr ? appId() : 0;
    if (restart != nullptr && restart(id)) {
        // Cleared first: if a replaced EndProgram returns, the destructor then skips "Shutdown".
        Initialised = false;
        EndProgram(0);
        return;
    }
    AppIdText = std::to_string(id);
    if (auto* user = library_->Function<uint64_t()>("ISteamUser_GetSteamID"))
        UserIdText = std::to_string(user());
    if (auto* persona = library_->Function<const char*()>("ISteamFriends_GetPersonaName"))
        PersonaName = Text(persona());
    if (auto* language = library_->Function<const char*()>("ISteamApps_GetCurrentGameLanguage"))
        Language = Text(language());
}

TSteamManager::~TSteamManager() {
    if (Initialised) {
        Initialised = false;
        if (auto* shutdown = library_->Function<void()>("Shutdown"))
            shutdown();
    }
    Achievements.clear();
    Stats.clear();
    // A manager made later may own the pointer by now, so only this one's own entry is cleared.
    if (SteamManager == this)
        SteamManager = nullptr;
}

} // namespace shell
