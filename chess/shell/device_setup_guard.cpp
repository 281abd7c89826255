#include "device_setup_guard.h"

#include "settings.h"
#include "umain.h"

#include "game/game_state.h"

#include "engine/engine_log.h"
#include "os/files.h"
#include "os/log.h"
#include "os/process_mark.h"

#include "vcl/ini_files.h"

#include <filesystem>

namespace shell {

namespace {

// A line in the engine's log ("log.log"), where the device's problems go.
void LogSetupProblem(const std::string& Text) {
    engine::TEngineLog().WriteLog(Text);
}

std::string FallbackText(TSetupFallback Fallback) {
    const std::string died = "The last start of Brastel ended while it set up the 3D graphics. ";
    switch (Fallback) {
    case TSetupFallback::FullScreen:
        return died + "This start uses full screen instead of the window mode; \"Windowed\" in the Options "
                      "switches it on again.";
    case TSetupFallback::Board2D:
        return died +
               "This start shows the 2D board; choose a scene in the Options to try the 3D view again.";
    case TSetupFallback::None:
        break;
    }
    return died + "This start tries the same again.";
}

} // namespace

std::string DeviceSetupMarkPath() {
    return vcl::TRegIniFile::FileForKey(SettingsKey) + ".device-setup";
}

TSetupFallback ChooseSetupFallback(bool Windowed, bool In3D) {
    if (Windowed)
        return TSetupFallback::FullScreen;
    if (In3D)
        return TSetupFallback::Board2D;
    return TSetupFallback::None;
}

std::string FallBackAfterUnfinishedSetup(TFMain& Form, const std::string& Mark) {
    os::MarkFound found = os::MarkFound::None;
    try {
        found = os::TakeLeftMark(Mark);
    } catch (const std::exception& error) {
        LogSetupProblem(std::string("looking at the device set-up's mark: ") + error.what());
    }
    if (found == os::MarkFound::Live)
        LogSetupProblem(
            "Another start of Brastel is setting up the 3D graphics; this start keeps its choices.");
    if (found != os::MarkFound::Left)
        return {};
    const TSetupFallback fallback = ChooseSetupFallback(Form.btWindowed->Pressed(), game::Mode3D);
    // Kept at once: should this start die too, the next one goes a step further. Only the
    // choice that changes is written; the others stay as the player left them.
    try {
        if (fallback == TSetupFallback::FullScreen) {
            Form.btWindowed->SetPressed(false);
            WriteWindowMode(Form);
        } else if (fallback == TSetupFallback::Board2D) {
            game::ShowBoard2DAlone();
            WriteView();
        }
    } catch (const std::exception& error) {
        LogSetupProblem(std::string("writing the settings after the fallback: ") + error.what());
    }
    const std::string text = FallbackText(fallback);
    LogSetupProblem(text);
    return text;
}

TDeviceSetupMark::TDeviceSetupMark(const std::string& Mark) {
    try {
        os::CreateFolder(std::filesystem::path(Mark).parent_path().string());
        mark_.emplace(Mark, "the 3D device is being set up");
    } catch (const std::exception& error) {
        // Without the mark a start that dies here is not noticed next time; this one goes on.
        os::Log(std::string("marking the device set-up: ") + error.what());
    }
}

} // namespace shell
