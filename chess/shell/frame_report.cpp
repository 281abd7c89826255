#include "frame_report.h"

#include "game/board_terrain.h"

#include "engine/engine.h"
#include "scene/terrain/d3d_terrain.h"

#include "os/files.h"
#include "os/log.h"

#include "vcl/ext_ctrls.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program is loaded, before main() runs.
const Clock::time_point ProgramLoaded = Clock::now();

enum class TReportState { Unread, Off, FirstFrame, Running };

TReportState State = TReportState::Unread;
std::string ReportFile;
std::string Report;
long long Frames = 0;
bool FadedIn = false;
std::vector<std::pair<const char*, long long>> Steps;

long long MsSinceLoad() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ProgramLoaded).count();
}

bool ReportWanted() {
    if (State == TReportState::Unread) {
        const char* file = std::getenv(FrameReportVariable);
        ReportFile = file != nullptr ? file : "";
        State = ReportFile.empty() ? TReportState::Off : TReportState::FirstFrame;
    }
    return State != TReportState::Off;
}

// The centre of a square ("e2") on the board terrain as the current camera shows it, in
// screen pixels; the engine's pick ray goes back through the same viewport and matrices.
std::string SquareLine(engine::TEngine& E, scene::TD3DTerrain& Terrain, int32_t File, int32_t Rank) {
    const engine::D3DXVECTOR3 centre = [&] {
        engine::D3DXVECTOR3 p = Terrain.CellPoint(game::SquareToCell(rules::TPos{File, 8 - Rank}), 1);
        Terrain.GetHeight(p.y, p.x, p.z);
        return p;
    }();
    d3d::D3DVIEWPORT9 viewport{};
    E.GetViewport(viewport);
    engine::D3DXMATRIX view, projection, world;
    E.GetViewMatrix(view);
    E.GetProjectionMatrix(projection);
    d3d::D3DXMatrixIdentity(&world);
    engine::D3DXVECTOR3 screen;
    d3d::D3DXVec3Project(&screen, &centre, &viewport, &projection, &view, &world);
    vcl::TPoint point{static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
    if (E.RenderPanel != nullptr)
        point = E.RenderPanel->ClientToScreen(point);
    const char name[] = {static_cast<char>('a' + File), static_cast<char>('1' + Rank - 1), '\0'};
    return std::string("square ") + name + " " + std::to_string(point.X) + " " + std::to_string(point.Y) +
           "\n";
}

void WriteReport() {
    try {
        os::WriteFileAtomically(ReportFile, Report + "frames " + std::to_string(Frames) + "\n");
    } catch (const std::exception& error) {
        os::Log(std::string("frame report: ") + error.what());
    }
}

void AddFirstFrame(engine::TEngine& E) {
    const long long now = MsSinceLoad();
    for (const auto& [name, ms] : Steps)
        Report += "step " + std::to_string(ms) + " " + name + "\n";
    Report += "first-frame " + std::to_string(now) + "\n";
    if (scene::TD3DTerrain* terrain = game::BoardTerrain())
        for (int32_t rank = 1; rank <= 8; ++rank)
            for (int32_t file = 0; file < 8; ++file)
                Report += SquareLine(E, *terrain, file, rank);
}

} // namespace

void NoteStartUpStep(const char* Step) {
    if (ReportWanted() && State == TReportState::FirstFrame)
        Steps.emplace_back(Step, MsSinceLoad());
}

void ReportFrame() {
    if (State == TReportState::Off || !ReportWanted() || engine::Engine == nullptr)
        return;
    engine::TEngine& e = *engine::Engine;
    ++Frames;
    if (State == TReportState::FirstFrame) {
        AddFirstFrame(e);
        State = TReportState::Running;
    }
    if (!FadedIn && !e.FadeSprite) {
        Report += "faded-in " + std::to_string(MsSinceLoad()) + "\n";
        FadedIn = true;
    }
    WriteReport();
}

} // namespace shell
