#include "filter_graph.h"

#include "direct_sound.h"
#include "os/log.h"

#include <mpg123.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace media {
namespace {

const char* const kSourceFilter = "File Source";
const char* const kDecoderFilter = "MPEG Layer-3 Decoder";
const char* const kRendererFilter = "Audio Renderer";

// An MP3 file decoded to 16-bit PCM by mpg123.
class Mp3Decoder {
public:
    ~Mp3Decoder() {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }
    bool Open(const std::string& Path) {
        static const bool ready = mpg123_init() == MPG123_OK;
        if (!ready)
            return false;
        handle_ = mpg123_new(nullptr, nullptr);
        if (!handle_)
            return false;
        mpg123_param(handle_, MPG123_FLAGS, MPG123_QUIET, 0);
        mpg123_format_none(handle_);
        for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
            mpg123_format(handle_, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_open(handle_, Path.c_str()) != MPG123_OK ||
            mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK)
            return false;
        format_ = {static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), 16};
        return true;
    }
    const PcmFormat& Format() const { return format_; }
    size_t Read(uint8_t* Data, size_t Size) {
        size_t done = 0;
        const int result = mpg123_read(handle_, Data, Size, &done);
        return result == MPG123_OK || result == MPG123_DONE ? done : 0;
    }

private:
    mpg123_handle* handle_ = nullptr;
    PcmFormat format_;
};

class FilterGraph final : public IGraphBuilder {
public:
    explicit FilterGraph(std::shared_ptr<AudioDevice> Device) : device_(std::move(Device)) {}
    ~FilterGraph() override { voice_.reset(); }

    HRESULT RenderFile(const std::u16string& FileName) override {
        const std::filesystem::path path(FileName);
        if (!std::filesystem::is_regular_file(path))
            return VFW_E_NOT_FOUND;
        auto decoder = std::make_unique<Mp3Decoder>();
        if (!decoder->Open(path.string())) {
            os::Log("media: " + path.string() + " holds no MP3 stream the graph can render");
            return VFW_E_UNSUPPORTED_STREAM;
        }
        voice_.reset();
        {
            std::lock_guard lock(mutex_);
            decoder_ = std::move(decoder);
            running_ = false;
        }
        voice_ = device_->CreateVoice(decoder_->Format(),
                                      [this](uint8_t* Data, size_t Size) { return Pull(Data, Size); });
        voice_->SetGain(GainOfVolume(volume_));
        filters_.insert(filters_.end(), {kSourceFilter, kDecoderFilter, kRendererFilter});
        return S_OK;
    }

    std::vector<std::string> EnumFilters() override { return filters_; }

    HRESULT RemoveFilter(const std::string& Name) override {
        auto it = std::find(filters_.begin(), filters_.end(), Name);
        if (it == filters_.end())
            return VFW_E_NOT_FOUND;
        filters_.erase(it);
        if (Name == kRendererFilter || Name == kDecoderFilter) {
            voice_.reset();
            std::lock_guard lock(mutex_);
            decoder_.reset();
            running_ = false;
        }
        return S_OK;
    }

    HRESULT Run() override {
        {
            std::lock_guard lock(mutex_);
            if (!decoder_)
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
        if (!running_ || !decoder_)
            return 0;
        const size_t got = decoder_->Read(Data, Size);
        if (got == 0)
            running_ = false; // the end of the stream
        return got;
    }

    std::shared_ptr<AudioDevice> device_;
    std::vector<std::string> filters_;
    LONG volume_ = 0;
    std::mutex mutex_;
    std::unique_ptr<Mp3Decoder> decoder_;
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
