/*
 * Plays PCM through OpenAL, pulling the bytes from a callback per voice. A Voice keeps a short
 * queue of buffers on its source, and Feed takes back the played ones, refills them and restarts a
 * source that ran dry. On the default device a feeder thread calls FeedAll regularly; a loopback
 * device has no thread and is fed by Render as the caller asks for samples. All voices and devices
 * share the one lock of AlMutex, and a device must outlive its voices, which use it even in their
 * destructor.
 */
#include "audio_device.h"

#include "os/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <utility>

namespace media {
namespace {

// OpenAL's current context is process-wide: every group of AL calls holds this lock and
// makes its device's context current first.
std::recursive_mutex& AlMutex() {
    // Recursive because Render holds it while FeedAll takes it again on the same thread.
    static std::recursive_mutex mutex;
    return mutex;
}

// Four buffers of 25 ms hold about 100 ms of sound, which is how late a feeding may come before
// the source runs dry.
constexpr int kQueuedBuffers = 4;
constexpr uint32_t kChunksPerSecond = 40; // 25 ms per queued buffer

// Any channel count but 2 is taken as mono, and any sample size but 8 bits as 16.
ALenum AlFormat(const PcmFormat& Format) {
    const bool stereo = Format.Channels == 2;
    if (Format.BitsPerSample == 8)
        return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

} // namespace

// The mutex guards only the stop flag. It is separate from AlMutex and is not held while feeding.
struct AudioDevice::Feeder {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

// ---- Voice

Voice::Voice(AudioDevice& Device, PcmFormat Format, PullBytes Pull)
    : device_(Device), format_(Format), pull_(std::move(Pull)) {
    // Takes no lock and selects no context itself: CreateVoice does both before it calls this.
    ALuint source = 0;
    alGenSources(1, &source);
    source_ = source;
    buffers_.resize(kQueuedBuffers);
    alGenBuffers(kQueuedBuffers, reinterpret_cast<ALuint*>(buffers_.data()));
    free_ = buffers_;
}

Voice::~Voice() {
    std::lock_guard lock(AlMutex());
    device_.MakeCurrent();
    // Done under the lock, so the feeder cannot reach a voice that is being destroyed.
    std::erase(device_.voices_, this);
    ALuint source = source_;
    alSourceStop(source);
    // OpenAL refuses to delete buffers that are still attached to a source, so they are detached
    // first.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), reinterpret_cast<ALuint*>(buffers_.data()));
}

void Voice::Start() {
    std::lock_guard lock(AlMutex());
    // Must be set before Feed, which does nothing for an inactive voice. On a voice already
    // playing this only tops up the queue.
    active_ = true;
    device_.MakeCurrent();
    Feed();
}

void Voice::Stop() {
    std::lock_guard lock(AlMutex());
    active_ = false;
    device_.MakeCurrent();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0); // unqueues everything
    // With the source's queue emptied, all buffers can be filled again; replacing the list avoids
    // duplicates of those already free.
    free_ = buffers_;
    for (uint32_t frames : queuedFrames_)
        unqueuedFrames_ += frames;
    queuedFrames_.clear();
}

uint64_t Voice::PlayedFrames() const {
    std::lock_guard lock(AlMutex());
    device_.MakeCurrent();
    ALint state = 0, offset = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // The offset also covers processed buffers not yet taken back, so these must not be added
    // again. With 2204 frames already unqueued and an offset of 300, the result is 2504.
    if (state != AL_STOPPED)
        return unqueuedFrames_ + uint64_t(std::max(offset, 0)); // counted from the queue's start
    // A stopped source reports offset 0, so the queue's frames are summed instead.
    uint64_t played = unqueuedFrames_;                          // ran dry: every queued buffer was played
    for (uint32_t frames : queuedFrames_)
        played += frames;
    return played;
}

bool Voice::Active() const {
    std::lock_guard lock(AlMutex());
    return active_;
}

void Voice::SetGain(float Gain) {
    std::lock_guard lock(AlMutex());
    device_.MakeCurrent();
    // OpenAL rejects a negative gain.
    alSourcef(source_, AL_GAIN, std::max(Gain, 0.0f));
}

void Voice::SetFrequency(uint32_t SamplesPerSec) {
    std::lock_guard lock(AlMutex());
    format_.SamplesPerSec = SamplesPerSec; // applies to the buffers queued from now on
}

// The caller holds AlMutex and has made the device's context current. Pull runs inside that lock,
// so a slow callback holds up all other voices too.
void Voice::Feed() {
    if (!active_)
        return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint done = 0;
        alSourceUnqueueBuffers(source_, 1, &done);
        free_.push_back(done);
        // queuedFrames_ has one entry per queued buffer, oldest first, and OpenAL gives buffers
        // back in that order, so the front entry belongs to the buffer just taken.
        unqueuedFrames_ += queuedFrames_.front();
        queuedFrames_.pop_front();
    }
    const size_t block = format_.BlockAlign();
    // At 44100 samples per second this is 1102 frames, or 4408 bytes with a block of 4. The max
    // keeps a rate below 40 from giving an empty chunk.
    const size_t chunk = std::max<size_t>(1, format_.SamplesPerSec / kChunksPerSecond) * block;
    std::vector<uint8_t> data(chunk);
    while (!free_.empty()) {
        // Rounded down to whole frames, so less than one frame counts as nothing and ends the
        // filling.
        const size_t got = pull_(data.data(), chunk) / block * block;
        if (got == 0)
            break;
        ALuint buffer = free_.back();
        free_.pop_back();
        alBufferData(buffer, AlFormat(format_), data.data(), static_cast<ALsizei>(got),
                     static_cast<ALsizei>(format_.SamplesPerSec));
        alSourceQueueBuffers(source_, 1, &buffer);
        queuedFrames_.push_back(static_cast<uint32_t>(got / block));
        // A short answer means there is no more data for now; asking again waits until the next
        // feeding.
        if (got < chunk)
            break;
    }
    ALint state = 0, queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    // Covers the first start as well as a source that stopped because its queue ran out. Without
    // queued data there is nothing to play, and a later feeding tries again.
    if (state != AL_PLAYING && queued > 0)
        alSourcePlay(source_);
}

// ---- AudioDevice

std::shared_ptr<AudioDevice> AudioDevice::OpenDefault() {
    std::lock_guard lock(AlMutex());
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        // SharedDevice tries again on each call while no device opens, so the message is limited
        // to one.
        static bool logged = false; // AlMutex held
        if (!std::exchange(logged, true))
            os::Log("media: no sound device; sound stays off");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        os::Log("media: the sound device gives no context; sound stays off");
        return nullptr;
    }
    std::shared_ptr<AudioDevice> result(new AudioDevice);
    result->device_ = device;
    result->context_ = context;
    ALCint rate = 44100;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    result->rate_ = static_cast<uint32_t>(rate);
    // AlMutex is still held here, so the thread's first feeding waits until the device is
    // returned.
    result->StartFeeder();
    return result;
}

