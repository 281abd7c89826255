// The engine's sound effects, MIDI music and the stream pump.
#include "engine.h"

#include "os/ascii.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"
#include "vcl/dialogs.h"
#include "vcl/ext_ctrls.h"

#include <algorithm>
#include <filesystem>

namespace engine {

using namespace media;

namespace {

// Plays sound effects, MIDI, MP3 and video through three separate services: DirectSound for
// effects, DirectMusic for MIDI, and a DirectShow filter graph for MP3 and AVI. A service that
// failed to start leaves a null pointer, which the playing methods test before using it. PlayMusic
// picks the service by file extension and normally clears what was playing first. ReleaseAudio
// takes everything down in dependency order, users before the service they use.
std::string UpperExtension(const std::string& FileName) {
    const size_t dot = FileName.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : FileName.substr(dot);
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return ext;
}

// The name as the music services take it: UTF-16, at most 1023 characters; empty (a name
// they refuse) when the path is no UTF-8.
std::u16string MusicFileName(const std::string& FileName) {
    const std::string path = os::ResolvePath(FileName);
    std::u16string wide;
    try {
        // Going through u8string makes the path class read the bytes as UTF-8; a plain narrow
        // string would be read in the platform's own encoding, which on Windows is normally a code
        // page.
        wide = std::filesystem::path(std::u8string(path.begin(), path.end())).u16string();
    } catch (const std::filesystem::filesystem_error&) {
        os::Log("Music: " + FileName + " is no UTF-8 name");
    }
    // The minimum lets resize only shorten. A bare resize to 1023 would pad shorter names with
    // null characters.
    wide.resize(std::min<size_t>(wide.size(), 1023));
    return wide;
}

// Stops the graph and removes every filter: the graph holds one file at a time.
bool EmptyGraph(IGraphBuilder& Graph) {
    // Filters are taken out only once the graph has stopped. If Stop fails they all stay, and the
    // caller gets false.
    if (FAILED(Graph.Stop()))
        return false;
    for (const std::string& filter : Graph.EnumFilters())
        Graph.RemoveFilter(filter);
    return true;
}

} // namespace

HRESULT TEngine::InitDirectSound() {
    if (FAILED(DirectSoundCreate(SoundSystem)) ||
        FAILED(
            SoundSystem->SetCooperativeLevel(reinterpret_cast<void*>(ApplicationWindow), DSSCL_PRIORITY))) {
        // SoundSystem doubles as the "sound works" flag for LoadSound, PlaySound and the rest, so
        // each failure here must clear it and not leave a half-initialised device behind.
        SoundSystem.reset();
        return E_FAIL;
    }
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (FAILED(SoundSystem->CreateSoundBuffer(desc, PrimaryBuffer))) {
        SoundSystem.reset();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TEngine::InitDirectMusic() {
    if (FAILED(CreateMusicPerformance(MusicPerformance)) ||
        FAILED(MusicPerformance->InitAudio(DMUS_APATH_SHARED_STEREOPLUSREVERB, 64, DMUS_AUDIOF_ALL))) {
        MusicPerformance.reset();
        return E_FAIL;
    }
    // The loader is made last, once the performance is running. PlayMusic tests only MusicLoader
    // before it dereferences MusicPerformance, so a loader must never exist without a performance.
    return CreateMusicLoader(MusicLoader);
}

HRESULT TEngine::InitDirectShow() {
    return SUCCEEDED(CreateFilterGraph(FilterGraph)) ? S_OK : E_FAIL;
}

void TEngine::ReleaseAudio() {
    // StopMusic comes first because it needs the performance and the filter graph still alive.
    StopMusic();
    StreamSound.reset();
    // Every sound was constructed with a reference to SoundSystem, so the sounds must go before it
    // does.
    Sounds.Clear();
    if (SoundSystem) {
        if (PrimaryBuffer)
            PrimaryBuffer->Stop();
        PrimaryBuffer.reset();
        SoundSystem.reset();
    }
    MusicSegment.reset();
    if (MusicPerformance) {
        // A DirectMusic performance has to be closed down before its last reference is released.
        MusicPerformance->CloseDown();
        MusicPerformance.reset();
    }
    MusicLoader.reset();
    FilterGraph.reset();
}

// Returns the sound's slot, or -1 without DirectSound or without the file. Names are compared
// without case, so loading "Move.wav" and then "MOVE.WAV" gives the same slot twice and raises its
// UseCount twice.
int32_t TEngine::LoadSound(const std::string& Name, int32_t Volume) {
    if (!SoundSystem)
        return -1;
    // The file is looked for even when the sound is already loaded, so a sound whose file has
    // vanished gives -1.
    if (!os::FileExists(os::ResolvePath("Sound\\" + Name)))
        return -1;
    int32_t index = -1;
    for (int32_t i = 0; i < Sounds.Count() && index < 0; ++i)
        if (Sounds[i] && os::EqualNoCase(Sounds[i]->GetName(), Name))
            index = i;
    if (index < 0) {
        index = Sounds.TakeSlot();
        if (OnProgress)
            OnProgress("Create Sound " + Name);
        Sounds.Put(index, std::make_unique<TD3DSound>(*SoundSystem, index, Name, NextSerial()));
        if (OnProgress)
            OnProgress("Ok Sound " + Name);
        LogObject(KIND_SOUND, index);
    }
    ++Sounds[index]->UseCount;
    // A Volume of 0 means "leave it alone", so a shared sound keeps the volume set earlier.
    if (Volume != 0)
        Sounds[index]->SetVolume(Volume);
    LastObjectIndex = index;
    return index;
}

// True means only that DirectSound is there: a slot without a sound plays nothing and still gives
// true. The unnamed parameter is ignored.
bool TEngine::PlaySound(int32_t Index, bool StopFirst, bool Looped, uint8_t, int32_t Volume) {
    if (!SoundSystem)
        return false;
    if (TD3DSound* sound = Sounds[Index])
        sound->Play(StopFirst, Looped, Volume);
    return true;
}

bool TEngine::StopSound(int32_t Index) {
    TD3DSound* sound = SoundSystem ? Sounds[Index] : nullptr;
    // Only a sound that is playing counts as stopped; an idle one or an empty slot gives false.
    if (!sound || !(sound->GetStatus() & DSBSTATUS_PLAYING))
        return false;
    sound->Stop();
    return true;
}

void TEngine::SetSoundVolume(int32_t Volume, int32_t Index) {
    if (!SoundSystem)
        return;
    // An Index whose slot holds a sound changes that one alone; an Index without a sound sets the
    // volume of all loaded sounds.
    if (TD3DSound* sound = Sounds[Index]) {
        sound->SetVolume(Volume);
        return;
    }
    Sounds.ForEachUsed([Volume](TD3DSound& sound) {
        sound.SetVolume(Volume);
        return true;
    });
}

bool TEngine::PlayMusic(const std::string& FileName, int32_t Volume, bool Loop) {
    const std::string ext = UpperExtension(FileName);
    if (ext == ".AVI")
        return PlayVideo(FileName, Volume, Loop);
    if (ext == ".MP3") {
        if (!FilterGraph)
            return false;
        StopMusic();
        return SUCCEEDED(FilterGraph->RenderFile(MusicFileName(FileName))) && SUCCEEDED(FilterGraph->Run());
    }
    // This test stands before StopMusic, so an unsupported file or a missing loader leaves the
    // current music playing.
    if (ext != ".MID" || !MusicLoader)
        return false;
    StopMusic();
    const HRESULT hr = MusicLoader->LoadObjectFromFile(MusicFileName(FileName), MusicSegment);
    if (FAILED(hr)) {
        // A result code without a name is logged plainly and raises no message box.
        const std::string name = ResultName(hr);
        os::Log("Music: " + FileName + " not loaded" + (name.empty() ? "" : ": " + name));
        if (!name.empty())
            vcl::ShowMessage(name);
        return false;
    }
    // MIDI music repeats without end, whatever Loop says.
    if (FAILED(MusicSegment->SetParam(MusicParam::StandardMIDIFile, 0xFFFFFFFFu, DMUS_SEG_ALLTRACKS, 0,
                                      nullptr)) ||
        FAILED(MusicSegment->SetRepeats(DMUS_SEG_REPEAT_INFINITE)) ||
        FAILED(MusicSegment->Download(*MusicPerformance)) ||
        FAILED(MusicPerformance->PlaySegment(*MusicSegment, DMUS_SEGF_AFTERPREPARETIME, 0)))
        return false;
    // Each call in the condition above runs only if the one before it succeeded, so this line is
    // reached only after PlaySegment has accepted the segment.
    SetMusicVolume(Volume);
    return true;
}

bool TEngine::PlayVideo(const std::string& FileName, int32_t, bool) {
    if (!FilterGraph)
        return false;
    EmptyGraph(*FilterGraph); // an earlier MP3 or video goes; MIDI music plays on
    const vcl::TRect client = RenderPanel ? RenderPanel->ClientRect() : vcl::TRect{};
    // The order matters: the video renderer must be in the graph and in windowless mode before
    // RenderFile connects the file to it. Otherwise the graph could pick a renderer of its own
    // with a separate window.
    if (FAILED(FilterGraph->AddFilter(kVideoRendererName)) ||
        FAILED(FilterGraph->SetRenderingMode(VMR9Mode_Windowless)) ||
        FAILED(FilterGraph->SetVideoPosition({client.Left, client.Top, client.Right, client.Bottom})) ||
        FAILED(FilterGraph->SetVideoClippingWindow(reinterpret_cast<void*>(RenderWindow))))
        return false;
    FilterGraph->RenderFile(MusicFileName(FileName));
    return SUCCEEDED(FilterGraph->Run());
}

bool TEngine::StopMusic() {
    // Success means that a stop call went through, not that something was heard: an idle
    // performance can also give true. The stream and the filter graph are dealt with below
    // whatever the result here.
    bool result = MusicPerformance && SUCCEEDED(MusicPerformance->Stop());
    if (StreamSound) {
        StreamSound.reset();
        result = true;
    }
    if (FilterGraph && EmptyGraph(*FilterGraph))
        result = true;
    return result;
}

bool TEngine::SetMusicVolume(int32_t Volume) {
    bool result = MusicPerformance &&
                  SUCCEEDED(MusicPerformance->SetGlobalParam(MusicParam::PerfMasterVolume, &Volume, 4));
    if (FilterGraph) {
        // DirectShow takes volume in the same hundredths of a decibel as DirectSound, from -10000
        // to 0, so 500 becomes 0. The performance above gets the value unclamped.
        FilterGraph->put_Volume(std::clamp(Volume, DSBVOLUME_MIN, DSBVOLUME_MAX));
        result = true;
    }
    return result;
}

bool TEngine::PumpSoundStream() {
    // Having no stream is not an error; false can come only from a stream's own Update.
    return !StreamSound || StreamSound->Update();
}

} // namespace engine
