/*
 * Plays MIDI files through one streaming voice. A loader reads a file into a segment, Download
 * makes the performance create its synthesiser and load a sound font, and PlaySegment hands the
 * MIDI bytes to the synthesiser and starts the voice, whose feeder then pulls rendered samples.
 * Download and PlaySegment return an error until InitAudio has made the voice. The synthesiser is
 * shared between the caller and the feeder thread under mutex_.
 */
#include "direct_music.h"

#include "direct_sound.h"
#include "midi_synth.h"
#include "os/log.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace media {
namespace {

constexpr uint32_t kMusicRate = 44100;
const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                   "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

class Segment final : public IDirectMusicSegment8 {
public:
    explicit Segment(std::vector<uint8_t> Midi) : midi(std::move(Midi)) {}
    HRESULT SetParam(MusicParam Param, DWORD, DWORD, int64_t, const void*) override {
        return Param == MusicParam::StandardMIDIFile ? S_OK : E_INVALIDARG;
    }
    // Only stored here; PlaySegment reads it, so a change made while the segment plays counts from
    // the next start.
    HRESULT SetRepeats(DWORD Repeats) override {
        repeats = Repeats;
        return S_OK;
    }
    HRESULT Download(IDirectMusicPerformance8& Performance) override;

    std::vector<uint8_t> midi;
    DWORD repeats = 0;
    const IDirectMusicPerformance8* downloadedTo = nullptr;
};

class Performance final : public IDirectMusicPerformance8 {
public:
    ~Performance() override { CloseDown(); }

    // The synthesiser comes with the first download: its library is loaded only for music.
    HRESULT InitAudio(DWORD, DWORD, DWORD) override {
        if (voice_)
            return S_OK;
        device_ = SharedDevice();
        if (!device_)
            return E_FAIL;
        voice_ = device_->CreateVoice({2, kMusicRate, 16},
                                      [this](uint8_t* Data, size_t Size) { return Pull(Data, Size); });
        // A volume set before the voice existed takes effect now.
        ApplyVolume();
        return S_OK;
    }

    HRESULT PlaySegment(IDirectMusicSegment8& Segment8, DWORD, int64_t) override {
        // The cast is unchecked, so the segment must be one made by the Loader below.
        auto& segment = static_cast<Segment&>(Segment8);
        if (!voice_)
            return DMUS_E_NOT_INIT;
        // CloseDown drops the synthesiser but leaves downloadedTo set, hence the second test.
        if (segment.downloadedTo != this || !synth_)
            return DMUS_E_NOT_DOWNLOADED_TO_PORT;
        // Stop locks mutex_ itself and the mutex is not recursive, so this has to come before the
        // lock below.
        Stop();
        {
            std::lock_guard lock(mutex_);
            // Repeats count the extra rounds: 0 is passed on as 1 and 2 as 3, while the infinite
            // value becomes -1.
            const DWORD r = segment.repeats;
            if (!synth_->Play(segment.midi, r == DMUS_SEG_REPEAT_INFINITE ? -1 : static_cast<int>(r) + 1))
                return DMUS_E_CANNOTREAD;
        }
        voice_->Start();
        return S_OK;
    }

    HRESULT Stop() override {
        if (!voice_)
            return DMUS_E_NOT_INIT;
        {
            std::lock_guard lock(mutex_);
            if (synth_)
                synth_->Stop();
        }
        // Called with mutex_ released: a feeding pass holds the device lock when it enters Pull,
        // which then takes mutex_, so taking the two in the opposite order here could deadlock.
        voice_->Stop();
        return S_OK;
    }

    HRESULT SetGlobalParam(MusicParam Param, const void* Data, DWORD Size) override {
        if (Param != MusicParam::PerfMasterVolume || !Data || Size != 4)
            return E_INVALIDARG;
        std::memcpy(&volume_, Data, 4);
        ApplyVolume();
        return S_OK;
    }

    HRESULT GetGlobalParam(MusicParam Param, void* Data, DWORD Size) override {
        if (Param != MusicParam::PerfMasterVolume || !Data || Size != 4)
            return E_INVALIDARG;
        std::memcpy(Data, &volume_, 4);
        return S_OK;
    }

    // The voice goes before the synthesiser because its callback uses synth_, and before the
    // device because it refers to it. A second call finds no voice and changes nothing, so the
    // destructor may follow an explicit CloseDown.
    HRESULT CloseDown() override {
        if (voice_)
            Stop();
        voice_.reset(); // its feeder has ended: nothing renders any more
        synth_.reset();
        fontLoaded_ = false;
        device_.reset();
        return S_OK;
    }

    bool IsPlaying() override {
        std::lock_guard lock(mutex_);
        return synth_ && synth_->Playing();
    }

