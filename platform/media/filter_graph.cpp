/*
 * Plays one media file through an output voice and, once the video renderer is added, shows its
 * pictures in step with the sound. RenderFile opens a decoder and creates a voice whose feeder
 * thread calls Pull for PCM; the renderer calls NewPicture, which turns the frames heard so far
 * into the time that selects a picture. source_, running_ and pulledFrames_ are shared with the
 * feeder thread under mutex_. A file must be rendered before Run, and the renderer added before
 * its mode, position or window can be set.
 */
#include "filter_graph.h"

#include "direct_sound.h"
#include "os/log.h"

#include "av_decoder.h"
#include "mp3_decoder.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace media {
namespace {

// RemoveFilter compares the caller's text with these names and EnumFilters returns them, so
// changing one changes what callers must pass.
const char* const kSourceFilter = "File Source";
const char* const kDecoderFilter = "MPEG Layer-3 Decoder";
const char* const kRendererFilter = "Audio Renderer";
const char* const kSplitterFilter = "AVI Splitter";
const char* const kVideoDecoderFilter = "Video Decoder";

// What the graph renders: an MP3 stream, or a file libavformat opens (sound and video).
struct GraphSource {
    // One of the two is set once RenderFile has opened a file; the methods below take av for
    // granted when mp3 is null.
    std::unique_ptr<Mp3Decoder> mp3;
    std::unique_ptr<AvDecoder> av;
    PcmFormat Format() const { return mp3 ? mp3->Format() : av->AudioFormat(); }
    size_t Read(uint8_t* Data, size_t Size) {
        return mp3 ? mp3->Read(Data, Size) : av->ReadAudio(Data, Size);
    }
    // The filters that play the file, in the order they join the graph.
    std::vector<const char*> Filters() const {
        if (mp3)
            return {kSourceFilter, kDecoderFilter, kRendererFilter};
        // An AVI with both sound and video gives File Source, AVI Splitter, Audio Renderer, Video
        // Decoder; a silent one lacks the Audio Renderer.
        std::vector<const char*> filters{kSourceFilter, kSplitterFilter};
        if (av->HasAudio())
            filters.push_back(kRendererFilter);
        if (av->HasVideo())
            filters.push_back(kVideoDecoderFilter);
        return filters;
    }
};

// The windowless video renderer: its settings and, once windowless, its picture on the
// screen.
struct VideoRenderer {
    explicit VideoRenderer(PictureSource Source) : source(std::move(Source)) {}
    void SetWindowless() {
        if (!overlay)
            overlay = std::make_unique<VideoOverlay>(source);
        Update();
    }
    // Position and window may be set before the windowless mode: they wait in the fields, and
    // SetWindowless calls this again once the overlay exists.
    void Update() {
        if (!overlay)
            return;
        overlay->SetPosition(position);
        overlay->SetWindow(reinterpret_cast<uintptr_t>(window));
    }
    int32_t ShownPicture() const { return overlay ? overlay->ShownPicture() : 0; }

    PictureSource source;
    VideoRect position;
    void* window = nullptr;
    std::unique_ptr<VideoOverlay> overlay;
};

// Only picks the decoder, whose Open then checks the content. "A.MP3" matches, "a.mp3.avi" does
// not. The lambda takes unsigned char because tolower is undefined for negative values.
bool IsMp3Name(const std::filesystem::path& Path) {
    std::string ext = Path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".mp3";
}

class FilterGraph final : public IGraphBuilder {
public:
    explicit FilterGraph(std::shared_ptr<AudioDevice> Device) : device_(std::move(Device)) {}
    // The renderer goes first because its picture callback reads voice_ and source_; the voice
    // follows while the mutex and source that Pull uses still exist.
    ~FilterGraph() override {
        renderer_.reset();
        voice_.reset();
    }

