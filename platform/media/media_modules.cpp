/*
 * Loads shared libraries by name at first use and creates the video decoder and the MIDI
 * synthesiser through their C entry points. Both factories go through MediaModuleEntry, which
 * keeps each load result in one locked map, and both return null when no entry is found.
 */
#include "media_modules.h"

#include "av_decoder.h"
#include "midi_synth.h"

#include "os/library.h"
#include "os/log.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace media {

namespace {

std::unique_ptr<os::DynamicLibrary> LoadModule(const std::string& Name) {
    const std::string file = "lib" + Name + ".so";
    std::error_code error;
    // The error_code form does not throw; on failure the path is empty, and the loop skips that
    // folder.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::string reasons;
    for (const std::filesystem::path& folder :
         {program.parent_path(), std::filesystem::path(MEDIA_MODULE_FOLDER)}) {
        if (folder.empty())
            continue;
        auto module = std::make_unique<os::DynamicLibrary>((folder / file).string());
        if (module->IsLoaded())
            return module;
        reasons += (reasons.empty() ? "" : "; ") + module->Error();
    }
    os::Log("media: the module " + file + " could not be loaded: " + reasons);
    return nullptr;
}

} // namespace

void* MediaModuleEntry(const std::string& Name, const std::string& Entry) {
    static std::mutex lock;
    // Never freed: code of a module must outlast whatever it made.
    static auto* modules = new std::map<std::string, std::unique_ptr<os::DynamicLibrary>>();
    // Held through the load as well, so two threads asking for the same module cannot load it
    // twice.
    std::lock_guard guard(lock);
    auto found = modules->find(Name);
    // A failed load is stored as a null pointer, so it is neither tried nor logged again.
    if (found == modules->end())
        found = modules->emplace(Name, LoadModule(Name)).first;
    return found->second ? found->second->Symbol(Entry) : nullptr;
}

std::unique_ptr<AvDecoder> CreateAvDecoder() {
    using Create = AvDecoder*();
    // The cast is unchecked: Create must match the signature of the module's function exactly.
    auto* create =
        reinterpret_cast<Create*>(MediaModuleEntry("brastel_media_av", "BrastelMediaCreateAvDecoder"));
    return std::unique_ptr<AvDecoder>(create ? create() : nullptr);
}

std::unique_ptr<MidiSynth> CreateMidiSynth(uint32_t Rate, double Gain) {
    using Create = MidiSynth*(uint32_t, double);
    auto* create =
        reinterpret_cast<Create*>(MediaModuleEntry("brastel_media_midi", "BrastelMediaCreateMidiSynth"));
    return std::unique_ptr<MidiSynth>(create ? create(Rate, Gain) : nullptr);
}

} // namespace media
