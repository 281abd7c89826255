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

const char* const kSourceFilter = "File Source";
const char* const kDecoderFilter = "MPEG Layer-3 Decoder";
const char* const kRendererFilter = "Audio Renderer";
const char* const kSplitterFilter = "AVI Splitter";
const char* const kVideoDecoderFilter = "Video Decoder";

// What the graph renders: an MP3 stream, or a file libavformat opens (sound and video).
struct GraphSource {
    std::unique_ptr<Mp3Decoder> mp3;
    std::unique_ptr<AvDecoder> av;
    PcmFormat Format() const { return mp3 ? mp3->Format() : av->AudioFormat(); }
    size_t Read(uint8_t* Data, size_t Size) {
        return mp3 ? mp3->Read(Data, Size) : av->ReadAudio(Data, Size);
    }
};

bool IsMp3Name(const std::filesystem::path& Path) {
    std::string ext = Path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".mp3";
}

class FilterGraph final : public IGraphBuilder {
public:
    explicit FilterGraph(std::shared_ptr<AudioDevice> Device) : device_(std::move(Device)) {}
    ~FilterGraph() override { voice_.reset(); }

    HRESULT RenderFile(const std::u16string& FileName) override {
        const std::filesystem::path path(FileName);
        if (!std::filesystem::is_regular_file(path))
            return VFW_E_NOT_FOUND;
        auto source = std::make_unique<GraphSource>();
        if (IsMp3Name(path)) {
            source->mp3 = std::make_unique<Mp3Decoder>();
            if (!source->mp3->Open(path.string())) {
                os::Log("media: " + path.string() + " holds no MP3 stream the graph can render");
                return VFW_E_UNSUPPORTED_STREAM;
            }
        } else {
            source->av = std::make_unique<AvDecoder>();
            if (!source->av->Open(path.string()) || !source->av->HasAudio()) {
                os::Log("media: " + path.string() + " holds no sound stream the graph can render");
                return VFW_E_UNSUPPORTED_STREAM;
            }
        }
        voice_.reset();
        {
            std::lock_guard lock(mutex_);
            source_ = std::move(source);
            running_ = false;
        }
        voice_ = device_->CreateVoice(source_->Format(),
                                      [this](uint8_t* Data, size_t Size) { return Pull(Data, Size); });
        voice_->SetGain(GainOfVolume(volume_));
        if (source_->mp3)
            filters_.insert(filters_.end(), {kSourceFilter, kDecoderFilter, kRendererFilter});
        else
            filters_.insert(filters_.end(), {kSourceFilter, kSplitterFilter, kRendererFilter});
        if (source_->av && source_->av->HasVideo())
            filters_.push_back(kVideoDecoderFilter);
        return S_OK;
    }

    HRESULT AddFilter(const std::string& Name) override {
        if (Name.empty() || std::find(filters_.begin(), filters_.end(), Name) != filters_.end())
            return E_INVALIDARG;
        filters_.push_back(Name);
        return S_OK;
    }

    HRESULT SetVideoPosition(const VideoRect& Target) override {
        videoPosition_ = Target;
        return S_OK;
    }
    HRESULT SetVideoClippingWindow(void* Window) override {
        clippingWindow_ = Window;
        return S_OK;
    }
    VideoRect VideoPosition() const override { return videoPosition_; }
    void* ClippingWindow() const override { return clippingWindow_; }

    bool GetCurrentImage(VideoPicture& Picture, int32_t& Count) override {
        std::lock_guard lock(mutex_);
        if (!source_ || !source_->av || !source_->av->HasVideo() || source_->av->PicturesDecoded() == 0)
            return false;
        Picture = source_->av->Picture();
        Count = source_->av->PicturesDecoded();
        return true;
    }

    std::vector<std::string> EnumFilters() override { return filters_; }

    HRESULT RemoveFilter(const std::string& Name) override {
        auto it = std::find(filters_.begin(), filters_.end(), Name);
        if (it == filters_.end())
            return VFW_E_NOT_FOUND;
        filters_.erase(it);
        if (Name == kRendererFilter) {
            voice_.reset();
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
            running_ = true;
        }
        voice_->Start();
        return S_OK;
    }

    HRESULT Stop() override {
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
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
    // Feeder thread: decodes as the output asks for more.
    size_t Pull(uint8_t* Data, size_t Size) {
        std::lock_guard lock(mutex_);
        if (!running_ || !source_)
            return 0;
        const size_t got = source_->Read(Data, Size);
        if (got == 0)
            running_ = false; // the end of the stream
        return got;
    }

    std::shared_ptr<AudioDevice> device_;
    std::vector<std::string> filters_;
    LONG volume_ = 0;
    std::mutex mutex_;
    std::unique_ptr<GraphSource> source_;
    VideoRect videoPosition_;
    void* clippingWindow_ = nullptr;
    bool running_ = false;
    std::unique_ptr<Voice> voice_;
};

} // namespace

HRESULT CreateFilterGraph(std::unique_ptr<IGraphBuilder>& Graph) {
    Graph.reset();
    auto device = SharedDevice();
    if (!device)
        return E_FAIL;
    Graph = std::make_unique<FilterGraph>(std::move(device));
    return S_OK;
}

} // namespace media
