// The game's sounds: played through the engine when sound is switched on and there is a
// sound device, silently skipped otherwise.
#pragma once

#include <cstdint>

namespace game {

// Sound is an engine sound index (GameSounds, game_state.h).
void PlayGameSound(int32_t Sound, bool StopFirst, bool Loop);
// The board theme's move sound (mesh piece sets of White only).
void PlayMoveSound();
// One of the three move sounds at random (mesh piece sets of White only).
void PlayRandomMoveSound();
// Every sound's volume from SoundVolume: 0 gives -5000, 50 gives 0 (hundredths of a dB).
void ApplySoundVolume();
// The player's sound volume (0..50) kept and applied at once.
void SetSoundVolume(int8_t Volume);
// SoundVolume as the engine's volume.
int32_t SoundVolumeHundredths();

} // namespace game
