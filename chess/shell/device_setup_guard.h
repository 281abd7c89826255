// A start whose 3D device set-up never finished (the process died in it, as it did in the
// window mode's border change) leaves a mark beside the settings. The next start falls back
// to a safer choice, keeps it in the settings at once and says why: a saved setting never
// makes the program unable to start. Main thread only.
#pragma once

#include "os/process_mark.h"

#include <optional>
#include <string>

namespace shell {

class TFMain;

enum class TSetupFallback {
    None,       // the choices were the safest already
    FullScreen, // the window mode off
    Board2D,    // the 2D board instead of the 3D scene
};

// The mark's file: beside the settings file.
std::string DeviceSetupMarkPath();

// What a start takes after one died in the device's set-up with these choices: full screen
// instead of the window mode, else the 2D board instead of the 3D scene.
TSetupFallback ChooseSetupFallback(bool Windowed, bool In3D);

// Right after the settings were read: when a mark lies at Mark that a start left which died
// in the set-up, applies the fallback to the form's choices, writes only the changed choice
// to the settings and logs why (log.log). A mark of a copy that is setting up now is left
// alone. The notice for the player, empty when no earlier start died in the set-up.
std::string FallBackAfterUnfinishedSetup(TFMain& Form, const std::string& Mark);

// Lies at Mark while it lives, locked by this process (os::ProcessMark): made before the
// device's set-up, gone once the set-up has returned, by success or by failure. Only a
// process that dies meanwhile leaves it, unlocked.
class TDeviceSetupMark {
public:
    explicit TDeviceSetupMark(const std::string& Mark);

private:
    std::optional<os::ProcessMark> mark_;
};

} // namespace shell
