#include "frame_report.h"

#include "game/board_terrain.h"

#include "engine/engine.h"

#include "os/files.h"
#include "os/log.h"

#include "vcl/ext_ctrls.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

// How long ago the process started (the system counts in clock ticks since boot): loading
// the shared libraries comes before any of the program's own code runs. 0 where unknown.
Clock::duration SinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks; the fields after it are counted from its ")".
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return {};
    std::istringstream fields(text.substr(nameEnd + 1));
    std::string field;
    constexpr int FieldsBeforeStartTime = 19; // the start time is the 22nd field, the 20th after the name
    for (int i = 0; i < FieldsBeforeStartTime && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    timespec sinceBoot{};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return {};
    const auto started =
        std::chrono::milliseconds(startTicks * 1000 / static_cast<unsigned long long>(ticksPerSecond));
    const auto now = std::chrono::seconds(sinceBoot.tv_sec) + std::chrono::nanoseconds(sinceBoot.tv_nsec);
    return now > started ? std::chrono::duration_cast<Clock::duration>(now - started) : Clock::duration{};
}

// Taken while the program is loaded, before main() runs.
const Clock::time_point ProgramLoaded = Clock::now();
const Clock::time_point ProcessStarted = ProgramLoaded - SinceProcessStart();

enum class TReportState { Unread, Off, FirstFrame, Running };

TReportState State = TReportState::Unread;
std::string ReportFile;
std::string Report;
long long Frames = 0;
bool FadedIn = false;
struct TStep {
    const char* Name;
    long long Ms, CpuMs;
};
std::vector<TStep> Steps;

long long MsSinceStart(Clock::time_point Time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Time - ProcessStarted).count();
}

long long MsSinceStart() {
    return MsSinceStart(Clock::now());
}

// The main thread's processor time: on a loaded machine the wall time alone says little.
long long MainThreadCpuMs() {
    timespec cpu{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) != 0)
        return -1;
    return static_cast<long long>(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1000000;
}

const long long LoadedCpuMs = MainThreadCpuMs();

bool ReportWanted() {
    if (State == TReportState::Unread) {
        const char* file = std::getenv(FrameReportVariable);
        ReportFile = file != nullptr ? file : "";
        State = ReportFile.empty() ? TReportState::Off : TReportState::FirstFrame;
        if (State != TReportState::Off)
            Steps.push_back({"program-loaded", MsSinceStart(ProgramLoaded), LoadedCpuMs});
    }
    return State != TReportState::Off;
}

// The centre of a square ("e2") on the board terrain as the current camera shows it, in
// screen pixels; the engine's pick ray goes back through the same viewport and matrices.
std::string SquareLine(engine::TEngine& E, int32_t File, int32_t Rank) {
    vcl::TPoint point;
    if (!game::BoardSquareOnScreen(E, rules::TPos{File, 8 - Rank}, point))
        return "";
    if (E.RenderPanel != nullptr)
        point = E.RenderPanel->ClientToScreen(point);
    const char name[] = {static_cast<char>('a' + File), static_cast<char>('1' + Rank - 1), '\0'};
    return std::string("square ") + name + " " + std::to_string(point.X) + " " + std::to_string(point.Y) +
           "\n";
}

const char* PaceName(TFramePace Pace) {
    return Pace == TFramePace::Full ? "full" : "resting";
}

void WriteReport(TFramePace Pace, bool Fading) {
    try {
        // Rewritten after every frame for a driver that reads it: never half written, but not
        // flushed to the disk, which would hold up the next frame.
        os::WriteFileAtomically(ReportFile,
                                Report + "pace " + PaceName(Pace) + "\nfading " + (Fading ? "1" : "0") +
                                    "\nframes " + std::to_string(Frames) + "\n",
                                os::WriteDurability::ForReaders);
    } catch (const std::exception& error) {
        os::Log(std::string("frame report: ") + error.what());
    }
}

void AddFirstFrame(engine::TEngine& E) {
    const long long now = MsSinceStart();
    std::string cpu;
    for (const TStep& step : Steps) {
        Report += "step " + std::to_string(step.Ms) + " " + step.Name + "\n";
        cpu += "cpu " + std::to_string(step.CpuMs) + " " + step.Name + "\n";
    }
    Report += cpu + "cpu " + std::to_string(MainThreadCpuMs()) + " first-frame\n";
    Report += "first-frame " + std::to_string(now) + "\n";
    for (int32_t rank = 1; rank <= 8; ++rank)
        for (int32_t file = 0; file < 8; ++file)
            Report += SquareLine(E, file, rank);
}

} // namespace

void NoteStartUpStep(const char* Step) {
    if (ReportWanted() && State == TReportState::FirstFrame)
        Steps.push_back({Step, MsSinceStart(), MainThreadCpuMs()});
}

void ReportFrame(TFramePace Pace) {
    if (State == TReportState::Off || !ReportWanted() || engine::Engine == nullptr)
        return;
    engine::TEngine& e = *engine::Engine;
    ++Frames;
    if (State == TReportState::FirstFrame) {
        AddFirstFrame(e);
        State = TReportState::Running;
    }
    if (!FadedIn && !e.FadeSprite) {
        Report += "faded-in " + std::to_string(MsSinceStart()) + "\n";
        FadedIn = true;
    }
    WriteReport(Pace, e.FadeSprite != nullptr);
}

} // namespace shell
