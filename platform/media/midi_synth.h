// A General MIDI synthesiser that plays Standard MIDI Files into 16-bit stereo, for the
// music performance. It lives in the module "brastel_media_midi" (see CreateMidiSynth), the
// only part that links the synthesiser library. Not thread-safe: its user locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

class MidiSynth {
public:
    virtual ~MidiSynth() = default;
    // Reads a sound font; false when it cannot be read.
    virtual bool LoadSoundFont(const std::string& Path) = 0;
    // Starts the file's bytes from the beginning, in place of what plays; Loops -1 repeats
    // for ever. False when the bytes cannot be read (nothing plays then).
    virtual bool Play(const std::vector<uint8_t>& Midi, int Loops) = 0;
    // Ends the file that plays and silences every voice.
    virtual void Stop() = 0;
    virtual bool Playing() = 0;
    // Renders Frames interleaved stereo frames, advancing the file.
    virtual void Render(int16_t* Stereo, int Frames) = 0;
};

// A new synthesiser at Rate with the output Gain; nullptr (the reason logged once) when its
// module cannot be loaded.
std::unique_ptr<MidiSynth> CreateMidiSynth(uint32_t Rate, double Gain);

} // namespace media

// The module's one entry: a new synthesiser the caller owns.
extern "C" media::MidiSynth* BrastelMediaCreateMidiSynth(uint32_t Rate, double Gain);
