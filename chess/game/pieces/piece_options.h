// The options of the pieces as the game reads them. Each setting and its button are one
// state: the button is it, so the two cannot disagree.
#pragma once

#include <cstdint>

namespace game {

// The setting "Animated" (button btAnimMD2): animated piece models walk, play and sound.
bool Animated();
// The setting "ShowKO" (button btSchrift): the board coordinates are shown.
bool ShowKO();
// The animation-speed slider pgAnimSpeed (1..11).
int32_t AnimSpeed();

} // namespace game