    HRESULT RenderFile(const std::u16string& FileName) override {
        const std::filesystem::path path(FileName);
        if (!std::filesystem::is_regular_file(path)) {
            os::Log("media: " + path.string() + " not found");
            return VFW_E_NOT_FOUND;
        }
        // The new file is opened completely in a local before any member changes, so a failed call
        // leaves the previous file and its voice as they were.
        auto source = std::make_unique<GraphSource>();
        if (IsMp3Name(path)) {
            source->mp3 = std::make_unique<Mp3Decoder>();
            if (!source->mp3->Open(path.string())) {
                os::Log("media: " + path.string() + " holds no MP3 stream the graph can render");
                return VFW_E_UNSUPPORTED_STREAM;
            }
        } else {
            source->av = CreateAvDecoder();
            if (!source->av)
                return VFW_E_UNSUPPORTED_STREAM; // the loader has logged why
            if (!source->av->Open(path.string())) {
                os::Log("media: " + path.string() + " holds no sound or video stream the graph can render");
                return VFW_E_UNSUPPORTED_STREAM;
            }
        }
        // The old voice goes before its source is replaced, and outside mutex_, because its feeder
        // may be inside Pull waiting for that mutex.
        voice_.reset();
        {
            std::lock_guard lock(mutex_);
            source_ = std::move(source);
            running_ = false;
            pulledFrames_ = 0;
        }
        playing_ = false;
        voice_ = device_->CreateVoice(source_->Format(),
                                      [this](uint8_t* Data, size_t Size) { return Pull(Data, Size); });
        // A volume set before any file was rendered, or kept from the last one, is applied to the
        // new voice here.
        voice_->SetGain(GainOfVolume(volume_));
        for (const char* filter : source_->Filters())
            filters_.push_back(filter);
        return S_OK;
    }

    HRESULT AddFilter(const std::string& Name) override {
        if (Name.empty() || std::find(filters_.begin(), filters_.end(), Name) != filters_.end())
            return E_INVALIDARG;
        filters_.push_back(Name);
        if (Name == kVideoRendererName)
            renderer_ = std::make_unique<VideoRenderer>(
                [this](int32_t& Seen, VideoPicture& Picture) { return NewPicture(Seen, Picture); });
        return S_OK;
    }

    HRESULT SetRenderingMode(VMR9Mode Mode) override {
        if (!renderer_)
            return VFW_E_WRONG_STATE;
        if (Mode != VMR9Mode_Windowless)
            return E_INVALIDARG;
        renderer_->SetWindowless();
        return S_OK;
    }
    HRESULT SetVideoPosition(const VideoRect& Target) override {
        if (!renderer_)
            return VFW_E_WRONG_STATE;
        if (Target.Width() < 0 || Target.Height() < 0)
            return E_INVALIDARG;
        renderer_->position = Target;
        renderer_->Update();
        return S_OK;
    }
    HRESULT SetVideoClippingWindow(void* Window) override {
        if (!renderer_)
            return VFW_E_WRONG_STATE;
        renderer_->window = Window;
        renderer_->Update();
        return S_OK;
    }
    VideoRect VideoPosition() const override { return renderer_ ? renderer_->position : VideoRect{}; }
    void* ClippingWindow() const override { return renderer_ ? renderer_->window : nullptr; }
    int32_t ShownPicture() const override { return renderer_ ? renderer_->ShownPicture() : 0; }

    bool GetCurrentImage(VideoPicture& Picture, int32_t& Count) override {
        // Read before locking: the output holds its own lock while it calls Pull, which takes
        // mutex_, so asking the voice under mutex_ could deadlock.
        const uint64_t played = PlayedFrames();
        std::lock_guard lock(mutex_);
        if (!source_ || !source_->av || !source_->av->ShowPictureAt(Seconds(played)))
            return false;
        Picture = source_->av->Picture();
        Count = source_->av->PicturesShown();
        return true;
    }

    std::vector<std::string> EnumFilters() override { return filters_; }

    HRESULT RemoveFilter(const std::string& Name) override {
        auto it = std::find(filters_.begin(), filters_.end(), Name);
        if (it == filters_.end())
            return VFW_E_NOT_FOUND;
        filters_.erase(it);
        // Filters of the rendered file stand or fall together: removing one drops the voice and
        // source, while the other names stay listed until removed themselves. A name added through
        // AddFilter alone just leaves the list.
        if (Name == kVideoRendererName) {
            renderer_.reset();
        } else if (source_ && std::ranges::count(source_->Filters(), Name) != 0) {
            voice_.reset();
            playing_ = false;
            std::lock_guard lock(mutex_);
            source_.reset();
            running_ = false;
        }
        return S_OK;
    }

    HRESULT Run() override {
        {
            std::lock_guard lock(mutex_);
            if (!source_)
                return VFW_E_CANNOT_RENDER;
            // Set before the voice starts, since a Pull that finds running_ false returns 0 bytes.
            running_ = true;
        }
        playing_ = true;
        voice_->Start();
        return S_OK;
    }