    // The synthesiser and the sound font are made at the first download (the font is large),
    // once.
    bool LoadFont() {
        if (!voice_)
            return false;
        if (fontLoaded_)
            return true;
        // Made before mutex_ is taken, so the feeder is not held up meanwhile. If an earlier call
        // made the synthesiser but loaded no font, it is kept and only the font search runs again.
        std::unique_ptr<MidiSynth> made = synth_ ? nullptr : CreateMidiSynth(kMusicRate, 0.5);
        std::lock_guard lock(mutex_);
        if (!synth_ && !(synth_ = std::move(made)))
            return false; // the loader has logged why
        for (const char* path : kSoundFonts)
            if (!fontLoaded_ && std::filesystem::exists(path))
                fontLoaded_ = synth_->LoadSoundFont(path);
        if (!fontLoaded_)
            os::Log("media: no General MIDI sound font; music stays off");
        return fontLoaded_;
    }

private:
    void ApplyVolume() {
        // Turns hundredths of a decibel into linear gain: 0 gives 1 and -600 about 0.5. The
        // minimum is forced to full silence.
        if (voice_)
            voice_->SetGain(volume_ <= DSBVOLUME_MIN ? 0.0f
                                                     : static_cast<float>(std::pow(10.0, volume_ / 2000.0)));
    }

    // Feeder thread: the synthesiser advances the player as it renders.
    size_t Pull(uint8_t* Data, size_t Size) {
        std::lock_guard lock(mutex_);
        if (!synth_ || !synth_->Playing())
            return 0;
        // A frame is 4 bytes, so 4096 bytes ask for 1024 frames; a remainder under 4 bytes is left
        // unfilled.
        const int frames = static_cast<int>(Size / 4);
        synth_->Render(reinterpret_cast<int16_t*>(Data), frames);
        return static_cast<size_t>(frames) * 4;
    }

    std::shared_ptr<AudioDevice> device_;
    std::mutex mutex_;
    std::unique_ptr<MidiSynth> synth_; // under mutex_ where the feeder may run
    bool fontLoaded_ = false;
    int32_t volume_ = 0;
    std::unique_ptr<Voice> voice_;
};

HRESULT Segment::Download(IDirectMusicPerformance8& Performance8) {
    // A missing voice and a missing font give the caller the same code.
    if (!static_cast<Performance&>(Performance8).LoadFont())
        return DMUS_E_NOT_INIT;
    downloadedTo = &Performance8;
    return S_OK;
}

class Loader final : public IDirectMusicLoader8 {
public:
    HRESULT LoadObjectFromFile(const std::u16string& FileName,
                               std::unique_ptr<IDirectMusicSegment8>& Out) override {
        Out.reset();
        if (FileName.empty() || FileName.size() > 1023)
            return E_INVALIDARG;
        std::ifstream file(std::filesystem::path(FileName), std::ios::binary);
        if (!file)
            return DMUS_E_LOADER_FAILEDOPEN;
        std::vector<uint8_t> midi((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A MIDI header chunk takes 14 bytes: tag, length and three 16-bit fields. Only size and
        // tag are checked here; content that the synthesiser refuses shows up in PlaySegment as
        // DMUS_E_CANNOTREAD.
        if (midi.size() < 14 || std::memcmp(midi.data(), "MThd", 4) != 0)
            return DMUS_E_LOADER_FORMATNOTSUPPORTED;
        Out = std::make_unique<Segment>(std::move(midi));
        return S_OK;
    }
};

} // namespace

// Codes outside the list, DMUS_E_NOT_INIT among them, give an empty string.
std::string ResultName(HRESULT Result) {
    switch (Result) {
    case E_POINTER:
        return "E_POINTER";
    case E_FAIL:
        return "E_FAIL";
    case REGDB_E_CLASSNOTREG:
        return "REGDB_E_CLASSNOTREG";
    case E_OUTOFMEMORY:
        return "E_OUTOFMEMORY";
    case E_INVALIDARG:
        return "E_INVALIDARG";
    case DMUS_E_CANNOTREAD:
        return "DMUS_E_CANNOTREAD";
    case DMUS_E_LOADER_NOCLASSID:
        return "DMUS_E_LOADER_NOCLASSID";
    case DMUS_E_LOADER_FAILEDOPEN:
        return "DMUS_E_LOADER_FAILEDOPEN";
    case DMUS_E_LOADER_FORMATNOTSUPPORTED:
        return "DMUS_E_LOADER_FORMATNOTSUPPORTED";
    case DMUS_E_LOADER_FAILEDCREATE:
        return "DMUS_E_LOADER_FAILEDCREATE";
    default:
        return {};
    }
}

HRESULT CreateMusicPerformance(std::unique_ptr<IDirectMusicPerformance8>& Out) {
    Out = std::make_unique<Performance>();
    return S_OK;
}

HRESULT CreateMusicLoader(std::unique_ptr<IDirectMusicLoader8>& Out) {
    Out = std::make_unique<Loader>();
    return S_OK;
}

} // namespace media
