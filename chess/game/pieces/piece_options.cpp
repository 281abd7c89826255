/*
 * Reads each option straight from the main view's controls on every call, caching nothing.
 */
#include "piece_options.h"

#include "game/main_view.h"

namespace game {

bool Animated() {
    return MainView().IsButtonDown(TMainButton::AnimMD2);
}

bool ShowKO() {
    return MainView().IsButtonDown(TMainButton::Schrift);
}

int32_t AnimSpeed() {
    return MainView().AnimSpeedValue();
}

} // namespace game
