// The layer's output: one OpenAL device and context, and the voices that stream into it.
// Every voice pulls its PCM bytes from its owner; the layer's own feeder thread keeps each
// playing voice's queue filled. A loopback device has no thread: Render feeds and mixes on
// the caller's thread, so tests read the mixed samples deterministically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace media {

// PCM layout of a voice's bytes.
struct PcmFormat {
    uint16_t Channels = 2;
    uint32_t SamplesPerSec = 44100;
    uint16_t BitsPerSample = 16; // 8 (unsigned) or 16 (signed)
    uint32_t BlockAlign() const { return Channels * BitsPerSample / 8u; }
};

// Fills up to Size bytes at Data and answers how many it wrote; fewer than Size (0 too)
// means the voice has nothing more for now. Called on the feeder thread (or in Render).
using PullBytes = std::function<size_t(uint8_t* Data, size_t Size)>;

class AudioDevice;

// One OpenAL source fed from a PullBytes. Created by AudioDevice::CreateVoice.
class Voice {
public:
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Starts pulling (again); Stop drops what is queued and pulls no more.
    void Start();
    void Stop();
    bool Active() const;
    // How many frames of the pulled bytes have been played since the voice was made; a
    // stop counts what it dropped, so this stays the position in what was pulled.
    uint64_t PlayedFrames() const;
    // Linear gain, 1 full.
    void SetGain(float Gain);
    void SetFrequency(uint32_t SamplesPerSec);

private:
    friend class AudioDevice;
    Voice(AudioDevice& Device, PcmFormat Format, PullBytes Pull);
    void Feed(); // device lock held

    AudioDevice& device_;
    PcmFormat format_;
    PullBytes pull_;
    unsigned source_ = 0;
    std::vector<unsigned> buffers_;
    std::vector<unsigned> free_;
    std::deque<uint32_t> queuedFrames_; // frames in each queued buffer, in queue order
    uint64_t unqueuedFrames_ = 0;
    bool active_ = false;
};

class AudioDevice {
public:
    // The default output device; nil (logged) when OpenAL opens none.
    static std::shared_ptr<AudioDevice> OpenDefault();
    // A loopback device mixing 16-bit stereo at Rate for Render; nil when not offered.
    static std::shared_ptr<AudioDevice> OpenLoopback(uint32_t Rate);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    std::unique_ptr<Voice> CreateVoice(const PcmFormat& Format, PullBytes Pull);
    // Loopback only: one feeding pass, then Frames stereo frames mixed into Out.
    void Render(int16_t* Out, size_t Frames);
    // One feeding pass over every active voice (the feeder thread calls it periodically).
    void FeedAll();
    uint32_t MixRate() const { return rate_; }

private:
    friend class Voice;
    AudioDevice() = default;
    bool MakeCurrent();
    void StartFeeder();

    void* device_ = nullptr;  // ALCdevice
    void* context_ = nullptr; // ALCcontext
    bool loopback_ = false;
    uint32_t rate_ = 44100;
    std::recursive_mutex mutex_;
    std::vector<Voice*> voices_;
    struct Feeder;
    std::unique_ptr<Feeder> feeder_;
};

// The device the layer's objects open: the default one unless a test installed another
// (a loopback device, or nil for "no device"). The device stays open while anyone holds it.
std::shared_ptr<AudioDevice> SharedDevice();
void SetSharedDeviceForTesting(std::shared_ptr<AudioDevice> Device, bool Installed = true);

} // namespace media
