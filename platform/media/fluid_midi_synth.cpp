// The synthesiser over FluidSynth, built into the module "brastel_media_midi".
#include "midi_synth.h"

#include <fluidsynth.h>

namespace media {
namespace {

// Owns three FluidSynth objects that depend on each other: the player drives the synth, and the
// synth uses the settings, so they are deleted in the reverse of their creation order.
class FluidMidiSynth final : public MidiSynth {
public:
    FluidMidiSynth(uint32_t Rate, double Gain) {
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", Rate);
        fluid_settings_setnum(settings_, "synth.gain", Gain);
        synth_ = new_fluid_synth(settings_);
    }
    ~FluidMidiSynth() override {
        EndPlayer();
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    FluidMidiSynth(const FluidMidiSynth&) = delete;
    FluidMidiSynth& operator=(const FluidMidiSynth&) = delete;

    bool LoadSoundFont(const std::string& Path) override {
        // The 1 resets the channels' presets, so that they pick up instruments from the new font.
        return fluid_synth_sfload(synth_, Path.c_str(), 1) != FLUID_FAILED;
    }

    bool Play(const std::vector<uint8_t>& Midi, int Loops) override {
        EndPlayer();
        player_ = new_fluid_player(synth_);
        // FluidSynth copies the bytes, so Midi need not outlive the call. On failure the new
        // player is deleted, and the old one is already gone, so Playing returns false.
        if (fluid_player_add_mem(player_, Midi.data(), Midi.size()) != FLUID_OK) {
            EndPlayer();
            return false;
        }
        fluid_player_set_loop(player_, Loops);
        fluid_player_play(player_);
        return true;
    }

    void Stop() override {
        EndPlayer();
        // Channel -1 means all channels; notes already sounding are cut off, which ending the
        // player does not ask for.
        fluid_synth_all_sounds_off(synth_, -1);
    }

    bool Playing() override { return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING; }

    void Render(int16_t* Stereo, int Frames) override {
        // Both channels go into one array, left from index 0 and right from index 1, each in steps
        // of 2: frame 3 lands in Stereo[6] and Stereo[7].
        fluid_synth_write_s16(synth_, Frames, Stereo, 0, 2, Stereo, 1, 2);
    }

private:
    void EndPlayer() {
        if (!player_)
            return;
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
};

} // namespace
} // namespace media

// C linkage keeps the name unmangled, so the module loader can find it as plain text.
extern "C" media::MidiSynth* BrastelMediaCreateMidiSynth(uint32_t Rate, double Gain) {
    return new media::FluidMidiSynth(Rate, Gain);
}