std::shared_ptr<AudioDevice> AudioDevice::OpenLoopback(uint32_t Rate) {
    std::lock_guard lock(AlMutex());
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    // An extension's functions have to be looked up at run time. The device is opened with a fixed
    // format, 16-bit stereo at Rate, which Render relies on.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device)
        return nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 static_cast<ALCint>(Rate),
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    std::shared_ptr<AudioDevice> result(new AudioDevice);
    result->device_ = device;
    result->context_ = context;
    result->loopback_ = true;
    result->rate_ = Rate;
    return result;
}

AudioDevice::~AudioDevice() {
    // The thread is joined before AlMutex is taken: it may be waiting for that lock in FeedAll,
    // and joining while holding it would never end. A loopback device has no feeder.
    if (feeder_) {
        {
            std::lock_guard lock(feeder_->mutex);
            feeder_->stop = true;
        }
        feeder_->wake.notify_all();
        feeder_->thread.join();
    }
    std::lock_guard lock(AlMutex());
    // A context must not be current when it is destroyed.
    if (alcGetCurrentContext() == context_)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool AudioDevice::MakeCurrent() {
    if (alcGetCurrentContext() == context_)
        return true;
    return alcMakeContextCurrent(static_cast<ALCcontext*>(context_)) == ALC_TRUE;
}

std::unique_ptr<Voice> AudioDevice::CreateVoice(const PcmFormat& Format, PullBytes Pull) {
    std::lock_guard lock(AlMutex());
    MakeCurrent();
    std::unique_ptr<Voice> voice(new Voice(*this, Format, std::move(Pull)));
    // The list does not own the voice; the voice's destructor takes itself out again.
    voices_.push_back(voice.get());
    return voice;
}

void AudioDevice::FeedAll() {
    std::lock_guard lock(AlMutex());
    MakeCurrent();
    for (Voice* voice : voices_)
        voice->Feed();
}

// Out needs room for two samples per frame. On a device that is not loopback it is left untouched.
void AudioDevice::Render(int16_t* Out, size_t Frames) {
    if (!loopback_)
        return;
    static const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Steps of 10 ms, 441 frames at 44100, let the voices be refilled well before their queue is
    // used up, however many frames are asked for. The lock is released between steps.
    const size_t step = std::max<uint32_t>(1, rate_ / 100);
    while (Frames > 0) {
        const size_t now = std::min(Frames, step);
        std::lock_guard lock(AlMutex());
        FeedAll();
        render(static_cast<ALCdevice*>(device_), Out, static_cast<ALCsizei>(now));
        Out += now * 2;
        Frames -= now;
    }
}

void AudioDevice::StartFeeder() {
    // Must exist before the thread starts, since the thread uses its mutex at once.
    feeder_ = std::make_unique<Feeder>();
    feeder_->thread = std::thread([this] {
        std::unique_lock lock(feeder_->mutex);
        while (!feeder_->stop) {
            lock.unlock();
            FeedAll();
            lock.lock();
            // Waits 10 ms, less than the length of one buffer. Because the flag is tested under
            // the mutex, a stop set during the feeding ends the wait at once.
            feeder_->wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return feeder_->stop; });
        }
    });
}

// ---- the shared device

namespace {
// The weak pointer lets the device close when its last user lets go; the next request opens a new
// one.
struct SharedState {
    std::mutex mutex;
    std::weak_ptr<AudioDevice> opened;
    std::shared_ptr<AudioDevice> installed;
    bool useInstalled = false;
};
SharedState& Shared() {
    static SharedState state;
    return state;
}
} // namespace

// The mutex is held while opening, so two threads asking at once get the same device. A failed
// open leaves the weak pointer empty and gives nullptr.
std::shared_ptr<AudioDevice> SharedDevice() {
    SharedState& state = Shared();
    std::lock_guard lock(state.mutex);
    if (state.useInstalled)
        return state.installed;
    if (auto device = state.opened.lock())
        return device;
    auto device = AudioDevice::OpenDefault();
    state.opened = device;
    return device;
}

// Installed with a null device makes SharedDevice answer nullptr, as if there were no sound
// device; Installed false goes back to the opened one.
void SetSharedDeviceForTesting(std::shared_ptr<AudioDevice> Device, bool Installed) {
    SharedState& state = Shared();
    std::lock_guard lock(state.mutex);
    state.installed = std::move(Device);
    state.useInstalled = Installed;
}

} // namespace media
