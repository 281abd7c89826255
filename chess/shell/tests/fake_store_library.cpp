// A stand-in for the store's client library: answers fixed facts and counts shut-downs in
// a variable the test reads through the library.
#include <cstdint>
#include <cstdlib>

namespace {
int shutdowns = 0;
} // namespace

extern "C" {
bool Init() {
    return std::getenv("FAKE_STORE_INIT_FAILS") == nullptr;
}
uint32_t ISteamUtils_GetAppID() {
    return 480;
}
bool RestartAppIfNecessary(uint32_t) {
    return std::getenv("FAKE_STORE_RESTART") != nullptr;
}
uint64_t ISteamUser_GetSteamID() {
    return 76561197960287930ull;
}
const char* ISteamFriends_GetPersonaName() {
    return "Tester";
}
const char* ISteamApps_GetCurrentGameLanguage() {
    return "german";
}
void Shutdown() {
    ++shutdowns;
}
int FakeStoreShutdowns() {
    return shutdowns;
}
}
