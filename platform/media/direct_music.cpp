#include "direct_music.h"

#include "direct_sound.h"
#include "os/log.h"

#include <fluidsynth.h>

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

    HRESULT InitAudio(DWORD, DWORD, DWORD) override {
        if (synth_)
            return S_OK;
        device_ = SharedDevice();
        if (!device_)
            return E_FAIL;
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", kMusicRate);
        fluid_settings_setnum(settings_, "synth.gain", 0.5);
        synth_ = new_fluid_synth(settings_);
        voice_ = device_->CreateVoice({2, kMusicRate, 16},
                                      [this](uint8_t* Data, size_t Size) { return Pull(Data, Size); });
        ApplyVolume();
        return S_OK;
    }

    HRESULT PlaySegment(IDirectMusicSegment8& Segment8, DWORD, int64_t) override {
        auto& segment = static_cast<Segment&>(Segment8);
        if (!synth_)
            return DMUS_E_NOT_INIT;
        if (segment.downloadedTo != this)
            return DMUS_E_NOT_DOWNLOADED_TO_PORT;
        Stop();
        {
            std::lock_guard lock(mutex_);
            player_ = new_fluid_player(synth_);
            if (fluid_player_add_mem(player_, segment.midi.data(), segment.midi.size()) != FLUID_OK) {
                delete_fluid_player(player_);
                player_ = nullptr;
                return DMUS_E_CANNOTREAD;
            }
            const DWORD r = segment.repeats;
            fluid_player_set_loop(player_, r == DMUS_SEG_REPEAT_INFINITE ? -1 : static_cast<int>(r) + 1);
            fluid_player_play(player_);
        }
        voice_->Start();
        return S_OK;
    }

    HRESULT Stop() override {
        if (!synth_)
            return DMUS_E_NOT_INIT;
        {
            std::lock_guard lock(mutex_);
            if (player_) {
                fluid_player_stop(player_);
                delete_fluid_player(player_);
                player_ = nullptr;
            }
            fluid_synth_all_sounds_off(synth_, -1);
        }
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

    HRESULT CloseDown() override {
        if (synth_ && voice_)
            Stop();
        voice_.reset();
        if (synth_)
            delete_fluid_synth(synth_);
        if (settings_)
            delete_fluid_settings(settings_);
        synth_ = nullptr;
        settings_ = nullptr;
        fontLoaded_ = false;
        device_.reset();
        return S_OK;
    }

    bool IsPlaying() override {
        std::lock_guard lock(mutex_);
        return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
    }

    // The sound font is read at the first download (it is large), once.
    bool LoadFont() {
        if (!synth_)
            return false;
        if (fontLoaded_)
            return true;
        for (const char* path : kSoundFonts)
            if (!fontLoaded_ && std::filesystem::exists(path))
                fontLoaded_ = fluid_synth_sfload(synth_, path, 1) != FLUID_FAILED;
        if (!fontLoaded_)
            os::Log("media: no General MIDI sound font; music stays off");
        return fontLoaded_;
    }

private:
    void ApplyVolume() {
        if (voice_)
            voice_->SetGain(volume_ <= DSBVOLUME_MIN ? 0.0f
                                                     : static_cast<float>(std::pow(10.0, volume_ / 2000.0)));
    }

    // Feeder thread: the synthesiser advances the player as it renders.
    size_t Pull(uint8_t* Data, size_t Size) {
        std::lock_guard lock(mutex_);
        if (!player_ || fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING)
            return 0;
        const int frames = static_cast<int>(Size / 4);
        auto* out = reinterpret_cast<int16_t*>(Data);
        fluid_synth_write_s16(synth_, frames, out, 0, 2, out, 1, 2);
        return static_cast<size_t>(frames) * 4;
    }

    std::shared_ptr<AudioDevice> device_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::mutex mutex_;
    fluid_player_t* player_ = nullptr;
    bool fontLoaded_ = false;
    int32_t volume_ = 0;
    std::unique_ptr<Voice> voice_;
};

HRESULT Segment::Download(IDirectMusicPerformance8& Performance8) {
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
        if (midi.size() < 14 || std::memcmp(midi.data(), "MThd", 4) != 0)
            return DMUS_E_LOADER_FORMATNOTSUPPORTED;
        Out = std::make_unique<Segment>(std::move(midi));
        return S_OK;
    }
};

} // namespace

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