    // Does not rewind: the source keeps its place, so a later Run goes on decoding from where the
    // feeder last read. Succeeds without a file too.
    HRESULT Stop() override {
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
        playing_ = false;
        if (voice_)
            voice_->Stop();
        return S_OK;
    }

    HRESULT put_Volume(LONG Volume) override {
        if (Volume < DSBVOLUME_MIN || Volume > DSBVOLUME_MAX)
            return E_INVALIDARG;
        volume_ = Volume;
        if (voice_)
            voice_->SetGain(GainOfVolume(Volume));
        return S_OK;
    }

    HRESULT get_Volume(LONG* Volume) override {
        if (!Volume)
            return E_POINTER;
        *Volume = volume_;
        return S_OK;
    }

    bool IsRunning() override {
        std::lock_guard lock(mutex_);
        return running_;
    }

private:
    // Main thread: how many frames of the file's sound have been heard (asked before the
    // graph's lock is taken, since the output's feeding holds its own lock while it pulls).
    uint64_t PlayedFrames() const { return voice_ ? voice_->PlayedFrames() : 0; }
    // Needs a source, so callers check source_ under the lock first. 22050 frames at 44100 per
    // second give 0.5; the cast keeps the division from truncating.
    double Seconds(uint64_t Frames) const { return double(Frames) / source_->Format().SamplesPerSec; }

    // Main thread, for the renderer: whether a picture is to be shown, which is while the
    // graph runs until the file has been played to its end; a picture newer than Seen is
    // copied out. The sound heard so far is the clock that makes pictures due.
    bool NewPicture(int32_t& Seen, VideoPicture& Picture) {
        if (!playing_)
            return false;
        const uint64_t played = PlayedFrames();
        std::lock_guard lock(mutex_);
        // Decoding ends before the sound does, so running_ alone would hide the picture early.
        // With 44100 frames pulled and 40000 heard, pictures go on after the stream has ended,
        // until 44100 are heard. The order matters as well: Seconds is reached only when source_
        // is set.
        if (!source_ || !source_->av || (!running_ && played >= pulledFrames_) ||
            !source_->av->ShowPictureAt(Seconds(played)))
            return false;
        // The picture is copied only when its number differs from the one the caller saw last; an
        // unchanged picture still returns true, meaning keep showing it.
        if (source_->av->PicturesShown() != Seen) {
            Picture = source_->av->Picture();
            Seen = source_->av->PicturesShown();
        }
        return true;
    }

    // Feeder thread: decodes as the output asks for more.
    size_t Pull(uint8_t* Data, size_t Size) {
        std::lock_guard lock(mutex_);
        if (!running_ || !source_)
            return 0;
        const size_t got = source_->Read(Data, Size);
        // Only running_ is cleared; playing_ stays true until Stop, so NewPicture can carry on
        // while the remaining sound is heard.
        if (got == 0)
            running_ = false; // the end of the stream
        // Counted in frames to be comparable with PlayedFrames: 4096 bytes of 16-bit stereo, 4
        // bytes a frame, add 1024.
        pulledFrames_ += got / source_->Format().BlockAlign();
        return got;
    }

    std::shared_ptr<AudioDevice> device_;
    std::vector<std::string> filters_;
    LONG volume_ = 0;
    // Guards source_, running_ and pulledFrames_ against the feeder thread. It is never held
    // during a call on voice_, which keeps the lock order the same on both threads.
    std::mutex mutex_;
    std::unique_ptr<GraphSource> source_;
    bool running_ = false;      // sound is pulled (feeder thread's view, under the lock)
    uint64_t pulledFrames_ = 0; // under the lock
    bool playing_ = false;      // between Run and Stop (main thread)
    std::unique_ptr<Voice> voice_;
    std::unique_ptr<VideoRenderer> renderer_;
};

} // namespace

// Clearing Graph first destroys the graph it held and leaves it null if there is no device.
HRESULT CreateFilterGraph(std::unique_ptr<IGraphBuilder>& Graph) {
    Graph.reset();
    auto device = SharedDevice();
    if (!device)
        return E_FAIL;
    Graph = std::make_unique<FilterGraph>(std::move(device));
    return S_OK;
}

} // namespace media
