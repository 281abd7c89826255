#include "game_services.h"

#include "os/clock.h"
#include "os/date_time.h"
#include "vcl/application.h"

#include <random>

namespace game {

double IGameServices::TimeOfDay() {
    // The wall clock is read once; from then on only the monotonic clock counts, so a
    // turn across midnight or a change of the system time cannot stop the clocks.
    static const double start = os::Time();
    static const int64_t startMs = os::MonotonicMilliseconds();
    return start + double(os::MonotonicMilliseconds() - startMs) / (SecondsPerDay * 1000.0);
}

uint32_t IGameServices::TickCount() {
    return os::TickCount();
}

double IGameServices::Random() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

void IGameServices::ProcessMessages(std::source_location Caller) {
    vcl::Application->ProcessMessages(Caller);
}

namespace {
IGameServices defaultServices;
IGameServices* currentServices = &defaultServices;
} // namespace

IGameServices& GameServices() {
    return *currentServices;
}

void SetGameServices(IGameServices* Services) {
    currentServices = Services ? Services : &defaultServices;
}

} // namespace game
