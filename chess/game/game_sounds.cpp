/*
 * Plays the game's sounds through the engine and keeps their volume. The two move sound functions
 * pick a slot of GameSounds and end in PlayGameSound, which alone checks the sound switch and the
 * device.
 */
#include "game_sounds.h"

#include "game/pieces/piece_set_tables.h"
#include "game_services.h"
#include "game_state.h"
#include "main_view.h"

#include "engine/engine.h"
#include "engine/scene_random.h"

namespace game {

void PlayGameSound(int32_t Sound, bool StopFirst, bool Loop) {
    engine::TEngine* e = engine::Engine;
    if (!MainView().SoundSwitchOn() || !e || !e->SoundSystem)
        return;
    e->PlaySound(Sound, StopFirst, Loop, 0, 0);
}

void PlayMoveSound() {
    if (!IsMeshPieceSet(WhitePieceSet))
        return;
    const TGameSound sound = BoardTheme == 1 ? SoundMove1 : BoardTheme == 5 ? SoundMove2 : SoundMove3;
    PlayGameSound(GameSounds[sound], true, false);
}

void PlayRandomMoveSound() {
    if (!IsMeshPieceSet(WhitePieceSet))
        return;
    // Rounds to 0..100: 0.25 gives 25 and SoundMove1, 0.5 gives 50 and SoundMove2, 0.9 gives 90
    // and SoundMove3.
    const int32_t r = engine::RoundHalfEven(100.0 * GameServices().Random());
    const TGameSound sound = r < 34 ? SoundMove1 : r < 67 ? SoundMove2 : SoundMove3;
    PlayGameSound(GameSounds[sound], true, false);
}

int32_t SoundVolumeHundredths() {
    return int32_t(SoundVolume) * 100 - 5000;
}

void ApplySoundVolume() {
    if (engine::Engine)
        engine::Engine->SetSoundVolume(SoundVolumeHundredths(), -1);
}

// The value is kept even without an engine, and LoadGameSounds uses it later.
void SetSoundVolume(int8_t Volume) {
    SoundVolume = Volume;
    ApplySoundVolume();
}

} // namespace game
